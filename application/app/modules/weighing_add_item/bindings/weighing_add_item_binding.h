#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-add-item": the scale editor's controller, with the saved scale of its arguments; the
// saved-scales repository is the route's.
void weighingAddItemServices();
ControllerFactory weighingAddItemController();

}  // namespace vantora
