#pragma once
#include "app/core/router.h"

namespace vantora {

// "/signature": SignatureReportController (lazily, for the route) over the bill summary that opened it,
// and SignatureReportView.
Route signatureReportRoute();

}  // namespace vantora
