#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/advance-delete": the deletion of bill lines by day.
ControllerFactory advanceDeleteController();
void advanceDeleteServices();

}  // namespace vantora
