/*
 * Builds the factory for the advanced tools menu's controller, ignoring the route argument and
 * resolving the shop session and navigator when the factory's lambda runs.
 */
#include "app/modules/advance/bindings/advance_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/advance/controllers/advance_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory advanceController() {
  return controllerFactory<AdvanceController>([](const QVariant&) -> AdvanceController* {
    return new AdvanceController(require<IShopSession>(), require<INavigator>());
  });
}

}  // namespace vantora
