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

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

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

  // Unplugged: the port is gone from the listing at the next tick.
  sim.disconnectScale();
  sys.remove("ttyUSB5");
  ASSERT_TRUE(QTest::qWaitFor([&] { return states.back() == State::usbDetached; }, 4000));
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
