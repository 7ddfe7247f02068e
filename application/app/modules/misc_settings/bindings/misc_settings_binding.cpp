/*
 * Builds the other-settings controller from the registered session and sound service, and hands it
 * the navigator as two functions.
 */
#include "app/modules/misc_settings/bindings/misc_settings_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/misc_settings/controllers/misc_settings_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory miscSettingsController() {
  return controllerFactory<MiscSettingsController>([](const QVariant&) -> MiscSettingsController* {
    auto& router = require<INavigator>();
    // Both functions hold the navigator by reference, so it must outlive the controller.
    return new MiscSettingsController(require<IShopSession>(), require<SoundService>(),
                                      {[&router] { return router.stack(); }, [&router] { router.back(); }});
  });
}

}  // namespace vantora
