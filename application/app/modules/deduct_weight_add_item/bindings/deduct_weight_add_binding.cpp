/*
 * Builds the controller of the deduction list from the registered service, shop session, navigator
 * and dialogs. They are looked up when a controller is made, not when the factory is, and the
 * route's arguments are ignored.
 */
#include "app/modules/deduct_weight_add_item/bindings/deduct_weight_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_controller.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory deductWeightAddController() {
  return controllerFactory<DeductWeightAddController>([](const QVariant&) {
    return new DeductWeightAddController(
        {require<IDeductWeightService>(), require<IShopSession>(), require<INavigator>(), require<IDialogs>()});
  });
}

}  // namespace vantora
