#pragma once
// The rows the weighing screen's lists show, already as text: the held-bill panel's entries and the
// item-index menu's rows. The controller builds them; the views only bind.
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vantora {

// One entry of the held-bill panel.
struct HeldBillRow {
  Q_GADGET
  Q_PROPERTY(qint64 billId MEMBER billId)
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString timeText MEMBER timeText)
  Q_PROPERTY(QString dateText MEMBER dateText)
  // The day heading above this entry; empty when the entry above has the same day.
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(bool isBuy MEMBER isBuy)
  Q_PROPERTY(bool isCurrent MEMBER isCurrent)
  Q_PROPERTY(QString customerName MEMBER customerName)
  Q_PROPERTY(QString totalText MEMBER totalText)
  Q_PROPERTY(QStringList chips MEMBER chips)
  // One picture address per line ("" for a line without one), in line order.
  Q_PROPERTY(QStringList pictures MEMBER pictures)

 public:
  qint64 billId = 0;
  QString code;
  QString timeText;
  QString dateText;
  QString heading;
  bool isBuy = true;
  bool isCurrent = false;
  QString customerName;
  QString totalText;
  QStringList chips;
  QStringList pictures;
};

// One saved item of the bill in the item-index menu: its lines of weight, deduction, remainder and amount.
struct ItemIndexRow {
  Q_GADGET
  Q_PROPERTY(int number MEMBER number)
  Q_PROPERTY(bool isCurrent MEMBER isCurrent)
  Q_PROPERTY(QString materialName MEMBER materialName)
  Q_PROPERTY(bool hasDeduction MEMBER hasDeduction)
  Q_PROPERTY(QString deductionLabel MEMBER deductionLabel)
  Q_PROPERTY(QString priceText MEMBER priceText)
  Q_PROPERTY(QString netText MEMBER netText)
  Q_PROPERTY(QString deductedText MEMBER deductedText)
  Q_PROPERTY(QString remainderText MEMBER remainderText)
  Q_PROPERTY(QString amountText MEMBER amountText)
  Q_PROPERTY(QString unitText MEMBER unitText)

 public:
  int number = 0;  // 1-based
  bool isCurrent = false;
  QString materialName;
  bool hasDeduction = false;
  QString deductionLabel;  // "หัก " and the deduction's name
  QString priceText;       // "@" and the price
  QString netText;
  QString deductedText;
  QString remainderText;
  QString amountText;
  QString unitText;
  bool operator==(const ItemIndexRow&) const = default;
};

// The light form of a held bill that the panel needs (the store's record stays out of the controller).
struct HeldBillSummary {
  qint64 id = 0;
  QString code;
  QString date;  // milliseconds since the epoch, as decimal text
  QString reportType;
  std::optional<double> totalPrice;
  std::optional<QString> customerName;
  QStringList materialNames;
  QStringList materialImages = {};  // one per line, "" without a picture
  bool operator==(const HeldBillSummary&) const = default;
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::HeldBillRow)
Q_DECLARE_METATYPE(vantora::ItemIndexRow)
