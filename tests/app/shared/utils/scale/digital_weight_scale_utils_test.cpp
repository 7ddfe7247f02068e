#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/weight_scale_connection_loop.h"
#include "scale_fakes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

using State = DigitalWeightScaleConnectionState;
using testing::FakeBleDevice;
using testing::FakeBluetoothBackend;
using testing::FakeUsbDevice;
using testing::FakeUsbRegistry;
using testing::pumpEvents;

// The service on fake backends and the fake clock, with its state and weight streams recorded.
class ScaleServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    utils = std::make_unique<DigitalWeightScaleUtils>(usb, ble);
    states = utils->listenConnectionStateStream([this](State s) { stateLog.push_back(s); });
    weights = utils->listenNotifyingValueStream([this](double w) { weightLog.push_back(w); });
    runSync(utils->initializeWeightScaleUtilities());
  }
  void TearDown() override {
    states.cancel();
    weights.cancel();
    utils.reset();
    pumpEvents();
  }
  template <typename T>
  static void runSync(QCoro::Task<T> task) {
    auto t = std::move(task);
    pumpEvents();
  }
  // Starts a serial attempt for the saved serial number; the result lands in `serialResult`.
  void startSerial(const QString& serial, const QString& product = {}) {
    UsbSerialConnectRequest r;
    r.serialNumbers = serial;
    r.productName = product;
    r.onDisconnected = [this] { ++disconnectedCalls; };
    r.terminateReasonCallback = [this](bool t) { terminated = terminated || t; };
    serialDone = false;
    auto runner = [](DigitalWeightScaleUtils* u, const UsbSerialConnectRequest& req, UsbXDevice** out,
                     bool* done) -> QCoro::Task<> {
      *out = co_await u->connectWithUsbSerialIdentifier(req);
      *done = true;
    };
    auto t = runner(utils.get(), r, &serialResult, &serialDone);
    pumpEvents();
  }
  void startBle(BluetoothConnectRequest r) {
    r.onDisconnected = [this] { ++disconnectedCalls; };
    r.onUuidsObtained = [this](const QString& s, const QString& c) { settled = s + "/" + c; };
    r.terminateReasonCallback = [this](bool t) { terminated = terminated || t; };
    bleDone = false;
    auto runner = [](DigitalWeightScaleUtils* u, const BluetoothConnectRequest& req, BluetoothXDevice** out,
                     bool* done) -> QCoro::Task<> {
      *out = co_await u->connectWithBluetoothIdentifier(req);
      *done = true;
    };
    auto t = runner(utils.get(), r, &bleResult, &bleDone);
    pumpEvents();
  }
  void advance(qint64 ms) {
    clock->advance(ms);
    pumpEvents();
  }

  FakeUsbDevice& makeUsb(const QString& serial, const QString& product) {
    ownedUsb.push_back(std::make_unique<FakeUsbDevice>(serial, product));
    return *ownedUsb.back();
  }
  FakeBleDevice& makeBle(const QString& id, const QString& name) {
    ownedBle.push_back(std::make_unique<FakeBleDevice>(id, name));
    return *ownedBle.back();
  }

  // Device handles outlive the service, as the real ones do.
  std::vector<std::unique_ptr<FakeUsbDevice>> ownedUsb;
  std::vector<std::unique_ptr<FakeBleDevice>> ownedBle;
  ScopedFakeClock clock;
  FakeUsbRegistry usb;
  FakeBluetoothBackend ble;
  std::unique_ptr<DigitalWeightScaleUtils> utils;
  StreamSubscription states;
  StreamSubscription weights;
  std::vector<State> stateLog;
  std::vector<double> weightLog;
  UsbXDevice* serialResult = nullptr;
  bool serialDone = false;
  BluetoothXDevice* bleResult = nullptr;
  bool bleDone = false;
  bool terminated = false;
  int disconnectedCalls = 0;
  QString settled;
};

// --- pure helpers ------------------------------------------------------------------------------------------

TEST(ScaleSettings, ParityAndStopBitCodes) {
  const std::vector<std::pair<std::optional<QString>, int>> parity = {
      {QStringLiteral("None"), 0}, {QStringLiteral("Odd"), 1}, {QStringLiteral("Even"), 2},
      {QStringLiteral("Mark"), 3}, {QStringLiteral("Space"), 4}, {QStringLiteral("mark"), 0}, {std::nullopt, 0}};
  for (const auto& [name, code] : parity) EXPECT_EQ(DigitalWeightScaleUtils::getParity(name), code) << name.value_or("null").toStdString();
  EXPECT_EQ(DigitalWeightScaleUtils::getStopBits(1.0), 1);
  EXPECT_EQ(DigitalWeightScaleUtils::getStopBits(1.5), 3);
  EXPECT_EQ(DigitalWeightScaleUtils::getStopBits(2.0), 2);
  EXPECT_EQ(DigitalWeightScaleUtils::getStopBits(0.0), 2);
}

TEST(ScaleValues, BluetoothDecodingTable) {
  struct Case {
    QByteArray bytes;
    bool indicated;
    QString text;
  };
  const std::vector<Case> cases = {
      {QByteArray("\x00\x90\x01", 3), true, "2.0"},        // 400 x 0.005 kg
      {QByteArray("\x01\x90\x01", 3), true, "1.814"},      // pounds flag: 4.00 lb
      {QByteArray("\x90\x01", 2), true, "2.0"},
      {QByteArray("\x02", 1), true, "2.57"},               // one byte used twice: 514 / 200
      {QByteArray("12\x08" "3.5"), false, "12.5"},         // the backspace removes the 3
      {QByteArray("1\x7f\x7f" "23"), false, "1"},          // two deletes remove two bytes
      {QByteArray("wx0005.0kg"), false, "wx0005.0kg"},
      {QByteArray("\xb1", 1), false, QString(QChar(0xb1))},  // one character per byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitalWeightScaleUtils::decodeBluetoothCharacteristicValue(c.bytes, c.indicated), c.text)
        << c.bytes.toHex().toStdString();
  }
}

TEST(ScaleValues, DoubleTextAndPreferredPorts) {
  EXPECT_EQ(DigitalWeightScaleUtils::doubleText(0), "0.0");
  EXPECT_EQ(DigitalWeightScaleUtils::doubleText(1.25), "1.25");
  EXPECT_EQ(DigitalWeightScaleUtils::doubleText(-12), "-12.0");
  FakeUsbDevice a("S1", "Scale"), b("S2", "Scale");
  const QList<UsbXDevice*> both = {&a, &b};
  EXPECT_EQ(DigitalWeightScaleUtils::preferSavedWindowsPort(both, "S2"), QList<UsbXDevice*>{&b});
  EXPECT_EQ(DigitalWeightScaleUtils::preferSavedWindowsPort(both, "S9"), both);
  EXPECT_EQ(DigitalWeightScaleUtils::preferSavedWindowsPort(both, ""), both);
}

TEST(ScaleService, RegistersBehindItsInterface) {
  FakeUsbRegistry usb;
  FakeBluetoothBackend ble;
  Dependencies deps;
  deps.lazyPut<IDigitalWeightScaleUtils>([&] { return new DigitalWeightScaleUtils(usb, ble); }, Registration{true, false});
  auto* found = deps.find<IDigitalWeightScaleUtils>();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->weight(), 0);
  EXPECT_EQ(found->rawWeight(), "0.0");
}

// --- lifecycle and streams ------------------------------------------------------------------------------------

TEST_F(ScaleServiceTest, InitialisingTwiceSubscribesOnceAndCloseDropsOnlyItsStreams) {
  runSync(utils->initializeWeightScaleUtilities());
  EXPECT_EQ(usb.subscribeCalls, 1);
  EXPECT_EQ(ble.subscribeCalls, 1);
  std::vector<bool> status;
  auto statusSub = utils->listenBluetoothStatusStream([&](bool on) { status.push_back(on); });
  ble.setEnabled(false);
  runSync(utils->closeWeightScaleUtilities());
  EXPECT_FALSE(utils->isActive());
  EXPECT_FALSE(utils->currentConnectionState().has_value());
  runSync(utils->initializeWeightScaleUtilities());
  ble.setEnabled(true);
  EXPECT_EQ(status, (std::vector<bool>{false, true}));  // survived the close
  // The state stream was closed: the old subscription hears nothing, a new one does.
  const auto before = stateLog.size();
  std::vector<State> fresh;
  auto again = utils->listenConnectionStateStream([&](State s) { fresh.push_back(s); });
  startSerial("S1");
  EXPECT_EQ(stateLog.size(), before);
  EXPECT_EQ(fresh, std::vector<State>{State::checkingOnUsb});
}

TEST_F(ScaleServiceTest, NoStateIsKeptBeforeAnyoneListens) {
  FakeUsbRegistry otherUsb;
  FakeBluetoothBackend otherBle;
  DigitalWeightScaleUtils quiet(otherUsb, otherBle);
  auto t = quiet.connectWithUsbSerialIdentifier({});
  pumpEvents();
  EXPECT_FALSE(quiet.currentConnectionState().has_value());
  EXPECT_EQ(quiet.weight(), 0);
  EXPECT_EQ(quiet.rawWeight(), "0.0");
}

TEST_F(ScaleServiceTest, OverlappingDisconnectAllCallsRunFirstAndLastOnly) {
  auto& scale = makeUsb("S1", "Scale");
  scale.connected = true;
  scale.holdDisconnect = Completion::create();
  usb.setDevices({&scale});
  auto first = utils->disconnectAll();
  auto second = utils->disconnectAll();
  auto third = utils->disconnectAll();
  pumpEvents();
  EXPECT_EQ(scale.disconnectCalls, 1);  // the others wait for the first
  EXPECT_FALSE(second.isReady());
  scale.holdDisconnect->complete();
  pumpEvents(20);
  EXPECT_TRUE(first.isReady());
  EXPECT_TRUE(second.isReady());
  EXPECT_TRUE(third.isReady());
  EXPECT_EQ(scale.disconnectCalls, 2);  // the first and the third
}

TEST_F(ScaleServiceTest, SearchTickerSleepsOnTheClockAndPublishesOncePerSecond) {
  std::vector<qint64> elapsed;
  auto sub = utils->listenFindingDeviceElapsedTimeStream([&](std::optional<IDigitalWeightScaleUtils::Duration> d) {
    elapsed.push_back(d->count());
  });
  startSerial("S1");  // nothing detected: the attempt searches without end
  EXPECT_LE(clock->pendingTimers(), 2);
  for (int i = 0; i < 50; ++i) advance(100);
  // A spinning ticker would never return to the test; a sleeping one keeps one timer.
  EXPECT_LE(clock->pendingTimers(), 2);
  ASSERT_EQ(elapsed.size(), 6u);  // seconds 0 to 5
  for (std::size_t i = 0; i < elapsed.size(); ++i) EXPECT_EQ(elapsed[i] / 1000, static_cast<qint64>(i));
  const QString dots = utils->getDisplayConnectionState(State::checkingOnUsb);
  EXPECT_EQ(dots, QStringLiteral("ตรวจสอบ USB.") + QString(2, QChar(0x2009)));  // 5 s: 5 mod 4 = 1 dot
  EXPECT_FALSE(serialDone);
}

// --- serial attempts ----------------------------------------------------------------------------------------

TEST_F(ScaleServiceTest, FirstLineReturnsTheDeviceAndTheSecondPublishesTheWeight) {
  auto& scale = makeUsb("S1", "Scale");
  usb.setDevices({&scale});
  startSerial("S1");
  EXPECT_EQ(stateLog, (std::vector<State>{State::checkingOnUsb, State::connectingWithUsb, State::connectingWithUsb}));
  EXPECT_EQ(utils->getDisplayConnectionState(State::connectingWithUsb), QStringLiteral("กำลังเชื่อมต่อ (10)"));
  advance(2500);
  EXPECT_EQ(utils->getDisplayConnectionState(State::connectingWithUsb), QStringLiteral("กำลังเชื่อมต่อ (8)"));
  scale.sendLine("+  0.000 kg");
  pumpEvents();
  ASSERT_TRUE(serialDone);
  EXPECT_EQ(serialResult, &scale);
  EXPECT_EQ(stateLog.back(), State::waitingUntilWeightValueAvailable);
  EXPECT_TRUE(weightLog.empty());  // not current before the call returned
  EXPECT_EQ(utils->rawWeight(), "0.000");
  scale.sendLine("+  1.250 kg");
  EXPECT_EQ(stateLog.back(), State::connectedWithUsb);
  EXPECT_EQ(weightLog, std::vector<double>{1.25});
  EXPECT_EQ(utils->rawWeight(), "1.250");
  scale.sendLine("OL");
  EXPECT_EQ(stateLog.back(), State::weightValueUnavailable);
  EXPECT_EQ(utils->weight(), 0.0);
  EXPECT_EQ(utils->rawWeight(), "0");
}

TEST_F(ScaleServiceTest, WatchdogsReportUnavailableAfterThreeSecondsAndLostAfterSix) {
  auto& scale = makeUsb("S1", "Scale");
  usb.setDevices({&scale});
  startSerial("S1");
  scale.sendLine("1.0");
  pumpEvents();
  ASSERT_EQ(serialResult, &scale);
  scale.sendLine("1.5");
  EXPECT_EQ(stateLog.back(), State::connectedWithUsb);
  advance(2999);
  EXPECT_EQ(stateLog.back(), State::connectedWithUsb);
  scale.sendLine("1.6");  // a line resets both watchdogs
  advance(2999);
  EXPECT_EQ(stateLog.back(), State::connectedWithUsb);
  advance(1);
  EXPECT_EQ(stateLog.back(), State::usbStreamUnavailable);
  EXPECT_EQ(disconnectedCalls, 0);
  advance(2999);
  EXPECT_EQ(disconnectedCalls, 0);
  advance(1);
  EXPECT_EQ(stateLog.back(), State::usbDisconnected);
  EXPECT_EQ(disconnectedCalls, 1);
  scale.sendLine("2.0");  // the reading was stopped
  EXPECT_EQ(disconnectedCalls, 1);
  EXPECT_EQ(stateLog.back(), State::usbDisconnected);
}

TEST_F(ScaleServiceTest, UnplugReportsDetachedAndCallsOnDisconnected) {
  auto& scale = makeUsb("S1", "Scale");
  usb.setDevices({&scale});
  startSerial("S1");
  scale.sendLine("1.0");
  pumpEvents();
  scale.unplug();
  EXPECT_EQ(stateLog.back(), State::usbDetached);
  EXPECT_EQ(disconnectedCalls, 1);
}

TEST_F(ScaleServiceTest, FirstLineAtNinePointNineSecondsCountsAndAtTenPointOneDoesNot) {
  for (const auto& [delay, expectDevice] : std::vector<std::pair<qint64, bool>>{{9900, true}, {10100, false}}) {
    auto& scale = makeUsb("S1", "Scale");
    usb.setDevices({&scale});
    terminated = false;
    startSerial("S1");
    advance(delay);
    scale.sendLine("1.0");
    pumpEvents();
    ASSERT_TRUE(serialDone) << delay;
    EXPECT_EQ(serialResult != nullptr, expectDevice) << delay;
    EXPECT_FALSE(terminated);
    usb.setDevices({});
  }
}

TEST_F(ScaleServiceTest, SavedSerialPicksOneOfTwoAndTheLoserOfTheOpenRaceIsClosed) {
  auto& a = makeUsb("S1", "Scale");
  auto& b = makeUsb("S2", "Scale");
  usb.setDevices({&a, &b});
  startSerial("S2", "Scale");
  EXPECT_EQ(a.connectCalls, 0);  // the saved serial wins over the product name
  EXPECT_EQ(b.connectCalls, 1);
  runSync(utils->disconnectAll());
  pumpEvents(10);

  // No saved serial matches: both with the product name are opened side by side; the slower one loses.
  auto& c = makeUsb("S3", "Scale");
  auto& d = makeUsb("S4", "Scale");
  c.holdConnect = Completion::create();
  d.holdConnect = Completion::create();
  usb.setDevices({&c, &d});
  startSerial("S9", "Scale");
  EXPECT_EQ(c.connectCalls, 1);
  EXPECT_EQ(d.connectCalls, 1);
  d.holdConnect->complete();
  pumpEvents();
  c.holdConnect->complete();
  pumpEvents();
  EXPECT_TRUE(d.connected);
  EXPECT_FALSE(c.connected);  // closed again, DTR and RTS with it
  EXPECT_GE(c.disconnectCalls, 1);
}

TEST_F(ScaleServiceTest, AnEmptySavedSerialDoesNotMatchADeviceWithoutOne) {
  auto& blank = makeUsb("", "Other");
  usb.setDevices({&blank});
  startSerial("", "Scale");
  EXPECT_EQ(blank.connectCalls, 0);
}

TEST_F(ScaleServiceTest, ANewerCallSupersedesAndDisconnectAllCancels) {
  startSerial("S1");
  bool firstTerminated = false;
  std::swap(firstTerminated, terminated);
  startSerial("S2");
  // The first attempt was waiting for its device: superseded, it ends with a terminate report.
  pumpEvents();
  EXPECT_TRUE(terminated || firstTerminated);
  terminated = false;
  runSync(utils->disconnectAll());
  pumpEvents(10);
  EXPECT_TRUE(serialDone);
  EXPECT_TRUE(terminated);
  EXPECT_EQ(serialResult, nullptr);
  EXPECT_EQ(utils->pendingCancellationCallbacks(), 0);
}

TEST_F(ScaleServiceTest, ReconnectLoopTriesAgainThreeSecondsAfterALoss) {
  auto& scale = makeUsb("S1", "Scale");
  usb.setDevices({&scale});
  auto map = std::make_shared<const Json>(Json::parse(
      R"({"name":"A","connectionType":"Serial","serialNumbers":"S1","productName":"Scale","baudRate":2400,
          "dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF"})"));
  const auto view = WeightScale::view(map);
  WeightScaleConnectionLoop loop(*utils);
  loop.start(*view);
  pumpEvents();
  EXPECT_EQ(loop.connectCalls(), 1);
  EXPECT_EQ(scale.lastBaud, 2400);
  scale.sendLine("1.0");
  pumpEvents();
  scale.sendLine("1.1");
  advance(6000);  // both watchdogs: lost
  EXPECT_EQ(stateLog.back(), State::usbDisconnected);
  advance(2999);
  EXPECT_EQ(loop.connectCalls(), 1);
  advance(1);
  EXPECT_EQ(loop.connectCalls(), 2);
  scale.sendLine("1.2");
  pumpEvents();
  scale.sendLine("1.3");
  EXPECT_EQ(stateLog.back(), State::connectedWithUsb);
  EXPECT_EQ(utils->weight(), 1.3);
  loop.stop();
}

TEST_F(ScaleServiceTest, ReconnectLoopRetriesAfterAConnectTimeout) {
  auto& scale = makeUsb("S1", "Scale");
  usb.setDevices({&scale});
  auto map = std::make_shared<const Json>(Json::parse(R"({"name":"A","serialNumbers":"S1","newLine":"CR"})"));
  WeightScaleConnectionLoop loop(*utils);
  loop.start(*WeightScale::view(map));
  pumpEvents();
  advance(10000);  // no first line
  EXPECT_EQ(loop.connectCalls(), 1);
  advance(3000);
  EXPECT_EQ(loop.connectCalls(), 2);
}

// --- BLE attempts -----------------------------------------------------------------------------------------

class BleServiceTest : public ScaleServiceTest {
 protected:
  void SetUp() override {
    ScaleServiceTest::SetUp();
    scale.services = {{"fff0", {{"fff1"}, {"fff2"}}}, {"180d", {{"2a37"}}}};
  }
  FakeBleDevice scale{"AA:BB", "SCALE-1"};
};

TEST_F(BleServiceTest, TwoNumbersFromOneCharacteristicSettleTheConnection) {
  ble.setDevices({&scale});
  BluetoothConnectRequest r;
  r.platformName = "SCALE-1";
  r.serviceUuid = "fff0";
  startBle(r);
  ASSERT_TRUE(scale.connected);
  advance(1000);
  EXPECT_EQ(stateLog.back(), State::connectingWithBluetooth);
  EXPECT_EQ(scale.listened, (QStringList{"fff0/fff1", "fff0/fff2"}));
  scale.send("fff0", "fff2", "ST 1.5kg");
  scale.send("fff0", "fff2", "ST 1.5kg");
  pumpEvents();
  ASSERT_TRUE(bleDone);
  EXPECT_EQ(bleResult, &scale);
  EXPECT_EQ(settled, "fff0/fff2");
  scale.send("fff0", "fff2", "ST 2.25kg");
  EXPECT_EQ(stateLog.back(), State::connectedWithBluetooth);
  EXPECT_EQ(weightLog.back(), 2.25);
  advance(4999);
  EXPECT_EQ(stateLog.back(), State::connectedWithBluetooth);
  advance(1);
  EXPECT_EQ(stateLog.back(), State::bluetoothStreamUnavailable);
  scale.drop();
  EXPECT_EQ(stateLog.back(), State::bluetoothDisconnected);
  EXPECT_EQ(disconnectedCalls, 1);
}

TEST_F(BleServiceTest, SilentSavedServiceEscalatesToAllServicesThenSettlesOnTheFirstProbed) {
  ble.setDevices({&scale});
  BluetoothConnectRequest r;
  r.platformName = "SCALE-1";
  r.serviceUuid = "fff0";
  startBle(r);
  advance(3000);
  EXPECT_TRUE(scale.listened.contains("180d/2a37"));  // fell back to every service
  EXPECT_FALSE(bleDone);
  advance(3000);
  ASSERT_TRUE(bleDone);
  EXPECT_EQ(bleResult, &scale);
  EXPECT_EQ(settled, "fff0/fff1");
}

TEST_F(BleServiceTest, AnUnnamedSavedScaleDoesNotConnectEveryUnnamedDevice) {
  auto& unnamed = makeBle("CC:DD", "");
  ble.setDevices({&unnamed, &scale});
  BluetoothConnectRequest r;
  r.remoteId = "AA:BB";
  startBle(r);
  EXPECT_EQ(unnamed.connectCalls, 0);
  EXPECT_EQ(scale.connectCalls, 1);
}

TEST_F(BleServiceTest, RefusedConnectsAreRetriedAfterAWait) {
  scale.refuseConnects = 3;
  ble.setDevices({&scale});
  BluetoothConnectRequest r;
  r.platformName = "SCALE-1";
  startBle(r);
  EXPECT_EQ(scale.connectCalls, 1);
  advance(DigitalWeightScaleUtils::bluetoothConnectRetryMs);
  EXPECT_EQ(scale.connectCalls, 2);
  advance(2 * DigitalWeightScaleUtils::bluetoothConnectRetryMs);
  EXPECT_EQ(scale.connectCalls, 4);
  EXPECT_TRUE(scale.connected);
}

TEST_F(BleServiceTest, BluetoothOffWaitsThenScans) {
  ble.enabled = false;
  ble.setDevices({&scale});
  BluetoothConnectRequest r;
  r.platformName = "SCALE-1";
  startBle(r);
  EXPECT_EQ(stateLog.back(), State::bluetoothDisabled);
  advance(60000);
  EXPECT_EQ(scale.connectCalls, 0);
  ble.setEnabled(true);
  pumpEvents();
  EXPECT_EQ(scale.connectCalls, 1);
  EXPECT_TRUE(ble.subscribed);
}

TEST_F(BleServiceTest, ConnectedDevicesAreTrimmedToSevenBeforeANewConnection) {
  std::vector<FakeBleDevice*> others;
  for (int i = 0; i < 8; ++i) {
    others.push_back(&makeBle(QString("D%1").arg(i), QString("OTHER-%1").arg(i)));
    others.back()->services = {{"fff0", {{"fff1"}}}};
  }
  // Connect each as a scale of its own; none settles, so each stays connected and listed.
  for (auto& d : others) {
    ble.setDevices({d});
    BluetoothConnectRequest r;
    r.platformName = d->platformName();
    startBle(r);
    pumpEvents();
  }
  EXPECT_EQ(utils->bluetoothConnectedDeviceCount(), 8);  // a ninth attempt would have trimmed first
  ble.setDevices({others[0]});
  BluetoothConnectRequest r;
  r.platformName = "OTHER-0";  // the target
  startBle(r);
  pumpEvents(10);
  int disconnected = 0;
  for (auto& d : others) disconnected += d->disconnectCalls;
  EXPECT_EQ(disconnected, 1);                  // down to seven, the oldest non-target first
  EXPECT_EQ(others[0]->disconnectCalls, 0);    // never the target
  EXPECT_EQ(others[1]->disconnectCalls, 1);
}

}  // namespace
}  // namespace vantora
