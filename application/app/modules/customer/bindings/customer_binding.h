#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/customer": the hub of customers, cars, trucks and (waste-bank shops) the member groups.
ControllerFactory customerController();

}  // namespace vantora
