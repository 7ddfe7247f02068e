#pragma once
// "/scan-customer-qrcode": the member-code scan.
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory scanCustomerQrcodeController();

}  // namespace vantora
