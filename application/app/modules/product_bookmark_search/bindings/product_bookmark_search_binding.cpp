/*
 * Builds the material picker's controller from the registered shop session, category search and
 * navigator, together with the arguments given by the page that opens it.
 */
#include "app/modules/product_bookmark_search/bindings/product_bookmark_search_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/product_bookmark_search/controllers/product_bookmark_search_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory productBookmarkSearchController() {
  return controllerFactory<ProductBookmarkSearchController>([](const QVariant& arguments) {
    IShopSession& shop = require<IShopSession>();
    // The session fills the catalogue, shop and offline places, which are not adjacent, so the
    // order must follow Services. The route's arguments are decoded here, before the controller
    // exists.
    return new ProductBookmarkSearchController({shop, shop, require<IProductCategoryService>(), require<INavigator>(), shop,
                                                ProductBookmarkSearchArguments::fromVariant(arguments)});
  });
}

}  // namespace vantora
