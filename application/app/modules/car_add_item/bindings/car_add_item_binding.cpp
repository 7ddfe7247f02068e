#include "app/modules/car_add_item/bindings/car_add_item_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/car_add/services/i_shop_cars.h"
#include "app/modules/car_add_item/controllers/car_add_item_controller.h"
#include "app/modules/user/services/i_user_service.h"

namespace vantora {

ControllerFactory carAddItemController() {
  return controllerFactory<CarAddItemController>([](const QVariant& arguments) -> CarAddItemController* {
    // The PIN goes to the server through the user service (which masks it in what it logs).
    return new CarAddItemController(require<ICarService>(), require<IShopCars>(), require<IUserService>(),
                                    require<INavigator>(), require<IDialogs>(), arguments);
  });
}

}  // namespace vantora
