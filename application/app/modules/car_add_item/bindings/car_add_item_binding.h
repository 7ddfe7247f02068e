#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/car-add-item": the car form, "mode" "add" or "edit" (with the car as "data").
ControllerFactory carAddItemController();

}  // namespace vantora
