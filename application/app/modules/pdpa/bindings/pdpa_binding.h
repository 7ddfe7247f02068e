#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/pdpa": the consent screen over the app's notice service and device-user store.
ControllerFactory pdpaController();

}  // namespace vantora
