/*
 * Builds the bill format screen's controller from the registered repository, shop session, dialogs
 * and navigator.
 */
#include "app/modules/store_setting/bindings/bill_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/controllers/bill_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"

namespace vantora {

ControllerFactory billController() {
  return controllerFactory<BillController>([](const QVariant&) -> BillController* {
    // The services are looked up when the lambda runs, so they must be registered by then, not
    // when billController is called.
    return new BillController(require<IBillSetttingRepository>(), require<IShopSession>(), require<IDialogs>(),
                              require<INavigator>());
  });
}

}  // namespace vantora
