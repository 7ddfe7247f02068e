#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/truck-list" and "/truck-add": one truck controller, shared while the form is pushed over the list.
ControllerFactory truckController();

}  // namespace vantora
