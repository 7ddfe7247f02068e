#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/store": the shop menu's controller.
ControllerFactory storeController();

}  // namespace vantora
