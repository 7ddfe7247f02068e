/*
 * Builds the settings screen's controller and supplies, as functions, the actions that reach
 * outside it: signing out, storing the branch and deferring work. The controller thus needs
 * neither the settings store nor the event loop.
 */
#include "app/modules/setting/bindings/setting_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/setting/controllers/setting_controller.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/sign_out.h"

#include <QCoreApplication>

namespace vantora {

ControllerFactory settingController() {
  return controllerFactory<SettingController>([](const QVariant&) -> SettingController* {
    SettingControllerServices s{require<IShopSession>(), require<IUserService>(), require<IDialogs>()};
    s.navigator = &require<INavigator>();
    s.signOut = [](bool deleteBackup) { return signOut({.deleteOfflineCredentials = deleteBackup}); };
    s.storeBranchId = [](std::optional<qint64> id) {
      if (auto settings = SettingsRepository::getCurrentRepository()) {
        // The store and the id are parameters, not captures: the coroutine keeps its parameters,
        // while captures would vanish with the temporary lambda at the first suspension.
        [](std::shared_ptr<SettingsRepository> store, std::optional<qint64> value) -> detail::Launched {
          co_await store->setBranchId(value);
        }(settings, id);
      }
    };
    s.afterNextFrame = [](std::function<void()> run) {
      // A queued call runs from a later turn of the event loop, after the current close has
      // returned.
      QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(run), Qt::QueuedConnection);
    };
    return new SettingController(std::move(s));
  });
}

}  // namespace vantora
