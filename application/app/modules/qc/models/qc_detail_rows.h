#pragma once
// One line of the bill on the QC detail, as texts ready for the view.
#include <QMetaType>
#include <QString>

namespace vantora {

struct QcDetailRow {
  Q_GADGET
  Q_PROPERTY(qint64 lineId MEMBER lineId)
  Q_PROPERTY(QString photo MEMBER photo)
  Q_PROPERTY(QString materialImage MEMBER materialImage)
  Q_PROPERTY(QString materialName MEMBER materialName)
  Q_PROPERTY(QString badge MEMBER badge)
  Q_PROPERTY(QString badgeText MEMBER badgeText)
  Q_PROPERTY(bool hasQcPhotos MEMBER hasQcPhotos)
  Q_PROPERTY(bool passVisible MEMBER passVisible)
  Q_PROPERTY(QString firstLabel MEMBER firstLabel)
  Q_PROPERTY(QString firstWeight MEMBER firstWeight)
  Q_PROPERTY(bool secondVisible MEMBER secondVisible)
  Q_PROPERTY(QString secondLabel MEMBER secondLabel)
  Q_PROPERTY(QString secondWeight MEMBER secondWeight)
  Q_PROPERTY(bool deductVisible MEMBER deductVisible)
  Q_PROPERTY(QString deductWeight MEMBER deductWeight)

 public:
  qint64 lineId = 0;
  QString photo;          // the weighing-in photo's address; empty shows the no-picture asset
  QString materialImage;  // empty shows the no-picture asset
  QString materialName;
  QString badge;          // "approve", "observe", "reject" or "" (no result)
  QString badgeText;
  bool hasQcPhotos = false;
  bool passVisible = false;  // the quick pass, while the line has no result
  QString firstLabel;        // "เข้า" on an in/out bill, else "รับ"
  QString firstWeight;       // "1,000.00 กก."
  bool secondVisible = false;
  QString secondLabel;
  QString secondWeight;
  bool deductVisible = false;
  QString deductWeight;

  bool operator==(const QcDetailRow&) const = default;
};

}  // namespace vantora
