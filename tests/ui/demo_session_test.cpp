// The README's demo in one window: the demo account signs in through the sign-in screen, the home screen
// shows the demo shop's totals, a branch change ends on "/login", and the two sign-outs keep or drop the
// offline sign-in.
#include <gtest/gtest.h>

#include <QDate>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "simulator/core/demo_shop.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"

namespace vantora::test::demo_session_test {
namespace {

class DemoSession : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                               toJson(baseUrl().toString())));
    ApiClient::instance().setBaseUrl(baseUrl());
    // Today's totals of the demo shop's main branch.
    sim().storage().execute("INSERT OR REPLACE INTO day_summaries VALUES (1, 1, ?, 12, 1534.5)",
                            {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
  }
  // The offline stores this case made: disposed at its end, before the process ends.
  OfflineFunctionalitiesRepository::Cache offlineStores;
  void TearDown() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    for (const auto& store : offlineStores.instances()) QCoro::waitFor(store->dispose());
    SimulatorFixture::TearDown();
  }

  static bool onRoute(const char* route) {
    return QTest::qWaitFor([route] { return Router::instance().currentRoute() == QLatin1String(route); }, 15000);
  }
  static void type(UiHarness& ui, QQuickItem* item, const QString& text) {
    ASSERT_NE(item, nullptr);
    if (item->property("text").isValid()) item->setProperty("text", QString());
    item->forceActiveFocus();
    for (const QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    ASSERT_TRUE(ui.waitForFrame());
  }
  static QQuickItem* waitFor(UiHarness& ui, const char* objectName) {
    QQuickItem* item = nullptr;
    QTest::qWaitFor([&] {
      item = ui.findObject(QString::fromLatin1(objectName));
      return item && item->isVisible();
    }, 15000);
    return item;
  }
  // Signs in through the screen and waits for the home screen's loads.
  static void signIn(UiHarness& ui) {
    ASSERT_TRUE(onRoute("/login"));
    ASSERT_TRUE(ui.waitUntilSettled());
    type(ui, ui.findObject(QStringLiteral("userNameField")), QString::fromLatin1(sim::demo::kUserName));
    type(ui, ui.findObject(QStringLiteral("passwordField")), QString::fromLatin1(sim::demo::kPassword));
    QQuickItem* button = ui.findObject(QStringLiteral("loginButton"));
    if (button && button->isEnabled() && Router::instance().currentRoute() == QLatin1String("/login")) {
      ASSERT_TRUE(ui.click(button));
    }
    ASSERT_TRUE(onRoute("/main"));
    ASSERT_TRUE(ui.waitUntilSettled());
    auto* home = Dependencies::instance().find<MainController>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([home] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
    // The loading dialog's closing transition ends before the screen takes taps.
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("กรุณารอสักครู่")) == nullptr; }, 10000));
    ASSERT_TRUE(ui.waitForFrame());
  }
  static void openSettings(UiHarness& ui) {
    ASSERT_TRUE(ui.click(waitFor(ui, "menu_/setting")));
    ASSERT_TRUE(onRoute("/setting"));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  static bool offlineSignInOffered(UiHarness& ui) {
    QQuickItem* offline = ui.findObject(QStringLiteral("offlineButton"));
    return offline && offline->isVisible();
  }
};

TEST_F(DemoSession, SignInHomeBranchChangeAndBothSignOuts) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("demo-start"), 360, 690));
  signIn(ui);
  EXPECT_NE(ui.findText(QStringLiteral("1,534.50")), nullptr) << "today's purchase weight of the main branch";
  EXPECT_NE(ui.findText(QStringLiteral("วันทองรีไซเคิล")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("สาขา สาขาหลัก")), nullptr);
  ui.capture(QStringLiteral("demo-home"));

  // A branch change with the manager's PIN ends on the sign-in screen.
  openSettings(ui);
  ASSERT_TRUE(ui.click(waitFor(ui, "branchCard")));
  QQuickItem* other = waitFor(ui, "branch_2");
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(ui.click(other));
  ASSERT_TRUE(ui.click(waitFor(ui, "confirmBranch")));
  QQuickItem* pin = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (pin = ui.findObject(QStringLiteral("managerPinEntry"))) != nullptr; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("managerPinPrompt")) &&
                                           ui.findObject(QStringLiteral("managerPinPrompt"))->isVisible(); }, 15000));
  pin->forceActiveFocus();
  for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  QQuickItem* ok = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (ok = ui.findText(QStringLiteral("ตกลง"))) != nullptr && ok->isVisible(); }, 15000));
  ui.capture(QStringLiteral("demo-branch-changed"));
  ASSERT_TRUE(ui.click(ok));
  ASSERT_TRUE(onRoute("/login"));

  // Signed in again, the home screen is on the chosen branch; sign-out keeping the backup: the offline sign-in stays offered.
  signIn(ui);
  EXPECT_NE(ui.findText(QStringLiteral("สาขา สาขาบางนา")), nullptr);
  openSettings(ui);
  ASSERT_TRUE(ui.click(waitFor(ui, "tile_logout")));
  ASSERT_TRUE(ui.click(waitFor(ui, "dialogOk")));
  ASSERT_TRUE(onRoute("/login"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return offlineSignInOffered(ui); }, 5000)) << "the backup is kept";

  // Sign-out deleting the backup: no offline sign-in any more.
  signIn(ui);
  openSettings(ui);
  ASSERT_TRUE(ui.click(waitFor(ui, "tile_logout")));
  QQuickItem* deleteBackup = waitFor(ui, "deleteBackup");
  ASSERT_NE(deleteBackup, nullptr);
  ASSERT_TRUE(ui.click(deleteBackup));
  ASSERT_TRUE(QTest::qWaitFor([&] { return deleteBackup->property("checked").toBool(); }, 5000));
  ASSERT_TRUE(ui.click(waitFor(ui, "dialogOk")));
  ASSERT_TRUE(onRoute("/login"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(QStringLiteral("demo-signed-out"));
  EXPECT_FALSE(offlineSignInOffered(ui)) << "the backup is gone";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::demo_session_test
