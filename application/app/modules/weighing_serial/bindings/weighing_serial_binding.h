#pragma once
#include "app/core/router.h"

namespace vantora {

// "/weighing-serial": WeighingSerialController (lazily, for the route) and WeighingSerialView.
Route weighingSerialRoute();

}  // namespace vantora
