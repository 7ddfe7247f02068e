#pragma once
// The payment slips printed after the receipts: the voucher slip of the e-wallet method, one slip per other
// method the bill was paid with, and the deposit confirmation of a deposit method. Each slip is a print
// area of its own, laid out on the receipt strip like the receipts (receipt_layout) and painted by
// receipt_painter.
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include <QDateTime>
#include <QMap>

#include <memory>

namespace vantora {

// A payment method as the slips read it.
struct SlipPaymentMethod {
  qint64 id = 0;
  std::optional<QString> nameEn;
  std::optional<QString> nameTh;
};

struct PaymentSlipInput {
  Report bill;  // the summary's bill
  bool mergingMode = false;
  QString printingMode = QStringLiteral("FULL");
  QList<Report> mergedBills;
  std::optional<QList<qint64>> chosenMethodIds;   // "paymentMethodIds"
  std::optional<double> voucherAmount;            // "paymentVoucherAmount"
  std::optional<QDateTime> issueAt;               // "paymentVoucherIssueAt"
  std::optional<QMap<QString, double>> selectedPayments;
  std::optional<double> outstandingAmount;
  std::optional<QString> voucherCode;
  std::optional<QDateTime> voucherExpiry;
  bool roundedTotal = true;
  std::shared_ptr<const Customer> customer;  // the receipt customer; null while no receipt was built
  QList<SlipPaymentMethod> currentMethods;   // in the shop's order
  double fontScale = 1.0;
  double windowWidth = 360;  // logical; screen-width units scale by windowWidth / 360
};

struct PaymentSlip {
  QString name;  // the slip-area name: "Kestrel pay", a method's English name or "nullReportId"
  ReceiptLayout layout;
};

// Payments on the bill (in merging-bill mode on any merged bill), else whether method ids were passed.
bool hasPaymentMethod(const PaymentSlipInput& input);
// The route's issue time, else createPaymentAt of the bill (the first merged bill when merging): epoch ms as
// local time or an ISO 8601 text with its own clock time.
std::optional<QDateTime> paymentVoucherIssueAt(const PaymentSlipInput& input);
// The voucher expiry, else the issue day at 23:59:59 with the issue time's milliseconds.
std::optional<QDateTime> kestrelPayVoucherExpiredDate(const PaymentSlipInput& input);

double slipBillAmount(const PaymentSlipInput& input);
QString slipBillAmountText(const PaymentSlipInput& input);
QStringList slipReferences(const PaymentSlipInput& input);
// The deposited amount of the method at `index` among the current methods.
double slipDepositAmount(const PaymentSlipInput& input, const SlipPaymentMethod& method, int index, double fallback);

// Lower-cased without runs of blanks, underscores and hyphens, the name holds "deposit" or "ฝาก".
bool isDepositPaymentMethodName(const QString& name);
bool isDepositPaymentMethod(const SlipPaymentMethod& method);
QString paymentMethodDisplayName(const QString& nameEn, const QString& nameTh);
// "pig", "kestrel", "transfer" or "cash": which picture the slip shows.
QString paymentMethodIconKind(const QString& nameEn, const QString& nameTh);

// "#,##0.##": grouped, at most two decimals, no trailing zeros.
QString slipGroupedUpToTwo(double value);
// "15 มีนาคม 2568"; with the time "15 มีนาคม 2568 14:30 น.".
QString thaiSlipDate(const QDateTime& at);
QString thaiSlipDateTime(const QDateTime& at);

// The slips in drawing order (the voucher slip first); none when hasPaymentMethod is false.
std::vector<PaymentSlip> layoutPaymentSlips(const PaymentSlipInput& input);

}  // namespace vantora
