// The device pickers: the serial list and its names, the BLE list with the adapter's state, the
// connection test of a BLE device, and what a pick writes into the scale editor.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/modules/weighing_bluetooth/controllers/weighing_bluetooth_controller.h"
#include "app/modules/weighing_serial/controllers/weighing_serial_controller.h"
#include "app/shared/utils/scale/scale_fakes.h"
#include "support/fake_dialogs.h"
#include "support/fake_scale_service.h"

namespace vantora::test {
namespace {

// Work handled in one round may post further events, as a resumed coroutine can, so a single pass
// might leave a controller half way through. A test that waits on a longer chain can pass more
// rounds.
void settle(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// A serial device with its own product and device names.
class NamedUsbDevice final : public UsbXDevice {
 public:
  NamedUsbDevice(QString device, QString product, std::optional<QString> maker)
      : device_(std::move(device)), product_(std::move(product)), maker_(std::move(maker)) {}
  QString deviceName() const override { return device_; }
  std::optional<int> vendorId() const override { return std::nullopt; }
  std::optional<int> productId() const override { return std::nullopt; }
  QString productName() const override { return product_; }
  std::optional<QString> manufacturerName() const override { return maker_; }
  // The id is built from the device name, so ttyUSB4 gives "serial-of-ttyUSB4" and a test can tell
  // from the editor's serial number which device was picked.
  QString serialUuid() const override { return QStringLiteral("serial-of-") + device_; }
  bool isConnected() const override { return false; }
  bool isAttached() const override { return true; }
  std::optional<QString> readString() const override { return std::nullopt; }
  bool isLikelyWeightScaleCandidate() const override { return true; }
  QCoro::Task<bool> connect(int, bool, int, bool, int, int) override { co_return false; }
  QCoro::Task<bool> disconnect() override { co_return true; }

 private:
  QString device_, product_;
  std::optional<QString> maker_;
};

// Owns the fakes, the editor and both pickers, and hands the controllers pointers into itself. A
// test that needs an editor opens it before the picker, since the BLE picker takes the editor's
// pointer when it is built.
class Pickers : public ::testing::Test {
 protected:
  // The pickers can reach the editor, so they are closed and released ahead of it. Controllers
  // that a test closed itself are skipped, and the resets leave null pointers behind, which lets a
  // test call this by hand and still have it run again at the end.
  void TearDown() override {
    // The casts give the three different pointer types one common type, which the braced list
    // needs.
    for (Controller* c : {static_cast<Controller*>(serial.get()), static_cast<Controller*>(ble.get()),
                          static_cast<Controller*>(editor.get())})
      if (c && !c->isClosed()) LifecycleAccess::close(*c);
    serial.reset();
    ble.reset();
    editor.reset();
  }
  // Starts the editor in add mode for the given connection type and settles, so its start-up work
  // has run before a picker writes into it. The fixture keeps ownership; the reference is valid
  // until TearDown.
  WeighingAddItemController& openEditor(const char* type) {
    WeighingAddItemServices s{tools, dialogs, &scale};
    s.arguments = QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")},
                              {QStringLiteral("ConnectionType"), QString::fromLatin1(type)}};
    editor = std::make_unique<WeighingAddItemController>(std::move(s));
    LifecycleAccess::start(*editor);
    settle();
    return *editor;
  }
  WeighingSerialController& openSerial(bool withEditor = true) {
    WeighingSerialController::Services s{.scale = scale};
    // Looked up at each call rather than stored, so the picker gets whatever editor the fixture
    // holds at that moment, or null when none was opened.
    s.editor = [this, withEditor] { return withEditor ? editor.get() : nullptr; };
    s.leave = [this] { ++left; };
    serial = std::make_unique<WeighingSerialController>(std::move(s));
    LifecycleAccess::start(*serial);
    settle();
    return *serial;
  }
  WeighingBluetoothController& openBle(bool mock = false) {
    WeighingBluetoothController::Services s{.scale = scale};
    // Unlike the serial picker's lookup, this pointer is fixed here: an editor opened after this
    // line would stay unknown to the picker.
    s.editor = editor.get();
    s.leave = [this] { ++left; };
    s.mockBackends = mock;
    ble = std::make_unique<WeighingBluetoothController>(std::move(s));
    LifecycleAccess::start(*ble);
    settle();
    return *ble;
  }

  // Declared ahead of the services and controllers, so it is in place before they are built and is
  // destroyed after them.
  ScopedFakeClock clock;
  MemoryWeighingTools tools;
  FakeDialogs dialogs;
  FakeScaleService scale;
  std::unique_ptr<WeighingAddItemController> editor;
  std::unique_ptr<WeighingSerialController> serial;
  std::unique_ptr<WeighingBluetoothController> ble;
  // Counts how often a picker asked to be left; zero means that it is still open.
  int left = 0;
};

// A product name equal to the device name is shown once, otherwise the title is "product
// (device)". An empty product still takes the second form, hence the leading blank in " (COM3)". A
// missing maker gives an empty subtitle.
TEST_F(Pickers, SerialDevicesAreNamedByProductAndDevice) {
  const struct {
    const char* device;
    const char* product;
    std::optional<QString> maker;
    const char* title;
    const char* subtitle;
  } cases[] = {{"ttyUSB0", "ttyUSB0", QStringLiteral("QinHeng"), "ttyUSB0", "QinHeng"},
               {"ttyUSB1", "CH340", std::nullopt, "CH340 (ttyUSB1)", ""},
               {"COM3", "", QStringLiteral("FTDI"), " (COM3)", "FTDI"}};
  // The scale's list holds raw pointers, so each device sits in its own allocation and keeps its
  // address while the vector grows.
  std::vector<std::unique_ptr<NamedUsbDevice>> devices;
  for (const auto& k : cases) {
    devices.push_back(std::make_unique<NamedUsbDevice>(QString::fromLatin1(k.device), QString::fromLatin1(k.product), k.maker));
    scale.usbList.append(devices.back().get());
  }
  WeighingSerialController& c = openSerial();
  ASSERT_EQ(c.rows().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(c.rows()[i].title, QString::fromLatin1(cases[i].title)) << i;
    EXPECT_EQ(c.rows()[i].subtitle, QString::fromLatin1(cases[i].subtitle)) << i;
  }
  EXPECT_FALSE(WeighingSerialController::getProductNameOf(nullptr).has_value());
  // The list follows the detected devices by itself.
  scale.usbDevices.add({devices[1].get()});
  ASSERT_EQ(c.rows().size(), 1u);
  EXPECT_EQ(c.rows()[0].title, QStringLiteral("CH340 (ttyUSB1)"));
  // An emitted list replaces the rows instead of being merged into them, so an empty one clears
  // the picker.
  scale.usbDevices.add({});
  EXPECT_TRUE(c.rows().empty());
  LifecycleAccess::close(c);
  scale.usbDevices.add({devices[0].get()});
  EXPECT_TRUE(c.rows().empty()) << "no updates after the close";
}

// Left is checked without settling first, so the pick has to close the picker, fill the editor and
// start its serial call before connectRow returns.
TEST_F(Pickers, PickingASerialDeviceClosesThePickerAndStartsTheEditorsTest) {
  NamedUsbDevice device(QStringLiteral("ttyUSB4"), QStringLiteral("CP2102"), std::nullopt);
  scale.usbList = {&device};
  WeighingAddItemController& e = openEditor("Serial");
  WeighingSerialController& c = openSerial();
  c.connectRow(0);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(e.productName(), QStringLiteral("CP2102"));
  EXPECT_EQ(e.serialNumbers(), QStringLiteral("serial-of-ttyUSB4"));
  ASSERT_EQ(scale.serialCalls.size(), 1u);
  EXPECT_EQ(scale.serialCalls[0]->request.productName, QStringLiteral("CP2102"));
  c.connectRow(3);
  EXPECT_EQ(left, 1) << "a row that is not there is ignored";
}

TEST_F(Pickers, BluetoothAssumesSupportUntilTheCheckAnswers) {
  // Holds back the answer of the support check, so the state before it can be observed although
  // the fake is already set to unsupported.
  scale.supportGate = Completion::create();
  scale.supported = false;
  scale.bluetoothOn = false;
  WeighingBluetoothController& c = openBle();
  EXPECT_TRUE(c.isBluetoothSupported());
  EXPECT_FALSE(c.isBluetoothTurnedOn());
  scale.supportGate->complete();
  settle();
  EXPECT_FALSE(c.isBluetoothSupported());
  // The adapter-status stream switches it on.
  scale.bluetoothStatus.add(true);
  EXPECT_TRUE(c.isBluetoothTurnedOn());
  // Drops the first picker, so that the next one starts afresh with the adapter reported off and
  // only the mock flag can make it count as on.
  TearDown();
  scale.bluetoothOn = false;
  EXPECT_TRUE(openBle(true).isBluetoothTurnedOn()) << "the development fakes count as on";
}

TEST_F(Pickers, ConnectingDisablesEveryButtonAndASuccessWritesTheDeviceIntoTheEditor) {
  testing::FakeBleDevice a(QStringLiteral("AA:01"), QStringLiteral("SCALE-A"));
  testing::FakeBleDevice b(QStringLiteral("BB:02"), QString());
  scale.bluetoothList = {&a, &b};
  WeighingAddItemController& e = openEditor("Bluetooth");
  WeighingBluetoothController& c = openBle();
  ASSERT_EQ(c.rows().size(), 2u);
  EXPECT_EQ(c.rows()[0].title, QStringLiteral("SCALE-A"));
  EXPECT_EQ(c.rows()[1].subtitle, QStringLiteral("BB:02"));
  // The state is an optional: empty while no attempt runs, and false for the other devices during
  // one. An empty optional does not compare equal to false, so the later check on b proves that a
  // state exists.
  EXPECT_FALSE(c.getDeviceCurrentConnectionState(&a).has_value());

  c.connectRow(0);
  EXPECT_TRUE(c.isConnecting());
  EXPECT_TRUE(c.rows()[0].connecting);
  EXPECT_FALSE(c.rows()[1].connecting);
  EXPECT_EQ(c.getDeviceCurrentConnectionState(&b), false);
  c.connectRow(1);
  ASSERT_EQ(scale.bluetoothCalls.size(), 1u) << "no second attempt while one runs";
  const BluetoothConnectRequest& r = scale.bluetoothCalls[0]->request;
  EXPECT_EQ(r.platformName, QStringLiteral("SCALE-A"));
  EXPECT_EQ(r.remoteId, QStringLiteral("AA:01"));

  // A failure: back to "Connect" everywhere, the picker stays.
  FakeScaleService::answer(scale.bluetoothCalls[0], static_cast<BluetoothXDevice*>(nullptr));
  settle();
  EXPECT_FALSE(c.isConnecting());
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(e.bluetoothDeviceId().isEmpty());

  // Another device answering is no success either.
  c.connectRow(0);
  FakeScaleService::answer(scale.bluetoothCalls[1], static_cast<BluetoothXDevice*>(&b));
  settle();
  EXPECT_EQ(left, 0);

  c.connectRow(0);
  // Two pairs arrive before the connection is answered. The first value of the latest pair, 181d,
  // is what ends up as the editor's service UUID.
  scale.bluetoothCalls[2]->request.onUuidsObtained(QStringLiteral("ffe0"), QStringLiteral("ffe1"));
  scale.bluetoothCalls[2]->request.onUuidsObtained(QStringLiteral("181d"), QStringLiteral("2a9d"));
  FakeScaleService::answer(scale.bluetoothCalls[2], static_cast<BluetoothXDevice*>(&a));
  settle();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(e.bluetoothDeviceId(), QStringLiteral("AA:01"));
  EXPECT_EQ(e.bluetoothDeviceName(), QStringLiteral("SCALE-A"));
  EXPECT_EQ(e.bluetoothServiceUUID(), QStringLiteral("181d")) << "the later service replaces the earlier";
  EXPECT_EQ(e.bluetoothIdText(), QStringLiteral("AA:01 ( SCALE-A )"));
  // The editor's live test starts with the picked device.
  ASSERT_EQ(scale.bluetoothCalls.size(), 4u);
  // Index 3 follows the three attempts made from the picker, so this call was started by the
  // editor itself.
  EXPECT_EQ(scale.bluetoothCalls[3]->request.serviceUuid, QStringLiteral("181d"));
}

// With no name the text is the bare id, without the empty brackets that the "id ( name )" form
// would leave. No UUIDs were reported during this attempt, so the service stays empty.
TEST_F(Pickers, ADeviceWithoutANameIsHandedBackByItsIdAlone) {
  testing::FakeBleDevice b(QStringLiteral("BB:02"), QString());
  scale.bluetoothList = {&b};
  WeighingAddItemController& e = openEditor("Bluetooth");
  WeighingBluetoothController& c = openBle();
  c.connectRow(0);
  FakeScaleService::answer(scale.bluetoothCalls[0], static_cast<BluetoothXDevice*>(&b));
  settle();
  EXPECT_EQ(e.bluetoothIdText(), QStringLiteral("BB:02"));
  EXPECT_EQ(e.bluetoothServiceUUID(), QString());
}

TEST_F(Pickers, ARereadWithinTheDelayReplacesTheWaitingOne) {
  WeighingBluetoothController& c = openBle();
  // Opening the picker may already have read the list, so the checks count from here.
  const int reads = scale.bluetoothListReads;
  testing::FakeBleDevice a(QStringLiteral("AA:01"), QStringLiteral("SCALE-A"));
  scale.bluetoothList = {&a};
  c.fetchDevices();
  clock->advance(60);
  c.fetchDevices();
  clock->advance(60);
  EXPECT_EQ(scale.bluetoothListReads, reads) << "the first re-read was replaced";
  // The second request was made at 60 ms. At 120 ms it is 60 ms old and still waiting, while the
  // first would be 120 ms old; these 40 ms bring the second to 100 ms and the single read runs.
  clock->advance(40);
  EXPECT_EQ(scale.bluetoothListReads, reads + 1);
  EXPECT_EQ(c.rows().size(), 1u);
  // Pull to refresh: one second, then the same re-read.
  c.refresh();
  EXPECT_TRUE(c.isRefreshing());
  clock->advance(WeighingBluetoothController::kRefreshDelayMs);
  settle();
  // The refresh delay ends by asking for the ordinary delayed re-read, so the flag has to stay set
  // through that second wait until the list has been read.
  EXPECT_TRUE(c.isRefreshing());
  clock->advance(WeighingBluetoothController::kFetchDelayMs);
  EXPECT_EQ(scale.bluetoothListReads, reads + 2);
  EXPECT_FALSE(c.isRefreshing());
}

}  // namespace
}  // namespace vantora::test
