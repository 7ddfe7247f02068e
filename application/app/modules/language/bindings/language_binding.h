#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/language_config": the language screen's controller.
ControllerFactory languageController();

}  // namespace vantora
