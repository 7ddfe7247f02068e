// The weighing screen's scale feed over a real serial port: a pty pair written by the scale simulator,
// listed through a fake sysfs tree, on the system clock (bounded waits).
#include "weighing_fixture.h"

#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/shared/utils/scale/scale_fakes.h"
#include "scale_simulator.h"

#include <QElapsedTimer>
#include <QTest>

namespace vantora::test {
namespace {

class ScaleFeedPty : public WeighingFixture {
 protected:
  void SetUp() override {
    WeighingFixture::SetUp();
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
    utils = std::make_unique<DigitalWeightScaleUtils>(*usb, ble);
    auto init = utils->initializeWeightScaleUtilities();
    QTest::qWaitFor([this] { return usb->isSubscribed(); }, 2000);
    savedScales = std::vector<Json>{Json::parse(
        R"({"name":"Counter","connectionType":"Serial","serialNumbers":"usb-S1-if0","productName":"Scale",
            "baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF"})")};
    clock.start();
  }
  void TearDown() override {
    close();
    controller.reset();
    auto closing = utils->closeWeightScaleUtilities();
    testing::pumpEvents(10);
    utils.reset();
    usb.reset();
    SerialPorts::setBackend(nullptr);
    WeighingFixture::TearDown();
  }
  WeighingController& openOnPort() {
    WeighingControllerServices s = services();
    s.scale = utils.get();
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    return *controller;
  }

  testing::FakeSysfs sys;
  testing::FakeBluetoothBackend ble;
  std::unique_ptr<Usb> usb = std::make_unique<Usb>();  // this fake computer's registry
  std::unique_ptr<DigitalWeightScaleUtils> utils;
  QElapsedTimer clock;
};

TEST_F(ScaleFeedPty, AReadingWithinASecondThenUnpluggedFailedAndBackWithinTheLoop) {
  tools::ScaleSimulator::Options options;
  options.intervalMs = 100;
  tools::ScaleSimulator sim(options);
  ASSERT_TRUE(sim.open());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  QTest::qWait(SerialPorts::pollInterval + 200);
  WeighingController& w = openOnPort();
  qint64 firstLineAt = -1;
  qint64 weightAt = -1;
  QObject::connect(&sim, &tools::ScaleSimulator::lineWritten, [&] {
    if (firstLineAt < 0 && w.scaleFeed()->weightScaleConnectionState() == DigitalWeightScaleConnectionState::waitingUntilWeightValueAvailable)
      firstLineAt = clock.elapsed();
  });
  QObject::connect(&w, &WeighingController::weightScaleValueChanged, [&] {
    if (weightAt < 0) weightAt = clock.elapsed();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.scaleFeed()->weightScaleValue() == 1.25; }, 6000)) << w.scaleFeed()->displayConnectionState().toStdString();
  ASSERT_GE(firstLineAt, 0);
  EXPECT_LT(weightAt - firstLineAt, 1000);
  EXPECT_TRUE(w.isWeightScaleConnected());

  // Unplugged, then plugged in again silent: the loop's next attempt opens the port, hears nothing within
  // the connection time-out and says so.
  sim.disconnectScale();
  sys.remove("ttyUSB5");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isWeightScaleConnected(); }, 4000));
  sim.pause(true);
  ASSERT_TRUE(sim.reconnect());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.scaleFeed()->displayConnectionState() == QStringLiteral("เชื่อมต่อไม่สำเร็จ"); },
                              DigitalWeightScaleUtils::connectionTimeoutMs + 8000))
      << w.scaleFeed()->displayConnectionState().toStdString();

  // The scale talks again: the next turn of the 3 s loop connects it.
  sim.setWeight(2.5);
  sim.pause(false);
  const qint64 failedAt = clock.elapsed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.scaleFeed()->weightScaleValue() == 2.5; }, 8000)) << w.scaleFeed()->displayConnectionState().toStdString();
  EXPECT_LT(clock.elapsed() - failedAt, vantora::ScaleFeed::kScaleRetryMs + 2000);
  EXPECT_FALSE(w.scaleFeed()->isWeightScaleConnectionFailed());

  // After the close a reading changes nothing (the connection itself stays with the scale service).
  close();
  QSignalSpy weights(&w, &WeighingController::weightScaleValueChanged);
  sim.setWeight(4.0);
  QTest::qWait(500);
  EXPECT_EQ(weights.count(), 0);
  EXPECT_EQ(w.scaleFeed()->weightScaleValue(), 2.5);
}

}  // namespace
}  // namespace vantora::test
