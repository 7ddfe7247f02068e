#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/camera-search": the LAN camera search's controller, over the route's own probe and the installation's
// search settings.
void cameraSearchServices();
ControllerFactory cameraSearchController();

}  // namespace vantora
