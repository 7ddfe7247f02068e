#pragma once
#include "app/core/router.h"

namespace vantora {

// "/main": MainController (also under IMainControllerState), the printer-setting and last-sync services,
// and MainView.
Route mainRoute();

}  // namespace vantora
