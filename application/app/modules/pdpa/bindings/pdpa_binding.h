#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/pdpa": the device-user store is the route's; the notice service is the app's.
void pdpaServices();
ControllerFactory pdpaController();

}  // namespace vantora
