#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory productAddController();
// The store of the materials kept on this computer, over the default container.
void productAddServices();

}  // namespace vantora
