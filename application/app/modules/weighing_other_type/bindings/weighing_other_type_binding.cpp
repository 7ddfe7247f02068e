/*
 * Builds the vehicle weighing menu's controller from registered services. The shop session serves
 * both as the weighing context and as the source of the layout flag. The names are fixed at
 * building time, and their order must match the indexes that open() tests.
 */
#include "app/modules/weighing_other_type/bindings/weighing_other_type_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing_other_type/controllers/weighing_other_type_controller.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

namespace vantora {

ControllerFactory weighingOtherTypeController() {
  return controllerFactory<WeighingOtherTypeController>([](const QVariant&) -> WeighingOtherTypeController* {
    const AppLocalizations& l = LocalizationService::local();
    IShopSession& shop = require<IShopSession>();
    return new WeighingOtherTypeController(shop, require<INavigator>(),
                                           {l.txtOtherTypeCarWeight(), l.txtOtherTypeNpCarWeight()},
                                           shop.isLandscapeImageEnabled());
  });
}

}  // namespace vantora
