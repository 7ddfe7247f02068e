#pragma once
#include "app/core/router.h"

namespace vantora {

// "/payment": the payment service (when not yet registered) and PaymentController, lazily, and PaymentView.
Route paymentRoute();

}  // namespace vantora
