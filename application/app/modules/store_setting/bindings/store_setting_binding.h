#pragma once
#include "app/core/router.h"

namespace vantora {

// "/store-setting": StoreSettingController (lazily, for the route) and StoreSettingView.
Route storeSettingRoute();

}  // namespace vantora
