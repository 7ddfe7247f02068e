#pragma once
// What the deletion screen shows of a bill and of a line.
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vantora {

struct AdvanceDeleteBill {
  Q_GADGET
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString type MEMBER type)
  Q_PROPERTY(QString kindIcon MEMBER kindIcon)
  Q_PROPERTY(QString customerName MEMBER customerName)
  Q_PROPERTY(QStringList lineImages MEMBER lineImages)

 public:
  QString code;
  QString type;
  QString kindIcon;
  QString customerName;
  QStringList lineImages;  // one per line, "" for a line without a picture
  bool operator==(const AdvanceDeleteBill&) const = default;
};

struct AdvanceDeleteLine {
  Q_GADGET
  Q_PROPERTY(qint64 id MEMBER id)
  Q_PROPERTY(int index MEMBER index)
  Q_PROPERTY(QString materialName MEMBER materialName)
  Q_PROPERTY(QString materialImage MEMBER materialImage)
  Q_PROPERTY(QString weightText MEMBER weightText)
  Q_PROPERTY(QString amountText MEMBER amountText)

 public:
  qint64 id = 0;
  int index = 0;
  QString materialName;
  QString materialImage;
  QString weightText;  // "1,234.50 กก."
  QString amountText;  // "12.00 บาท"
  bool operator==(const AdvanceDeleteLine&) const = default;
};

}  // namespace vantora
