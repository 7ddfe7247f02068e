// The saved-scales list: which cards show in which order, what a card opens, and the reloads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/core/controller.h"
#include "app/core/json.h"
#include "app/modules/weighing_add/controllers/weighing_add_controller.h"
#include "app/modules/weighing_add_item/models/weighing_tool_argument.h"
#include "support/fake_scale_service.h"

namespace vantora::test {
namespace {

// Gives queued work several turns of the event loop, because one step of a reload may post the
// next. The count is fixed, so a test ends even if work keeps being posted.
void pump(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// Route results without coroutine parameters taken by value.
QCoro::Task<QVariant> noResult() { co_return QVariant(); }
// The argument is a reference, and a coroutine frame would hold only that reference. The gate is
// therefore copied into a local before the first suspension, which keeps it alive however long the
// route stays open.
QCoro::Task<QVariant> resultWhen(const std::shared_ptr<Completion>& gateIn) {
  const std::shared_ptr<Completion> gate = gateIn;
  auto waiting = Completion::wait(gate);
  co_await waiting;
  co_return QVariant();
}

// Dereferences the parse result unchecked, so the text must be valid JSON. It need not be a valid
// scale.
Json entry(const char* json) { return *parseJson(std::string(json)); }

const char* kSerial = R"({"name":"Counter","connectionType":"Serial","baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF","setDefault":false})";
const char* kBle1 = R"({"name":"Yard","connectionType":"Bluetooth","bluetoothDeviceId":"AA:01","setDefault":true})";
const char* kBle2 = R"({"name":"Gate","connectionType":"Bluetooth"})";
const char* kNoName = R"({"connectionType":"Bluetooth","bluetoothDeviceId":"CC"})";
const char* kOther = R"({"name":"Lan","connectionType":"Wifi"})";
// Parses as JSON, but its name is a number, so it yields no card while still taking up a position
// in the stored list.
const char* kBroken = R"({"name":5,"connectionType":"Bluetooth"})";

struct ListCase {
  const char* name;
  std::vector<const char*> stored;
  // kind:name:index:second line:default
  std::vector<const char*> rows;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Flattens a card to one comparable string. kBle1 stored first gives "tool:Yard:0:AA:01:M"; the
// device id has a colon of its own, so the result is for comparing whole and not for splitting.
// Cards of other kinds give just their kind.
std::string describe(const WeighingToolCard& c) {
  if (c.kind != u"tool") return c.kind.toStdString();
  return (c.kind + u':' + c.name + u':' + QString::number(c.storedIndex) + u':' + c.deviceName + u':' +
          (c.setDefault ? u'M' : u'-'))
      .toStdString();
}

class List : public ::testing::TestWithParam<ListCase> {};

TEST_P(List, ShowsSerialThenTheAddCardsThenBluetooth) {
  MemoryWeighingTools tools;
  // The store is filled before the controller starts, so the first load already sees these
  // entries.
  for (const char* s : GetParam().stored) tools.stored.push_back(entry(s));
  WeighingAddController c(tools, [](QString, QVariant) { return noResult(); });
  LifecycleAccess::start(c);
  pump();
  std::vector<std::string> rows;
  for (const auto& card : c.cardValues()) rows.push_back(describe(card));
  // Turns the literals into std::string so that the comparison below is by text and not by
  // pointer.
  std::vector<std::string> expected(GetParam().rows.begin(), GetParam().rows.end());
  EXPECT_EQ(rows, expected);
  LifecycleAccess::close(c);
}

// In the mixed case Counter is stored second, so it moves to the top yet keeps index 1, and its
// presence removes the addSerial card. Yard and Gate follow the add card with indexes 0 and 2. The
// index is the place in the store, not the row, because the editor later uses it to find the
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, List,
    ::testing::Values(
        ListCase{"empty", {}, {"addSerial", "or", "addBluetooth"}},
        ListCase{"oneSerialHidesItsAddCard", {kSerial}, {"tool:Counter:0:9600 8 1.0 None CR/LF:-", "or", "addBluetooth"}},
        ListCase{"bluetoothBelowInStoredOrder",
                 {kBle1, kSerial, kBle2},
                 {"tool:Counter:1:9600 8 1.0 None CR/LF:-", "or", "addBluetooth", "tool:Yard:0:AA:01:M", "tool:Gate:2::-"}},
        ListCase{"noNameShowsDashOtherKindsHidden", {kOther, kNoName}, {"addSerial", "or", "addBluetooth", "tool:-:1:CC:-"}},
        ListCase{"unreadableEntryKeepsTheOthersPositions", {kBroken, kBle2}, {"addSerial", "or", "addBluetooth", "tool:Gate:1::-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListCards, OpenTheEditorWithTheirArgumentsAndReloadWhenItLeaves) {
  ScopedFakeClock clock;
  MemoryWeighingTools tools;
  tools.stored = {entry(kBle1)};
  QStringList routes;
  QList<QVariantMap> arguments;
  // Stands for the open editor: the route's task ends when this completes, so the test decides
  // when the user comes back.
  auto leave = Completion::create();
  WeighingAddController c(tools, [&](QString route, QVariant args) {
    routes << route;
    arguments << args.toMap();
    return resultWhen(leave);
  });
  LifecycleAccess::start(c);
  pump();
  // Attached after the first load has finished, so the count further down covers the reload alone.
  QSignalSpy loading(&c, &WeighingAddController::isLoadingChanged);
  ASSERT_EQ(c.cardValues().size(), 4u);  // add serial, or, add BLE, Yard

  // Row 3 is Yard, whose stored index is 0. The arguments must carry the 0, since the three cards
  // above it are not stored entries.
  c.openCard(3);
  ASSERT_EQ(routes, QStringList{QStringLiteral("/weighing-add-item")});
  EXPECT_EQ(arguments[0].value(QStringLiteral("mode")).toString(), QStringLiteral("edit"));
  EXPECT_EQ(arguments[0].value(QStringLiteral("index")).toInt(), 0);
  const WeighingTool handed = arguments[0].value(QStringLiteral("data")).value<WeighingTool>();
  EXPECT_EQ(handed.name, QStringLiteral("Yard"));

  // Meanwhile the editor saved a serial scale: returning (by any way) reloads the list.
  tools.stored.push_back(entry(kSerial));
  const int readsBefore = tools.reads;
  leave->complete();
  pump();
  EXPECT_EQ(tools.reads, readsBefore + 1);
  // One signal for loading going on and one for it going off.
  EXPECT_EQ(loading.count(), 2) << "the veil shows while the list is read again";
  EXPECT_FALSE(c.isLoading());
  // With a serial scale stored, Counter takes the front row where the addSerial card was.
  EXPECT_EQ(c.cardValues().front().name, QStringLiteral("Counter"));

  const auto& cards = c.cardValues();
  const auto kindOf = [&](int row) { return cards.at(static_cast<std::size_t>(row)).kind; };
  // Stops the test if row 1 is some other card, as the check that nothing opens would then say
  // nothing about the separator.
  ASSERT_EQ(kindOf(1), QStringLiteral("or"));
  const int before = static_cast<int>(routes.size());
  c.openCard(1);
  EXPECT_EQ(routes.size(), before) << "the word between the cards opens nothing";
  LifecycleAccess::close(c);
}

TEST(ListCards, AddCardsOpenTheEditorForTheirKind) {
  MemoryWeighingTools tools;
  WeighingAddController c(tools, [](QString, QVariant) { return noResult(); });
  LifecycleAccess::start(c);
  pump();
  // Asks for a card's arguments without opening it. The add cards must give exactly the mode and
  // the kind, with no data or index, because there is no stored entry behind them.
  const auto find = [&](const char* kind) {
    for (const auto& card : c.cardValues())
      if (card.kind == QLatin1String(kind)) return c.editorArguments(card);
    return QVariantMap();
  };
  EXPECT_EQ(find("addSerial"), (QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")},
                                            {QStringLiteral("ConnectionType"), QStringLiteral("Serial")}}));
  EXPECT_EQ(find("addBluetooth"), (QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")},
                                               {QStringLiteral("ConnectionType"), QStringLiteral("Bluetooth")}}));
  EXPECT_TRUE(find("or").isEmpty());
  LifecycleAccess::close(c);
}

TEST(ListCards, PullToRefreshWaitsASecondThenReadsAndEndsTheIndicator) {
  ScopedFakeClock clock;
  MemoryWeighingTools tools;
  WeighingAddController c(tools, [](QString, QVariant) { return noResult(); });
  LifecycleAccess::start(c);
  pump();
  const int reads = tools.reads;
  // Changed after the first load, so Gate in the last row can only come from the refresh.
  tools.stored = {entry(kBle2)};
  c.refresh();
  EXPECT_TRUE(c.isRefreshing());
  c.refresh();  // a second pull while one runs joins it
  // Stops one millisecond short of the delay to pin the boundary: no read yet here, and exactly
  // one after the next millisecond.
  clock->advance(WeighingAddController::kRefreshDelayMs - 1);
  pump();
  EXPECT_EQ(tools.reads, reads);
  clock->advance(1);
  pump();
  EXPECT_EQ(tools.reads, reads + 1);
  EXPECT_FALSE(c.isRefreshing());
  // Passes a second full delay, in which a pull that had been scheduled separately instead of
  // joined would have read again.
  clock->advance(WeighingAddController::kRefreshDelayMs);
  pump();
  EXPECT_EQ(tools.reads, reads + 1) << "the joined pull read nothing more";
  EXPECT_EQ(c.cardValues().back().name, QStringLiteral("Gate"));
  LifecycleAccess::close(c);
}

}  // namespace
}  // namespace vantora::test
