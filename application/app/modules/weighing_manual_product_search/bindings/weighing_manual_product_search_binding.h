#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-manual-product-search": the manual bill's controller.
ControllerFactory weighingManualProductSearchController();
// The stores the manual bill reads: the manager's price overrides and the catalogue search.
void weighingManualProductSearchServices();

}  // namespace vantora
