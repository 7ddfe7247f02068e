#pragma once
#include "app/core/router.h"

namespace vantora {

// "/login": LoginController, the sign-in service and the device-user store (lazily, for the route), and
// LoginView, opened with a fade.
Route loginRoute();

}  // namespace vantora
