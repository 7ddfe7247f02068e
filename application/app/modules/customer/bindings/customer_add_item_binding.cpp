/*
 * Builds the customer form and the member group screen from registered services. The form takes
 * two bundles, its services and its shop readers, and the readers ask the session anew on each
 * call. Two of the services are callbacks that look for the customer list when they are called,
 * not when the form is built. The group screen takes the landscape flag as a plain value, fixed
 * when it is built.
 */
#include "app/modules/customer/bindings/customer_add_item_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer/controllers/customer_group_controller.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/widget/photo_chooser.h"

namespace vantora {

ControllerFactory customerAddItemController() {
  return controllerFactory<CustomerAddItemController>([](const QVariant& arguments) -> CustomerAddItemController* {
    IShopSession& shop = require<IShopSession>();
    CustomerAddItemController::Services services{
        require<ICustomerService>(),
        require<ICustomerGroupService>(),
        require<IUserService>(),
        require<IPhotoChooser>(),
        require<IDialogs>(),
        require<INavigator>(),
        [] {
          // The form can be open with no customer list registered; there is then nothing to
          // refresh and the callback does nothing.
          Dependencies& d = Dependencies::instance();
          if (d.isRegistered<CustomerAddController>()) d.find<CustomerAddController>()->startRefresh();
        },
        &EvidenceWatermarkUtil::buildUploadFile,
        require<IMRVRegistrationService>(),
        [] {
          // Gives null when no list controller is registered, so a caller has to allow for that.
          Dependencies& d = Dependencies::instance();
          return d.isRegistered<CustomerAddController>() ? d.find<CustomerAddController>() : nullptr;
        }};
    CustomerAddItemController::Shop reads{[&shop] { return shop.isWasteBankShop(); },
                                          [&shop] { return shop.isOfflineModeEnabled(); },
                                          [&shop] { return shop.isLandscapeImageEnabled(); },
                                          [&shop] { return shop.vantoName(); }};
    // Both bundles are moved from here, so neither may be read after this line.
    return new CustomerAddItemController(std::move(services), std::move(reads), arguments);
  });
}

ControllerFactory customerGroupController() {
  return controllerFactory<CustomerGroupController>([](const QVariant&) -> CustomerGroupController* {
    return new CustomerGroupController(require<ICustomerGroupService>(), require<IUserService>(), require<IDialogs>(),
                                       require<INavigator>(), require<IShopSession>().isLandscapeImageEnabled());
  });
}

}  // namespace vantora
