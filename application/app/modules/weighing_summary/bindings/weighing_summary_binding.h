#pragma once
// The bill summary's routes: "/weighing-summary" (the receipt of a bill, of merged bills or of a payment)
// and "/weighing-summary_car" (the vehicle ticket) share these and so one controller. The printer tools
// and the signature pad's target are the route's; the other services are the app's.
#include "app/core/controller_factory.h"

namespace vantora {

void weighingSummaryServices();
ControllerFactory weighingSummaryController();
ControllerFactory weighingSummaryCarController();

}  // namespace vantora
