/*
 * Builds the inbox controller for its route from the registered notification service, shop session
 * and navigator; the route's arguments are ignored.
 */
#include "app/modules/notification_inbox/bindings/notification_inbox_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/notification_inbox/controllers/notification_inbox_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/services/notification_service.h"

namespace vantora {

ControllerFactory notificationInboxController() {
  return controllerFactory<NotificationInboxController>([](const QVariant&) -> NotificationInboxController* {
    auto& router = require<INavigator>();
    // The opening callback holds the navigator by reference, so the navigator must outlive the
    // controller.
    return new NotificationInboxController(
        require<NotificationService>(), require<IShopSession>(),
        [&router](const QString& route, const QVariant& arguments) { router.push(route, arguments); });
  });
}

}  // namespace vantora
