#include "app/modules/printer_add/bindings/printer_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/printer_add/controllers/printer_add_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/key_value_container.h"

namespace vantora {

ControllerFactory printerAddController() {
  return controllerFactory<PrinterAddController>([](const QVariant&) -> PrinterAddController* {
    return new PrinterAddController(KeyValueContainer::defaultContainer(), require<IShopSession>(),
                                    require<INavigator>());
  });
}

}  // namespace vantora
