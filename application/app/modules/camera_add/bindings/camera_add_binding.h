#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/camera-add": the camera list's controller; the camera store is the route's.
void cameraAddServices();
ControllerFactory cameraAddController();

}  // namespace vantora
