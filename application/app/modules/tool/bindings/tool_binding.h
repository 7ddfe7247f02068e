#pragma once
#include "app/core/router.h"

namespace vantora {

// "/tool": ToolController (lazily, for the route) and ToolView.
Route toolRoute();

}  // namespace vantora
