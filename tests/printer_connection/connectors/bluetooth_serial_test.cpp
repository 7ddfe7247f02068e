#include "printer_connection/connectors/bluetooth_serial.h"

#include "app/core/clock.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/shared/utils/esc_pos_job.h"
#include "printer_connection/printer_manager.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSocketNotifier>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace vantora {
namespace {

// A pty pair: the printer reads the master, the app opens the slave by its listed name. The test holds
// the slave open too, so the pair survives the app's close and its line settings can be read afterwards.
struct BtPtyPair {
  int master = -1;
  int slave = -1;
  std::string slavePath;

  BtPtyPair() {
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    slavePath = name;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Start from other settings, so that 115200 8N1 afterwards is the app's doing.
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
    tcsetattr(slave, TCSANOW, &tio);
  }
  ~BtPtyPair() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  termios slaveSettings() const {
    termios tio{};
    tcgetattr(slave, &tio);
    return tio;
  }
};

// What the worker did with the port; written on the worker, read by the test.
struct BtPortTrace {
  std::atomic<bool> writeReturned{false};
  std::atomic<bool> closed{false};
  std::mutex mutex;
  std::vector<std::string> opened;
};

class TracedConnection final : public SerialConnection {
 public:
  TracedConnection(std::unique_ptr<SerialConnection> inner, std::shared_ptr<BtPortTrace> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {}
  void configure(int baud, int dataBits, int parity, int stopBits) override {
    inner_->configure(baud, dataBits, parity, stopBits);
  }
  void setDtr(bool on) override { inner_->setDtr(on); }
  void setRts(bool on) override { inner_->setRts(on); }
  void close() override {
    inner_->close();
    trace_->closed = true;
  }
  std::size_t read(std::uint8_t* into, std::size_t max) override { return inner_->read(into, max); }
  bool write(const std::uint8_t* data, std::size_t size, const std::function<bool()>& expired) override {
    const bool done = inner_->write(data, size, expired);
    trace_->writeReturned = true;
    return done;
  }

 private:
  std::unique_ptr<SerialConnection> inner_;
  std::shared_ptr<BtPortTrace> trace_;
};

// The serial layer's listing names the pty "COM5"; opening goes through the Linux backend's termios code.
class Com5PtyBackend final : public SerialBackend {
 public:
  Com5PtyBackend(std::string slavePath, std::shared_ptr<BtPortTrace> trace) : trace_(std::move(trace)) {
    linux_.setOpenFunction([slavePath](const std::string& name) {
      if (name != "COM5") return -ENOENT;
      const int fd = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      return fd >= 0 ? fd : -errno;
    });
  }
  std::vector<SerialPortRow> listPorts() override {
    SerialPortRow row;
    row.portName = "COM5";
    row.productName = "Standard Serial over Bluetooth link";
    return {row};
  }
  std::unique_ptr<SerialConnection> open(const std::string& portName) override {
    {
      std::lock_guard lock(trace_->mutex);
      trace_->opened.push_back(portName);
    }
    return std::make_unique<TracedConnection>(linux_.open(portName), trace_);
  }

 private:
  LinuxSerialBackend linux_;
  std::shared_ptr<BtPortTrace> trace_;
};

// A receipt-sized raster job: large enough that the pty's buffer fills while it is written.
QByteArray receiptJob() {
  QImage raster(576, 1200, QImage::Format_Grayscale8);
  for (int y = 0; y < raster.height(); ++y) {
    for (int x = 0; x < raster.width(); ++x) raster.setPixel(x, y, ((x * 7 + y * 13) % 5 == 0) ? 0xff000000 : 0xffffffff);
  }
  return escpos::composeJob({raster, raster}, {}, false, true);
}

class BluetoothSerialPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty_.master, 0);
    SerialPorts::setBackend(std::make_unique<Com5PtyBackend>(pty_.slavePath, trace_));
    sink_ = std::make_shared<BluetoothSerial>();
    manager().bluetooth().setSink(sink_);
    QCoro::waitFor(manager().bluetooth().disconnect());
  }
  void TearDown() override {
    QCoro::waitFor(manager().bluetooth().disconnect());
    manager().bluetooth().setSink(std::make_shared<BluetoothSerial>());
    SerialPorts::setBackend(nullptr);
  }
  static PrinterManager& manager() { return PrinterManager::instance(); }

  // Starts the send and drives the fake clock: the 500 ms before the close once the write is back.
  std::optional<bool> sendAndSettle(const QByteArray& job, const std::function<bool()>& ready) {
    std::optional<bool> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await manager().send(job, PrinterType::bluetooth); };
    auto task = run();
    EXPECT_TRUE(QTest::qWaitFor(ready, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return trace_->writeReturned.load(); }, 20000));
    // Once the write is back the deadline no longer matters, so stepping past the settle wait is safe.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          if (!result) clock_->advance(BluetoothSerial::settleMs);
          return result.has_value();
        },
        20000));
    return result;
  }

  ScopedFakeClock clock_;
  BtPtyPair pty_;
  std::shared_ptr<BtPortTrace> trace_ = std::make_shared<BtPortTrace>();
  std::shared_ptr<BluetoothSerial> sink_;
};

TEST_F(BluetoothSerialPrinting, AJobOnCom5ArrivesByteForByteAt115200_8N1) {
  QByteArray received;
  QSocketNotifier reader(pty_.master, QSocketNotifier::Read);
  QObject::connect(&reader, &QSocketNotifier::activated, [&] {
    char buffer[8192];
    for (ssize_t n; (n = ::read(pty_.master, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  });
  EXPECT_EQ(sink_->registryPortNames(), QStringList{QStringLiteral("COM5")});
  ASSERT_TRUE(QCoro::waitFor(
      manager().connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("BT-58"), false), PrinterType::bluetooth)));

  const QByteArray job = receiptJob();
  ASSERT_GT(job.size(), 100000);
  const auto result = sendAndSettle(job, [&] { return received.size() >= job.size(); });
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_EQ(received.size(), job.size());
  EXPECT_TRUE(received == job) << "the bytes differ from the job";
  EXPECT_TRUE(trace_->closed.load());
  EXPECT_EQ(trace_->opened, std::vector<std::string>{"COM5"});

  const termios tio = pty_.slaveSettings();
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B115200));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & PARENB, 0u);
  EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
}

TEST_F(BluetoothSerialPrinting, AnUnlistedPortAndBleAreRefusedWithoutOpeningAnything) {
  auto& bt = manager().bluetooth();
  EXPECT_FALSE(QCoro::waitFor(
      manager().connect(BluetoothPrinterInput(QStringLiteral("COM7"), QStringLiteral("BT-58"), false), PrinterType::bluetooth)));
  EXPECT_FALSE(QCoro::waitFor(
      manager().connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("BT-58"), true), PrinterType::bluetooth)));
  EXPECT_EQ(bt.status(), BTStatus::none);

  // Straight to the sink: only a listed name is opened, never a device path or an empty name.
  for (const QString& name : {QStringLiteral("COM7"), QString::fromStdString(pty_.slavePath), QString()}) {
    std::optional<std::string> refusal;
    auto attempt = [&]() -> QCoro::Task<> {
      try {
        co_await sink_->write(name, QByteArray("\x1b\x40", 2));
      } catch (const SerialPortError& e) {
        refusal = e.what();
      }
    };
    auto task = attempt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refusal.has_value(); }, 5000)) << name.toStdString() << " was written";
    EXPECT_EQ(*refusal, name.toStdString() + " is not available");
  }
  std::lock_guard lock(trace_->mutex);
  EXPECT_TRUE(trace_->opened.empty());
}

TEST_F(BluetoothSerialPrinting, AWriteNobodyReadsGivesUpAtItsTimeOutOnTheClock) {
  ASSERT_TRUE(QCoro::waitFor(
      manager().connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("BT-58"), false), PrinterType::bluetooth)));
  const QByteArray job = receiptJob();
  const qint64 timeout = BluetoothSerial::writeTimeoutMs(job.size());
  EXPECT_EQ(timeout, job.size() / 10 + 10000);
  bool steppedToTheEdge = false;
  const auto result = sendAndSettle(job, [&] {
    // The pty's buffer is full long before the job's end; just short of the time-out the write still waits.
    if (!steppedToTheEdge) {
      clock_->advance(timeout - 1);
      QTest::qWait(50);
      EXPECT_FALSE(trace_->writeReturned.load());
      steppedToTheEdge = true;
    }
    clock_->advance(1);
    return true;
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_TRUE(trace_->closed.load());
}

}  // namespace
}  // namespace vantora
