#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/signature": the signature pad's controller over the bill summary that opened it; the argument
// "type" says whose signature it takes.
ControllerFactory signatureReportController();

}  // namespace vantora
