// The printer form's test print on virtual time: the dialog that follows the status (open while the print
// connects or sends, closed after the connect step or at the 5 s check once it has ended, the X counting as
// the one close), the countdown that turns an unanswered print into status 4 at the eleventh second, the
// failures ending in status 0, and what is sent to which printer.
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/modules/printer_add/memory_printer_tools.h"
#include "app/modules/printer_add/models/thai_receipt_widget.h"
#include "app/modules/shop_session/printer_state.h"
#include "esc_pos_decoder.h"
#include "support/fake_dialogs.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantora::test {
namespace {

// Drains the Qt event loop several times, because one pass may only queue the next step: a
// coroutine resumed in one round can post work that a later round has to run. No time passes here;
// waits end when at() moves the virtual clock.
void runEvents(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// The printer's side of a test print: how long the connect and the send take (none: never), and their results.
struct PrinterSide {
  // An empty value makes the fake sleep for 24 hours of virtual time, far past the 30 s that the
  // longest test here covers. Zero answers without suspending at all, so the step can end inside
  // press(). sendMs follows the same rule.
  std::optional<qint64> connectMs = 0;
  bool connects = true;
  std::optional<qint64> sendMs = 0;
  bool sends = true;
  bool connectThrows = false;
};

// Holds one form with a scripted printer behind it. The fakes given to the controller capture this
// and write into the vectors below, so the controller must be gone before those members are
// destroyed; TearDown sees to that.
class TestPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    captureLog([this](Logger::Level, const QString& text) { logged << text; });
  }
  // Closes a form that the test left open, then destroys it, and only then releases the log, so
  // that lines written during the close still reach the capture. Leaving the destruction to the
  // members would be wrong in order: inputs, jobs and logged are declared after the controller and
  // would die before it.
  void TearDown() override {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
    controller.reset();
    releaseLog();
  }
  // Builds a form in add mode, starts it and fills in name, connection type and address, so a test
  // can press at once. The reference stays valid until TearDown or another call of open(), since
  // the fixture owns the controller.
  PrinterAddItemController& open(const char* type = "Ethernet") {
    PrinterAddItemServices s{tools, dialogs, printerState};
    s.arguments = QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")}};
    s.leave = [this] { ++left; };
    s.disconnect = [this](PrinterType type) -> QCoro::Task<bool> {
      disconnected.push_back(type);
      co_return true;
    };
    // Records the input and the type before anything can fail or wait, so inputs counts attempts
    // begun, including refused ones and those that throw.
    s.connect = [this](PrinterInput input, PrinterType type) -> QCoro::Task<bool> {
      inputs.push_back(input);
      types.push_back(type);
      // Copied at the start of the attempt: changing the printer member while this coroutine
      // sleeps affects the next attempt and not the running one.
      const PrinterSide p = printer;
      // Thrown inside a coroutine, so the exception is kept in the task and comes out where the
      // controller awaits it, not at the plain call.
      if (p.connectThrows) throw std::runtime_error("the port is gone");
      if (!p.connectMs) co_await sleepFor(24 * 3600 * 1000);  // never answers
      else if (*p.connectMs > 0) co_await sleepFor(*p.connectMs);
      co_return p.connects;
    };
    // The job is recorded before the wait, so jobs shows a send that has begun even if it never
    // answers. The printer type is left unnamed because no test looks at it here.
    s.send = [this](QByteArray job, PrinterType) -> QCoro::Task<bool> {
      jobs.push_back(job);
      const PrinterSide p = printer;
      if (!p.sendMs) co_await sleepFor(24 * 3600 * 1000);
      else if (*p.sendMs > 0) co_await sleepFor(*p.sendMs);
      co_return p.sends;
    };
    controller = std::make_unique<PrinterAddItemController>(std::move(s));
    // The start comes before the setters, and the events run in between, so that work queued by
    // starting the form cannot come after the values set below.
    LifecycleAccess::start(*controller);
    runEvents();
    controller->setName(QStringLiteral("Gate"));
    controller->chooseConnectionType(QString::fromLatin1(type));
    controller->setAddressText(QStringLiteral("127.0.0.77"));
    // Each close of the dialog by anyone, counted where it happens.
    QObject::connect(controller.get(), &PrinterAddItemController::testPrintChanged, controller.get(), [this] {
      // The signal also reports changes other than the dialog's, so a close is counted only on the
      // step from open to not open. Two signals in a row with the dialog closed add nothing, which
      // is what lets the tests prove that nobody closed it twice.
      if (wasOpen && !controller->testDialogOpen()) ++closes;
      wasOpen = controller->testDialogOpen();
    });
    return *controller;
  }
  // Starts the test and lets the connect step run.
  void press(PrinterAddItemController& c) {
    c.showDialogLoadingPrintAndConnectPrinter();
    runEvents();
  }
  // Moves virtual time to `ms` after the press, a second at a time as the countdown ticks.
  void at(qint64 ms) {
    // Takes an absolute time, not a distance: after at(3000), at(5000) moves 2000 ms, and a time
    // already reached does nothing. elapsed is not reset by a second press.
    while (elapsed < ms) {
      // Stops at each whole second on the way to the target. From 3000 to 4999 the steps are 1000
      // and 999; a following at(5000) then makes one step of min(1000 - 999, 1) = 1 ms.
      const qint64 step = std::min<qint64>(1000 - elapsed % 1000, ms - elapsed);
      // The events run after each step, not once at the end, because a countdown that sleeps
      // second by second must wake and start its next sleep before the clock moves on. One jump of
      // 11 s would not give it that chance.
      clock->advance(step);
      elapsed += step;
      runEvents();
    }
  }

  // Declared first and so destroyed last: the virtual clock outlives everything in the fixture
  // that may still be waiting on it.
  ScopedFakeClock clock;
  MemoryPrinterTools tools;
  FakeDialogs dialogs;
  PrinterState printerState;
  PrinterSide printer;
  std::unique_ptr<PrinterAddItemController> controller;
  std::vector<PrinterInput> inputs;
  std::vector<PrinterType> types;
  std::vector<QByteArray> jobs;
  std::vector<PrinterType> disconnected;
  QStringList logged;
  qint64 elapsed = 0;
  int left = 0;
  int closes = 0;
  bool wasOpen = false;
};

// The countdown starts at 10 and loses one a second: 5 at 5 s, 0 from 10 s on. Reaching 0 is not
// yet the time-out; the status stays 1 up to 10999 ms and turns to 4 at 11000 ms.
TEST_F(TestPrint, APrinterThatNeverAnswersTimesOutAtTheEleventhSecondWithTheDialogOpen) {
  printer.connectMs = std::nullopt;
  PrinterAddItemController& c = open();
  press(c);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().name, QStringLiteral("TestPrint"));
  EXPECT_TRUE(c.testDialogOpen());
  EXPECT_EQ(c.printStatus(), 1);
  EXPECT_TRUE(c.testPrintBusy());
  EXPECT_EQ(c.countdown(), 10);
  at(5000);
  EXPECT_TRUE(c.testDialogOpen()) << "still connecting at the 5 s check";
  EXPECT_EQ(c.countdown(), 5);
  at(10999);
  EXPECT_EQ(c.printStatus(), 1);
  EXPECT_EQ(c.countdown(), 0);
  at(11000);
  EXPECT_EQ(c.printStatus(), 4);
  EXPECT_FALSE(c.testPrintBusy());
  EXPECT_TRUE(c.testDialogOpen()) << "no later check closes it";
  // Long after the time-out the connect is still asleep in its 24 hours, so neither a late result
  // nor a repeated check may change the status or the dialog.
  at(30000);
  EXPECT_EQ(c.printStatus(), 4);
  EXPECT_TRUE(c.testDialogOpen());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(jobs.empty()) << "the connect never ended";
}

// With connectMs at 0 the connect ends inside press(), so the status is already 2 there and the
// send ends at 3 s. The dialog then waits two more seconds for the check.
TEST_F(TestPrint, APrintDoneInThreeSecondsClosesTheDialogAtTheFiveSecondCheck) {
  printer.sendMs = 3000;
  PrinterAddItemController& c = open();
  press(c);
  EXPECT_EQ(c.printStatus(), 2) << "connected at once, sending";
  EXPECT_TRUE(c.testDialogOpen()) << "the connect step leaves a sending print's dialog open";
  at(3000);
  EXPECT_EQ(c.printStatus(), 3);
  EXPECT_TRUE(c.testDialogOpen());
  // Taken as it stands when the print ends and compared again at 15 s, which shows that the
  // countdown stopped, whatever number it had reached.
  const int secondsLeft = c.countdown();
  // One millisecond before the check and the check itself, so a close at the end of the print or
  // on an earlier tick would be noticed.
  at(4999);
  EXPECT_TRUE(c.testDialogOpen());
  at(5000);
  EXPECT_FALSE(c.testDialogOpen());
  EXPECT_EQ(closes, 1);
  at(15000);
  EXPECT_EQ(c.printStatus(), 3) << "the print stopped the countdown";
  EXPECT_EQ(c.countdown(), secondsLeft);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(left, 0) << "the form stays";
  EXPECT_TRUE(logged.filter(QStringLiteral("Printing complete")).size() == 1);
}

TEST_F(TestPrint, AfterTheXASuccessClosesNothingMore) {
  printer.sendMs = 3000;
  PrinterAddItemController& c = open();
  press(c);
  at(1000);
  // Closing by the X takes two calls: the controller is told first, then the fake dialog ends with
  // CloseIcon. Both together must count as one close.
  c.closeTestDialogByHand();
  ASSERT_TRUE(dialogs.finish(QVariant(), DismissReason::CloseIcon));  // as the dialog's X does
  runEvents();
  EXPECT_FALSE(c.testDialogOpen());
  EXPECT_EQ(closes, 1);
  at(3000);
  EXPECT_EQ(c.printStatus(), 3) << "the test went on behind the closed dialog";
  // Past both the 5 s check and the eleventh second, so each of the two moments that could touch
  // the dialog again has gone by.
  at(12000);
  EXPECT_EQ(closes, 1) << "neither the 5 s check nor the end closed anything again";
  EXPECT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(left, 0);
}

// The time-out changes the status but does not cancel the send. The send is still asleep at 11 s,
// and its result at 14 s replaces status 4 with 3.
TEST_F(TestPrint, ALateSuccessAfterTheTimeOutStillCounts) {
  printer.sendMs = 14000;
  PrinterAddItemController& c = open();
  press(c);
  at(11000);
  EXPECT_EQ(c.printStatus(), 4);
  at(14000);
  EXPECT_EQ(c.printStatus(), 3);
}

TEST_F(TestPrint, PressingAgainRestartsTheStatusAndTheCountdown) {
  printer.connectMs = std::nullopt;
  PrinterAddItemController& c = open();
  press(c);
  at(11000);
  ASSERT_EQ(c.printStatus(), 4);
  // A time-out leaves the dialog open, so it has to be closed by hand before a second press can
  // show that a new one opens. dialogs.opened() keeps the closed ones too, hence the 2 below.
  c.closeTestDialogByHand();
  ASSERT_TRUE(dialogs.finish(QVariant(), DismissReason::CloseIcon));
  press(c);
  EXPECT_EQ(c.printStatus(), 1);
  EXPECT_EQ(c.countdown(), 10);
  EXPECT_TRUE(c.testDialogOpen());
  EXPECT_EQ(dialogs.opened().size(), 2u);
}

// One way for a test print to fail: how the printer behaves, a part of the log line expected, and
// whether the connection itself counts as made.
struct FailureCase {
  const char* name;
  PrinterSide printer;
  const char* logged;
  bool connected;  // the form's dot afterwards
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TestPrintFailures : public TestPrint, public ::testing::WithParamInterface<FailureCase> {};

// All three failures happen at 0 ms, inside press(), so the dialog has to be gone after the
// connect step and must not wait for the 5 s check.
TEST_P(TestPrintFailures, EndInStatusZeroWithTheReasonInTheLogAndCloseTheDialogAfterTheConnectStep) {
  printer = GetParam().printer;
  PrinterAddItemController& c = open();
  press(c);
  EXPECT_EQ(c.printStatus(), 0);
  EXPECT_FALSE(c.testDialogOpen());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(c.isPrinterConnected(), GetParam().connected);
  // The filter matches a part of the line, and exactly one line may match: a failure logged twice
  // breaks the test. The whole log is printed when it does.
  EXPECT_EQ(logged.filter(QString::fromUtf8(GetParam().logged)).size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
  at(12000);
  EXPECT_EQ(c.printStatus(), 0) << "the countdown stopped with the failure";
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(inputs.size(), 1u) << "one attempt only";
}

// The values of PrinterSide stand in the order connectMs, connects, sendMs, sends, connectThrows.
// NoResponse is the one case that ends connected, because its connect succeeds and the send
// returns false. In ConnectThrows the connects value of true is never returned, as the exception
// comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestPrintFailures,
    ::testing::Values(FailureCase{"RefusedConnect", PrinterSide{0, false, 0, true, false}, "Printing failed: Failed to connect printer", false},
                      FailureCase{"NoResponse", PrinterSide{0, true, 0, false, false},
                                  "Printing failed: Printing failed: No response from printer", true},
                      FailureCase{"ConnectThrows", PrinterSide{0, true, 0, true, true}, "Printing failed: the port is gone", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestPrint, AnEthernetPrinterTypedByAddressGetsTheSampleOnPortNineThousandOneHundred) {
  PrinterAddItemController& c = open("Ethernet");
  // Chosen before the press, because the job sent must be the sample drawn for this paper.
  c.choosePaperSize(QStringLiteral("80mm"));
  press(c);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(types.front(), PrinterType::network);
  const auto* tcp = std::get_if<TcpPrinterInput>(&inputs.front());
  ASSERT_NE(tcp, nullptr);
  EXPECT_EQ(tcp->ipAddress, QStringLiteral("127.0.0.77")) << "the field's text";
  EXPECT_EQ(tcp->port, 9100);
  EXPECT_EQ(tcp->timeoutMs, 5000);
  ASSERT_EQ(jobs.size(), 1u);
  // Compares the bytes with a job built here from the same paper, so it checks that the form sends
  // the sample unchanged. The width itself is checked by decoding in TestPrintPapers.
  EXPECT_EQ(jobs.front(), ThaiReceiptWidget::testJob(ThaiReceiptWidget::captureToImage(QStringLiteral("80mm"))));
  ASSERT_TRUE(printerState.currentPrinter());
  EXPECT_EQ(printerState.currentPrinter()->printerType, PrinterType::network);
}

TEST_F(TestPrint, TheBluetoothAndUsbInputsComeFromThePickedDevice) {
  // A printer in use before is disconnected by its own type first.
  BluetoothPrinter before;
  // The struct's name does not settle the kind of printer: here it carries the network type, and
  // the disconnect must follow printerType.
  before.printerType = PrinterType::network;
  printerState.setCurrentPrinter(before);
  PrinterAddItemController& c = open("Bluetooth");
  c.setPickedDevice(QStringLiteral("BT-58"), QStringLiteral("COM5"), QString(), QString(), false, true,
                    QStringLiteral("COM5"));
  press(c);
  EXPECT_EQ(disconnected, std::vector<PrinterType>{PrinterType::network});
  ASSERT_EQ(inputs.size(), 1u);
  const auto* bt = std::get_if<BluetoothPrinterInput>(&inputs.front());
  ASSERT_NE(bt, nullptr);
  EXPECT_EQ(bt->address, QStringLiteral("COM5"));
  EXPECT_EQ(bt->name, QStringLiteral("BT-58"));
  EXPECT_TRUE(bt->isBle);
  EXPECT_EQ(c.getIcon(), QStringLiteral("bluetooth"));
  // The tested printer has replaced the network one as the current printer, and this is what the
  // second press below must disconnect.
  ASSERT_TRUE(printerState.currentPrinter());
  EXPECT_EQ(printerState.currentPrinter()->deviceName, QStringLiteral("BT-58"));
  EXPECT_EQ(printerState.currentPrinter()->printerType, PrinterType::bluetooth);

  c.chooseConnectionType(QStringLiteral("Usb"));
  // The product number goes in before the vendor number: 4660 comes back as productId and 1155 as
  // vendorId. Swapping the two would still compile, as both are strings.
  c.setPickedDevice(QStringLiteral("POS-80"), QString(), QStringLiteral("4660"), QStringLiteral("1155"), false, false,
                    QStringLiteral("POS-80"));
  c.closeTestDialogByHand();
  press(c);
  ASSERT_EQ(inputs.size(), 2u);
  const auto* usb = std::get_if<UsbPrinterInput>(&inputs.back());
  ASSERT_NE(usb, nullptr);
  EXPECT_EQ(usb->name, QStringLiteral("POS-80"));
  EXPECT_EQ(usb->vendorId, QStringLiteral("1155"));
  EXPECT_EQ(usb->productId, QStringLiteral("4660"));
  EXPECT_EQ(types.back(), PrinterType::usb);
  EXPECT_EQ(c.getIcon(), QStringLiteral("usb"));
  // One disconnect for each press: the network printer set at the start, then the Bluetooth
  // printer that the first press made current.
  ASSERT_EQ(disconnected.size(), 2u);
  EXPECT_EQ(disconnected.back(), PrinterType::bluetooth) << "the last test's printer";
}

struct JobPaper {
  const char* paper;
  int dots;
};
void PrintTo(const JobPaper& c, std::ostream* os) { *os << c.paper; }

class TestPrintPapers : public TestPrint, public ::testing::WithParamInterface<JobPaper> {};

// Reads the sent bytes back through the decoder instead of comparing them, so the width is what a
// printer would put on paper: 384, 512 or 576 dots.
TEST_P(TestPrintPapers, SendTheSampleAsWideAsThePaper) {
  PrinterAddItemController& c = open();
  c.choosePaperSize(QString::fromLatin1(GetParam().paper));
  press(c);
  ASSERT_EQ(jobs.size(), 1u);
  const printersim::EscPosDecoder decoded = printersim::EscPosDecoder::decodeAll(jobs.front());
  ASSERT_FALSE(decoded.failed()) << decoded.error()->text.toStdString();
  ASSERT_EQ(decoded.pages().size(), 1u) << "one image, one cut, no copies";
  EXPECT_EQ(decoded.pages().front().width(), GetParam().dots);
  EXPECT_EQ(decoded.drawerPulses(), 0);
}

INSTANTIATE_TEST_SUITE_P(Papers, TestPrintPapers,
                         ::testing::Values(JobPaper{"58mm", 384}, JobPaper{"72mm", 512}, JobPaper{"80mm", 576}),
                         [](const auto& info) { return std::string(info.param.paper).substr(0, 2) + "mm"; });

}  // namespace
}  // namespace vantora::test
