#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/weighing-manual": the manual item page's controller, over the manual bill the bill screen holds.
ControllerFactory weighingManualController();

}  // namespace vantora
