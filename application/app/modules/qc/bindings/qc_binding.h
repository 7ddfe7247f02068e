/*
 * Declares the factories that build the three QC screens' controllers.
 */
#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory qcController();
ControllerFactory qcDetailController();
ControllerFactory qcCheckController();

}  // namespace vantora
