/*
 * Builds the controller of the form for one local material and makes sure a LocalProducts store is
 * registered for it. An existing registration is kept, so the list and the form work on the same
 * store.
 */
#include "app/modules/product_add_item/bindings/product_add_item_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add/services/local_products.h"
#include "app/modules/product_add_item/controllers/product_add_item_controller.h"
#include "app/shared/repositories/key_value_container.h"

namespace vantora {

ControllerFactory productAddItemController() {
  return controllerFactory<ProductAddItemController>([](const QVariant& arguments) {
    // The route's arguments are passed on undecoded; the controller reads mode, data and index
    // from them in onInit.
    return new ProductAddItemController({require<LocalProducts>(), require<INavigator>(), require<IDialogs>(), arguments});
  });
}

void productAddItemServices() {
  // Opened over the list, the form shares the list's store.
  if (Dependencies::instance().isRegistered<LocalProducts>()) return;
  Dependencies::instance().lazyPut<LocalProducts>([] { return new LocalProducts(KeyValueContainer::defaultContainer()); });
}

}  // namespace vantora
