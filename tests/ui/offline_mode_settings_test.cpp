// "/offline-mode-settings" in the real root view: the four cards with the store's state, the switch's
// confirmation dialog, the synchronisation's progress and no-internet dialogs. A PNG per layout.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUuid>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/offline_mode_settings/controllers/offline_mode_settings_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/widget/dialog_host.h"
#include "support/fake_shop_session.h"
#include "support/found_offline_mode.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::offline_mode_settings_test {
namespace {

// Each case gets its own repository under a random id, made current before the page opens and put
// back afterwards. The cases change the store or call the page's controller directly, then check
// that the page follows through its texts and named objects. Store tasks are awaited, while the
// page's reactions are polled, since they arrive through the event loop. The order is fixed:
// current store, window, shop session, route, and only then the controller, which is looked up
// once the page has settled.
class OfflineModeSettingsView : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // record comes before setAsCurrentRepository, because that call changes the very state TearDown
  // has to put back. The store must also be ready before it is made current.
  void SetUp() override {
    store = OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(store->waitUntilDataStoresReady());
    found.record({store->scopeId()});
    await(store->setAsCurrentRepository());
  }
  // The cases after this one in the process meet the offline mode this one found.
  void TearDown() override {
    found.restore();
    // The guard lets TearDown run twice: the case that calls it by hand leaves store empty, and
    // GoogleTest calls it again after the body. Disposal is awaited before the pointer is dropped.
    if (store) await(store->dispose());
    store.reset();
  }
  // Saves one bill straight into the store; only the car number differs between calls. A failed
  // ASSERT_TRUE leaves just this helper, not the calling case, and it compiles only because the
  // helper returns void.
  void queue(const QString& car) {
    OfflineNewTransaction bill;
    bill.carNumber = car;
    bill.weightType = QStringLiteral("ONE_TIME");
    bill.type = QStringLiteral("BUY");
    bill.materialId = 11;
    bill.vantoMaterialId = 501;
    bill.materialName = QStringLiteral("ทองแดง");
    bill.inputType = QStringLiteral("weighing");
    bill.price = 12.5;
    bill.weighingIn = 100.25;
    ASSERT_TRUE(await(store->createTransaction(bill)).has_value());
  }
  // The home controller as the screen reads it, registered for the run.
  FakeShopSession* registerHome(bool landscape) {
    // Registered under the interface, and before the route is pushed, so that the page finds this
    // session when it is built.
    auto* home = new FakeShopSession;
    home->landscape = landscape;
    Dependencies::instance().replace<IShopSession>(home, {.permanent = true});
    return home;
  }
  QString shot(const char* variant) const {
    return QStringLiteral("offline-mode-settings-%1-%2").arg(QString::fromLatin1(variant), QString::fromLatin1(GetParam().name));
  }

  std::shared_ptr<OfflineFunctionalitiesRepository> store;
  // Filled in SetUp and used in TearDown, so it has to outlive the case body.
  FoundOfflineMode found;
};

// The fixture's own end, run early: the store that the case switched on is neither current nor on after it.
TEST_P(OfflineModeSettingsView, ItsEndPutsBackTheOfflineModeItFound) {
  await(store->setOfflineModeEnabled(true));
  // Copied now, because TearDown resets store and the id could not be read through it afterwards.
  const QString id = store->scopeId();
  // Reads the stored id anew on each call, so the same lambda serves before and after. With no id
  // stored it gives an empty text, which also counts as different from this store's id.
  const auto current = [] {
    return ScopedRepositoryCore::storedCurrentId(OfflineFunctionalitiesRepository::kind()).value_or(QString()).toStdString();
  };
  ASSERT_EQ(current(), id.toStdString());
  TearDown();
  EXPECT_NE(current(), id.toStdString());
  // Reopening the same id shows that the enabled flag itself was switched off, not just that
  // another store became current.
  auto again = OfflineFunctionalitiesRepository::instance(id);
  await(again->waitUntilDataStoresReady());
  EXPECT_FALSE(again->isEnabled());
  // The fixture knows nothing of this second handle and its own store is already empty, so the
  // case has to dispose it.
  await(again->dispose());
}

TEST_P(OfflineModeSettingsView, ShowsTheFourCardsAndFollowsTheStore) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  registerHome(layout.landscape);
  Router::instance().push(QStringLiteral("/offline-mode-settings"));
  ASSERT_TRUE(ui.waitUntilSettled());

  // Off, nothing queued: the size card is hidden, the sync button disabled.
  EXPECT_NE(ui.findText(QStringLiteral("ใช้งาน Vantora Store โดยไม่ใช้อินเตอร์เน็ต")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("3. จำกัดการชั่งในโหมดออฟไลน์ที่ 100 รายการ")), nullptr);
  // The dash stands where no synchronisation time is stored yet; its disappearance is the later
  // sign that one was saved.
  EXPECT_NE(ui.findText(QStringLiteral("ซิงค์ครั้งล่าสุด -")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("0/100")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ปิด")), nullptr);
  EXPECT_FALSE(ui.findObject(QStringLiteral("sizeCard"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("syncButton"))->isEnabled());
  EXPECT_FALSE(ui.findObject(QStringLiteral("offlineSwitch"))->property("checked").toBool());
  ui.capture(shot("off"));

  // On, with two queued bills and a stored last synchronisation.
  await(store->setOfflineModeEnabled(true));
  queue(QStringLiteral("1กข 1111"));
  queue(QStringLiteral("2กข 2222"));
  store->saveLatestSyncDateTime();
  // Two queued bills against the limit of 100. The count and the synchronisation line are waited
  // for separately, so neither has to change first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("2/100")) != nullptr; }, 15000));
  // Waits for the dash to go instead of for a certain date, as this case runs without a fake clock
  // and the saved time is not known beforehand.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("ซิงค์ครั้งล่าสุด -")) == nullptr; }, 15000));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(ui.findObject(QStringLiteral("sizeCard"))->isVisible());
  EXPECT_TRUE(ui.findObject(QStringLiteral("syncButton"))->isEnabled());
  EXPECT_TRUE(ui.findObject(QStringLiteral("offlineSwitch"))->property("checked").toBool());
  EXPECT_NE(ui.findText(QStringLiteral("เปิด")), nullptr);
  // Just the unit is checked, since the size of the database is not a fixed number.
  EXPECT_TRUE(ui.findObject(QStringLiteral("databaseSize"))->property("text").toString().endsWith(QStringLiteral(" MB")));
  ui.capture(shot("on"));

  // The switch asks first and changes nothing by itself.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("offlineSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("คุณกำลังปิดใช้งานโหมดออฟไลน์")) != nullptr; }, 15000));
  // The wait above proves only that the text exists; this one holds the picture and the click back
  // until the dialog is shown.
  ASSERT_TRUE(waitUntilShown(ui.findText(QStringLiteral("คุณกำลังปิดใช้งานโหมดออฟไลน์"))));
  EXPECT_NE(ui.findText(QStringLiteral("ปิดโหมดออฟไลน์")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ยกเลิก")), nullptr);
  // Still checked with the dialog open: the switch shows the store's state, not the click.
  EXPECT_TRUE(ui.findObject(QStringLiteral("offlineSwitch"))->property("checked").toBool());
  ui.capture(shot("confirm-off"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(store->isEnabled()) << "cancelled";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(OfflineModeSettingsView, TheSynchronisationsDialogs) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  registerHome(layout.landscape);
  Router::instance().push(QStringLiteral("/offline-mode-settings"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Looked up after the page has settled, so it is the controller the page itself uses and the
  // dialogs open in this window.
  auto* controller = Dependencies::instance().find<OfflineModeSettingsController>();
  ASSERT_NE(controller, nullptr);

  // A run of five bills, two through.
  auto progress = std::make_shared<SyncProgress>(5);
  // The progress is shared, so the case can go on counting after handing it over and the open
  // dialog follows.
  controller->showSyncProgress(progress);
  // Processed and uploaded are counted apart, and a bill that went through adds to both. Two of
  // five gives 40.00 %.
  progress->addProcessed();
  progress->addUploaded();
  progress->addProcessed();
  progress->addUploaded();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("40.00 %")) != nullptr; }, 15000));
  ASSERT_TRUE(waitUntilShown(ui.findText(QStringLiteral("40.00 %"))));
  ui.capture(shot("sync-running"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(DialogHost::instance().openDialogs(), 1) << "Escape does not close a running synchronisation";

  // The run ends with one failure: the message with the asterisk, the count in red.
  progress->addProcessed();
  // The failed bill is processed but gets no addUploaded, so the run ends with five processed and
  // four uploaded.
  progress->markFailure();
  progress->addProcessed();
  progress->addUploaded();
  progress->addProcessed();
  progress->addUploaded();
  // Reaching five of five is not relied on to end the run; the end is marked explicitly, and the
  // checks for the finished state come after it.
  progress->markDone();
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_NE(ui.findText(QStringLiteral("*บางรายการชั่งของคุณอัปโหลดไม่สำเร็จ คุณสามารถตรวจสอบรายการได้ที่หน้ารายงานในโหมดออฟไลน์")), nullptr);
  // The text is rich text: the coloured part closes right after the uploaded count, then the total
  // follows, hence "4</font>/5".
  EXPECT_TRUE(ui.findObject(QStringLiteral("syncUploaded"))->property("text").toString().contains(QStringLiteral("4</font>/5")));
  EXPECT_FALSE(ui.findObject(QStringLiteral("syncPercent"))->isVisible());
  ui.capture(shot("sync-done-failure"));
  // Done: a tap outside closes it.
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(4, 4));
  // The count has to be back at zero before the next dialog opens, or the wait for zero further
  // down would cover two dialogs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));

  // Called on the controller directly, so the case does not depend on the machine's real
  // connection.
  controller->showNoInternet();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("การซิงค์ข้อมูลล้มเหลว")) != nullptr; }, 15000));
  ASSERT_TRUE(waitUntilShown(ui.findText(QStringLiteral("การซิงค์ข้อมูลล้มเหลว"))));
  EXPECT_NE(ui.findText(QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ")), nullptr);
  ui.capture(shot("sync-no-internet"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogClose"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, OfflineModeSettingsView, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::offline_mode_settings_test
