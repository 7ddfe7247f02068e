/*
 * Builds the customer hub's controller from the shop session and the navigator, and ignores the
 * arguments the route was opened with.
 */
#include "app/modules/customer/bindings/customer_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/customer/controllers/customer_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory customerController() {
  return controllerFactory<CustomerController>([](const QVariant&) -> CustomerController* {
    return new CustomerController(require<IShopSession>(), require<INavigator>());
  });
}

}  // namespace vantora
