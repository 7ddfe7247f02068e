#pragma once
#include "app/core/router.h"

namespace vantora {

// "/weighing-add": WeighingAddController (lazily, for the route) over the saved scales, and WeighingAddView.
Route weighingAddRoute();

}  // namespace vantora
