#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/advance-download": the report downloads.
ControllerFactory advanceDownloadController();
void advanceDownloadServices();

}  // namespace vantora
