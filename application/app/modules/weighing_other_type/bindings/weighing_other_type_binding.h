/*
 * Offers the factory that builds the vehicle weighing menu's controller.
 */
#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory weighingOtherTypeController();

}  // namespace vantora
