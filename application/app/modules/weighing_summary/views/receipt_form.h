#pragma once
// The summary's receipt form: every receipt and slip the preview stacks, in drawing order, each laid out
// and registered as a print area under the key the print engine hands out (a bill's id or
// "nullReportId", "merged_bill", then "Kestrel pay" and the payment methods' names).
#include "app/modules/weighing_summary/views/payment_slip_layout.h"

#include <functional>

namespace vantora {

class ReceiptAreaRenderer;

// The registries of print-area keys: made on the first ask for a name, in that order.
struct ReceiptAreaKeys {
  std::function<QString(const QString& name)> receipt;
  std::function<QString(const QString& name)> slip;
};

struct ReceiptFormInput {
  ReceiptInput single;  // the summary's own bill with its texts; also the settings and screen facts
  bool mergingMode = false;
  QString printingMode = QStringLiteral("FULL");  // "FULL", "MERGED" or "ONLY_PAYMENT"
  QList<MergedReceiptBill> merged;                // with their stored texts, entries and tracking URLs
  QString transactionAddress;                     // the portal's transaction address
  bool paymentShown = false;                      // the payment feature on and printing with payment
  PaymentSlipInput slips;                         // everything but the receipt customer
};

struct ReceiptFormArea {
  enum class Kind { Receipt, Merged, Slip };
  Kind kind = Kind::Receipt;
  QString name;  // what the key was asked for: a bill id, "nullReportId", "merged_bill" or a slip name
  QString key;   // the engine's key
  std::optional<qint64> billId;  // the bill a receipt shows (for its signature taps)
  ReceiptLayout layout;
};

struct ReceiptForm {
  std::vector<ReceiptFormArea> areas;
  std::shared_ptr<Customer> receiptCustomer;  // the customer of the receipt built last; null without receipts
  QList<Report> shownBills;                   // each receipt's bill, in building order
  double height() const;                      // the areas stacked, with the form's 30-unit margins
};

ReceiptForm buildReceiptForm(const ReceiptFormInput& input, const ReceiptAreaKeys& keys, ReceiptAreaRenderer& areas);

}  // namespace vantora
