/*
 * Builds the shop menu's controller for its route from the app's registered services.
 */
#include "app/modules/store/bindings/store_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store/controllers/store_controller.h"
#include "app/modules/user/services/i_user_service.h"

namespace vantora {

ControllerFactory storeController() {
  return controllerFactory<StoreController>([](const QVariant&) -> StoreController* {
    MenuScreenServices s{require<IShopSession>(), require<IUserService>(), require<IDialogs>()};
    // The reference members must be bound in the braces above; this pointer defaults to null, so
    // it is set separately, before onInit uses it to look up routes.
    s.navigator = &require<INavigator>();
    return new StoreController(s);
  });
}

}  // namespace vantora
