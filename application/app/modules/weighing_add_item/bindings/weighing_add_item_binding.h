#pragma once
#include "app/core/router.h"

namespace vantora {

// "/weighing-add-item": WeighingAddItemController and the saved-scales repository (lazily, for the
// route), and WeighingAddItemView.
Route weighingAddItemRoute();

}  // namespace vantora
