#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/tool": the device tools menu's controller.
ControllerFactory toolController();

}  // namespace vantora
