#pragma once
#include "app/core/router.h"

namespace vantora {

// "/offline-mode-settings": OfflineModeSettingsController with the user service and the local bill
// settings (lazily, for the route) and OfflineModeSettingsView. Route arguments are ignored.
Route offlineModeSettingsRoute();

}  // namespace vantora
