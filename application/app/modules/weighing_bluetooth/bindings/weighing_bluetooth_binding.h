#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-bluetooth": the Bluetooth scale picker's controller.
ControllerFactory weighingBluetoothController();

}  // namespace vantora
