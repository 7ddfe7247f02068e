/*
 * Registers the receipt-text service for lazy creation and supplies the factory that builds the
 * controller on top of it. billDetailServices() has to run before the factory is used, because the
 * factory asks for that service.
 */
#include "app/modules/bill_detail/bindings/bill_detail_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/bill_detail/controllers/bill_detail_controller.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/bill_detail/services/bill_detail_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

void billDetailServices() {
  Dependencies::instance().lazyPut<IBillDetailService>(
      [] { return new BillDetailService(SessionTokenSource::instance(), ApiClient::instance()); });
}

ControllerFactory billDetailController() {
  return controllerFactory<BillDetailController>([](const QVariant&) -> BillDetailController* {
    // The controller keeps all four as references, so each must outlive it.
    return new BillDetailController(require<IBillDetailService>(), require<IShopSession>(), require<IDialogs>(),
                                    require<INavigator>());
  });
}

}  // namespace vantora
