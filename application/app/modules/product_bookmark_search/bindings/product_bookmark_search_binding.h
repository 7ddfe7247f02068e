#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/product-bookmark-search": the picker over the home's catalogue.
ControllerFactory productBookmarkSearchController();

}  // namespace vantora
