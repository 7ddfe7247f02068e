#pragma once
// "/scan-customer-qrcode": the member-code scan and the route's own platform client.
#include "app/core/controller_factory.h"

namespace vantora {

void scanCustomerQrcodeServices();
ControllerFactory scanCustomerQrcodeController();

}  // namespace vantora
