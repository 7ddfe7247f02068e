// The stock history on the controller: today by the local date (2026-01-15 on the fake clock), every
// loaded day, the code search over both halves, the mode switch that clears it, the stock card of an
// entry, and a refused load over the simulator.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "simulator/core/faults.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"
#include "support/stub_inventory_service.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vantora::test {
namespace stock_history_test_cases {

using Nav = RecordingNavigator::Kind;

// Drives the history screen through the controller and reads back what it would show. Most tests
// put days built by day() from JSON literals into the stub service before open(), since opening
// the menu starts the load and waits for its end. shown() then flattens the visible list into one
// string, so that days, order and entries are compared at once. The last test replaces the stub
// with the real service over HTTP, to see what an error response turns into.
InventoryHistoryResultModel day(const char* date, const char* json) {
  return InventoryHistoryResultModel::fromJson(*parseJson(QStringLiteral(R"({"date":"%1","transactions":%2})")
                                                              .arg(QString::fromLatin1(date), QString::fromUtf8(json))
                                                              .toUtf8()));
}

// A loss has an OUT half alone.
const char kLoss[] = R"({"outTransaction":{"id":5,"code":"SO-5","type":"OUT","comment":"หล่น","products":[{"productName":"เหล็ก","weight":2.5}]}})";
// A transform has both halves. Its IN code shares no prefix with the OUT code, so a search can hit
// one half alone, and its IN comment is there to show that the card drops it.
const char kTransform[] =
    R"({"outTransaction":{"id":6,"code":"SO-6","type":"OUT","products":[{"productName":"ทองแดง","weight":10}]},)"
    R"("inTransaction":{"id":7,"code":"XAB-1","type":"IN","comment":"x","products":[{"productName":"สายไฟ","weight":6},{"productName":"เศษ","weight":4}]}})";

// "date:code,code|date:code" of what the list shows.
QString shown(const QVariantList& days) {
  QStringList parts;
  for (const QVariant& d : days) {
    QStringList codes;
    // Lists the OUT codes alone; an entry found by its IN code still appears under its OUT code.
    for (const QVariant& e : d.toMap().value(QStringLiteral("entries")).toList()) codes << e.toMap().value(QStringLiteral("outCode")).toString();
    parts << d.toMap().value(QStringLiteral("date")).toString() + QLatin1Char(':') + codes.join(QLatin1Char(','));
  }
  return parts.join(QLatin1Char('|'));
}

class StockHistoryScreen : public ::testing::Test {
 protected:
  InventoryController& open() {
    InventoryController::Services s{service, shop, shop, dialogs, navigation};
    // Reads the member when called, so a test can go offline by clearing it before open().
    s.connected = [this]() -> QCoro::Task<bool> { co_return connected; };
    auto* c = deps.put(new InventoryController(s));
    c->pressMenu(3);
    // The load is asynchronous, so the days are not reliable until it has ended.
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingHistory(); }, 5000));
    return *c;
  }
  ScopedFakeClock clock;
  StubInventoryService service;
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
  bool connected = true;
};

TEST_F(StockHistoryScreen, TodayByTheLocalDateAndEveryLoadedDayOnThirtyDays) {
  service.days = {day("2026-01-15", "[]"), day("2026-01-15T08:00:00", "[]"), day("2026-01-14", "[]")};
  // Replaces the empty first day with a loss and a transform; the day at index 1 keeps its time
  // part and has no entries.
  service.days[0] = day("2026-01-15", (QByteArray("[") + kLoss + "," + kTransform + "]").constData());
  service.days[2] = day("2026-01-14", (QByteArray("[") + kLoss + "]").constData());
  InventoryController& c = open();
  EXPECT_FALSE(c.isShow30Days());
  // The heading shows the Buddhist year, 2026 + 543 = 2569.
  EXPECT_EQ(shown(c.historyDays()), QStringLiteral("วันที่ 15 มกราคม 2569:SO-5,SO-6")) << "a date with a time part never matches";
  c.showHistory30Days();
  EXPECT_EQ(shown(c.historyDays()),
            QStringLiteral("วันที่ 15 มกราคม 2569:SO-5,SO-6|วันที่ 15 มกราคม 2569:|วันที่ 14 มกราคม 2569:SO-5"));
  // A single push, so switching to thirty days stays on the same page.
  EXPECT_EQ(navigation.routesOf(Nav::Push), QStringList{QStringLiteral("/inventory-history")});
}

TEST_F(StockHistoryScreen, OnlyEarlierDaysLeaveTodayEmpty) {
  service.days = {day("2026-01-10", (QByteArray("[") + kLoss + "]").constData())};
  InventoryController& c = open();
  // Emptiness follows the shown mode and not the loaded data: the entry of January 10 is hidden
  // today and counts after the switch.
  EXPECT_TRUE(c.historyEmpty());
  c.showHistory30Days();
  EXPECT_FALSE(c.historyEmpty());
}

TEST_F(StockHistoryScreen, TheSearchFindsEitherCodeAndKeepsOnlyMatchingEntriesAndASwitchClearsIt) {
  service.days = {day("2026-01-15", (QByteArray("[") + kLoss + "," + kTransform + "]").constData())};
  InventoryController& c = open();
  // The blanks around the text are ignored and so is the case: "ab" is found inside "XAB-1".
  c.setHistorySearch(QStringLiteral(" ab "));
  EXPECT_EQ(shown(c.historyDays()), QStringLiteral("วันที่ 15 มกราคม 2569:SO-6")) << "the IN code XAB-1 matches";
  c.setHistorySearch(QStringLiteral("zz"));
  // During a search a day without a match disappears altogether, whereas without one a day with no
  // entries keeps its heading.
  EXPECT_TRUE(c.historyDays().isEmpty());
  c.setHistorySearch(QString());
  EXPECT_EQ(shown(c.historyDays()), QStringLiteral("วันที่ 15 มกราคม 2569:SO-5,SO-6"));
  // This search would hide SO-6, so seeing both codes after the switch proves that the filter went
  // too, not just its text.
  c.setHistorySearch(QStringLiteral("so-5"));
  c.showHistory30Days();
  EXPECT_EQ(c.historySearch(), QString());
  EXPECT_EQ(shown(c.historyDays()), QStringLiteral("วันที่ 15 มกราคม 2569:SO-5,SO-6"));
  c.setHistorySearch(QStringLiteral("so-5"));
  c.showHistoryToday();
  EXPECT_EQ(c.historySearch(), QString());
}

TEST_F(StockHistoryScreen, ATapBuildsTheCardsOfTheEntry) {
  service.days = {day("2026-01-15", (QByteArray("[") + kLoss + "," + kTransform + "]").constData())};
  InventoryController& c = open();
  // Day 0, entry 1: the transform, second in the list.
  c.openHistoryEntry(0, 1);
  // Both reports are dereferenced next, so the test must stop here if either is missing.
  ASSERT_TRUE(c.inventoryOutResponse().report && c.inventoryInResponse().report);
  const Report& out = *c.inventoryOutResponse().report;
  const Report& in = *c.inventoryInResponse().report;
  EXPECT_EQ(out.code, QStringLiteral("SO-6"));
  EXPECT_EQ(in.id, 7);
  EXPECT_FALSE(in.comment.has_value()) << "the IN card carries no remark";
  ASSERT_TRUE(in.hasLines());
  EXPECT_EQ(in.weighing->size(), 2);
  // The products become weighing lines in their order, so the second one carries the weight 4.
  EXPECT_EQ(in.weighing->at(1)->weighingIn, 4.0);
  // The card is dated at local midnight of the history day, in milliseconds.
  EXPECT_EQ(out.date->get<qint64>(), QDateTime(QDate(2026, 1, 15), QTime(0, 0)).toMSecsSinceEpoch());
  EXPECT_EQ(c.stockCards().size(), 2);
  EXPECT_EQ(navigation.routesOf(Nav::Push).last(), QStringLiteral("/inventory-out-bill"));

  c.openHistoryEntry(0, 0);
  EXPECT_EQ(c.inventoryOutResponse().report->comment, QStringLiteral("หล่น"));
  // The IN card of the transform opened before must not linger.
  EXPECT_EQ(c.stockCards().size(), 1) << "a loss opens the OUT card only";
}

TEST_F(StockHistoryScreen, WithoutANetworkTheOfflineModeIsOfferedAfterTheLoad) {
  connected = false;
  InventoryController& c = open();
  // The offer can come after the loading flag has dropped, so it is awaited on its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.opened().empty(); }, 5000));
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("ChangeToOffline"));
  EXPECT_TRUE(c.historyEmpty());
}

class StockHistoryOverHttp : public SimulatorFixture {};

TEST_F(StockHistoryOverHttp, ARefusedLoadShowsTheEmptyView) {
  // ApiClient is shared by the whole process, so the branch id set here is unset again at the end.
  ApiClient::instance().setBaseUrl(baseUrl());
  ApiClient::instance().setBranchId(1);
  FixedTokenSource tokens;
  tokens.token = demoToken();
  InventoryService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
  sim::Fault refused;
  refused.path = QStringLiteral("/kivra/inventory/getInventoryHistory");
  refused.status = 500;
  sim().addFault(refused);
  InventoryController::Services s{service, shop, shop, dialogs, navigation};
  s.connected = []() -> QCoro::Task<bool> { co_return true; };
  auto* c = deps.put(new InventoryController(s));
  c->pressMenu(3);
  // The journal is checked as well, because the loading flag is also down before a load begins;
  // together they show that the request went out and ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c->isLoadingHistory() && !sim().journalFor(refused.path).isEmpty(); }, 5000));
  c->showHistory30Days();
  EXPECT_EQ(c->historyDays().size(), 1) << "the error body reads as one day without transactions";
  // One day is listed, yet the view counts as empty because that day has no entries.
  EXPECT_TRUE(c->historyEmpty());
  ApiClient::instance().unsetBranchId();
}

}  // namespace stock_history_test_cases
}  // namespace vantora::test
