/*
 * Builds the in/out list's controller for its route and lets other screens ask for that list's
 * pending bills and car numbers without depending on the controller. Two small adapters are
 * registered under interfaces and forward to whichever controller the registry holds at the time
 * of the call. The factory gathers services, storage functions and localized texts into one
 * Services value and moves it into the new controller.
 */
#include "app/modules/weighing_in_out/bindings/weighing_in_out_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/core/async.h"
#include "app/modules/car_add/services/i_pending_car_numbers.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing/services/i_pending_weigh_ins.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "l10n/localizations.h"
#include "service/i_localization_service.h"
#include "service/localization_service.h"

namespace vantora {

namespace {

// Registration is checked before find(), so a closed list shows up as a null pointer that callers
// must handle. The pointer is meant for immediate use; look it up again instead of storing it.
WeighingInOutController* openList() {
  Dependencies& registry = Dependencies::instance();
  return registry.isRegistered<WeighingInOutController>() ? registry.find<WeighingInOutController>() : nullptr;
}

// Holds no controller pointer, so one adapter keeps working while the list is closed and opened
// again. With no list registered it reports no bills.
class ListedWeighIns final : public IPendingWeighIns {
 public:
  QList<Report> pendingWeighIns() const override {
    const WeighingInOutController* list = openList();
    return list ? list->pendingBills() : QList<Report>{};
  }
  // Does nothing when no list is registered.
  void reload() override {
    if (WeighingInOutController* list = openList()) list->reload();
  }
};

class ListedCarNumbers final : public IPendingCarNumbers {
 public:
  QStringList pendingCarNumbers() const override {
    const WeighingInOutController* list = openList();
    return list ? list->pendingCarNumbers() : QStringList{};
  }
};

}  // namespace

void weighingInOutServices() {
  Dependencies& registry = Dependencies::instance();
  registry.lazyPut<IPendingWeighIns>([] { return new ListedWeighIns; });
  registry.lazyPut<IPendingCarNumbers>([] { return new ListedCarNumbers; });
}

// The texts read through `l` are copied while the controller is being built, so it keeps them if
// the language changes later; languageCode asks the service at the time of each call.
ControllerFactory weighingInOutController() {
  return controllerFactory<WeighingInOutController>([](const QVariant& arguments) -> WeighingInOutController* {
    const AppLocalizations& l = LocalizationService::local();
    // Designated initializers must follow the order in which Services declares its members.
    WeighingInOutController::Services s{.weighing = require<IWeighingService>(),
                                        .users = require<IUserService>(),
                                        .dialogs = require<IDialogs>(),
                                        .navigator = require<INavigator>(),
                                        .shop = require<IShopSession>()};
    // Passed as a function so that the current repository is looked up when needed, not fixed when
    // the route opens.
    s.offlineStore = []() -> std::shared_ptr<IOfflineFunctionalitiesRepository> {
      return OfflineFunctionalitiesRepository::getCurrentRepository();
    };
    s.summaryList = [] { return storedWeighingSummaryList(); };
    s.removeSummaryVehicle = [](QString key, int index) { return removeWeighingSummaryVehicle(std::move(key), index); };
    // Launched without being awaited, so the code reporting a failure does not wait for the record
    // to be written.
    s.recordFailure = [](QString text) { launch(CrashReportService::recordError(text), "WeighingInOutController"); };
    s.carMenus = {l.txtInOutCarOneTime(), l.txtInOutCarOneTimeNoProduct(), l.txtInOutCarInOutNoProduct()};
    s.typeDialogTitle = l.txtInOutTypeTitle();
    s.typeDialogNote = l.txtInOutTypeNote();
    s.languageCode = [] { return require<ILocalizationService>().currentLanguageCode(); };
    return new WeighingInOutController(std::move(s), arguments);
  });
}

}  // namespace vantora
