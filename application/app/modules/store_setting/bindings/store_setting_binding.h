#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/store-setting": the shop settings screen's controller.
ControllerFactory storeSettingController();

}  // namespace vantora
