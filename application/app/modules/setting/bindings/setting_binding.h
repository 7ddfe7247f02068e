#pragma once
#include "app/core/router.h"

namespace vantora {

// "/setting": SettingController (lazily, for the route) and SettingView.
Route settingRoute();

}  // namespace vantora
