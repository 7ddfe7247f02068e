#include "support/signed_in_shop.h"

#include <gtest/gtest.h>

#include <QTest>
#include <qcoro/qcorotask.h>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/connectivity.h"
#include "service/landscape_image_service.h"
#include "support/fixed_network_report.h"
#include "support/ui_harness.h"

namespace vantora::test {

bool SignedInShop::start(bool landscape, const std::function<void(sim::PlatformSimulator&)>& seed) {
  if (!dir_.isValid() || !sim_.start(0, dir_.filePath(QStringLiteral("platform.sqlite")))) return false;
  if (seed) seed(sim_);
  // A case may switch the account's offline mode on by its store (not only through showHomeOffline).
  found_.record({QStringLiteral("1")});
  // The app's start (in UiHarness::open) points its client at the stored address: this simulator.
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                             toJson(sim_.baseUrl().toString())));
  ApiClient::instance().setBaseUrl(sim_.baseUrl());
  reportNetwork([] { return ConnectivityKind::Ethernet; });
  QCoro::waitFor(UserSessionRepository::instance().set(sim_.createSession(QStringLiteral("DEMO"))));
  LandscapeImageService::changeLandscapeImageEnabled(landscape);
  auto settings = SettingsRepository::instance(QStringLiteral("1"));
  QCoro::waitFor(settings->waitUntilDataStoresReady());
  QCoro::waitFor(settings->setLandscapeImageEnabled(landscape));
  // A shop that takes no photos at weighing, as the demo run sets it up: with photos on and no camera saved,
  // the weighing screen opens its first-use camera dialog over whatever a case drives.
  QCoro::waitFor(settings->setCameraEnabledOnWeigh(false));
  return true;
}

void SignedInShop::finish() {
  // The snapshot and the store release at close outlive the home screen; the stores close after them.
  EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
  // Offline mode is the account's and stays on across a restart (the home's close may have released the
  // store meanwhile): switched off again, so that the next case of the process meets its seeded shop online.
  for (const QString& account : offlineAccounts_) {
    auto store = OfflineFunctionalitiesRepository::instance(account);
    QCoro::waitFor(store->waitUntilDataStoresReady());
    QCoro::waitFor(store->setOfflineModeEnabled(false));
  }
  found_.restore();
  for (const auto& store : offlineStores_.instances()) QCoro::waitFor(store->dispose());
  forgetNetworkReport();
}

MainController* SignedInShop::showHome(UiHarness& ui) {
  Router::instance().replaceAll(QStringLiteral("/main"));
  if (!ui.waitUntilSettled()) {
    ADD_FAILURE() << "the home never stood still";
    return nullptr;
  }
  auto* main = Dependencies::instance().find<MainController>();
  if (!main) {
    ADD_FAILURE() << "no home controller";
    return nullptr;
  }
  if (!QTest::qWaitFor([main] { return !main->loadingDialogVisible() && !main->isLoadingGatePending(); }, 20000) ||
      !QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("กรุณารอสักครู่")) == nullptr; }, 10000)) {
    ADD_FAILURE() << "the home's loads never ended";
    return nullptr;
  }
  return main;
}

MainController* SignedInShop::showHomeOffline(UiHarness& ui) {
  if (!showHome(ui)) return nullptr;
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  if (!store) {
    ADD_FAILURE() << "the home made no offline store";
    return nullptr;
  }
  offlineAccounts_ << store->scopeId();
  QCoro::waitFor(store->setOfflineModeEnabled(true));
  MainController* home = showHome(ui);
  if (!home) return nullptr;
  // The first home's close released the store without offline credentials: the account's store, current
  // again for the new home (which follows it) and the screens after it.
  if (!OfflineFunctionalitiesRepository::getCurrentRepository()) QCoro::waitFor(store->setAsCurrentRepository());
  if (!ui.waitUntil([home] { return home->isOfflineModeEnabled(); }) || !ui.waitUntilSettled()) {
    ADD_FAILURE() << "the home never took offline mode";
    return nullptr;
  }
  // The first offline home of a run tells that offline mode is on, before its loads end; "ตกลง" closes it.
  const QString notice = QString::fromUtf8("เปิดการใช้งานโหมดออฟไลน์");
  if (ui.findText(notice)) {
    if (!ui.click(ui.findText(QString::fromUtf8("ตกลง"))) ||
        !ui.waitUntil([&ui, notice] { return ui.findText(notice) == nullptr; }) || !ui.waitUntilSettled()) {
      ADD_FAILURE() << "the offline notice never closed";
      return nullptr;
    }
  }
  return home;
}

}  // namespace vantora::test
