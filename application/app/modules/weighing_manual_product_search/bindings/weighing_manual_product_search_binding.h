#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-manual-product-search": the manual bill's controller.
ControllerFactory weighingManualProductSearchController();
// The landscape layout's weighing services (scales, cameras, photo uploader).
void weighingManualProductSearchServices();

}  // namespace vantora
