#pragma once
#include "app/core/router.h"

namespace vantora {

// "/settings/misc": MiscSettingsController (lazily, for the route) and MiscSettingsView.
Route miscSettingsRoute();

}  // namespace vantora
