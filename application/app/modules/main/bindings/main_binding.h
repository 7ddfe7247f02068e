#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/main": the last-sync service is the route's; the printer-setting, user and payment services are the
// app's. The controller loads into the shop session.
void mainServices();
ControllerFactory mainController();

}  // namespace vantora
