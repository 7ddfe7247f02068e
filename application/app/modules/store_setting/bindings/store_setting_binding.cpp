#include "app/modules/store_setting/bindings/store_setting_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/controllers/store_setting_controller.h"
#include "app/modules/store_setting/services/i_bill_service.h"

namespace vantora {

Route storeSettingRoute() {
  return {QStringLiteral("/store-setting"),
          [] {
            auto& main = require<IShopSession>();
            auto& bills = require<IBillService>();
            auto& dialogs = require<IDialogs>();
            Dependencies::instance().lazyPut<StoreSettingController>([&main, &bills, &dialogs] {
              return new StoreSettingController(main, bills, dialogs, [] { Router::instance().back(); });
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/store_setting/views/StoreSettingView.qml"))};
}

}  // namespace vantora
