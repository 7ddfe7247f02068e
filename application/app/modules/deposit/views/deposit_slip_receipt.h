#pragma once
// The printed confirmation of a withdrawal: the shop's name, the reference, the date, the member, the
// amount and the member's signature, laid out as placed items on a 360-unit strip (a phone's width, which
// the printer scales to its dots). A day print stacks one slip per withdrawal.
#include "app/modules/deposit/models/deposit_models.h"
#include "app/shared/utils/receipt_items.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vantora {

struct DepositSlipReceipt {
  static constexpr double kWidth = 360;
  static inline const QString kDefaultStoreName = QStringLiteral("วานโตรีไซเคิล");

  QString storeName;
  QString customerName;
  double amount = 0;
  QString refNum = QStringLiteral("-");
  QDateTime date;
  QByteArray signature;  // PNG bytes; empty: none

  bool operator==(const DepositSlipReceipt&) const = default;
};

// The PNG a signature holds as Base64; empty when absent, blank, not Base64 or not a picture.
QByteArray depositSignatureBytes(const std::optional<QString>& base64);

// The slip of a withdrawal: its member, amount and reference ("-" without one), dated by its approval,
// else its creation, else `fallbackDate`; the member's signature, else the staff's.
DepositSlipReceipt depositSlipOf(const DepositTransaction& tx, const QString& storeName, const QDateTime& fallbackDate);

// "9/3/2568 07:05 น.": day/month/Buddhist year, then the local time.
QString depositSlipDateText(const QDateTime& when);
ReceiptLayout layoutDepositSlip(const DepositSlipReceipt& slip);

}  // namespace vantora
