#include "printer_connection/usb/linux_usb_printer_plugin.h"
#include "app/shared/utils/esc_pos_job.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace vantora {
namespace {

using printersim::PrinterStandIn;
using printersim::StandInOptions;

class PrinterConnection : public ::testing::Test {
 protected:
  void TearDown() override {
    // The disconnect is waited for, so no kept socket reaches the next test; guard_ is destroyed
    // only after this method, and so spans the disconnect too.
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    PrinterManager::instance().usb().setPlugin(nullptr);
    PrinterManager::instance().bluetooth().setSink(nullptr);
  }
  test::LoopbackOnlyGuard guard_;
};

TEST_F(PrinterConnection, InputOfTheWrongClassThrowsItsMessage) {
  auto& m = PrinterManager::instance();
  UsbPrinterInput usb;
  TcpPrinterInput tcp(QStringLiteral("127.0.0.1"), 9100, 1000);
  try {
    // The task is never awaited, yet the exception arrives here. A coroutine would hold it until
    // the await, so the class check has to run in the plain call, before any coroutine body.
    auto t = m.connect(usb, PrinterType::network);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "model must be type of TcpPrinterInput");
  }
  EXPECT_THROW({ auto t = m.connect(tcp, PrinterType::usb); }, std::invalid_argument);
  EXPECT_THROW({ auto t = m.connect(tcp, PrinterType::bluetooth); }, std::invalid_argument);
}

TEST_F(PrinterConnection, NetworkSendWithoutASocketFails) {
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().send(QByteArray("x"), PrinterType::network)));
}

TEST_F(PrinterConnection, AConnectToAnotherAddressOpensItsOwnSocket) {
  PrinterStandIn a, b;
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.21"))));
  // The connector has a single printer port for all addresses, so B must listen on the same number
  // as A, on its own loopback address.
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.22")), a.port()));
  auto& tcp = PrinterManager::instance().tcp();
  tcp.setPrinterPort(a.port());
  EXPECT_TRUE(QCoro::waitFor(tcp.connectAndKeep(TcpPrinterInput(QStringLiteral("127.0.0.21"), 9100, 2000))));
  EXPECT_TRUE(QCoro::waitFor(tcp.connectAndKeep(TcpPrinterInput(QStringLiteral("127.0.0.21"), 9100, 2000))));
  EXPECT_TRUE(QCoro::waitFor(tcp.connectAndKeep(TcpPrinterInput(QStringLiteral("127.0.0.22"), 9100, 2000))));
  const QByteArray job = escpos::cutSequence();
  EXPECT_TRUE(QCoro::waitFor(tcp.send(job)));
  // sizeof counts the array's closing zero, which is not sent, hence the minus one.
  const qsizetype sent = job.size() + qsizetype(sizeof(TcpPrinterConnector::kStatusRequest) - 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.bytesReceived() == sent; }, 5000));
  EXPECT_EQ(a.connectionCount(), 1);  // the second connect to A reused its socket
  // A was connected first and still got nothing: the job followed the latest connect.
  EXPECT_EQ(a.bytesReceived(), 0);
  EXPECT_EQ(b.pages().size(), 1u);
}

// A raster job of about 130 kB (576 dots by 1800 rows of stripes), far more than a printer buffers.
QByteArray bigJob() {
  // At one bit per dot a row takes 576 / 8 = 72 bytes, so 1800 rows make 129,600 bytes before the
  // command headers.
  QImage raster(576, 1800, QImage::Format_Grayscale8);
  raster.fill(255);
  // Every sixth row gets a black dot each 40 columns, starting one further right each time: row 0
  // at column 0, row 6 at column 1, and row 240 at column 0 again.
  for (int y = 0; y < raster.height(); y += 6)
    for (int x = (y / 6) % 40; x < raster.width(); x += 40) raster.scanLine(y)[x] = 0;
  escpos::JobBuilder builder;
  builder.appendImage(raster);
  return builder.withFinalCut();
}

// A clock whose wall time someone may set back, over a fake clock's timers and monotonic time.
class SettableWallClock final : public Clock {
 public:
  explicit SettableWallClock(FakeClock& fake) : fake_(fake) {}
  // Only the wall time carries the offset. Monotonic time and timers go straight to the fake
  // clock, so code that measures with now() would notice a change and code on monotonicMs() would
  // not.
  QDateTime now() const override { return fake_.now().addMSecs(offsetMs); }
  qint64 monotonicMs() const override { return fake_.monotonicMs(); }
  std::unique_ptr<ClockTimer> startTimer(qint64 ms, std::function<void()> fire, QObject* context) override {
    return fake_.startTimer(ms, std::move(fire), context);
  }
  qint64 offsetMs = 0;

 private:
  // Held by reference, so the fake clock must outlive this object.
  FakeClock& fake_;
};

// Connects to `printer` and sends `job` on the fake clock, while the stand-in reads in real time; the
// send's result and how much monotonic time it took.
struct SendOutcome {
  // Stays empty when the connect failed or the send did not end, which is why callers check
  // has_value() before the result.
  std::optional<bool> printed;
  qint64 tookMs = -1;
};
// Calling run() starts the coroutine, and pumpUntil then steps the clock until it is done. The
// optional whileSending hook is called once, in the middle of the send.
SendOutcome sendOnFakeClock(FakeClock& clock, const PrinterStandIn& printer, const QByteArray& job,
                            const std::function<void()>& whileSending = {}) {
  auto& tcp = PrinterManager::instance().tcp();
  tcp.setPrinterPort(printer.port());
  SendOutcome out;
  bool done = false;
  bool sending = false;
  qint64 startedAt = 0;
  // The captures live in the lambda object and not in the coroutine's frame, so run is a named
  // local that outlasts the task.
  auto run = [&]() -> QCoro::Task<> {
    const bool connected = co_await tcp.connectAndKeep(TcpPrinterInput(printer.address().toString(), 9100, 2000));
    if (connected) {
      startedAt = clock.monotonicMs();
      sending = true;
      auto running = tcp.send(job);
      out.printed = co_await running;
      out.tookMs = clock.monotonicMs() - startedAt;
    }
    // Set on a failed connect as well, so the pump does not wait for a send that never began.
    done = true;
  };
  QCoro::Task<> task = run();
  int rounds = 0;
  test::pumpUntil(clock, [&] {
    // The condition doubles as a counter: it counts only checks made after the send began, and the
    // hook fires on the twentieth alone because the count passes 20 once.
    if (whileSending && sending && ++rounds == 20) whileSending();
    return done;
  }, 10, 40000);
  return out;
}

struct TakeCase {
  const char* name;
  StandInOptions::Mode mode;
  int slowBytesPerTick;
  int statusReply;  // -1: the printer does not answer status requests
  bool printed;
};
// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// the struct's raw bytes.
void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class NetworkPrinterTakes : public PrinterConnection, public ::testing::WithParamInterface<TakeCase> {};

// "Printed" means the printer took every byte and, where it answers the status request, reports no
// error; a printer that stops taking bytes fails within the stall time-out of its last acknowledged byte.
TEST_P(NetworkPrinterTakes, PrintedOnlyWhenThePrinterTookTheWholeJobWithoutAnError) {
  const TakeCase& c = GetParam();
  ScopedFakeClock clock;
  StandInOptions options;
  options.mode = c.mode;
  options.slowBytesPerTick = c.slowBytesPerTick;
  options.statusReply = c.statusReply;
  PrinterStandIn printer(options);
  static int host = 60;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host++))));
  const QByteArray job = bigJob();
  const SendOutcome out = sendOnFakeClock(*clock, printer, job);
  ASSERT_TRUE(out.printed.has_value()) << "the send ended";
  EXPECT_EQ(*out.printed, c.printed);
  ASSERT_EQ(printer.connectionCount(), 1);
  // Here the job never arrives whole, so the case ends early. The lower bound shows that the send
  // waited out the stall time-out, the upper one that it did not start the wait again without
  // progress.
  if (c.mode == StandInOptions::Mode::NeverRead) {
    EXPECT_LT(printer.bytesReceived(), job.size());
    EXPECT_GE(out.tookMs, TcpPrinterConnector::kStallTimeoutMs);
    EXPECT_LE(out.tookMs, TcpPrinterConnector::kStallTimeoutMs + 1000) << "failed soon after the last byte taken";
    return;
  }
  // The whole job arrived, the status request after it.
  ASSERT_TRUE(test::pumpUntil(*clock, [&] { return printer.bytesReceived() >= job.size() + 3; }));
  // This holds for the cases that fail on status too: the printer had the whole job, and its
  // answer alone made the result false.
  EXPECT_EQ(printer.connection(0).received, job + QByteArray(TcpPrinterConnector::kStatusRequest));
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(printer.pages().size(), 1u);
}

// A reply of 0x12 counts as no error. With bit 0x20 added it is 0x32, with 0x04 it is 0x16, and
// either makes the send fail, while no reply at all still counts as printed. The last argument
// builds the test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Printers, NetworkPrinterTakes,
    ::testing::Values(TakeCase{"normal", StandInOptions::Mode::Normal, 1024, 0x12, true},
                      TakeCase{"slow_reader", StandInOptions::Mode::SlowReader, 256, 0x12, true},
                      TakeCase{"no_status_answer", StandInOptions::Mode::Normal, 1024, -1, true},
                      TakeCase{"paper_out", StandInOptions::Mode::Normal, 1024, 0x12 | 0x20, false},
                      TakeCase{"cover_open", StandInOptions::Mode::Normal, 1024, 0x12 | 0x04, false},
                      TakeCase{"never_reads", StandInOptions::Mode::NeverRead, 1024, 0x12, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The print deadline runs on monotonic time: setting the wall clock back 30 s mid-job does not stretch it.
TEST_F(PrinterConnection, SettingTheWallClockBackDoesNotStretchTheDeadline) {
  FakeClock fake;
  SettableWallClock clock(fake);
  Clock::install(&clock);
  StandInOptions options;
  // A printer that never reads leaves the time-out as the only way for the send to end.
  options.mode = StandInOptions::Mode::NeverRead;
  PrinterStandIn printer(options);
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.69"))));
  const SendOutcome out = sendOnFakeClock(fake, printer, bigJob(), [&] { clock.offsetMs = -30000; });
  // The installed pointer refers to a local, so it is withdrawn before the assertions below can
  // leave the test.
  Clock::install(nullptr);
  // Proves that the hook ran; without it the time check would pass with the wall clock untouched.
  EXPECT_EQ(clock.offsetMs, -30000) << "the wall clock was set back during the send";
  ASSERT_TRUE(out.printed.has_value());
  EXPECT_FALSE(*out.printed);
  // A deadline kept on the wall clock would come 30,000 ms late and break this bound.
  EXPECT_LE(out.tookMs, TcpPrinterConnector::kStallTimeoutMs + 1000);
}

class FakePlugin : public PrinterPlugin {
 public:
  QStringList calls;
  bool throwOnPrint = false;
  QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override {
    // Recorded as method(name), with empty parentheses when no name was passed, so tests can
    // compare calls and their order as plain strings.
    calls << method + QLatin1Char('(') + arguments.value(QStringLiteral("name")).toString() + QLatin1Char(')');
    // Thrown inside a coroutine, the exception is stored and reaches the connector at its
    // co_await, as a failing device call would.
    if (method == QLatin1String("printBytes") && throwOnPrint) throw std::runtime_error("device gone");
    if (method == QLatin1String("getList")) co_return QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("XP-80")}}};
    // connectPrinter answers 2 so that the connect fails; the other methods answer 1.
    co_return method == QLatin1String("connectPrinter") ? QVariant(2) : QVariant(1);
  }
};

TEST_F(PrinterConnection, UsbSendThatThrowsClosesAndFails) {
  auto plugin = std::make_shared<FakePlugin>();
  plugin->throwOnPrint = true;
  PrinterManager::instance().usb().setPlugin(plugin);
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().send(QByteArray("job"), PrinterType::usb)));
  // The full list is compared, so the close must follow the failed print and nothing else may be
  // called.
  EXPECT_EQ(plugin->calls, (QStringList{QStringLiteral("printBytes()"), QStringLiteral("close()")}));
  UsbPrinterInput input;  // no name: the empty default; an answer other than 1 is a failure
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().connect(input, PrinterType::usb)));
  EXPECT_EQ(plugin->calls.last(), QStringLiteral("connectPrinter()"));
  auto* stream = PrinterManager::instance().discovery(false, PrinterType::usb);
  const auto devices = QCoro::waitFor(stream->collect());
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, QStringLiteral("XP-80"));
  // A second reader of the same finished stream gets the same list.
  EXPECT_EQ(QCoro::waitFor(stream->collect()).size(), 1u);
}

TEST_F(PrinterConnection, LinuxPluginPrintsToItsOwnDevicesOnly) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("lp0"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A regular file with shell characters in its name, which must not show up among the devices.
  QFile other(dir.filePath(QStringLiteral("lp1; rm -rf x")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  auto plugin = std::make_shared<LinuxUsbPrinterPlugin>(dir.path());
  EXPECT_EQ(plugin->deviceNames(), QStringList{QStringLiteral("lp0")});
  PrinterManager::instance().usb().setPlugin(plugin);
  UsbPrinterInput outside;
  // The pipe exists, but this name would leave the folder and come back as a path, so it is
  // refused.
  outside.name = QStringLiteral("../lp0");
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().connect(outside, PrinterType::usb)));
  PrinterStandIn printer;
  // The reader has to be there first: opening a pipe for writing blocks, or fails in non-blocking
  // mode, while no one reads it.
  ASSERT_TRUE(printer.readDevice(fifo));
  UsbPrinterInput input;
  input.name = QStringLiteral("lp0");
  ASSERT_TRUE(QCoro::waitFor(PrinterManager::instance().connect(input, PrinterType::usb)));
  escpos::JobBuilder job;
  QImage raster(384, 30, QImage::Format_Grayscale8);
  raster.fill(0);
  job.appendImage(raster);
  job.setDrawerPulse(true);
  EXPECT_TRUE(QCoro::waitFor(PrinterManager::instance().send(job.withFinalCut(), PrinterType::usb)));
  EXPECT_TRUE(QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::usb)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printer.pages().empty(); }, 5000));
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(printer.drawerPulses(), 1);
  // Only the raster's own area is compared, since the decoded page may be larger than the picture.
  EXPECT_EQ(printer.pages().front().copy(0, 0, 384, 30), raster);
}

class FakeSerial : public SerialPortSink {
 public:
  // The only ports that count as listed; the detailed list stays empty in this file, so the
  // connect below succeeds on these names alone.
  QStringList registry{QStringLiteral("COM3"), QStringLiteral("COM5")};
  std::vector<PortInfo> ports;
  QList<QPair<QString, QByteArray>> written;
  QStringList registryPortNames() override { return registry; }
  std::vector<PortInfo> detailedPorts() override { return ports; }
  // Port and bytes are taken by value, so a coroutine that suspends would still own them.
  QCoro::Task<bool> write(QString port, QByteArray bytes) override {
    written.append({port, bytes});
    co_return true;
  }
};

TEST_F(PrinterConnection, BluetoothConnectsOnlyToListedSerialPorts) {
  auto serial = std::make_shared<FakeSerial>();
  auto& bt = PrinterManager::instance().bluetooth();
  bt.setSink(serial);
  // The connector is shared by the whole process, so the test first brings it to a known state.
  QCoro::waitFor(bt.disconnect());
  EXPECT_FALSE(QCoro::waitFor(bt.connect(BluetoothPrinterInput(QStringLiteral("COM7"), QStringLiteral("P"), false))));
  // COM5 is listed, so it is the last argument, true, that gets this refused; the same call with
  // false succeeds below.
  EXPECT_FALSE(QCoro::waitFor(bt.connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("P"), true))));
  EXPECT_EQ(bt.status(), BTStatus::none);
  EXPECT_TRUE(QCoro::waitFor(bt.connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("P"), false))));
  EXPECT_EQ(PrinterManager::instance().currentStatusBT(), BTStatus::connected);
  EXPECT_TRUE(QCoro::waitFor(bt.send(QByteArray("\x1b\x32", 2))));
  ASSERT_EQ(serial->written.size(), 1);
  EXPECT_EQ(serial->written[0].first, QStringLiteral("COM5"));
  int events = 0;
  // Connected after the connect and send, so events counts only what the disconnect emits.
  QObject::connect(&bt, &BluetoothPrinterConnector::stateChanged, [&] { ++events; });
  // The disconnect returns false and emits no stateChanged, yet the status does go back to none;
  // callers cannot take the result as a sign of failure.
  EXPECT_FALSE(QCoro::waitFor(bt.disconnect()));
  EXPECT_EQ(bt.status(), BTStatus::none);
  EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace vantora
