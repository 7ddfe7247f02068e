#include "app/modules/store_setting/bindings/store_setting_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/core/i_dialogs.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/controllers/store_setting_controller.h"
#include "app/modules/store_setting/services/i_bill_service.h"

namespace vantora {

Route storeSettingRoute() {
  return {routes::kStoreSetting,
          [] {
            auto& main = require<IShopSession>();
            auto& bills = require<IBillService>();
            auto& dialogs = require<IDialogs>();
            auto& navigator = require<INavigator>();
            Dependencies::instance().lazyPut<StoreSettingController>([&main, &bills, &dialogs, &navigator] {
              return new StoreSettingController(main, bills, dialogs, navigator);
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/store_setting/views/StoreSettingView.qml"))};
}

}  // namespace vantora
