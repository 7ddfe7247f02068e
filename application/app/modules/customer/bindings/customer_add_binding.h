#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/customer-add": the customer register, or a picker when opened with a previous route.
ControllerFactory customerAddController();

}  // namespace vantora
