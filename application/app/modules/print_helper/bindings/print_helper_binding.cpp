#include "app/modules/print_helper/bindings/print_helper_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/print_helper/controllers/print_helper_controller.h"
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <memory>

namespace vantora {

ControllerFactory printHelperController() {
  return controllerFactory<PrintHelperController>([](const QVariant&) -> PrintHelperController* {
    // The service holds no state: one per screen, on the default container.
    return new PrintHelperController(std::make_unique<PrintHelperService>(),
                                     require<IShopSession>().isLandscapeImageEnabled());
  });
}

}  // namespace vantora
