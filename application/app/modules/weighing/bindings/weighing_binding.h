#pragma once
// The weighing screen's routes: "/weighing" and the pack page "/pack_weighing" share one binding and so,
// when one is pushed over the other, one controller.
#include "app/core/router.h"

namespace vantora {

// Registers what the screen uses (each lazily; a registration that exists is kept) and its controller.
void weighingBinding();
Route weighingRoute();
Route packWeighingRoute();

}  // namespace vantora
