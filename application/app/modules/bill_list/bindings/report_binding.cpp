/*
 * Wires the bill list: one function registers the reload service that other screens ask for, the
 * other returns a factory that builds the controller with its services. A reload request is queued
 * on the event loop and looks the controller up when it runs, not when it is asked for.
 */
#include "app/modules/bill_list/bindings/report_binding.h"

#include <QCoreApplication>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/bill_list/controllers/report_controller.h"
#include "app/modules/report/models/bill_list_reload.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "service/i_localization_service.h"

namespace vantora {

namespace {

// Reloads the list on the turn after the asking screen's close, when the list is still there.
class ReportListReload final : public IBillListReload {
 public:
  void reloadBillList() override {
    // The lambda captures nothing, so it depends neither on this object nor on a controller that
    // may be gone by the time it runs.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
      auto& registry = Dependencies::instance();
      if (!registry.isRegistered<ReportController>()) return;
      if (auto* controller = registry.find<ReportController>()) controller->reload();
    }, Qt::QueuedConnection);
  }
};

}  // namespace

void reportServices() {
  Dependencies::instance().lazyPut<IBillListReload>([] { return new ReportListReload; });
}

ControllerFactory reportController() {
  return controllerFactory<ReportController>([](const QVariant& arguments) -> ReportController* {
    ReportControllerServices s{require<IWeighingService>(), require<IShopSession>(), require<IDialogs>(),
                               require<INavigator>()};
    // Must be set, because the controller's constructor dereferences it.
    s.offlineService = std::make_shared<ReportService>(SessionTokenSource::instance(), ApiClient::instance());
    // The repository is asked at each call, so a changed rounding setting shows at the next
    // rebuild without a new controller.
    s.roundedTotal = [] { return require<IBillSetttingRepository>().getRoundedTotal(); };
    s.languageCode = [] { return require<ILocalizationService>().currentLanguageCode(); };
    return new ReportController(std::move(s), arguments);
  });
}

}  // namespace vantora
