#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/printer-add": the saved printers' controller.
ControllerFactory printerAddController();

}  // namespace vantora
