#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-add": the saved-scales list's controller; the saved-scales repository is the route's.
void weighingAddServices();
ControllerFactory weighingAddController();

}  // namespace vantora
