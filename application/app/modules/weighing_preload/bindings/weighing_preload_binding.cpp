/*
 * Builds the preload controller and gives it a callback that reloads the pending weigh-ins. The
 * callback asks the registry when it runs, not when it is made, so it does nothing if the service
 * is not registered by then.
 */
#include "app/modules/weighing_preload/bindings/weighing_preload_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_pending_weigh_ins.h"
#include "app/modules/weighing_preload/controllers/weighing_preload_controller.h"

namespace vantora {

ControllerFactory weighingPreloadController() {
  return controllerFactory<WeighingPreloadController>([](const QVariant& arguments) -> WeighingPreloadController* {
    IShopSession& shop = require<IShopSession>();
    return new WeighingPreloadController(shop, require<INavigator>(), arguments, shop.isLandscapeImageEnabled(), [] {
      Dependencies& registry = Dependencies::instance();
      if (registry.isRegistered<IPendingWeighIns>()) registry.find<IPendingWeighIns>()->reload();
    });
  });
}

}  // namespace vantora
