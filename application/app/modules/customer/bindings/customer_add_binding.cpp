/*
 * Builds the customer list controller from registered services and the route's arguments. The shop
 * session is passed as three small reader functions instead of values, so each call sees the
 * session's state at that moment. The readers hold a reference to the session, which therefore has
 * to outlive the controller.
 */
#include "app/modules/customer/bindings/customer_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/services/customer_tag_service.h"

namespace vantora {

ControllerFactory customerAddController() {
  return controllerFactory<CustomerAddController>([](const QVariant& arguments) -> CustomerAddController* {
    IShopSession& shop = require<IShopSession>();
    CustomerAddController::Shop reads{[&shop] { return shop.isOfflineModeEnabled(); },
                                      [&shop] { return shop.customers(); },
                                      [&shop] { return shop.isLandscapeImageEnabled(); }};
    return new CustomerAddController(require<ICustomerService>(), require<ICustomerTagService>(), std::move(reads),
                                     require<INavigator>(), require<IDialogs>(), arguments);
  });
}

}  // namespace vantora
