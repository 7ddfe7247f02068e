#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/advance": the advanced tools menu.
ControllerFactory advanceController();

}  // namespace vantora
