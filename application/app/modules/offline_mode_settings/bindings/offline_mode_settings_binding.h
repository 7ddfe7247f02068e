#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/offline-mode-settings": the offline-mode screen's controller; the user service is the app's.
// Route arguments are ignored.
ControllerFactory offlineModeSettingsController();

}  // namespace vantora
