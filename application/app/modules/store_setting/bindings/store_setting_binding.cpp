/*
 * Builds the store setting controller from the registered shop session, bill service, dialogs and
 * navigator.
 */
#include "app/modules/store_setting/bindings/store_setting_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/controllers/store_setting_controller.h"
#include "app/modules/store_setting/services/i_bill_service.h"

namespace vantora {

ControllerFactory storeSettingController() {
  // The route's argument is ignored, and the lambda captures nothing, so each call makes a new
  // controller with no state carried over here.
  return controllerFactory<StoreSettingController>([](const QVariant&) -> StoreSettingController* {
    return new StoreSettingController(require<IShopSession>(), require<IBillService>(), require<IDialogs>(),
                                      require<INavigator>());
  });
}

}  // namespace vantora
