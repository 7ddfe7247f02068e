/*
 * Builds the factory that makes a car list controller for each opening, from registered services
 * and the route's arguments.
 */
#include "app/modules/car_add/bindings/car_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/car_add/controllers/car_add_controller.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/car_add/services/i_shop_cars.h"

namespace vantora {

ControllerFactory carAddController() {
  return controllerFactory<CarAddController>([](const QVariant& arguments) -> CarAddController* {
    IShopCars& shop = require<IShopCars>();
    // Only three reads of the shop are passed on. Each call asks the shop anew, and the captured
    // reference needs the shop to outlive the controller.
    CarAddController::ShopCars reads{[&shop] { return shop.isOfflineModeEnabled(); }, [&shop] { return shop.cars(); },
                                     [&shop] { return shop.isLandscapeImageEnabled(); }};
    return new CarAddController(require<ICarService>(), std::move(reads), require<INavigator>(), require<IDialogs>(),
                                arguments);
  });
}

}  // namespace vantora
