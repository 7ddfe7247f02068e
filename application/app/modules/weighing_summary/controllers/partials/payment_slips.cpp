// Whether the summary shows the payment slips, for the receipt form.
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"

namespace vantora {

bool WeighingSummaryController::hasPaymentMethod() const {
  PaymentSlipInput in;
  in.bill = report_;
  in.mergingMode = isMergingBillModeEnabled_;
  in.mergedBills = mergingBillReports_;
  in.chosenMethodIds = paymentMethodIds_;
  return vantora::hasPaymentMethod(in);
}

bool WeighingSummaryController::isPaymentBillShown() const {
  // Offline the payment feature is off whatever the device user's rights say: nothing was paid online.
  return s_.host && s_.host->isPaymentFeatureEnabled() && !s_.host->isOfflineModeEnabled() && !mergedPrintWithoutPayment_;
}

}  // namespace vantora
