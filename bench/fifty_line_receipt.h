/*
 * Builds the same bill on each call: fifty lines, each priced by its own calculation and added to
 * the bill's total, then a branch and a tracking link.
 */
#pragma once
// The weighing receipt the print benchmarks measure: a one-time bill of 50 lines on 80 mm paper.
#include "app/modules/weighing_summary/views/receipt_layout.h"

namespace vantora::bench {

inline vantora::ReceiptInput fiftyLineReceipt() {
  using namespace vantora;
  ReceiptInput input;
  input.bill.weighingType = QStringLiteral("ONE_TIME");
  input.bill.code = QStringLiteral("KVRBK20240105A123XYZ");
  input.bill.weighing = std::make_shared<WeighingList>();
  double total = 0;
  for (int i = 0; i < 50; ++i) {
    auto w = std::make_shared<Weighing>();
    w->materialName = i % 2 ? QStringLiteral("ทองแดงปอกสายไฟ") : QStringLiteral("ขวดพลาสติกใส PET");
    w->materialId = i;
    w->weighingIn = 10.25 + i;
    w->price = 8.5 + i % 7;
    // Ten of the fifty lines (i = 0, 5, ... 45) carry a deduction.
    if (i % 5 == 0) {
      w->deductVolume = 0.5;
      w->deductName = QStringLiteral("ความชื้น");
    }
    // Has to come after the weight, price and deduction are set and before the sum, which
    // dereferences the line's total.
    w->calculateWeightAndPrice();
    total += *w->totalPrice;
    input.bill.weighing->push_back(w);
  }
  input.bill.totalPrice = total;
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า");
  input.branch->address = QStringLiteral("99 ถนนบางนา-ตราด กรุงเทพฯ");
  input.settings.totalWeight = true;
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  return input;
}

}  // namespace vantora::bench
