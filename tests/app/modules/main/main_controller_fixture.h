#pragma once
// The home controller built with the real platform services against the simulator, a fake clock, scripted
// dialogs and recorded navigation. start() runs onInit and lets the start-up load go past its 1 s pause.
#include "app/core/back_button_interceptor.h"
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/utils/connectivity.h"
#include "app/shared/utils/scale/scale_service_users.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/serial/usb.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"
#include "support/fixed_network_report.h"

#include <QTest>

namespace vantora::test {

using HomeTokens = FixedTokenSource;

class MainControllerFixture : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    test::reportNetwork([] { return ConnectivityKind::Ethernet; });
    tokens.token = demoToken();
  }
  // The offline stores this case made: disposed at its end, before the process ends.
  OfflineFunctionalitiesRepository::Cache offlineStores;
  void TearDown() override {
    // A snapshot still being written goes on after its controller, and so does the release of the offline
    // store at close: the test ends after both.
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    registry.reset();
    settle();
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    // The offline stores still open hold a database and its worker: closed before the process ends.
    // The next test starts with no current offline store, as a fresh installation does.
    await(OfflineFunctionalitiesRepository::unsetCurrentRepository());
    for (const auto& store : offlineStores.instances()) await(store->dispose());
    // Nothing waits on a container's rewrite when the next test starts.
    EXPECT_TRUE(KeyValueContainer::flushAllNow());
    settle();
    test::forgetNetworkReport();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  static QCoro::Task<bool> asBool(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
  }
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  MainController* make() {
    MainControllerServices services{users, customers, cars, products, deductions, bills, payments, lastSync,
                                    printerSettings, dialogs};
    services.maxCustomerPages = maxCustomerPages;
    services.deviceSerial = []() -> QCoro::Task<QString> { co_return QStringLiteral("TEST-SERIAL"); };
    navigator.onCall = [this](const RecordingNavigator::Call& call) {
      if (call.kind == RecordingNavigator::Kind::ToNamed && whenOpened) whenOpened(call.route);
    };
    services.navigator = &navigator;
    services.hasOfflineCredentials = [this] { return offlineCredentials; };
    if (!signOutForReal) {
      services.clearSession = [this]() -> QCoro::Task<> {
        ++sessionsCleared;
        co_return;
      };
    }
    services.weighing = [this]() -> IWeighingService* { return weighing; };
    services.scales = scaleUsers;
    services.usb = usb;
    services.session = session;
    return new MainController(services);
  }

  // onInit, then past the 1 s pause of an online start; waits until the start-up load has ended.
  MainController* start(bool online = true, const QString& tag = {}) {
    MainController* c = registry.put<MainController>(make(), tag);
    if (online) {
      EXPECT_TRUE(QTest::qWaitFor([c] { return c->loadingDialogVisible(); }, 10000));
      EXPECT_TRUE(c->isLoadingGatePending());
      EXPECT_TRUE(BackButtonInterceptor::dispatch(QStringLiteral("/main")));
      clock->advance(MainController::kReloadDelayMs);
    }
    waitForLoad(c);
    // The connectivity check of the start answers by itself.
    EXPECT_TRUE(QTest::qWaitFor([c] { return c->hasInternetConnection(); }, 10000));
    return c;
  }
  void waitForLoad(MainController* c) {
    EXPECT_TRUE(QTest::qWaitFor([c] { return c->fetchLoadingProgression() >= MainController::kFetchLoadingTotal; }, 20000))
        << "progress " << c->fetchLoadingProgression();
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingGatePending() && !c->loadingDialogVisible(); }, 10000));
  }
  void fail(const QString& path, int status = 500, int count = 10) {
    sim::Fault f;
    f.kind = sim::Fault::Kind::Status;
    f.path = path;
    f.status = status;
    f.count = count;
    f.message = QStringLiteral("planned failure");
    sim().addFault(f);
  }

  ScopedFakeClock clock;
  HomeTokens tokens;
  UserService users{tokens, ApiClient::instance()};
  CustomerService customers{tokens, ApiClient::instance()};
  CarService cars{tokens, ApiClient::instance()};
  ProductService products{tokens, ApiClient::instance()};
  DeductWeightService deductions{tokens, ApiClient::instance()};
  BillService bills{tokens, ApiClient::instance()};
  PaymentService payments{tokens, [] { return std::optional<qint64>(); }, ApiClient::instance()};
  KIVRALastSyncService lastSync{tokens, ApiClient::instance()};
  PrinterSettingRepository printerSettings;
  FakeDialogs dialogs;
  Dependencies registry;

  // The routes in the route table: the others' menu entries are disabled.
  RecordingNavigator navigator = [] {
    RecordingNavigator n;
    n.known = {QStringLiteral("/setting"), QStringLiteral("/report")};
    return n;
  }();
  QStringList opened() const { return navigator.routesOf(RecordingNavigator::Kind::ToNamed); }
  QStringList replacedAll() const { return navigator.routesOf(RecordingNavigator::Kind::ReplaceAll); }
  std::function<void(const QString&)> whenOpened;  // sees each route as it opens
  bool offlineCredentials = false;
  int sessionsCleared = 0;
  bool signOutForReal = false;  // true: the home's own sign-out (the app's stores), not the counter
  int maxCustomerPages = 0;
  IWeighingService* weighing = nullptr;  // none: no held-bill codes are asked for
  std::shared_ptr<ScaleServiceUsers> scaleUsers;  // none: no scale service is started
  UsbRegistry* usb = nullptr;  // none: the app's own serial device registry
  IShopSession* session = nullptr;  // none: the home's own session
};

}  // namespace vantora::test
