#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/printer-add": the saved printers' controller.
ControllerFactory printerAddController();
// "/printer-add-item": the printer form's controller, over the app's saved printers.
ControllerFactory printerAddItemController();
// "/printer-connection-new" and "/printer-connection": one search controller on top of the open form.
ControllerFactory printerConnectionController();

}  // namespace vantora
