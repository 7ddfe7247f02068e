/*
 * Registers the manual bill's controller and, beside it, a lazy entry for the landscape weighing
 * controller. The bill's builder fills in what its saves need and then lends the bill out as the
 * link the weighing side looks up. The landscape controller gets its services and save wiring in
 * its own builder, which also lends it out under the base type.
 */
#include "app/modules/weighing_manual_product_search/bindings/weighing_manual_product_search_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/bindings/weighing_binding.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"

namespace vantora {

void weighingManualProductSearchServices() {
  // The landscape layout weighs with a weighing controller: its scales, cameras and photo uploader.
  weighingServices();
}

namespace {

ControllerFactory manualBillControllerOnly() {
  return controllerFactory<WeighingManualProductSearchController>(
      [](const QVariant&) -> WeighingManualProductSearchController* {
        auto* bill = new WeighingManualProductSearchController(
            require<IShopSession>(), require<IProductCategoryService>(),
            require<IPricePerUnitMaterialsModificationRepository>(), require<INavigator>());
        // These three are kept as plain pointers, so the registered services must outlive the
        // bill.
        ManualBillSavingServices saving{&require<IWeighingService>(), &require<IVaultService>(), &require<IDialogs>()};
        // A callable instead of a value: the rounding setting is read at each call, so a change
        // made while the bill is open still counts. The offline store below is looked up the same
        // way.
        saving.roundedTotal = []() -> std::optional<bool> { return require<IBillSetttingRepository>().getRoundedTotal(); };
        saving.offlineStore = []() -> std::shared_ptr<IOfflineFunctionalitiesRepository> {
          return OfflineFunctionalitiesRepository::getCurrentRepository();
        };
        bill->setSavingServices(std::move(saving));
        // The weighing side reaches the bill through its link, for as long as this route lives.
        Dependencies::instance().putBorrowed<IManualBillLink>(bill);
        return bill;
      });
}

}  // namespace

ControllerFactory weighingManualProductSearchController() {
  // The bill's factory is captured by value, so the returned factory stays usable after this
  // function ends.
  return {[bill = manualBillControllerOnly()](const QVariant& arguments) {
    bill.registerController(arguments);
    // One object for both lookups: its own type owns it, the weighing sections find it as theirs.
    Dependencies::instance().lazyPut<WeighingManualProductSearchLandscapeController>(
        []() -> WeighingManualProductSearchLandscapeController* {
          auto* weighing = new WeighingManualProductSearchLandscapeController(weighingControllerServices());
          // Wired before it is lent out, so a lookup by the base type gets a controller that can
          // already save.
          wireWeighingControllerSaving(*weighing);
          Dependencies::instance().putBorrowed<WeighingController>(weighing);
          return weighing;
        });
  }};
}

}  // namespace vantora
