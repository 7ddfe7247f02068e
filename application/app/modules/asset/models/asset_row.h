#pragma once
// What the fixed-asset list shows of one asset: its texts as printed, its picture and whether a tap on
// the picture opens it.
#include <QMetaType>
#include <QString>

namespace vantora {

struct AssetRow {
  Q_GADGET
  Q_PROPERTY(qint64 id MEMBER id)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString picture MEMBER picture)
  Q_PROPERTY(bool previewable MEMBER previewable)
  Q_PROPERTY(QString purchaseValueText MEMBER purchaseValueText)
  Q_PROPERTY(QString accumulatedText MEMBER accumulatedText)
  Q_PROPERTY(QString remainingText MEMBER remainingText)
  Q_PROPERTY(QString salvageValueText MEMBER salvageValueText)
  Q_PROPERTY(QString remainingLifeText MEMBER remainingLifeText)

 public:
  qint64 id = 0;
  QString name;
  QString picture;           // "" for none
  bool previewable = false;  // an address with an absolute path
  QString purchaseValueText;  // "1,234,567.89บาท"
  QString accumulatedText;
  QString remainingText;
  QString salvageValueText;
  QString remainingLifeText;  // "2 ปี 6 เดือน", "" for none left
  bool operator==(const AssetRow&) const = default;
};

}  // namespace vantora
