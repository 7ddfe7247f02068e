/*
 * Builds the merged payment's controller from the services in the registry; the route's argument
 * goes through unread, and the controller unpacks it itself.
 */
#include "app/modules/merging_bill/bindings/merging_bill_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/merging_bill/controllers/merging_bill_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/services/payment_service.h"
#include "service/i_localization_service.h"

namespace vantora {

ControllerFactory mergingBillController() {
  return controllerFactory<MergingBillController>([](const QVariant& arguments) -> MergingBillController* {
    MergingBillServices s;
    s.main = &require<IShopSession>();
    s.payments = &require<IPaymentService>();
    s.dialogs = &require<IDialogs>();
    s.navigator = &require<INavigator>();
    // Asked at each call, so a reload of the payment methods uses the language chosen by then.
    s.languageCode = [] { return require<ILocalizationService>().currentLanguageCode(); };
    return new MergingBillController(std::move(s), arguments);
  });
}

}  // namespace vantora
