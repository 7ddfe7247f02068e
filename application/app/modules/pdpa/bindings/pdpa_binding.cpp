/*
 * Wires the consent screen's controller to the registered notice service, device-user store and
 * navigator, which it keeps by reference, so all three must outlive it; the route argument is
 * ignored.
 */
#include "app/modules/pdpa/bindings/pdpa_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/pdpa/controllers/pdpa_controller.h"
#include "app/modules/pdpa/services/i_pdpa_service.h"
#include "app/shared/repositories/device_user_repository.h"

namespace vantora {

ControllerFactory pdpaController() {
  return controllerFactory<PdpaController>([](const QVariant&) -> PdpaController* {
    return new PdpaController(require<IPdpaService>(), require<IDeviceUserRepository>(), require<INavigator>());
  });
}

}  // namespace vantora
