/*
 * Wires the bill summary's controller to the application's services and to the signature pad. Both
 * factories gather the same service bundle, add the route arguments and build the same controller
 * class; the vehicle one then switches it to ticket mode. The signature target finds that
 * controller through the registry and forwards the pad's images and save request to it. Many of
 * the services are raw pointers to registered objects, so those must outlive the controller.
 */
#include "app/modules/weighing_summary/bindings/weighing_summary_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/report/models/bill_list_reload.h"
#include "app/core/i_navigator.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/network/network.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/signature_report/controllers/signature_report_controller.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_summary/controllers/engine_receipt_printer.h"
#include "app/modules/signature_report/controllers/signature_target.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/branch_logo_source.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/transaction_page_setting.h"
#include "printer_connection/printer_manager.h"
#include "service/i_localization_service.h"

#include <QCoreApplication>

namespace vantora {

namespace {

WeighingSummaryServices applicationServices() {
  WeighingSummaryServices s;
  // The app's view of the shop for the summary (the session's), kept for the run.
  std::shared_ptr<SummaryHost> host(&require<SummaryHost>(), [](SummaryHost*) {});
  // The empty deleter makes this shared_ptr a handle that does not own: dropping its last copy
  // leaves the registered host alive.
  s.host = host;
  s.dialogs = &require<IDialogs>();
  s.bills = &require<IBillService>();
  s.weighing = &require<IWeighingService>();
  s.billSettings = &require<IBillSetttingRepository>();
  s.printerSettings = &require<IPrinterSettingRepository>();
  s.printerTools = &require<IPrinterToolsRepository>();
  s.store = &KeyValueContainer::defaultContainer();
  s.transactionPageUrl = TransactionPageSetting::configured();
  s.logoBytes = branchLogoBytes;
  // Called after this function has returned, so it holds its own copy of host. The printer keeps a
  // reference to areas, which must therefore outlive it.
  s.receiptPrinter = [host](PrintAreaRenderer& areas) -> std::unique_ptr<IReceiptPrinter> {
    return std::make_unique<EngineReceiptPrinter>(PrinterManager::instance(), KeyValueContainer::defaultContainer(),
                                                  areas, host);
  };
  // Asks the service at each call, so a language changed while the summary is open is picked up.
  s.languageCode = [] { return require<ILocalizationService>().currentLanguageCode(); };
  s.navigator = &require<INavigator>();
  s.closing = [] {
    // After the route's own close: the signature screen's controller goes with the summary.
    QMetaObject::invokeMethod(qApp, [] {
      // This runs in a later pass of the event loop, so the registration is checked here, when the
      // controller may already be gone.
      auto& registry = Dependencies::instance();
      if (registry.isRegistered<SignatureReportController>()) registry.remove<SignatureReportController>();
    }, Qt::QueuedConnection);
    // Opened over the bill list: the list reads its bills again.
    if (Dependencies::instance().isRegistered<IBillListReload>()) Dependencies::instance().find<IBillListReload>()->reloadBillList();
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
  // Becomes null when the summary is destroyed, so a signature pad that outlives it does nothing
  // instead of following a dangling pointer.
  QPointer<WeighingSummaryController> summary_;
};

}  // namespace

void weighingSummaryServices() {
  // The builder requires the summary controller, which must be registered by the time the target
  // is first looked up.
  auto& registry = Dependencies::instance();
  // The signature pad's view of this route's summary, built when the pad opens.
  registry.lazyPut<ISignatureTarget>([] { return new SummarySignatureTarget(&require<WeighingSummaryController>()); });
}

ControllerFactory weighingSummaryController() {
  return controllerFactory<WeighingSummaryController>([](const QVariant& arguments) -> WeighingSummaryController* {
    WeighingSummaryServices services = applicationServices();
    services.routeArguments = arguments;
    return new WeighingSummaryController(std::move(services));
  });
}

ControllerFactory weighingSummaryCarController() {
  return controllerFactory<WeighingSummaryController>([](const QVariant& arguments) -> WeighingSummaryController* {
    WeighingSummaryServices services = applicationServices();
    services.routeArguments = arguments;
    auto* controller = new WeighingSummaryController(std::move(services));
    // Set before the controller is handed back, so its user never sees it in receipt mode.
    controller->setVehicleTicket(true);
    return controller;
  });
}

}  // namespace vantora
