#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory reportController();
// The route's own: its offline service and the reload that screens over the list ask for.
void reportServices();

}  // namespace vantora
