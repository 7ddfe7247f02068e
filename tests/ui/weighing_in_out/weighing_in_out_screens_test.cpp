// The in/out list, the menu of vehicle weighing kinds and the continuous weigh-in's transit page in a real
// window, from the app's own routes over the simulator's demo shop, in both layouts.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/offline_queue.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::weighing_in_out_screens_test {
namespace {

// Drives the in/out list, the menu of weighing kinds and the transit page through the app's
// routes, and captures a picture of the states it checks. A test first opens a window at the
// layout's size and brings up the signed-in home, then puts its bills and no-product entries in
// place, and only then pushes the route, because the page is checked after its first load. The
// tests work on process-wide state: the Router's stack, the controllers in Dependencies and the
// default key-value container. That is why they remove the stored no-product entries before they
// write or expect any.
QString u8(const char* text) { return QString::fromUtf8(text); }

class InOutScreens : public SignedInScreens {
 protected:
  // Opens the window at the size of the layout under test and brings up the home page, on which
  // the routes are pushed later. The ASSERT macros return from the enclosing function, so this
  // helper and the ones below it return void.
  void open(UiHarness& ui, const char* start) {
    const ScreenLayout& layout = GetParam();
    ASSERT_TRUE(ui.open(png(start), layout.width, layout.height));
    ASSERT_NE(shop.showHome(ui), nullptr);
  }
  // The controller can be looked up only after the route has opened. Loading runs on the event
  // loop, so the helper waits up to 15 seconds for it to finish, and then for the page to settle.
  // Whatever the list should show must be stored before this call.
  void openList(UiHarness& ui) {
    Router::instance().push(QStringLiteral("/weighing-in-out"));
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-in-out")));
    auto* list = Dependencies::instance().find<WeighingInOutController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isLoading(); }, 15000));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // Exactly three weigh-ins must come out of the seeding. A different number would change the days
  // and trucks that the list test looks for, so it fails here instead of later on a missing text.
  void seedBills() {
    ASSERT_EQ(sim::seedPendingWeighIns(sim.storage(), 1, 1, 2026, QString(), 1).size(), 3u);
  }
  // Leaves exactly one no-product weighing in the container: the key is removed first, so the
  // appended entry is the only one and shows up as inOutNoProduct_0. Both calls are waited for, so
  // the entry is stored when the helper returns.
  static void storeNoProduct() {
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    WeighingSummaryEntry entry;
    entry.carName = u8("ฮฮ 4321");
    entry.weighingIn = 8200;
    entry.timestamp = QStringLiteral("2026-01-01T08:30:00.000");
    QCoro::waitFor(appendWeighingSummaryEntry(entry));
  }
};

TEST_P(InOutScreens, TheListShowsDaysAcrossNewYearAndTheNoProductWeighingsAtTheTop) {
  UiHarness ui;
  open(ui, "weighing-in-out-start");
  seedBills();
  storeNoProduct();
  openList(ui);
  EXPECT_NE(ui.findText(u8("70-1234")), nullptr) << "the truck's number";
  EXPECT_NE(ui.findText(u8("ขค 5678")), nullptr) << "a truck without number shows the car number";
  // Years are shown in the Buddhist era, 543 ahead of the common one: 31 December 2025 reads 2568
  // and 1 January 2026 reads 2569.
  EXPECT_NE(ui.findText(u8("วันที่ 31 ธันวาคม 2568")), nullptr) << "last year's day keeps its year";
  EXPECT_NE(ui.findText(u8("วันที่ 1 มกราคม 2569")), nullptr);
  QQuickItem* noProduct = ui.waitShown(QStringLiteral("inOutNoProduct_0"));
  QQuickItem* firstBar = ui.waitShown(QStringLiteral("inOutDayBar_0"));
  ASSERT_NE(noProduct, nullptr);
  ASSERT_NE(firstBar, nullptr);
  // The two items can have different parents, so their positions are compared in scene
  // coordinates.
  EXPECT_LT(noProduct->mapToScene({0, 0}).y(), firstBar->mapToScene({0, 0}).y()) << "above the first day bar";
  if (GetParam().landscape) {
    QQuickItem* panel = ui.lastShown(QStringLiteral("inOutListPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ(panel->width(), ui.view().width() / 2.0) << "the right panel is half the width";
  }
  ui.capture(png("weighing-in-out-both"));
}

// Takes one window through three states: nothing stored, one no-product weighing, and the dialog
// of weighing kinds. No bills are seeded at any point, so a day bar would be wrong in all of them.
TEST_P(InOutScreens, EmptyNoProductOnlyAndTheTypeDialog) {
  UiHarness ui;
  open(ui, "weighing-in-out-start");
  auto removed = KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey));
  QCoro::waitFor(removed);
  openList(ui);
  EXPECT_NE(ui.waitShown(QStringLiteral("inOutEmpty")), nullptr);
  EXPECT_NE(ui.findText(u8("ไม่มีข้อมูล")), nullptr);
  ui.capture(png("weighing-in-out-empty"));

  storeNoProduct();
  // The list has already loaded without the new entry. The test goes back to the main page and
  // opens the list again, so that the entry is there from the start of the second visit.
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  openList(ui);
  EXPECT_NE(ui.waitShown(QStringLiteral("inOutNoProduct_0")), nullptr);
  // Checked after the no-product row has appeared; on a page still being filled, a missing day bar
  // would prove nothing.
  EXPECT_EQ(ui.lastShown(QStringLiteral("inOutDayBar_0")), nullptr) << "no day bars without bills";
  ui.capture(png("weighing-in-out-no-product"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutTypesButton"))));
  // The dialog opens after the click returns, so one of its texts is waited for before the page is
  // left to settle and the second text is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(u8("ชั่งรถครั้งเดียว")) != nullptr; }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ชั่งเข้าออกไม่ระบุสินค้า*")), nullptr);
  ui.capture(png("weighing-in-out-dialog-types"));
}

TEST_P(InOutScreens, TheOtherTypeMenuPushedByName) {
  UiHarness ui;
  open(ui, "weighing-other-type-start");
  Router::instance().push(QStringLiteral("/weighing-other-type"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-other-type")));
  ASSERT_NE(ui.waitShown(QStringLiteral("otherTypeMenu_1")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ชั่งใส่น้ำหนักรถ + ไม่ระบุสินค้า")), nullptr);
  ui.capture(png("weighing-other-type-menu"));
}

TEST_P(InOutScreens, OfflineTheQueuedInOutBillsAreListedUnderTheBanner) {
  UiHarness ui;
  const ScreenLayout& layout = GetParam();
  // The window is opened here and not through open(), because that helper brings up the online
  // home page.
  ASSERT_TRUE(ui.open(png("weighing-in-out-offline-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHomeOffline(ui), nullptr);
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  // Two bills weighed in on this computer while offline, one a one-time bill that is no in/out weigh-in.
  for (const auto& [car, kind] : {std::pair{"กข 4455", "IN_OUT"}, std::pair{"ขค 7788", "ONE_TIME"}}) {
    // The two bills differ only in car number and weight type, so the type alone decides which of
    // them is listed.
    OfflineNewTransaction bill;
    bill.carNumber = u8(car);
    bill.weightType = QString::fromLatin1(kind);
    bill.type = QStringLiteral("BUY");
    bill.materialId = 11;
    bill.vantoMaterialId = 501;
    bill.materialName = u8("ทองแดง");
    bill.inputType = QStringLiteral("weighing");
    bill.price = 12.5;
    bill.weighingIn = 100.25;
    ASSERT_TRUE(QCoro::waitFor(store->createTransaction(bill)).has_value());
  }
  storeNoProduct();
  // Drops the requests recorded during the set-up, so the empty journal checked below speaks only
  // for opening the list.
  sim.clearJournal();
  openList(ui);
  EXPECT_NE(ui.waitShown(QStringLiteral("offlineBanner")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("OFFLINE mode")), nullptr);
  EXPECT_NE(ui.findText(u8("กข 4455")), nullptr) << "the queued in/out bill";
  // The in/out bill was found just before, so the queue is already on screen and this absence
  // counts.
  EXPECT_EQ(ui.findText(u8("ขค 7788")), nullptr) << "a one-time bill waits for no weigh-out";
  EXPECT_NE(ui.waitShown(QStringLiteral("inOutNoProduct_0")), nullptr);
  EXPECT_TRUE(sim.journalFor(QStringLiteral("/kivra/weighing/getAllWeighingIn")).isEmpty()) << "nothing asked of the platform";
  ui.capture(png("weighing-in-out-offline"));
}

TEST_P(InOutScreens, TheTransitPageOfAContinuousWeighInOpensTheWeighInAboveTheList) {
  UiHarness ui;
  open(ui, "weighing-preload-start");
  seedBills();
  openList(ui);
  auto* list = Dependencies::instance().find<WeighingInOutController>();
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->pendingBills().isEmpty());
  Report weighedOut = list->pendingBills().front();
  // Checked before back() is called, which needs a list with at least one item.
  ASSERT_TRUE(weighedOut.weighing && !weighedOut.weighing->isEmpty());
  weighedOut.weighing->back()->weighingOut = 4200;
  {
    // The 800 ms wait runs on a clock of the test's: the overlay is looked at before it ends.
    ScopedFakeClock clock(QDateTime::currentDateTime());
    // The page is pushed once the test's clock is in place, so its wait is measured on that clock
    // and not in real time.
    Router::instance().push(QStringLiteral("/weighing-preload"),
                            QVariantMap{{QStringLiteral("report"), QVariant::fromValue(weighedOut)},
                                        {QStringLiteral("qcContinuous"), true}});
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-preload")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ui.capture(png("weighing-preload-continuous"));
    // Stops one millisecond short: 799 must not open the weigh-in, and the 1 added below makes
    // 800. The short real wait lets the event loop run, so a route change that came too early
    // would show.
    clock->advance(799);
    QTest::qWait(50);
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing-preload")) << "not before 800 ms";
    clock->advance(1);
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
    const QStringList stack = Router::instance().stack();
    ASSERT_GE(stack.size(), 2);
    // The weigh-in is on top of the stack, so the entry before the last is the page that going
    // back leads to. It must be the list, with the transit page gone from the stack altogether.
    EXPECT_EQ(stack.at(stack.size() - 2), QStringLiteral("/weighing-in-out")) << stack.join(u',').toStdString();
    EXPECT_FALSE(stack.contains(QStringLiteral("/weighing-preload")));
    // Back on the list before the test's clock goes.
    Router::instance().popUntil({QStringLiteral("/weighing-in-out")});
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-in-out")));
    // The route can change before the closed page's controller is dropped, so its removal is
    // waited for too, while the test's clock still exists.
    ASSERT_TRUE(ui.waitUntil([] { return !Dependencies::instance().isRegistered<WeighingController>(); }));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
}

// Runs every test once for each layout, with the layout's name as the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Layouts, InOutScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_in_out_screens_test
