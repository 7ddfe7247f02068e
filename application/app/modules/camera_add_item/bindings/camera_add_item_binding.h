#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/camera-add-item": the camera form's controller, with the camera of its arguments; the camera store
// is the route's.
void cameraAddItemServices();
ControllerFactory cameraAddItemController();

}  // namespace vantora
