/*
 * Wires the report download screen: one function registers its service for creation on first use,
 * the other gives the factory that builds the controller from resolved interfaces.
 */
#include "app/modules/advance_download/bindings/advance_download_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/advance_download/controllers/advance_download_controller.h"
#include "app/modules/advance_download/services/advance_download_service.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

// Registered under the interface, which is the type the controller factory asks for.
void advanceDownloadServices() {
  Dependencies::instance().lazyPut<IAdvanceDownloadService>(
      [] { return new AdvanceDownloadService(SessionTokenSource::instance(), ApiClient::instance()); });
}

ControllerFactory advanceDownloadController() {
  // The route argument is ignored. The shop session is passed twice because the controller reads
  // shop details and bookmarked products through separate members.
  return controllerFactory<AdvanceDownloadController>([](const QVariant&) -> AdvanceDownloadController* {
    return new AdvanceDownloadController({require<IAdvanceDownloadService>(), require<IShopSession>(), require<IDialogs>(),
                                          require<IShopSession>(), require<IProductService>()});
  });
}

}  // namespace vantora
