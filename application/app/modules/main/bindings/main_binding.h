#pragma once
#include "app/core/router.h"

namespace vantora {

// "/main": MainController (loading into the shop session), the printer-setting and last-sync services,
// and MainView.
Route mainRoute();

}  // namespace vantora
