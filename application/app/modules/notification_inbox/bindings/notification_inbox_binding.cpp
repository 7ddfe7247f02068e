#include "app/modules/notification_inbox/bindings/notification_inbox_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/notification_inbox/controllers/notification_inbox_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/services/notification_service.h"

namespace vantora {

Route notificationInboxRoute() {
  return {routes::kNotificationInbox,
          [] {
            auto& service = require<NotificationService>();
            auto& main = require<IShopSession>();
            Dependencies::instance().lazyPut<NotificationInboxController>([&service, &main] {
              auto& router = require<INavigator>();
              return new NotificationInboxController(
                  service, main, [&router](const QString& route, const QVariant& arguments) { router.push(route, arguments); });
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/notification_inbox/views/NotificationInboxView.qml"))};
}

}  // namespace vantora
