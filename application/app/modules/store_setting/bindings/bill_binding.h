#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/bill": the bill format screen's controller.
ControllerFactory billController();

}  // namespace vantora
