// The statistics against the simulator: the newest month's answer alone changes the screen, choosing the
// chosen month again loads nothing, and the cards and waste bars of a month read as the shop expects.
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/deposit/controllers/group_summary_controller.h"
#include "app/modules/deposit/controllers/stats_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/deposit/deposit_fixture.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"

#include <QTest>

namespace vantora::test {
namespace {

// Drives the statistics and group summary controllers against a simulated server and compares
// their texts, bars and navigation with exact values. open() places a controller in deps and waits
// out its first load, so a test starts with one statistics request already in the journal. From
// there a test picks a month, waits for loading() to fall and reads the cards. Server trouble is
// planned with sim().addFault() before the call that should meet it. The parameterised test
// repeats this path for a table of outcomes, and the last test checks the colour and percentage
// helpers with no server.
class StatsControllerTest : public DepositSimulatorTest {
 protected:
  void TearDown() override {
    // The controllers in deps were built on the base fixture's service, so the container is
    // emptied before the base tears down.
    deps.reset();
    DepositSimulatorTest::TearDown();
  }
  // EXPECT, not ASSERT, because a gtest ASSERT needs a function returning void. A load that never
  // ends is therefore recorded as a failure, yet the test carries on.
  StatsController& open() {
    auto* c = deps.put(new StatsController(service, dialogs, navigator, false));
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->loading(); }, 10000));
    return *c;
  }
  // Counts the requests the simulator has journalled, the one made by open() included. The cast
  // lets a const method reach sim().
  qsizetype statsCalls() const { return const_cast<StatsControllerTest*>(this)->sim().journalFor(QStringLiteral("/kivra/deposit/stats")).size(); }

  FakeDialogs dialogs;
  RecordingNavigator navigator;
  Dependencies deps;
};

TEST_F(StatsControllerTest, OnlyTheNewestMonthsAnswerChangesTheScreen) {
  StatsController& c = open();
  // Card 1 counts the members who sold: 3 over every month, 1 in March 2025 and 2 in February
  // 2024, so its text tells which answer is on screen.
  EXPECT_EQ(c.cardValues().at(1).value, QStringLiteral("3 คน")) << "every month";
  sim::Fault slow;
  slow.kind = sim::Fault::Kind::Delay;
  slow.path = QStringLiteral("/kivra/deposit/stats");
  slow.ms = 1500;
  sim().addFault(slow);
  c.selectMonth(QDate(2024, 2, 1));   // answers last
  c.selectMonth(QDate(2025, 3, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 10000));
  EXPECT_EQ(c.cardValues().at(1).value, QStringLiteral("1 คน")) << "March 2025";
  // Three calls are the one of open(), February and March. Both months must have reached the
  // simulator, and the delay must be used up, before the wait below means anything.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().pendingFaults().isEmpty() && statsCalls() == 3; }, 5000));
  // 1800 ms outlasts the 1500 ms delay. Without it the checks could run before the February answer
  // exists and would prove nothing.
  QTest::qWait(1800);  // the February answer arrives meanwhile
  EXPECT_FALSE(c.loading());
  EXPECT_EQ(c.cardValues().at(1).value, QStringLiteral("1 คน")) << "the late February answer is dropped";
  // Years are shown in the Buddhist era, 543 ahead: 2025 reads 2568.
  EXPECT_EQ(c.monthChipText(), QStringLiteral("มี.ค. 2568"));
}

TEST_F(StatsControllerTest, TheChosenMonthAgainLoadsNothingAndAMonthReadsAsItsCardsAndBars) {
  StatsController& c = open();
  for (const StatCard& card : c.cardValues()) EXPECT_NE(card.subtitle, QStringLiteral("ณ ปัจจุบัน")) << card.caption.toStdString();
  c.selectAll();
  EXPECT_EQ(statsCalls(), 1) << "no month chosen, none again";
  c.selectMonth(QDate(2024, 2, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 10000));
  c.selectMonth(QDate(2024, 2, 1));
  EXPECT_EQ(statsCalls(), 2);
  // The range ends on the month's real last day, and the leap year 2024 makes that the 29th.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/deposit/stats")).last().queryValue(QStringLiteral("dateTo")),
            QStringLiteral("2024-02-29"));

  ASSERT_EQ(c.cardValues().size(), 4u);
  EXPECT_EQ(c.cardValues()[0].subtitle, QStringLiteral("ณ ปัจจุบัน"));
  EXPECT_EQ(c.cardValues()[1].subtitle, QStringLiteral("67% ของสมาชิกทั้งหมด")) << "2 of 3 sold";
  EXPECT_EQ(c.cardValues()[2].value, QStringLiteral("2 กลุ่ม"));
  EXPECT_EQ(c.cardValues()[3].value, QStringLiteral("13,830.50 บาท"));
  EXPECT_EQ(c.wasteTitle(), QStringLiteral("สรุปขยะรับซื้อ ก.พ. 2567"));
  EXPECT_EQ(c.totalBuyText(), QStringLiteral("166.50 บาท"));
  ASSERT_EQ(c.barValues().size(), 2u);
  EXPECT_EQ(c.barValues()[0].label, QStringLiteral("30 kg"));
  // Bars are scaled to the heaviest waste: 30 kg fills 1.0 and 4 kg fills 4/30.
  EXPECT_DOUBLE_EQ(c.barValues()[0].fill, 1.0);
  EXPECT_DOUBLE_EQ(c.barValues()[1].fill, 4.0 / 30.0);
  EXPECT_EQ(c.barValues()[1].color, QColor(0x2E, 0x7D, 0x32));

  c.openCard(1);
  ASSERT_EQ(navigator.argumentsOf(RecordingNavigator::Kind::Push).size(), 1u);
  const QVariantMap sold = navigator.argumentsOf(RecordingNavigator::Kind::Push)[0].toMap();
  EXPECT_TRUE(sold.value(QStringLiteral("soldOnly")).toBool());
  EXPECT_EQ(sold.value(QStringLiteral("soldCustomerIds")).toList(), (QVariantList{1, 2}));
  EXPECT_EQ(sold.value(QStringLiteral("month")).toDate(), QDate(2024, 2, 1));
  c.openCard(3);
  EXPECT_EQ(navigator.routesOf(RecordingNavigator::Kind::Push).last(), QStringLiteral("/deposit-withdraw-list"))
      << "the balance card opens the staff withdrawals";

  sim::Fault down;
  down.kind = sim::Fault::Kind::Status;
  down.path = QStringLiteral("/kivra/deposit/stats");
  down.status = 403;
  down.message = QStringLiteral("ไม่มีสิทธิ์ดูสถิติ");
  sim().addFault(down);
  // A different month is needed to meet the fault, since choosing February again would send
  // nothing.
  c.selectMonth(QDate(2025, 3, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 10000));
  EXPECT_EQ(c.errorText(), QStringLiteral("ไม่มีสิทธิ์ดูสถิติ"));
  // reload() asks again for the month already chosen, and a good answer clears the error text.
  c.reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 10000));
  EXPECT_TRUE(c.errorText().isEmpty());
}

TEST_F(StatsControllerTest, TheGroupsOfAMonthShowTheirMoneyWeightOrCarbon) {
  auto* g = deps.put(new GroupSummaryController(service, navigator, QVariantMap{{QStringLiteral("month"), QDate(2024, 2, 1)}}, false));
  ASSERT_TRUE(QTest::qWaitFor([g] { return !g->loading(); }, 10000));
  EXPECT_EQ(g->title(), QStringLiteral("กลุ่มสมาชิก ก.พ. 2567"));
  ASSERT_EQ(g->cardValues().size(), 2u);
  const GroupCard& first = g->cardValues()[0];
  EXPECT_EQ(first.membersText, QStringLiteral("จำนวนสมาชิก: 2 คน"));
  // 166.50 is the sum of the two bars, 127.50 and 39; a whole amount drops its decimals.
  EXPECT_EQ(first.totalText, QStringLiteral("รวมเงิน: 166.50"));
  ASSERT_EQ(first.bars.size(), 2);
  EXPECT_EQ(first.bars[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("127.50 บาท"));
  EXPECT_EQ(first.bars[1].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("39 บาท"));
  EXPECT_TRUE(g->cardValues()[1].bars.isEmpty()) << "no sale of the second group that month";

  // The cards are read straight after the switch with no wait, so setMode() must have rebuilt them
  // by the time it returns.
  g->setMode(GroupSummaryController::Weight);
  EXPECT_EQ(g->cardValues()[0].totalText, QStringLiteral("รวมปริมาณ: 34"));
  EXPECT_EQ(g->cardValues()[0].bars[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("30 kg"));
  g->setMode(GroupSummaryController::Carbon);
  EXPECT_TRUE(g->cardValues()[0].bars.isEmpty()) << "only the carbon line";
  EXPECT_EQ(g->cardValues()[0].carbonText, QStringLiteral("ลดคาร์บอนได้: 22.80 kgCO2e"));

  g->setQuery(QStringLiteral("โรงเรียน"));
  ASSERT_EQ(g->cardValues().size(), 1u);
  g->openGroup(0);
  EXPECT_EQ(navigator.argumentsOf(RecordingNavigator::Kind::Push).at(0).toMap().value(QStringLiteral("initialGroup")).toString(),
            QStringLiteral("กลุ่มโรงเรียนบ้านทอง"));
  g->setQuery(QStringLiteral("ไม่มี"));
  EXPECT_TRUE(g->emptyVisible());
  EXPECT_EQ(GroupSummaryController::groupNumber(1500), QStringLiteral("1,500"));
  EXPECT_EQ(GroupSummaryController::groupNumber(1500.5), QStringLiteral("1,500.50"));
}

// What the statistics screen shows for each outcome of its load: the cards, the server's own text of a
// 403 or of a 2xx that carries one, the screen's own text for any other refusal, a lost or a broken answer.
struct StatsOutcome {
  const char* name;
  sim::Fault::Kind kind;
  int status;       // 0: no fault planned
  const char* sent;  // the server's message
  const char* shown;  // the error text on screen; empty: the cards
};
void PrintTo(const StatsOutcome& o, std::ostream* os) { *os << o.name; }

class StatsOutcomes : public StatsControllerTest, public ::testing::WithParamInterface<StatsOutcome> {};

TEST_P(StatsOutcomes, ShowTheCardsOrTheRightText) {
  const StatsOutcome& o = GetParam();
  StatsController& c = open();
  // The first load runs before the fault is planned, so an error seen later belongs to the
  // February load.
  ASSERT_TRUE(c.errorText().isEmpty());
  // A drop or a malformed answer has status 0 and still needs a fault, so the status alone can't
  // decide. The row named answered, kind Status with 0, is the one that skips this block.
  if (o.status || o.kind != sim::Fault::Kind::Status) {
    sim::Fault f;
    f.kind = o.kind;
    f.path = QStringLiteral("/kivra/deposit/stats");
    f.status = o.status;
    f.message = QString::fromUtf8(o.sent);
    f.count = o.kind == sim::Fault::Kind::Drop ? 2 : 1;  // the client resends once after a drop
    sim().addFault(f);
  }
  // Taken after open() so that the wait below sees the new request; loading() alone could be false
  // before it starts.
  const qsizetype before = statsCalls();
  c.selectMonth(QDate(2024, 2, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return statsCalls() > before && !c.loading(); }, 10000));
  EXPECT_EQ(c.errorText(), QString::fromUtf8(o.shown));
  if (!*o.shown) EXPECT_EQ(c.cardValues().at(1).value, QStringLiteral("2 คน")) << "the month's sold members";
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatsOutcomes,
    ::testing::Values(StatsOutcome{"answered", sim::Fault::Kind::Status, 0, "", ""},
                      StatsOutcome{"forbiddenInTheServersWords", sim::Fault::Kind::Status, 403, "ไม่มีสิทธิ์ดูสถิติ", "ไม่มีสิทธิ์ดูสถิติ"},
                      StatsOutcome{"aSuccessCarryingAMessage", sim::Fault::Kind::Status, 200, "ระบบปิดปรับปรุง", "ระบบปิดปรับปรุง"},
                      StatsOutcome{"serverErrorInTheScreensWords", sim::Fault::Kind::Status, 500, "ฐานข้อมูลล่ม",
                                   "โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"},
                      StatsOutcome{"dropped", sim::Fault::Kind::Drop, 0, "", "โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"},
                      StatsOutcome{"malformed", sim::Fault::Kind::Malformed, 0, "", "โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"}),
    [](const auto& info) { return std::string(info.param.name); });

// Indexes wrap after five colours, so 5 gives the colour of 0, while the name meaning "others"
// stays grey at each index tried.
TEST(DepositWasteColours, GoRoundFiveAndKeepTheOthersGrey) {
  EXPECT_EQ(wasteColorAt(0, QStringLiteral("กระดาษ")), QColor(0x6C, 0xC0, 0x4A));
  EXPECT_EQ(wasteColorAt(5, QStringLiteral("แก้ว")), wasteColorAt(0, QStringLiteral("กระดาษ")));
  EXPECT_EQ(wasteColorAt(4, QStringLiteral("x")), QColor(0x9C, 0x27, 0xB0));
  for (int i : {0, 3, 7}) EXPECT_EQ(wasteColorAt(i, QStringLiteral("อื่นๆ")), QColor(0x9E, 0x9E, 0x9E));
  // No members must give 0% and not a division by zero; 1 of 8 is 12.5% and rounds up to 13%.
  EXPECT_EQ(StatsController::soldShare(0, 0), QStringLiteral("0% ของสมาชิกทั้งหมด"));
  EXPECT_EQ(StatsController::soldShare(1, 8), QStringLiteral("13% ของสมาชิกทั้งหมด"));
}

}  // namespace
}  // namespace vantora::test
