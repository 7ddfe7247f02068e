// The printer state the session shares with every printing screen: what it answers at first, and each of
// its methods through the interface with the state it leaves and the change signals it gives (one per change,
// none for a call that changes nothing).
#include "app/core/clock.h"
#include "app/modules/shop_session/shop_session.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// The whole state as one line.
QString describe(const IPrinterState& p) {
  // The two booleans come out as 0 or 1. Comparing one line checks every field in each case, so a
  // step that also disturbs a field it should leave alone fails too.
  return QStringLiteral("status %1, %2 s, printer %3, scanning %4, connected %5")
      .arg(p.printStatus())
      .arg(p.printCountdown())
      .arg(p.currentPrinter() ? p.currentPrinter()->deviceName : QStringLiteral("none"))
      .arg(p.isScanning())
      .arg(p.isPrinterConnected());
}

// Type and address are fixed, so two calls with the same name give equal printers.
// SetTheSamePrinter relies on this to expect no signal.
BluetoothPrinter printer(const char* name) {
  BluetoothPrinter p;
  p.deviceName = QString::fromUtf8(name);
  p.printerType = PrinterType::network;
  p.address = QStringLiteral("127.0.0.1");
  return p;
}

// One row of the table: given may be left empty, and then the step starts from a fresh session.
// The clock is handed to both functions because in some rows the passing of time is itself the
// step.
struct StepCase {
  const char* name;
  // Brings the state to where the step starts (its signals are not counted).
  std::function<void(IPrinterState&, FakeClock&)> given;
  std::function<void(IPrinterState&, FakeClock&)> step;
  QString expected;
  // How many signals the step alone must give, on the printer state and on the session alike.
  int changes;
};

// Found by GoogleTest through the argument's namespace; a failing row is then shown by its name
// instead of a dump of its bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

PrinterDeviceStream* streamOf(IPrinterState& state) { return state.printerScanSubscription(); }

// The case's two discoveries, for the steps of the table to start.
thread_local PrinterDeviceStream* firstStream = nullptr;
// The rows are built before any fixture exists and their lambdas capture nothing, so they reach
// the fixture's streams through these two pointers. They are set between SetUp and TearDown and
// null outside.
thread_local PrinterDeviceStream* secondStream = nullptr;

// The order of the members matters: they are destroyed in reverse, so the session goes first,
// while the clock and the streams it may still use are alive.
class PrinterStateTable : public ::testing::TestWithParam<StepCase> {
 protected:
  void SetUp() override {
    firstStream = &first;
    secondStream = &second;
  }
  // Runs before the fixture's members are destroyed, so the pointers are not left aimed at dead
  // streams.
  void TearDown() override { firstStream = secondStream = nullptr; }
  ScopedFakeClock clock;
  PrinterDeviceStream first, second;
  ShopSession session;
};

TEST_P(PrinterStateTable, MovesTheStateAndSignalsOncePerChange) {
  const StepCase& c = GetParam();
  IPrinterState& state = session.printer();
  if (c.given) c.given(state, *clock);
  // Both spies have to be made between given and step. Made earlier, they would also count the
  // signals of the preparation, such as the three ticks' worth of a countdown that was already
  // running.
  QSignalSpy changed(&state, &IPrinterState::changed);
  QSignalSpy sessionChanged(&session.changes(), &ShopChanges::printerChanged);
  c.step(state, *clock);
  EXPECT_EQ(describe(state), c.expected);
  EXPECT_EQ(changed.count(), c.changes);
  EXPECT_EQ(sessionChanged.count(), c.changes) << "the session passes each change on";
}

void status(IPrinterState& s, int value) { s.setPrintStatus(value); }

// A tick is one second and gives one signal: advancing 3000 ms takes 10 s to 7 s with three
// signals. A call that sets several fields still gives one signal, and a call that leaves the
// state as it was gives none.
INSTANTIATE_TEST_SUITE_P(
    Steps, PrinterStateTable,
    ::testing::Values(
        StepCase{"SetPrintStatus", {}, [](IPrinterState& s, FakeClock&) { status(s, 2); },
                 "status 2, 10 s, printer none, scanning 0, connected 0", 1},
        StepCase{"SetTheSamePrintStatus", {}, [](IPrinterState& s, FakeClock&) { status(s, 1); },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 0},
        StepCase{"StartCountdownFromAFinishedPrint", [](IPrinterState& s, FakeClock&) { status(s, 3); },
                 [](IPrinterState& s, FakeClock&) { s.startCountdown(); },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 1},
        StepCase{"ThreeTicks", [](IPrinterState& s, FakeClock&) { s.startCountdown(); },
                 [](IPrinterState&, FakeClock& c) { c.advance(3000); },
                 "status 1, 7 s, printer none, scanning 0, connected 0", 3},
        // Ten ticks to 0, the eleventh sets the time-out, then nothing more.
        StepCase{"TheCountdownRunsOut", [](IPrinterState& s, FakeClock&) { s.startCountdown(); },
                 [](IPrinterState&, FakeClock& c) { c.advance(15000); },
                 "status 4, 0 s, printer none, scanning 0, connected 0", 11},
        StepCase{"StopCountdownKeepsStatusAndSeconds",
                 [](IPrinterState& s, FakeClock& c) {
                   // The countdown starts at 10 s and two ticks bring it to 8 s, the value that
                   // has to survive the stop.
                   s.startCountdown();
                   c.advance(2000);
                 },
                 [](IPrinterState& s, FakeClock& c) {
                   s.stopCountdown();
                   // Longer than the eight ticks left plus the one that sets the time-out, so a
                   // countdown still running would end at status 4 and 0 s.
                   c.advance(20000);
                 },
                 "status 1, 8 s, printer none, scanning 0, connected 0", 0},
        StepCase{"SetCurrentPrinter", {}, [](IPrinterState& s, FakeClock&) { s.setCurrentPrinter(printer("หน้าร้าน")); },
                 "status 1, 10 s, printer หน้าร้าน, scanning 0, connected 0", 1},
        StepCase{"SetTheSamePrinter", [](IPrinterState& s, FakeClock&) { s.setCurrentPrinter(printer("หน้าร้าน")); },
                 [](IPrinterState& s, FakeClock&) { s.setCurrentPrinter(printer("หน้าร้าน")); },
                 "status 1, 10 s, printer หน้าร้าน, scanning 0, connected 0", 0},
        StepCase{"ClearCurrentPrinter", [](IPrinterState& s, FakeClock&) { s.setCurrentPrinter(printer("หน้าร้าน")); },
                 [](IPrinterState& s, FakeClock&) { s.setCurrentPrinter(std::nullopt); },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 1},
        StepCase{"StartPrinterScan", {}, [](IPrinterState& s, FakeClock&) { s.startPrinterScan(firstStream); },
                 "status 1, 10 s, printer none, scanning 1, connected 0", 1},
        StepCase{"TheDiscoveryEnds", [](IPrinterState& s, FakeClock&) { s.startPrinterScan(firstStream); },
                 [](IPrinterState&, FakeClock&) { firstStream->finish(); },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 1},
        StepCase{"TheDiscoveryFails", [](IPrinterState& s, FakeClock&) { s.startPrinterScan(firstStream); },
                 [](IPrinterState&, FakeClock&) { firstStream->finish(QStringLiteral("no adapter")); },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 1},
        StepCase{"CancelPrinterScan", [](IPrinterState& s, FakeClock&) { s.startPrinterScan(firstStream); },
                 [](IPrinterState& s, FakeClock&) {
                   s.cancelPrinterScan();
                   // Checked inside the step because the state line shows that scanning ended, not
                   // that the discovery itself was told to stop.
                   EXPECT_TRUE(firstStream->isCancelled());
                 },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 1},
        // The new discovery follows the cancelled one at once: the state never stops scanning.
        StepCase{"ASecondScanCancelsTheFirst", [](IPrinterState& s, FakeClock&) { s.startPrinterScan(firstStream); },
                 [](IPrinterState& s, FakeClock&) {
                   // The end of the first discovery must not switch scanning off for the second,
                   // so this row expects no signal at all.
                   s.startPrinterScan(secondStream);
                   EXPECT_TRUE(firstStream->isCancelled());
                   // The state line reads the same for either stream, so the one being held is
                   // compared directly.
                   EXPECT_EQ(streamOf(s), secondStream);
                 },
                 "status 1, 10 s, printer none, scanning 1, connected 0", 0},
        StepCase{"CancelWithoutADiscovery", {}, [](IPrinterState& s, FakeClock&) { s.cancelPrinterScan(); },
                 "status 1, 10 s, printer none, scanning 0, connected 0", 0},
        StepCase{"SetPrinterConnected", {}, [](IPrinterState& s, FakeClock&) { s.setPrinterConnected(true); },
                 "status 1, 10 s, printer none, scanning 0, connected 1", 1},
        // A new signed-in run: the status, the seconds and the flag as at first; the printer waits for its home.
        StepCase{"Reset",
                 [](IPrinterState& s, FakeClock& c) {
                   // Leaves 6 s, status 3, a connection and a printer, so each field differs from
                   // its first value and a field that reset forgets would show.
                   s.startCountdown();
                   c.advance(4000);
                   s.setPrintStatus(3);
                   s.setPrinterConnected(true);
                   s.setCurrentPrinter(printer("หน้าร้าน"));
                 },
                 [](IPrinterState& s, FakeClock& c) {
                   s.reset();
                   // Time passes after the reset to show that the countdown was stopped too;
                   // otherwise the seconds would leave 10 and more signals would follow.
                   c.advance(20000);
                 },
                 "status 1, 10 s, printer หน้าร้าน, scanning 0, connected 0", 1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(PrinterState, AtFirstItIsTheStateOfAFreshHome) {
  ShopSession session;
  const IPrinterState& state = session.printer();
  // The same line is the starting point of the rows above that have no given.
  EXPECT_EQ(describe(state), QStringLiteral("status 1, 10 s, printer none, scanning 0, connected 0"));
  EXPECT_EQ(state.printerScanSubscription(), nullptr);
  EXPECT_FALSE(state.hasUsbStatusSubscription());
}

TEST(PrinterState, TheUsbListenerIsKeptUntilCancelled) {
  ShopSession session;
  IPrinterState& state = session.printer();
  QObject source;
  int heard = 0;
  // The connection has no receiver object, so it lasts until it is cut or the source is destroyed.
  // The state has to keep the handle to be able to cut it.
  state.setUsbStatusSubscription(QObject::connect(&source, &QObject::objectNameChanged, [&heard] { ++heard; }));
  source.setObjectName(QStringLiteral("a"));
  EXPECT_TRUE(state.hasUsbStatusSubscription());
  state.cancelUsbStatusSubscription();
  // A different name from the first, since setting an equal one gives no signal and would prove
  // nothing. The count staying at 1 shows that the cancel really disconnected the listener.
  source.setObjectName(QStringLiteral("b"));
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(state.hasUsbStatusSubscription());
}

}  // namespace
}  // namespace vantora::test
