#pragma once
// The bill detail's route, "/weighing-detail": the controller takes the app's services (the products,
// deductions, customers, cars and payments it reads all come through the shop session and the weighing
// service) and the route's arguments.
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory weighingDetailController();
// The customer tag service of the landscape customer search list, for the route's lifetime.

}  // namespace vantora
