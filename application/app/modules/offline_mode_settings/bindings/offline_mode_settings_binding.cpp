#include "app/modules/offline_mode_settings/bindings/offline_mode_settings_binding.h"

#include <QCoreApplication>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/offline_mode_settings/controllers/offline_mode_settings_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/shared/services/offline_functionalities_service.h"

namespace vantora {

ControllerFactory offlineModeSettingsController() {
  return controllerFactory<OfflineModeSettingsController>([](const QVariant&) -> OfflineModeSettingsController* {
    // The screen's service belongs to the controller and to any synchronisation it started, so that a run
    // that outlives the screen still has it.
    auto service = std::make_shared<OfflineModeSettingsService>(SessionTokenSource::instance(), ApiClient::instance());
    auto* controller = new OfflineModeSettingsController(require<IDialogs>(), require<IUserService>(), std::move(service),
                                                         registeredShopSession());
    // The home's data check runs once the route has left, on the next turn of the event loop.
    controller->setAfterNextFrame([](std::function<void()> run) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(run), Qt::QueuedConnection);
    });
    return controller;
  });
}

}  // namespace vantora
