#pragma once
#include "app/core/router.h"

namespace vantora {

// "/pdpa": PdpaController and the notice service (lazily, for the route) and PdpaView.
Route pdpaRoute();

}  // namespace vantora
