#include "app/modules/weighing_summary/bindings/weighing_summary_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/network/network.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/signature_report/controllers/signature_report_controller.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_summary/controllers/engine_receipt_printer.h"
#include "app/modules/weighing_summary/controllers/shop_summary_host.h"
#include "app/modules/signature_report/controllers/signature_target.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/transaction_page_setting.h"
#include "printer_connection/printer_manager.h"
#include "service/i_localization_service.h"

#include <QCoreApplication>

namespace vantora {

namespace {

template <typename T>
T* registered() {
  auto& registry = Dependencies::instance();
  return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

WeighingSummaryServices applicationServices() {
  WeighingSummaryServices s;
  // A registered host (a stand-in for the shop) wins over the shop session's own view.
  std::shared_ptr<SummaryHost> host;
  if (SummaryHost* registeredHost = registered<SummaryHost>()) {
    host = std::shared_ptr<SummaryHost>(registeredHost, [](SummaryHost*) {});
  } else {
    host = std::make_shared<ShopSummaryHost>(require<IShopSession>());
  }
  s.host = host;
  s.dialogs = registered<IDialogs>();
  s.bills = registered<IBillService>();
  s.weighing = registered<IWeighingService>();
  s.billSettings = registered<IBillSetttingRepository>();
  s.printerSettings = registered<IPrinterSettingRepository>();
  s.printerTools = registered<IPrinterToolsRepository>();
  s.store = &KeyValueContainer::defaultContainer();
  s.transactionPageUrl = TransactionPageSetting::configured();
  s.logoBytes = [](QString url, bool offline) -> QCoro::Task<std::optional<QByteArray>> {
    if (offline) {
      // Offline, the copy saved with the offline data; no network is asked.
      const auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
      if (!store) co_return std::nullopt;
      auto reading = store->getBillLogoImage();
      co_return co_await reading;
    }
    auto downloading = Network::instance().obtainBytesFromUrl(QUrl(url));
    co_return co_await downloading;
  };
  s.receiptPrinter = [host](PrintAreaRenderer& areas) -> std::unique_ptr<IReceiptPrinter> {
    return std::make_unique<EngineReceiptPrinter>(PrinterManager::instance(), KeyValueContainer::defaultContainer(),
                                                  areas, host);
  };
  s.languageCode = [] {
    ILocalizationService* l10n = registered<ILocalizationService>();
    return l10n ? l10n->currentLanguageCode() : QStringLiteral("th");
  };
  s.navigator = &require<INavigator>();
  s.closing = [] {
    // After the route's own close: the signature screen's controller goes with the summary.
    QMetaObject::invokeMethod(qApp, [] {
      auto& registry = Dependencies::instance();
      if (registry.isRegistered<SignatureReportController>()) registry.remove<SignatureReportController>();
    }, Qt::QueuedConnection);
  };
  return s;
}

// The signature pad's view of the summary that opened it.
class SummarySignatureTarget final : public ISignatureTarget {
 public:
  explicit SummarySignatureTarget(WeighingSummaryController* summary) : summary_(summary) {}
  void setCustomerSignatureImage(QByteArray png) override {
    if (summary_) summary_->setCustomerSignatureImage(std::move(png));
  }
  void setStaffSignatureImage(QByteArray png) override {
    if (summary_) summary_->setStaffSignatureImage(std::move(png));
  }
  QCoro::Task<> editSignature() override {
    if (!summary_) co_return;
    auto saving = summary_->editSignature();
    co_await saving;
  }

 private:
  QPointer<WeighingSummaryController> summary_;
};

}  // namespace

void weighingSummaryBinding() {
  auto& registry = Dependencies::instance();
  registry.lazyPut<IPrinterToolsRepository>([] { return new PrinterToolsRepository; });
  registry.lazyPut<IPrinterSettingRepository>([] { return new PrinterSettingRepository; });
  registry.lazyPut<IBillSetttingRepository>([] { return new BillSetttingRepository; });
  registry.lazyPut<IBillService>([] { return new BillService(SessionTokenSource::instance(), ApiClient::instance()); });
  registry.lazyPut<WeighingSummaryController>([] {
    auto* controller = new WeighingSummaryController(applicationServices());
    controller->setRouteArguments(require<INavigator>().arguments());
    return controller;
  });
  registry.lazyPut<ISignatureTarget>(
      [] { return new SummarySignatureTarget(registered<WeighingSummaryController>()); });
}

// The vehicle ticket's page comes with the weighing screens; until then that route shows an empty page.
Route weighingSummaryRoute() {
  return {routes::kWeighingSummary, weighingSummaryBinding,
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/weighing_summary/views/WeighingSummaryView.qml"))};
}

Route weighingSummaryCarRoute() {
  return {routes::kWeighingSummaryCar, weighingSummaryBinding, QUrl()};
}

}  // namespace vantora
