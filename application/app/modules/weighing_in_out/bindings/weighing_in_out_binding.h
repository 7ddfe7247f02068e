#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory weighingInOutController();
// The list's pending bills for the weighing screen and the car list, while the route is open.
void weighingInOutServices();

}  // namespace vantora
