#include "app/modules/store/bindings/store_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store/controllers/store_controller.h"
#include "app/modules/user/services/i_user_service.h"

namespace vantora {

Route storeRoute() {
  return {routes::kStore,
          [] {
            MenuScreenServices s{require<IShopSession>(), require<IUserService>(), require<IDialogs>()};
            s.navigator = &require<INavigator>();
            Dependencies::instance().lazyPut<StoreController>([s] { return new StoreController(s); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/store/views/StoreView.qml"))};
}

}  // namespace vantora
