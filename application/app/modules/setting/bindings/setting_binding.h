#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/setting": the settings screen's controller.
ControllerFactory settingController();

}  // namespace vantora
