// The bill detail ("/weighing-detail") in a real window against the simulator's demo shop, in both
// layouts: reached from the bill list, then opened with the bills the shop meets (several lines, one line,
// a line under QC, an in/out summary, a bill in progress, offline) and driven through its line list, Edit
// and Print.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/bill_list/controllers/report_controller.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_screen.h"
#include "simulator/core/seed_sets.h"
#include "support/detail_bills.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::weighing_detail_screens_test {
namespace {

// Turns a UTF-8 literal into a QString, which the Thai texts need for comparison with what the
// items hold. The parentheses matter: u8("…") calls this function, while u8"…" would be the
// language's own string prefix.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Fixture run once per layout. Each test opens its own window, has openDetail() go through the
// home to the detail, then compares the controller's state with the items on screen. The bills are
// built in memory and passed as route arguments; just the bill list test relies on the seeded
// history.
class WeighingDetailScreens : public SignedInScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      // No WHERE clause, so whichever device user signs in is sale staff. The edit step of the
      // three-line test needs that for the buy/sell switch.
      s.storage().execute("UPDATE device_users SET sale_staff = 1");
      // The bill list test taps the first bill it finds, so an empty history has to fail here. A
      // failed ASSERT leaves this lambda and not the test that runs it.
      ASSERT_FALSE(sim::seedBillHistory(s.storage(), QDateTime::currentMSecsSinceEpoch()).empty());
    };
  }
  // The detail pushed from the home with `arguments` (a bill under "report"), settled.
  WeighingDetailController* openDetail(UiHarness& ui, const QVariantMap& arguments, bool offline = false) {
    // Every failure on the way yields nullptr, so callers must stop on it with ASSERT_NE before
    // they touch the controller.
    if (!(offline ? shop.showHomeOffline(ui) : shop.showHome(ui))) return nullptr;
    Router::instance().push(QStringLiteral("/weighing-detail"), arguments);
    // The route is awaited first and the settling second, so the controller handed back belongs to
    // a page that is already open and at rest.
    if (!openedRoute(QStringLiteral("/weighing-detail")) || !ui.waitUntilSettled()) return nullptr;
    return Dependencies::instance().find<WeighingDetailController>();
  }
  // `more` is taken by value, so the caller's map stays as it was. A "report" already in it would
  // be replaced by `bill`.
  static QVariantMap withBill(const Report& bill, QVariantMap more = {}) {
    more.insert(QStringLiteral("report"), QVariant::fromValue(bill));
    return more;
  }
  static Report threeLines() {
    Report bill = detail_bills::draft("ONE_TIME", true, {{120, 20, 5, 101}, {300, 100, 7.5, 101}, {55, 5, 2, 101}});
    (*bill.weighing)[1]->materialName = u8("ทองแดง");
    (*bill.weighing)[2]->materialName = u8("อะลูมิเนียม");
    // The time carries no zone offset. The header test expects this same clock time, 14:20, back
    // on screen.
    bill.date = std::make_shared<const Json>(Json("2025-07-01T14:20:00"));
    return bill;
  }
  // Shown on screen: the item is visible and every ancestor is.
  static bool shown(UiHarness& ui, const char* name) {
    // A name that finds no item counts as not shown, so EXPECT_FALSE(shown(...)) holds both for an
    // item that was never created and for one that is hidden. The size check also rules out an
    // item that is visible but collapsed to nothing.
    QQuickItem* item = ui.lastShown(QString::fromLatin1(name));
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
  }
  static QString propertyOf(UiHarness& ui, const char* name, const char* property) {
    QQuickItem* item = ui.lastShown(QString::fromLatin1(name));
    return item ? item->property(property).toString() : QStringLiteral("<none>");
  }
  // Called last in a test so that it covers warnings from the whole run. It uses EXPECT, so the
  // warnings are reported beside other failures; a test stopped by an ASSERT never gets here.
  void expectClean(UiHarness& ui) { EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString(); }
};

TEST_P(WeighingDetailScreens, TheBillListOpensTheBillItIsTapped) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-from-list-start"), GetParam().width, GetParam().height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/report"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/report")));
  auto* list = Dependencies::instance().find<ReportController>();
  ASSERT_NE(list, nullptr);
  // Both conditions are needed: before loading starts the list may be idle but empty, and while it
  // loads it may already hold rows.
  ASSERT_TRUE(ui.waitUntil([list] { return !list->isLoading() && !list->rowValues().empty(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Finds the first row that is a bill. Headers share the index with bills, and the item names use
  // that same index: with a header at 0 and a bill at 1, the tap goes to "reportBill1".
  int row = -1;
  for (std::size_t i = 0; i < list->rowValues().size() && row < 0; ++i)
    if (!list->rowValues()[i].header) row = static_cast<int>(i);
  // With nothing but headers `row` stays -1, which the cast to size_t below would turn into a huge
  // index.
  ASSERT_GE(row, 0);
  // Copied before the tap, so the comparison doesn't depend on what the list holds once the detail
  // is open.
  const QString code = list->rowValues()[static_cast<std::size_t>(row)].code;
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("reportBill%1").arg(row))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-detail"))) << "no refusal any more";
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* detail = Dependencies::instance().find<WeighingDetailController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->currentReport()->code.value_or(QString()), code);
  // Just the top two entries are compared: the detail must lie on the list, so that going back
  // returns to it, whatever is underneath.
  EXPECT_EQ(Router::instance().stack().mid(Router::instance().stack().size() - 2),
            (QStringList{QStringLiteral("/report"), QStringLiteral("/weighing-detail")}));
  EXPECT_NE(ui.findText(u8("สรุปรายการ")), nullptr) << "the title";
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, ThreeLinesOpenTheLineListAndBadgeTwoShowsLineTwo) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-three-start"), GetParam().width, GetParam().height));
  // "isShowPin" false is what lets the tap on Edit further down start the edit directly.
  WeighingDetailController* c = openDetail(ui, withBill(threeLines(), {{QStringLiteral("isShowPin"), false}}));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isHotMenuVisible());
  EXPECT_TRUE(c->isIndexMenuVisible());
  ASSERT_TRUE(shown(ui, GetParam().landscape ? "detailLineRows" : "detailLineBadges")) << "the line list is open";
  ASSERT_TRUE(ui.click(ui.waitShown(GetParam().landscape ? QStringLiteral("detailLineRow_2") : QStringLiteral("detailLineBadge_2"))));
  ASSERT_TRUE(ui.waitUntil([c] { return c->currentIndex() == 2; }));
  // The controller changes before the items do; the texts are read after the next frame.
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(propertyOf(ui, "detailProduct", "text"), u8("ทองแดง"));
  if (GetParam().landscape) {
    EXPECT_EQ(propertyOf(ui, "detailWeighing", "weighInText"), u8("300.00\nกก."));
    EXPECT_EQ(propertyOf(ui, "detailTotalAmount", "text"), "2100.00") << "100×5 + 200×7.5 + 50×2";
  } else {
    EXPECT_EQ(propertyOf(ui, "detailWeighing", "weighInText"), u8("300.00\nกก."));
    EXPECT_EQ(propertyOf(ui, "detailNetWeight", "value"), u8("200.00 กก."));
  }
  // The year is in the Buddhist era: 2025+543=2568.
  EXPECT_EQ(propertyOf(ui, "detailDateHeader", "text"), u8("1 กรกฎาคม 2568 14:20"));
  EXPECT_TRUE(shown(ui, "detailPrintButton"));
  EXPECT_TRUE(shown(ui, "detailEditButton"));
  ui.capture(QStringLiteral("weighing-detail-view-three-lines-") + QString::fromLatin1(GetParam().landscape ? "landscape" : "portrait"));

  // Without the PIN the edit starts at once: Save alone, the buy/sell switch for a sale-staff user.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("detailEditButton"))));
  ASSERT_TRUE(ui.waitUntil([c] { return c->isEditMode(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(shown(ui, "detailSaveButton"));
  EXPECT_FALSE(shown(ui, "detailEditButton"));
  EXPECT_FALSE(shown(ui, "detailPrintButton"));
  EXPECT_TRUE(shown(ui, "detailBuySell"));
  EXPECT_TRUE(c->isProductHighlighted()) << "the material picker opens";
  ui.capture(QStringLiteral("weighing-detail-edit-") + QString::fromLatin1(GetParam().landscape ? "landscape" : "portrait"));
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, OneLineKeepsThePanelClosedOnAFreeTap) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-one-start"), GetParam().width, GetParam().height));
  WeighingDetailController* c = openDetail(ui, withBill(detail_bills::draft("ONE_TIME", true, {detail_bills::LineSpec{}})));
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isHotMenuVisible());
  EXPECT_FALSE(c->isIndexMenuVisible());
  // The tap lands 4 pixels inside the bottom right corner of the free area. It is sent to the
  // window at scene coordinates, so whatever lies on top at that point receives it, as with a
  // finger.
  QQuickItem* free = ui.lastShown(QStringLiteral("detailFreeArea"));
  ASSERT_NE(free, nullptr);
  const QPointF corner = free->mapToScene(QPointF(free->width() - 4, free->height() - 4));
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, corner.toPoint());
  // Nothing is expected to change, so there is no condition to wait for. One frame gives a wrongly
  // opened panel the chance to show itself.
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(c->isHotMenuVisible());
  EXPECT_FALSE(c->isIndexMenuVisible());
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, ALineUnderQcHidesTheFooterOnEveryLine) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-qc-start"), GetParam().width, GetParam().height));
  Report bill = threeLines();
  (*bill.weighing)[2]->qcStatus = QStringLiteral("PENDING");
  WeighingDetailController* c = openDetail(ui, withBill(bill));
  ASSERT_NE(c, nullptr);
  for (int n = 1; n <= 3; ++n) {
    // Chosen through the screen object instead of a tap, so the loop is the same in both layouts.
    c->screen()->chooseLine(n);
    ASSERT_TRUE(ui.waitForFrame());
    EXPECT_FALSE(shown(ui, "detailPrintButton")) << "line " << n;
    EXPECT_FALSE(shown(ui, "detailEditButton")) << "line " << n;
  }
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, AnInOutBillInSummaryModePrintsButDoesNotEdit) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-in-out-start"), GetParam().width, GetParam().height));
  // Both weighing times are built in local time and stored as milliseconds, so the texts expected
  // below, 09:05 and 09:40, hold in whatever zone the test runs.
  Report bill = detail_bills::draft("IN_OUT", true, {{2520, 1310, 6.5, 101}});
  (*bill.weighing)[0]->weighingInAt = QDateTime(QDate(2026, 12, 17), QTime(9, 5)).toMSecsSinceEpoch();
  (*bill.weighing)[0]->weighingOutAt = QDateTime(QDate(2026, 12, 17), QTime(9, 40)).toMSecsSinceEpoch();
  // The "mode" argument together with the IN_OUT bill gives the summary mode asserted below, in
  // which Print stays and Edit goes.
  WeighingDetailController* c = openDetail(ui, withBill(bill, {{QStringLiteral("mode"), QStringLiteral("summary")}}));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isInOutSummaryMode());
  EXPECT_TRUE(shown(ui, "detailPrintButton"));
  EXPECT_FALSE(shown(ui, "detailEditButton"));
  ASSERT_TRUE(shown(ui, "weighingInBox")) << "two boxes for a weighed-out line";
  EXPECT_NE(ui.findText(u8("ชั่งเข้า 09:05")), nullptr);
  EXPECT_NE(ui.findText(u8("ชั่งออก 09:40")), nullptr);
  EXPECT_TRUE(shown(ui, "detailPhotoOut"));
  if (GetParam().landscape)
    ui.capture(QStringLiteral("weighing-detail-in-out-summary-landscape"));
  else
    ui.capture(QStringLiteral("weighing-detail-in-out-summary-portrait"));
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, ABillInProgressOffersTheIssueBarAndNoFooter) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-progress-start"), GetParam().width, GetParam().height));
  // The second argument of draft() is false here and true for the other bills in these tests; it
  // makes this one a bill still in progress.
  WeighingDetailController* c = openDetail(ui, withBill(detail_bills::draft("ONE_TIME", false, {detail_bills::LineSpec{}})));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(shown(ui, "detailIssueBar"));
  EXPECT_FALSE(shown(ui, "detailPrintButton"));
  EXPECT_NE(ui.findText(u8("ออกบิลรายการกำลังชั่งนี้")), nullptr);
  ui.capture(QStringLiteral("weighing-detail-in-progress-") + QString::fromLatin1(GetParam().landscape ? "landscape" : "portrait"));
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, OfflineOnlyPrintsUnderTheOfflineBar) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-offline-start"), GetParam().width, GetParam().height));
  WeighingDetailController* c = openDetail(ui, withBill(threeLines()), true);
  ASSERT_NE(c, nullptr);
  // An ASSERT, because the checks that follow say nothing about offline behaviour if the app came
  // up online.
  ASSERT_TRUE(c->isOfflineModeEnabled());
  EXPECT_TRUE(shown(ui, "detailPrintButton"));
  EXPECT_FALSE(shown(ui, "detailEditButton"));
  EXPECT_FALSE(shown(ui, "detailIssueBar"));
  if (GetParam().landscape) EXPECT_TRUE(shown(ui, "detailOfflineBar"));
  EXPECT_TRUE(shown(ui, "detailPhotoEmpty")) << "no stored photo: the empty photo";
  ui.capture(QStringLiteral("weighing-detail-offline-") + QString::fromLatin1(GetParam().landscape ? "landscape" : "portrait"));
  expectClean(ui);
}

TEST_P(WeighingDetailScreens, PrintReplacesTheDetailWithTheSummary) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-detail-print-start"), GetParam().width, GetParam().height));
  WeighingDetailController* c =
      openDetail(ui, withBill(threeLines(), {{QStringLiteral("autoPrint"), false}, {QStringLiteral("cashDrawerBalance"), 150.0}}));
  ASSERT_NE(c, nullptr);
  // Taken before the tap, since Print changes the stack. The expected stack is this one with its
  // last entry swapped; a push would leave it one entry longer and fail.
  const QStringList before = Router::instance().stack();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("detailPrintButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-summary")));
  QStringList expected = before;
  expected.back() = QStringLiteral("/weighing-summary");
  EXPECT_EQ(Router::instance().stack(), expected) << "replaced, not pushed";
  const QVariantMap a = Router::instance().arguments().toMap();
  EXPECT_EQ(a.value("mode").toString(), "summary");
  // Compared as a QVariant on purpose: a missing key gives an invalid QVariant, which differs from
  // QVariant(false), whereas toBool() would read it as false. The key must really be passed on.
  // The same holds for "isContinuous", which the test never supplied.
  EXPECT_EQ(a.value("autoPrint"), QVariant(false));
  EXPECT_DOUBLE_EQ(a.value("cashDrawerBalance").toDouble(), 150.0);
  EXPECT_EQ(a.value("isContinuous"), QVariant(false));
  EXPECT_FALSE(a.contains("selectedPayments"));
  EXPECT_EQ(a.value("report").value<Report>().weighing->size(), 3);
  expectClean(ui);
}

// The layout's name becomes the suffix of each test's name. GoogleTest requires these suffixes to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, WeighingDetailScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_detail_screens_test
