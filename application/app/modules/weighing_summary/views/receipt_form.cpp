/*
 * Builds the stack of receipts and payment slips for the preview from one input. The mode decides
 * which receipts are laid out; addArea then gets a key for the result, registers the layout with
 * the renderer and appends it to the form. Receipts come before slips, because the slips take the
 * customer that the receipts leave in the form.
 */
#include "app/modules/weighing_summary/views/receipt_form.h"

#include "app/modules/weighing_summary/views/receipt_painter.h"

namespace vantora {

double ReceiptForm::height() const {
  double sum = 60;
  for (const ReceiptFormArea& area : areas) sum += area.layout.height;
  return sum;
}

ReceiptForm buildReceiptForm(const ReceiptFormInput& input, const ReceiptAreaKeys& keys, ReceiptAreaRenderer& areas) {
  ReceiptForm form;
  auto addArea = [&](ReceiptFormArea::Kind kind, const QString& name, std::optional<qint64> billId, ReceiptLayout layout,
                     bool slip) {
    ReceiptFormArea area;
    area.kind = kind;
    area.name = name;
    area.key = slip ? keys.slip(name) : keys.receipt(name);
    area.billId = billId;
    // Must stay ahead of the move below, which empties layout.
    areas.setArea(area.key, layout);
    area.layout = std::move(layout);
    form.areas.push_back(std::move(area));
  };
  auto addBill = [&](const ReceiptInput& receipt) {
    form.receiptCustomer = receipt.bill.customer;
    form.shownBills.push_back(receipt.bill);
    const QString name = receipt.bill.id ? QString::number(*receipt.bill.id) : QStringLiteral("nullReportId");
    addArea(ReceiptFormArea::Kind::Receipt, name, receipt.bill.id, layoutReceipt(receipt), false);
  };

  if (!input.mergingMode) {
    addBill(input.single);
  } else if (input.printingMode == QStringLiteral("MERGED")) {
    if (!input.merged.isEmpty()) {
      MergedReceiptInput merged;
      merged.common = input.single;
      merged.bills = input.merged;
      merged.transactionAddress = input.transactionAddress;
      QList<Report> bills;
      for (const MergedReceiptBill& b : input.merged) bills.push_back(b.bill);
      // The summary starts as a copy of the first bill, so this is the first bill's customer.
      // shownBills is left untouched for a merged receipt.
      form.receiptCustomer = mergedSummaryReport(bills).customer;
      addArea(ReceiptFormArea::Kind::Merged, QStringLiteral("merged_bill"), input.merged.first().bill.id,
              layoutMergedReceipt(merged), false);
    }
  } else if (input.printingMode == QStringLiteral("FULL")) {
    for (const MergedReceiptBill& b : input.merged) {
      // Settings and screen facts come from the single input; the bill and its texts are replaced
      // per bill.
      ReceiptInput receipt = input.single;
      receipt.bill = b.bill;
      receipt.headerText = b.headerText;
      receipt.footerText = b.footerText;
      receipt.trackingUrl = b.trackingUrl.value_or(QString());
      receipt.combined = b.combined;
      addBill(receipt);
    }
  }

  if (input.paymentShown) {
    PaymentSlipInput slips = input.slips;
    // In merging mode "ONLY_PAYMENT" matches no branch above, so the customer is null here and the
    // form holds slips alone.
    slips.customer = form.receiptCustomer;
    for (PaymentSlip& slip : layoutPaymentSlips(slips)) {
      addArea(ReceiptFormArea::Kind::Slip, slip.name, std::nullopt, std::move(slip.layout), true);
    }
  }
  return form;
}

}  // namespace vantora
