#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/report-merging-payment": the merged payment's controller over the app's payment service, dialogs and
// navigator; its argument is a MergingBillArguments.
ControllerFactory mergingBillController();

}  // namespace vantora
