#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/car-add": the car list, a picker when opened from the weighing screen, else the car register.
ControllerFactory carAddController();

}  // namespace vantora
