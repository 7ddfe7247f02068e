// The bill list reached from the home's "/report" tile on the real route, over the simulator's bill
// history, in both layouts: the three modes, picking two bills that the merged payment screen then lists,
// a summary closed over the list, and the queued bills of offline mode.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/bill_list/controllers/report_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

// Drives the bill list by taps and checks it against two witnesses: the controller's rows and the
// requests the simulator journals for this path. openReport goes from the home to the list and
// hands back its controller; rowOf and shownCodes read that controller, tapBill and switchMode act
// on the screen and use it to find a card or to know when a load has ended. Counting the journal's
// entries before and after a step tells whether the list was loaded again or left alone. The
// offline case does without openReport, because it has to queue a bill between the home and the
// tile.
const QString kPage = QStringLiteral("/kivra/weighing/getAllTransactionPage");

// The Thai texts are UTF-8 in the source, so they go through fromUtf8; a Latin-1 conversion would
// turn each byte into a character of its own.
QString u8(const char* text) { return QString::fromUtf8(text); }

class ReportScreens : public SignedInScreens {
 protected:
  // The seeding gets the present time, so the bills follow the clock of the run and not a fixed
  // date. ASSERT_ returns from the function it stands in, which compiles here because the lambda
  // returns nothing.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      ASSERT_FALSE(sim::seedBillHistory(s.storage(), QDateTime::currentMSecsSinceEpoch()).empty());
    };
  }
  // Gives null at the first step that fails, so a caller needs one check before it uses the
  // pointer. The controller is looked up only after the route has opened, and handed over when
  // loading has ended and the screen stands still; rows read earlier could still be missing.
  ReportController* openReport(UiHarness& ui) {
    if (!shop.showHome(ui)) return nullptr;
    if (!ui.click(ui.waitShown(QStringLiteral("menu_/report")))) return nullptr;
    if (!openedRoute(QStringLiteral("/report"))) return nullptr;
    auto* c = Dependencies::instance().find<ReportController>();
    if (!c || !ui.waitUntil([c] { return !c->isLoading(); }) || !ui.waitUntilSettled()) return nullptr;
    return c;
  }
  // The row of the bill with `code`; -1 when it is not listed.
  static int rowOf(ReportController& c, const char* code) {
    // Header rows are counted too: the index must be the position in the whole list, since tapBill
    // hands it to the view and puts it in the card's object name.
    for (std::size_t i = 0; i < c.rowValues().size(); ++i)
      if (c.rowValues()[i].code == QLatin1String(code)) return static_cast<int>(i);
    return -1;
  }
  // Leaves out the header rows but keeps the list's order, so a comparison with a QStringList also
  // checks the order and that no other bill is listed.
  static QStringList shownCodes(ReportController& c) {
    QStringList codes;
    for (const ReportRow& r : c.rowValues())
      if (!r.header) codes << r.code;
    return codes;
  }
  // Scrolls the bill's card into view and taps it, as the cashier does.
  static bool tapBill(UiHarness& ui, ReportController& c, const char* code) {
    const int row = rowOf(c, code);
    QQuickItem* list = ui.lastShown(QStringLiteral("reportList"));
    if (row < 0 || !list) return false;
    // A list view makes only the cards in or near its visible part, so a card further down may not
    // exist until the view has moved to its row. The frame and the settling let it be made and
    // come to rest before it is looked up and tapped.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1));
    if (!ui.waitForFrame() || !ui.waitUntilSettled()) return false;
    return ui.click(ui.waitShown(QStringLiteral("reportBill%1").arg(row)));
  }
  bool switchMode(UiHarness& ui, ReportController& c, const char* button) {
    // Counted before the tap. Right after the click isLoading can still be false because the new
    // request has not started, so the wait also asks for a new journal entry: with 1 entry before,
    // it ends only when there are at least 2 and loading is over.
    const qsizetype before = sim.journalFor(kPage).size();
    if (!ui.click(ui.waitShown(QString::fromLatin1(button)))) return false;
    return ui.waitUntil([&] { return sim.journalFor(kPage).size() > before && !c.isLoading(); }) && ui.waitUntilSettled();
  }
};

TEST_P(ReportScreens, TheHomeTileOpensTheListInItsThreeModes) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("report-start"), layout.width, layout.height));
  ReportController* c = openReport(ui);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->reportTitle().startsWith(u8("รายงาน สาขา "))) << c->reportTitle().toStdString();
  // BL-0011 is not expected here; it is the one bill of the progress mode further down.
  EXPECT_EQ(shownCodes(*c), (QStringList{"BL-0010", "BL-0009", "BL-0008", "BL-0007", "BL-0006", "BL-0005", "BL-0004",
                                         "BL-0003", "BL-0002", "BL-0001"}));
  const int rounded = rowOf(*c, "BL-0005");  // 120.25 kg at 3.50 with roundOff: 420.875 -> 420.00
  ASSERT_GE(rounded, 0);
  EXPECT_EQ(c->rowValues()[static_cast<std::size_t>(rounded)].amountText, u8("420.00 บาท"));
  EXPECT_NE(ui.findText(u8("รอ QC")), nullptr);
  EXPECT_NE(ui.findText(u8("จ่ายแล้ว")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("reportPay")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("reportMergePrint")), nullptr);
  // The next-page row is the list's footer: it is made at all (Qt 6.4 refuses a bound inline footer).
  QQuickItem* rows = ui.lastShown(QStringLiteral("reportList"));
  ASSERT_NE(rows, nullptr);
  EXPECT_NE(rows->property("footerItem").value<QQuickItem*>(), nullptr);
  ui.capture(png("report-today"));

  ASSERT_TRUE(switchMode(ui, *c, "reportMode7Days"));
  EXPECT_TRUE(c->is7Days());
  // switchMode has waited for a new entry, so the last one belongs to this tap.
  EXPECT_EQ(sim.journalFor(kPage).last().queryValue(QStringLiteral("is7Days")), QStringLiteral("true"));
  ui.capture(png("report-seven-days"));

  ASSERT_TRUE(switchMode(ui, *c, "reportModeProgress"));
  EXPECT_EQ(shownCodes(*c), QStringList{QStringLiteral("BL-0011")});
  EXPECT_NE(ui.findText(u8("กำลังชั่ง")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("reportPay")), nullptr) << "no merging in progress";
  ui.capture(png("report-progress"));
  // Read at the end, so it covers the warnings of all three modes.
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

TEST_P(ReportScreens, TwoPickedBillsReachTheMergedPaymentAndAPlainCloseKeepsThePicks) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("report-merging-start"), layout.width, layout.height));
  ReportController* c = openReport(ui);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("reportPay"))));
  ASSERT_TRUE(ui.waitUntil([c] { return c->merging()->isMergingBillsModeEnabled(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // A sell bill and a paid one are greyed; the two bills of customer 1 today are picked by a tap.
  EXPECT_FALSE(c->isRowAvailable(rowOf(*c, "BL-0006")));
  EXPECT_FALSE(c->isRowAvailable(rowOf(*c, "BL-0009")));
  EXPECT_FALSE(c->isRowAvailable(rowOf(*c, "BL-0007"))) << "waiting for QC";
  // BL-0004 is tapped before BL-0005 although the list has BL-0005 above it, so the payment
  // screen's order can be told from the list's order.
  ASSERT_TRUE(tapBill(ui, *c, "BL-0004"));
  // The next check depends on this pick, so the pick must have landed before another row is
  // judged.
  ASSERT_TRUE(ui.waitUntil([c] { return c->merging()->hasAnySelectedMergingBill(); }));
  EXPECT_FALSE(c->isRowAvailable(rowOf(*c, "BL-0010"))) << "a walk-in after customer 1";
  ASSERT_TRUE(tapBill(ui, *c, "BL-0005"));
  ASSERT_TRUE(ui.waitUntil([c] { return c->merging()->selectedMergingBills().size() == 2; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // 100.5 kg at 215.50 plus 3 pieces at 50, then 420.875 uncut.
  EXPECT_EQ(textOf(ui, QStringLiteral("reportMergeSubmit")), u8("จ่ายเงิน 22,228.63 บาท"));
  ui.capture(png("report-merging"));

  const qsizetype loads = sim.journalFor(kPage).size();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("reportMergeSubmit"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/report-merging-payment")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("billCode0")), QStringLiteral("BL-0004")) << "the pick order";
  EXPECT_EQ(textOf(ui, QStringLiteral("billCode1")), QStringLiteral("BL-0005"));
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/report")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // That nothing is sent cannot be waited for, so the pause gives a late reload time to reach the
  // journal before the counts are compared.
  QTest::qWait(300);
  EXPECT_EQ(sim.journalFor(kPage).size(), loads) << "a plain close reloads nothing";
  EXPECT_EQ(c->merging()->selectedMergingBills().size(), 2);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

TEST_P(ReportScreens, ASummaryClosedOverTheListReloadsItOnce) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("report-summary-start"), layout.width, layout.height));
  ReportController* c = openReport(ui);
  ASSERT_NE(c, nullptr);
  const qsizetype loads = sim.journalFor(kPage).size();
  // Held by value, so the bill passed to the summary does not hang on the controller's rows.
  Report bill = c->rowValues().empty() ? Report{} : *c->billOfRow(rowOf(*c, "BL-0004"));
  Router::instance().push(QStringLiteral("/weighing-summary"),
                          QVariantMap{{QStringLiteral("report"), QVariant::fromValue(bill)}, {QStringLiteral("mode"), QStringLiteral("view")}});
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-summary")));
  ASSERT_TRUE(ui.waitUntilSettled());
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/report")));
  // This wait ends at the first reload; the pause and the second count after it catch another one
  // that follows.
  ASSERT_TRUE(ui.waitUntil([&] { return sim.journalFor(kPage).size() == loads + 1; }));
  QTest::qWait(300);
  EXPECT_EQ(sim.journalFor(kPage).size(), loads + 1);
}

TEST_P(ReportScreens, OfflineTheQueuedBillsShowWithoutTheServer) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("report-offline-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHomeOffline(ui), nullptr);
  // Asked for only once the offline home is up, and it must report itself enabled before a bill is
  // queued in it.
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->isEnabled());
  OfflineNewTransaction queued;
  // Weighed in at 100 with 2 deducted leaves the 98.00 kg looked for below, and 98 at a price of 5
  // makes 490.00 baht. No customer is set, so the card has to show the text for a bill without
  // one.
  queued.carNumber = QStringLiteral("9กก 9999");
  queued.weightType = QStringLiteral("ONE_TIME");
  queued.type = QStringLiteral("BUY");
  queued.materialId = 11;
  queued.vantoMaterialId = 501;
  queued.materialName = u8("ทองแดง");
  queued.inputType = QStringLiteral("weighing");
  queued.price = 5;
  queued.weighingIn = 100;
  queued.deductVolume = 2;
  ASSERT_TRUE(QCoro::waitFor(store->createTransaction(queued)).has_value());
  // Taken after the home has opened, so that requests made on the way there do not count against
  // the list.
  const qsizetype loads = sim.journalFor(kPage).size();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/report"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/report")));
  auto* c = Dependencies::instance().find<ReportController>();
  ASSERT_NE(c, nullptr);
  // A list that has not begun to load also reports that it is not loading, so the rows are awaited
  // as well.
  ASSERT_TRUE(ui.waitUntil([c] { return !c->isLoading() && !c->rowValues().empty(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("OFFLINE mode")), nullptr);
  EXPECT_NE(ui.findText(u8("98.00 กก.")), nullptr);
  EXPECT_NE(ui.findText(u8("490.00 บาท")), nullptr);
  EXPECT_NE(ui.findText(u8("ไม่ระบุลูกค้า")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("reportCloud")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("reportMode7Days")), nullptr) << "no modes offline";
  EXPECT_EQ(ui.lastShown(QStringLiteral("reportMergePrint")), nullptr);
  EXPECT_EQ(sim.journalFor(kPage).size(), loads) << "the server is never asked";
  ui.capture(png("report-offline"));
  // Offline mode goes off again through the same store, so the setting does not stay on after the
  // case.
  QCoro::waitFor(store->setOfflineModeEnabled(false));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Runs each case once per layout, with the layout's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Layouts, ReportScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
