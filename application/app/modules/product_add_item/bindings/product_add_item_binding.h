#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory productAddItemController();
// The store of the materials kept on this computer, over the default container.
void productAddItemServices();

}  // namespace vantora
