#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/print-helper": the preset lists' controller.
ControllerFactory printHelperController();

}  // namespace vantora
