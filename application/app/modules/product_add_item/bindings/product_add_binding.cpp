/*
 * Builds the controller of the local materials list from the registered store and navigator, and
 * registers that store. A LocalProducts must be registered before the factory's function runs,
 * because it is fetched with require.
 */
#include "app/modules/product_add_item/bindings/product_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add_item/controllers/product_add_controller.h"
#include "app/modules/product_add/services/local_products.h"
#include "app/shared/repositories/key_value_container.h"

namespace vantora {

ControllerFactory productAddController() {
  return controllerFactory<ProductAddController>([](const QVariant&) {
    return new ProductAddController(require<LocalProducts>(), require<INavigator>());
  });
}

// Registers the store without looking for an earlier registration, unlike productAddItemServices.
void productAddServices() {
  Dependencies::instance().lazyPut<LocalProducts>([] { return new LocalProducts(KeyValueContainer::defaultContainer()); });
}

}  // namespace vantora
