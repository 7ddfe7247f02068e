#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/login": the sign-in screen over the app's sign-in, user and device-user services.
ControllerFactory loginController();

}  // namespace vantora
