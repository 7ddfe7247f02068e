#include "app/modules/login/bindings/login_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/login/services/i_login_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/services/notification_service.h"

namespace vantora {

Route loginRoute() {
  return {routes::kLogin,
          [] {
            auto& deps = Dependencies::instance();
            // The sign-in and user services are the app's (its registrations); the device-user store is the route's.
            deps.lazyPut<IDeviceUserRepository>([] { return new DeviceUserRepository; });
            auto& login = require<ILoginService>();
            auto& users = require<IUserService>();
            auto& deviceUsers = require<IDeviceUserRepository>();
            auto& dialogs = require<IDialogs>();
            auto& notifications = require<NotificationService>();
            auto& navigator = require<INavigator>();
            deps.lazyPut<LoginController>([&login, &users, &deviceUsers, &dialogs, &notifications, &navigator] {
              return new LoginController(login, users, deviceUsers, dialogs, notifications, navigator);
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/login/views/LoginView.qml")), Route::Transition::FadeIn};
}

}  // namespace vantora
