// The scale service over real serial ports: pty pairs written by the scale simulator, listed through a
// fake sysfs tree, on the system clock (bounded waits).
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/usb.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/weight_scale_connection_loop.h"
#include "scale_fakes.h"
#include "scale_simulator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>

namespace vantora {
namespace {

using State = DigitalWeightScaleConnectionState;

qint64 processCpuMs() {
  timespec ts {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class ScalePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
    utils = std::make_unique<DigitalWeightScaleUtils>(*usb, ble);
    stateSub = utils->listenConnectionStateStream([this](State s) { states.push_back(s); });
    weightSub = utils->listenNotifyingValueStream([this](double w) {
      weights.push_back(w);
      weightTimes.push_back(clock.elapsed());
    });
    auto init = utils->initializeWeightScaleUtilities();
    QTest::qWaitFor([this] { return usb->isSubscribed(); }, 2000);
    clock.start();
  }
  void TearDown() override {
    loop.reset();
    auto closing = utils->closeWeightScaleUtilities();
    testing::pumpEvents(10);
    stateSub.cancel();
    weightSub.cancel();
    utils.reset();
    usb.reset();
    SerialPorts::setBackend(nullptr);
  }
  std::unique_ptr<WeightScale> savedScale() {
    auto map = std::make_shared<const Json>(Json::parse(
        R"({"name":"Counter","connectionType":"Serial","serialNumbers":"usb-S1-if0","productName":"Scale",
            "baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF"})"));
    return WeightScale::view(map);
  }

  testing::FakeSysfs sys;
  testing::FakeBluetoothBackend ble;
  std::unique_ptr<Usb> usb = std::make_unique<Usb>();  // this fake computer's registry
  std::unique_ptr<DigitalWeightScaleUtils> utils;
  std::unique_ptr<WeightScaleConnectionLoop> loop;
  StreamSubscription stateSub;
  StreamSubscription weightSub;
  std::vector<State> states;
  std::vector<double> weights;
  std::vector<qint64> weightTimes;
  QElapsedTimer clock;
};

TEST_F(ScalePtyTest, SavedScaleConnectsPublishesAndReconnectsAfterAReplug) {
  tools::ScaleSimulator::Options options;
  options.intervalMs = 100;
  tools::ScaleSimulator sim(options);
  ASSERT_TRUE(sim.open());
  qint64 firstLineAt = -1;
  QObject::connect(&sim, &tools::ScaleSimulator::lineWritten, [&] {
    if (firstLineAt < 0 && !states.empty() && states.back() == State::waitingUntilWeightValueAvailable) {
      firstLineAt = clock.elapsed();
    }
  });
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  QTest::qWait(SerialPorts::pollInterval + 200);  // the hot-plug tick lists it
  loop = std::make_unique<WeightScaleConnectionLoop>(*utils);
  loop->start(*savedScale());
  // The service settles on the first complete line; the weight follows within a second of it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !weights.empty(); }, 5000)) << states.size();
  ASSERT_GE(firstLineAt, 0);
  EXPECT_LT(weightTimes.front() - firstLineAt, 1000);
  EXPECT_DOUBLE_EQ(weights.front(), 1.25);
  EXPECT_EQ(states.back(), State::connectedWithUsb);
  EXPECT_EQ(utils->rawWeight(), "1.250");

  // Unplugged: the read fails at once (a hang-up), and the port is gone from the listing at the next tick.
  sim.disconnectScale();
  sys.remove("ttyUSB5");
  ASSERT_TRUE(QTest::qWaitFor([&] { return states.back() == State::usbDisconnected; }, 4000));
  const std::size_t before = weights.size();
  // Plugged in again (a new pty behind the same socket and serial): the 3 s loop connects it again.
  ASSERT_TRUE(sim.reconnect());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  const qint64 replugAt = clock.elapsed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return weights.size() > before; }, 8000));
  EXPECT_LT(weightTimes[before] - replugAt,
            WeightScaleConnectionLoop::retryDelayMs + SerialPorts::pollInterval + 1000);
  EXPECT_EQ(loop->connectCalls(), 2);
  EXPECT_DOUBLE_EQ(weights.back(), 1.25);
}

// Signed out (the service closed), the scale's port is let go; plugged into another socket meanwhile, it
// connects at its new port at the next sign-in.
TEST_F(ScalePtyTest, ACloseLetsThePortGoAndTheNextStartFindsTheScaleMoved) {
  tools::ScaleSimulator first({});
  tools::ScaleSimulator moved({});
  ASSERT_TRUE(first.open());
  ASSERT_TRUE(moved.open());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", first.slavePath());
  QTest::qWait(SerialPorts::pollInterval + 200);
  loop = std::make_unique<WeightScaleConnectionLoop>(*utils);
  loop->start(*savedScale());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !weights.empty(); }, 5000)) << states.size();

  loop.reset();
  auto closing = utils->closeWeightScaleUtilities();
  bool released = false;
  QTest::qWaitFor([&] {
    try {
      SerialPorts::backend().open(sys.devPath(QStringLiteral("ttyUSB5")).toStdString())->close();
      released = true;
    } catch (const std::exception&) {
    }
    return released;
  }, 2000);
  EXPECT_TRUE(released) << "the closed service still holds the scale's port";

  sys.remove("ttyUSB5");
  sys.addUsbPort("ttyUSB6", "0403", "6001", "Scale", "", "S1", "1-1.6", moved.slavePath());
  weights.clear();
  auto again = utils->initializeWeightScaleUtilities();
  ASSERT_TRUE(QTest::qWaitFor([&] { return usb->isSubscribed(); }, 2000));
  stateSub = utils->listenConnectionStateStream([this](State s) { states.push_back(s); });
  weightSub = utils->listenNotifyingValueStream([this](double w) { weights.push_back(w); });
  loop = std::make_unique<WeightScaleConnectionLoop>(*utils);
  loop->start(*savedScale());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !weights.empty(); }, 5000)) << "the moved scale gave no weight";
  EXPECT_DOUBLE_EQ(weights.front(), 1.25);
}

// A scale that hangs up (its end of the line closed) is lost at once: no 3 s of its last weight shown as
// connected, no "stream unavailable" first as a silence would give.
QStringList& printed() {
  static QStringList lines;
  return lines;
}

TEST_F(ScalePtyTest, AHangUpIsReportedAsDisconnectedAtOnce) {
  printed().clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { printed() << text; });
  tools::ScaleSimulator sim({});
  ASSERT_TRUE(sim.open());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  QTest::qWait(SerialPorts::pollInterval + 200);
  loop = std::make_unique<WeightScaleConnectionLoop>(*utils);
  loop->start(*savedScale());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !weights.empty(); }, 5000)) << states.size();
  ASSERT_EQ(states.back(), State::connectedWithUsb);
  const std::size_t cut = states.size();
  const qint64 cutAt = clock.elapsed();
  sim.disconnectScale();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return std::find(states.begin() + cut, states.end(), State::usbDisconnected) != states.end();
  }, 5000));
  std::vector<State> after(states.begin() + cut, states.end());
  std::erase(after, State::connectedWithUsb);  // a last weight read before the hang-up
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), State::usbDisconnected) << "something came between the hang-up and its report";
  EXPECT_EQ(std::count(after.begin(), after.end(), State::usbStreamUnavailable), 0);
  EXPECT_LT(clock.elapsed() - cutAt, DigitalWeightScaleUtils::usbNoDataMs) << "the watchdog found it, not the hang-up";
  UsbXDevice* device = usb->detectedDevices().value(0);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->isConnected());
  EXPECT_TRUE(device->isAttached());
  qInstallMessageHandler(previous);
#ifdef NDEBUG
  // A release build prints no scale lines (the hang-up itself is printed: it is a failure).
  for (const QString& line : printed()) {
    EXPECT_FALSE(line.contains(QStringLiteral("Received")) || line.contains(QStringLiteral("1.250kg"))) << line.toStdString();
  }
#endif
}

// Ten megabytes of noise with whole frames, cut frames, overlong lines and NUL bytes in it: every weight
// the service publishes is one that a whole frame carried.
TEST_F(ScalePtyTest, NoiseCutFramesOverlongLinesAndNulBytesNeverShowAWeight) {
  tools::ScaleSimulator::Options options;
  options.intervalMs = 100;
  tools::ScaleSimulator sim(options);
  ASSERT_TRUE(sim.open());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  QTest::qWait(SerialPorts::pollInterval + 200);
  loop = std::make_unique<WeightScaleConnectionLoop>(*utils);
  loop->start(*savedScale());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !weights.empty(); }, 5000)) << states.size();
  // The simulator's own lines stop; what follows is written here, byte for byte.
  sim.pause(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim.pendingBytes() == 0; }, 2000));

  std::set<double> sent{1.25};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  QByteArray stream;
  stream.reserve(11 * 1024 * 1024);
  int frames = 0;
  for (int block = 0; stream.size() < 10 * 1024 * 1024; ++block) {
    for (int i = 0; i < 64 * 1024; ++i) stream.append(static_cast<char>(byte(random)));
    const double weight = 1.0 + (block % 40) * 0.125;
    const QByteArray frame = sim.lineFor(weight);
    stream += "\r\n" + frame;
    sent.insert(weight);
    ++frames;
    // Cut where it falls: a scale's damage does not come in one shape over and over.
    const int at = 1 + (block / 4) % 9;
    switch (block % 4) {
      case 0: stream += frame.left(frame.size() - 2 - at) + "\r\n"; break;  // cut before its end
      case 1: stream += QByteArray(1500, '9') + "\r\n"; break;               // overlong
      case 2: stream += QByteArray("ST,GS,+  4\0" "2.000kg\r\n", 20); break;   // a NUL inside
      default: stream += frame.mid(at); break;                              // cut at its start
    }
  }
  const QByteArray last = sim.lineFor(7.75);
  sent.insert(7.75);
  stream += "\r\n" + last;

  qint64 written = 0;
  QDeadlineTimer deadline(120000);
  while (written < stream.size() && !deadline.hasExpired()) {
    written += sim.writeRaw(stream.constData() + written, std::min<qint64>(stream.size() - written, 64 * 1024));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_EQ(written, stream.size());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !weights.empty() && weights.back() == 7.75; }, 20000))
      << weights.size() << " weights, the last " << (weights.empty() ? 0.0 : weights.back());

  for (const double w : weights) EXPECT_TRUE(sent.count(w)) << "a weight nobody sent whole: " << w;
  EXPECT_GE(weights.size(), static_cast<std::size_t>(frames) / 2) << "the whole frames did not come through";
  auto* device = static_cast<SerialXDevice*>(usb->detectedDevices().value(0));
  ASSERT_NE(device, nullptr);
  const SerialFrameCounts counts = device->frameCounts();
  EXPECT_GE(counts.badBytes, static_cast<std::uint64_t>(frames) / 4);
  EXPECT_GE(counts.tooLong, static_cast<std::uint64_t>(frames) / 4);
  EXPECT_GE(counts.unconfirmed, static_cast<std::uint64_t>(frames) / 4);
  EXPECT_EQ(std::count(states.begin(), states.end(), State::usbDisconnected), 0) << "the noise ended the connection";
}

TEST_F(ScalePtyTest, SearchingForAnAbsentScaleLeavesTheProcessIdle) {
  loop = std::make_unique<WeightScaleConnectionLoop>(*utils);
  loop->start(*savedScale());
  QTest::qWait(200);
  const qint64 cpuBefore = processCpuMs();
  QTest::qWait(1500);
  const qint64 cpuUsed = processCpuMs() - cpuBefore;
  EXPECT_EQ(states.back(), State::checkingOnUsb);
  EXPECT_LT(cpuUsed, 300) << "searching used " << cpuUsed << " ms of CPU in 1.5 s";
}

}  // namespace
}  // namespace vantora
