#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/printer-setting": the print preferences' controller.
ControllerFactory printerSettingController();

}  // namespace vantora
