/*
 * Tells the route how to make its controller: the repository, bill service and shop session are
 * looked up by interface when the factory runs, and the app's default key-value container is
 * added.
 */
#include "app/modules/printer_setting/bindings/printer_setting_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/printer_setting/controllers/printer_setting_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"

namespace vantora {

ControllerFactory printerSettingController() {
  // The route's argument is ignored. The controller keeps references to all four objects, so they
  // have to outlive it.
  return controllerFactory<PrinterSettingController>([](const QVariant&) -> PrinterSettingController* {
    return new PrinterSettingController(require<IPrinterSettingRepository>(), require<IBillService>(),
                                        require<IShopSession>(), KeyValueContainer::defaultContainer());
  });
}

}  // namespace vantora
