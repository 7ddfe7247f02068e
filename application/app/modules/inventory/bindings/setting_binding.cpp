/*
 * Supplies the factory through which the stock routes obtain their controller. Each run resolves
 * the services from the dependency registry, packs them into one Services bundle and moves that
 * into a new InventoryController. The same shop session object fills several roles in it:
 * catalogue, shop context, offline state and source of the printer state. Printer traffic goes
 * through small lambdas that forward to the PrinterManager singleton.
 */
#include "app/modules/inventory/bindings/setting_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/widget/photo_chooser.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/branch_logo_source.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/transaction_page_setting.h"
#include "printer_connection/printer_manager.h"

namespace vantora {

ControllerFactory inventoryController() {
  return controllerFactory<InventoryController>([](const QVariant&) -> InventoryController* {
    IShopSession& shop = require<IShopSession>();
    double scale = 1.0;
    try {
      scale = require<IBillSetttingRepository>().getBillPrintFontScale();
    } catch (const std::exception&) {
      // A stored scale of the wrong kind prints at the normal size.
    }
    // The values follow the member order of Services: the shop stands first for the catalogue,
    // then for the shop context. The empty braces leave the connection check unset, so the
    // controller falls back to the platform's.
    InventoryController::Services services{require<IInventoryService>(), shop, shop, require<IDialogs>(),
                                           require<INavigator>(), {}, scale, &require<IPhotoChooser>()};
    services.offline = &shop;
    services.transactionPage = TransactionPageSetting::configured();
    services.logoBytes = branchLogoBytes;
    services.printerState = &shop.printer();
    services.printerTools = &require<IPrinterToolsRepository>();
    // These lambdas capture nothing and look the manager up on each call, so the controller may
    // keep them for as long as it lives.
    services.printerConnection.connect = [](const BasePrinterInput& input, PrinterType type) {
      return PrinterManager::instance().connect(input, type);
    };
    services.printerConnection.send = [](QByteArray bytes, PrinterType type) {
      return PrinterManager::instance().send(std::move(bytes), type);
    };
    services.printerConnection.disconnect = [](PrinterType type) { return PrinterManager::instance().disconnect(type); };
    return new InventoryController(std::move(services));
  });
}

}  // namespace vantora
