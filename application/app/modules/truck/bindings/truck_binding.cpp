/*
 * Builds the truck controller from registered services and the route's arguments. The lookups
 * happen when the factory runs, so the services must be registered before a truck route opens.
 */
#include "app/modules/truck/bindings/truck_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/truck/controllers/truck_controller.h"
#include "app/widget/photo_chooser.h"
#include "app/modules/truck/services/i_truck_photo_viewer.h"
#include "app/modules/truck/services/i_truck_service.h"

namespace vantora {

ControllerFactory truckController() {
  return controllerFactory<TruckController>([](const QVariant& arguments) -> TruckController* {
    // The arguments are passed on unread; what they mean for the list or the form is left to the
    // controller.
    return new TruckController(require<ITruckService>(), require<IShopSession>(), require<INavigator>(),
                               require<IDialogs>(), arguments, require<ITruckPhotoViewer>(),
                               require<IPhotoChooser>());
  });
}

}  // namespace vantora
