#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/customer-add-item": the customer form, add or edit.
ControllerFactory customerAddItemController();
// "/customer-group": the member groups.
ControllerFactory customerGroupController();

}  // namespace vantora
