#include "app/modules/misc_settings/bindings/misc_settings_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/misc_settings/controllers/misc_settings_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

Route miscSettingsRoute() {
  return {routes::kSettingsMisc,
          [] {
            auto& main = require<IShopSession>();
            auto& sounds = require<SoundService>();
            Dependencies::instance().lazyPut<MiscSettingsController>([&main, &sounds] {
              auto& router = require<INavigator>();
              return new MiscSettingsController(
                  main, sounds, {[&router] { return router.stack(); }, [&router] { router.back(); }});
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/misc_settings/views/MiscSettingsView.qml"))};
}

}  // namespace vantora
