#include "app/modules/tool/bindings/tool_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/tool/controllers/tool_controller.h"
#include "app/modules/user/services/i_user_service.h"

namespace vantora {

Route toolRoute() {
  return {QStringLiteral("/tool"),
          [] {
            MenuScreenServices s{require<IShopSession>(), require<IUserService>(), require<IDialogs>()};
            s.open = [](QString route, QVariant arguments) { return Router::instance().toNamed(route, arguments); };
            s.hasRoute = [](QString route) { return Router::instance().hasRoute(route); };
            Dependencies::instance().lazyPut<ToolController>([s] { return new ToolController(s); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/tool/views/ToolView.qml"))};
}

}  // namespace vantora
