#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory productBookmarkController();
// The catalogue search of the route.
void productBookmarkServices();

}  // namespace vantora
