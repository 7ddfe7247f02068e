/*
 * Makes the factory that creates the sign-in controller, fetching its six collaborators through
 * require and ignoring the QVariant. LoginController keeps them as references, so they must
 * outlive it.
 */
#include "app/modules/login/bindings/login_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/login/services/i_login_service.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/services/notification_service.h"

namespace vantora {

ControllerFactory loginController() {
  return controllerFactory<LoginController>([](const QVariant&) -> LoginController* {
    return new LoginController(require<ILoginService>(), require<IUserService>(), require<IDeviceUserRepository>(),
                               require<IDialogs>(), require<NotificationService>(), require<INavigator>());
  });
}

}  // namespace vantora
