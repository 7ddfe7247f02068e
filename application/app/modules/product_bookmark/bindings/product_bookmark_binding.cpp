/*
 * Builds the bookmark page's controller from the registered product services, shop session,
 * navigator and dialogs, each of which must be registered before the factory's function runs.
 */
#include "app/modules/product_bookmark/bindings/product_bookmark_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/product_bookmark/controllers/product_bookmark_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory productBookmarkController() {
  return controllerFactory<ProductBookmarkController>([](const QVariant&) {
    IShopSession& shop = require<IShopSession>();
    // The one session object fills four places in a row, as catalogue, shop, offline state and
    // home actions, so the order must follow the fields of Services.
    return new ProductBookmarkController({require<IProductService>(), require<IProductCategoryService>(), shop, shop, shop,
                                          shop, require<INavigator>(), require<IDialogs>()});
  });
}

}  // namespace vantora
