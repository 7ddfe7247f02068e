/*
 * Builds the scan screen's controller for its route: each run of the factory looks up the services
 * the controller works with and hands the route's arguments over unread, for the controller to
 * parse.
 */
#include "app/modules/scan_customer_qrcode/bindings/scan_customer_qrcode_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/scan_customer_qrcode/controllers/scan_customer_qrcode_controller.h"
#include "app/modules/scan_customer_qrcode/services/scan_customer_qrcode_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/widget/x_image_picker.h"

namespace vantora {

ControllerFactory scanCustomerQrcodeController() {
  return controllerFactory<ScanCustomerQrcodeController>([](const QVariant& arguments) -> ScanCustomerQrcodeController* {
    // The values follow the member order of Services. The landscape flag is copied here, so a
    // later change of the setting does not reach an open screen.
    ScanCustomerQrcodeController::Services services{require<IScanCustomerQrcodeService>(), require<IDialogs>(),
                                                    require<INavigator>(), require<IImageFileChooser>(),
                                                    require<IShopSession>().isLandscapeImageEnabled()};
    return new ScanCustomerQrcodeController(std::move(services), arguments);
  });
}

}  // namespace vantora
