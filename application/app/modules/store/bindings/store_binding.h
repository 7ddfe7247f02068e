#pragma once
#include "app/core/router.h"

namespace vantora {

// "/store": StoreController (lazily, for the route) and StoreView.
Route storeRoute();

}  // namespace vantora
