#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/login": the device-user store is the route's; the sign-in and user services are the app's.
void loginServices();
ControllerFactory loginController();

}  // namespace vantora
