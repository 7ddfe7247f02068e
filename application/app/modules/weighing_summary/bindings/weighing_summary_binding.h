#pragma once
// The bill summary's routes: "/weighing-summary" (the receipt of a bill, of merged bills or of a payment)
// and "/weighing-summary_car" (the vehicle ticket) share one binding and one controller.
#include "app/core/router.h"

namespace vantora {

void weighingSummaryBinding();
Route weighingSummaryRoute();
Route weighingSummaryCarRoute();

}  // namespace vantora
