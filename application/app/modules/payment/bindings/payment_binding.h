#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/payment": the payment-method screen's controller; the payment service is the app's.
ControllerFactory paymentController();

}  // namespace vantora
