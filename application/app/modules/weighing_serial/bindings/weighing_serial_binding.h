#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-serial": the serial scale picker's controller.
ControllerFactory weighingSerialController();

}  // namespace vantora
