#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// The receipt texts' service, owned by "/bill-detail".
void billDetailServices();

// "/bill-detail" (and the editor that works on its controller): the receipt texts' controller.
ControllerFactory billDetailController();

}  // namespace vantora
