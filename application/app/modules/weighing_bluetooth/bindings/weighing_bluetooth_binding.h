#pragma once
#include "app/core/router.h"

namespace vantora {

// "/weighing-bluetooth": WeighingBluetoothController (lazily, for the route) and WeighingBluetoothView.
Route weighingBluetoothRoute();

}  // namespace vantora
