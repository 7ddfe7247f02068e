#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/settings/misc": the other-settings screen's controller.
ControllerFactory miscSettingsController();

}  // namespace vantora
