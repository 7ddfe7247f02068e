#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/customer-add-item": the customer form, add or edit.
ControllerFactory customerAddItemController();
// "/customer-group": the member groups.
ControllerFactory customerGroupController();
// The group client of the form and of the group screen, the member sign-up client of the form.
void customerAddItemServices();

}  // namespace vantora
