#include "app/modules/main/bindings/main_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

namespace vantora {

namespace {

// The homes alive share one count of the app's scale service: a home replaced by a fresh copy of itself
// leaves after the new one started it. The service is looked up in the registry on each use (a test may
// replace it). It is the app's, registered for the whole run before any home, and a home lets its hold go
// as it closes: at quit the router closes the homes first, and the registry's reset removes the newest
// entries first, so the last release still finds the service.
std::shared_ptr<ScaleServiceUsers> homeScaleUsers() {
  static std::weak_ptr<ScaleServiceUsers> shared;
  if (auto users = shared.lock()) return users;
  auto users = ScaleServiceUsers::create([]() -> IDigitalWeightScaleUtils* { return &require<IDigitalWeightScaleUtils>(); });
  shared = users;
  return users;
}

}  // namespace

void mainServices() {
  Dependencies::instance().lazyPut<IKIVRALastSyncService>(
      [] { return new KIVRALastSyncService(SessionTokenSource::instance(), ApiClient::instance()); });
}

ControllerFactory mainController() {
  return controllerFactory<MainController>([](const QVariant&) -> MainController* {
    MainControllerServices s{require<IUserService>(),          require<ICustomerService>(),
                             require<ICarService>(),           require<IProductService>(),
                             require<IDeductWeightService>(),  require<IBillService>(),
                             require<IPaymentService>(),       require<IKIVRALastSyncService>(),
                             require<IPrinterSettingRepository>(), require<IDialogs>()};
    // The home controller starts the app's scale service and closes it again.
    s.scales = homeScaleUsers();
    s.navigator = &require<INavigator>();
    s.session = &require<IShopSession>();
    // The app's re-creatable weighing service, looked up at each load of the held bills.
    s.weighing = []() -> IWeighingService* { return &require<IWeighingService>(); };
    return new MainController(std::move(s));
  });
}

}  // namespace vantora
