#include "app/modules/login/bindings/login_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/login/services/login_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/services/notification_service.h"

namespace vantora {

Route loginRoute() {
  return {QStringLiteral("/login"),
          [] {
            auto& deps = Dependencies::instance();
            // Registered app-wide as well; these keep the route working on its own (an app-wide one stays).
            deps.lazyPut<ILoginService>([] { return new LoginService; });
            deps.lazyPut<IDeviceUserRepository>([] { return new DeviceUserRepository; });
            deps.lazyPut<IUserService>([] { return new UserService(SessionTokenSource::instance()); },
                                       Registration{.fenix = true});
            auto& login = require<ILoginService>();
            auto& users = require<IUserService>();
            auto& deviceUsers = require<IDeviceUserRepository>();
            auto& dialogs = require<IDialogs>();
            auto& notifications = require<NotificationService>();
            deps.lazyPut<LoginController>([&login, &users, &deviceUsers, &dialogs, &notifications] {
              return new LoginController(login, users, deviceUsers, dialogs, notifications);
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/login/views/LoginView.qml")), Route::Transition::FadeIn};
}

}  // namespace vantora
