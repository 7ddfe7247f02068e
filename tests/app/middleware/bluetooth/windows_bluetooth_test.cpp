/*
 * Checks the Bluetooth backend against a scripted central, Qt's own central on a machine without
 * an adapter, and the mock scales under a fake clock. In the scripted tests adapter states, scan
 * results and values go in through the central's streams, and the backend's answers are compared
 * with the calls the central recorded. Coroutines are launched with start(), which also turns the
 * event loop; a later change needs its own pump() before results are read. The central is declared
 * before the backend because the backend works on a reference to it. The mock devices are
 * process-wide singletons, so their test has to undo what it sets up.
 */
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/bluetooth/ble_central.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/bluetooth/windows_bluetooth.h"
#include "app/middleware/serial/mock_usb.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QCoreApplication>

#include <iostream>
#include <map>

namespace vantora {
namespace {

// One round may not be enough, since an event handled in it can queue the next resumption. Tests
// with longer chains, such as a connect followed by discovery, ask for ten rounds.
void pump(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// A scripted BLE central: the test sets the adapter, delivers scan results and connection events, and
// records what the backend asked for.
class FakeBleCentral final : public BleCentral {
 public:
  BleAvailability availability() const override { return state; }
  // The error listener is dropped, so this fake cannot report a fault of the adapter stream; only
  // states reach the backend.
  StreamSubscription listenAvailability(std::function<void(BleAvailability)> onState, ErrorListener) override {
    return availabilityStream.listen([onState](const BleAvailability& a) { onState(a); });
  }
  // The state is stored before the event goes out, so a listener that asks availability() from its
  // callback already reads the new value.
  void setState(BleAvailability a) {
    state = a;
    availabilityStream.add(a);
  }
  StreamSubscription listenScanResults(std::function<void(const QString&, const QString&)> onResult,
                                       ErrorListener) override {
    return scanStream.listen([onResult](const std::pair<QString, QString>& r) { onResult(r.first, r.second); });
  }
  // The count goes up before the failure, so scansStarted counts attempts, failed ones included.
  // The throw reaches the caller when it awaits the task.
  QCoro::Task<void> startScan() override {
    ++scansStarted;
    if (failScan) throw BleCentralError("scan failed");
    co_return;
  }
  QCoro::Task<void> stopScan() override {
    ++scansStopped;
    co_return;
  }
  // The id is recorded before any wait, and the connected event is sent only once the gate opens.
  // With no gate set the connection succeeds at once.
  QCoro::Task<void> connect(const QString& id) override {
    connectIds.push_back(id);
    if (holdConnect) {
      // The local copy keeps the gate alive in the coroutine frame even if the test resets
      // holdConnect while this call is suspended.
      auto gate = holdConnect;
      co_await Completion::wait(gate);
    }
    connection[id].add(true);
  }
  QCoro::Task<void> disconnect(const QString& id) override {
    connection[id].add(false);
    co_return;
  }
  // operator[] creates the stream on first use, so listening before the first connect works. A
  // std::map does not move its entries when others are added, so earlier listeners keep their
  // stream.
  StreamSubscription listenConnectionState(const QString& id, std::function<void(bool)> onState) override {
    return connection[id].listen([onState](const bool& c) { onState(c); });
  }
  QCoro::Task<std::vector<BleServiceInfo>> discoverServices(const QString&) override {
    std::vector<BleServiceInfo> copy = services;  // GCC 12 moves from a member named in co_return
    co_return copy;
  }
  // Records kind, service and characteristic exactly as passed, so a test can check both the
  // chosen kind and the form of the UUIDs. The device id is not recorded.
  QCoro::Task<void> subscribeToNotifications(const QString&, const QString& s, const QString& c) override {
    setups.push_back("notify " + s + "/" + c);
    co_return;
  }
  QCoro::Task<void> subscribeToIndications(const QString&, const QString& s, const QString& c) override {
    setups.push_back("indicate " + s + "/" + c);
    co_return;
  }
  // The key is the device id and characteristic joined by a slash; the service is left out, so
  // equal characteristics in two services would share a stream.
  StreamSubscription listenValues(const QString& id, const QString& c, std::function<void(const QByteArray&)> f) override {
    return values[id + "/" + c].listen([f](const QByteArray& v) { f(v); });
  }
  // Delivers a result whether or not a scan is running; the test is in charge of the order.
  void scan(const QString& id, const QString& name) { scanStream.add({id, name}); }

  // Starts as unknown, so a subscribe made before the first setState() has to wait.
  BleAvailability state = BleAvailability::unknown;
  BroadcastController<BleAvailability> availabilityStream;
  BroadcastController<std::pair<QString, QString>> scanStream;
  std::map<QString, BroadcastController<bool>> connection;
  std::map<QString, BroadcastController<QByteArray>> values;
  std::vector<BleServiceInfo> services;
  std::vector<QString> connectIds;
  QStringList setups;
  // Null lets connect() through at once; set, it holds every connect() until the test completes
  // it.
  std::shared_ptr<Completion> holdConnect;
  bool failScan = false;
  int scansStarted = 0;
  int scansStopped = 0;
};

// Outcome of a task launched by start(). Neither a value nor failed means that the task is still
// suspended, which tests use to prove that something waits.
template <typename T>
struct Result {
  // A void task stores true here, so has_value() means "finished without an exception" for every
  // T.
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  bool failed = false;
};
// Runs a task to its first suspension (and on with the event loop); the result stays readable.
template <typename T>
std::shared_ptr<Result<T>> start(QCoro::Task<T>&& task) {
  auto result = std::make_shared<Result<T>>();
  // Moved to the heap because the runner keeps a raw pointer to the task, which must outlast this
  // function.
  auto holder = std::make_shared<QCoro::Task<T>>(std::move(task));
  // The lambda captures nothing and takes pointers as parameters: parameters are copied into the
  // coroutine frame, while captures would die with the lambda object when start() returns.
  auto runner = [](QCoro::Task<T>* t, Result<T>* out) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await *t;
        out->value = true;
      } else {
        out->value = co_await *t;
      }
    } catch (...) {
      // Only the fact of a failure is kept; the type and text of the exception are lost.
      out->failed = true;
    }
  };
  static std::vector<std::shared_ptr<void>> keepAlive;  // frames may finish after the test
  keepAlive.push_back(holder);
  keepAlive.push_back(result);
  auto r = runner(holder.get(), result.get());
  pump();
  return result;
}

// A UUID on the Bluetooth base is cut to its four digits, so 0000FFE1-0000-1000-8000-00805F9B34FB
// and FFE1 both give "ffe1". Other full UUIDs are only lower-cased. Three digits or a non-hex
// letter give no value.
TEST(BleUuidText, ShortAndFullForms) {
  EXPECT_EQ(bleUuidText("0000FFE1-0000-1000-8000-00805F9B34FB"), std::optional<QString>("ffe1"));
  EXPECT_EQ(bleUuidText("FFE1"), std::optional<QString>("ffe1"));
  EXPECT_EQ(bleUuidText("12345678"), std::optional<QString>("12345678"));
  EXPECT_EQ(bleUuidText("6E400001-B5A3-F393-E0A9-E50E24DCCA9E"),
            std::optional<QString>("6e400001-b5a3-f393-e0a9-e50e24dcca9e"));
  EXPECT_FALSE(bleUuidText("FFE").has_value());
  EXPECT_FALSE(bleUuidText("XYZ1").has_value());
}

TEST(WindowsBluetoothBackend, SubscribeWaitsForTheAdapterAndAdapterOffRestartsTheScan) {
  FakeBleCentral central;
  WindowsBluetooth backend(central);
  int changes = 0;
  backend.addListener([&] { ++changes; });
  auto subscribed = start(backend.subscribe());
  EXPECT_FALSE(subscribed->value.has_value());  // adapter state unknown: waits
  EXPECT_EQ(central.scansStarted, 0);
  central.setState(BleAvailability::poweredOn);
  pump();
  ASSERT_TRUE(subscribed->value.has_value());
  EXPECT_TRUE(*subscribed->value);
  EXPECT_TRUE(backend.isSubscribed());
  EXPECT_EQ(central.scansStarted, 1);

  central.scan("aa:bb", "SCALE");
  ASSERT_EQ(backend.detectedDevices().size(), 1);
  // Switching off clears the device list and leaves a restart pending, so the next power-on alone
  // takes scansStarted from 1 to 2.
  central.setState(BleAvailability::poweredOff);
  pump();
  EXPECT_TRUE(backend.detectedDevices().isEmpty());
  EXPECT_TRUE(backend.isScanRestartPending());
  EXPECT_FALSE(backend.isEnabled());
  central.setState(BleAvailability::poweredOn);
  pump();
  EXPECT_EQ(central.scansStarted, 2);  // restarted without a new subscribe
  EXPECT_FALSE(backend.isScanRestartPending());
  central.scan("aa:bb", "SCALE");
  EXPECT_EQ(backend.detectedDevices().size(), 1);
  // Only a lower bound: at least four notifications are asked for, without fixing how many each
  // step sends.
  EXPECT_GT(changes, 3);
}

TEST(WindowsBluetoothBackend, LateNamesNotifyOnceEachAndHandlesAreKept) {
  FakeBleCentral central;
  central.state = BleAvailability::poweredOn;
  WindowsBluetooth backend(central);
  central.setState(BleAvailability::poweredOn);
  start(backend.subscribe());
  int changes = 0;
  backend.addListener([&] { ++changes; });
  central.scan("aa:bb", "");
  central.scan("aa:bb", "SCALE");
  central.scan("aa:bb", "SCALE");
  central.scan("aa:bb", "");  // an empty name keeps the known one
  // Four results give two notifications: the first sighting and the arrival of the name. The
  // repeated name and the empty one change nothing.
  EXPECT_EQ(changes, 2);
  ASSERT_EQ(backend.detectedDevices().size(), 1);
  auto* handle = backend.detectedDevices().front();
  EXPECT_EQ(handle->platformName(), "SCALE");
  // The handle shows the id in upper case, while the central is still addressed with the
  // lower-case id it reported.
  EXPECT_EQ(handle->remoteId(), "AA:BB");
  start(backend.unsubscribe());
  EXPECT_TRUE(backend.detectedDevices().isEmpty());
  start(backend.subscribe());
  central.scan("aa:bb", "");
  EXPECT_EQ(backend.detectedDevices().front(), handle);  // one handle per id for the backend's life
}

TEST(WindowsBluetoothBackend, ScanFailureLeavesItUnsubscribed) {
  FakeBleCentral central;
  WindowsBluetooth backend(central);
  central.failScan = true;
  int errors = 0;
  backend.addPlatformErrorListener([&](std::exception_ptr) { ++errors; });
  central.setState(BleAvailability::poweredOn);
  // The failed scan ends in a finished task with value false, not in an exception; the error
  // itself goes once to the platform error listener.
  auto r = start(backend.subscribe());
  ASSERT_TRUE(r->value.has_value());
  EXPECT_FALSE(*r->value);
  EXPECT_FALSE(backend.isSubscribed());
  EXPECT_EQ(errors, 1);
}

TEST(WindowsBluetoothBackend, LatestConnectWinsAndNotifyIsPreferredOverIndicate) {
  FakeBleCentral central;
  WindowsBluetooth backend(central);
  central.setState(BleAvailability::poweredOn);
  start(backend.subscribe());
  central.scan("aa:bb", "SCALE");
  auto* device = backend.detectedDevices().front();
  central.services = {
      {"0000ffe0-0000-1000-8000-00805f9b34fb",
       {{"0000ffe1-0000-1000-8000-00805f9b34fb", BleCharacteristicProperties{true, true, true, false}},
        {"0000ffe2-0000-1000-8000-00805f9b34fb", BleCharacteristicProperties{true, false, false, false}},
        {"0000ffe3-0000-1000-8000-00805f9b34fb", std::nullopt}}}};
  // The gate keeps the first connect in flight while the second starts; otherwise the first would
  // finish and there would be nothing to supersede.
  central.holdConnect = Completion::create();
  auto first = start(device->connect());
  auto second = start(device->connect());
  central.holdConnect->complete();
  pump(10);
  central.holdConnect.reset();
  pump(10);
  ASSERT_TRUE(first->value.has_value());
  ASSERT_TRUE(second->value.has_value());
  EXPECT_FALSE(*first->value);
  EXPECT_TRUE(*second->value);
  EXPECT_TRUE(device->isConnected());
  ASSERT_NE(device->discoveryToken(), nullptr);
  EXPECT_EQ(device->serviceUuids(), QStringList{"ffe0"});
  EXPECT_EQ(device->characteristicUuids().value("ffe0"), (QStringList{"ffe1", "ffe2", "ffe3"}));
  // The predicate accepts everything, so a missing value comes from the lookup: "FFE0" is not the
  // lower-case short form in use, and ffe3 in the next check has no properties.
  EXPECT_FALSE(device->testCharacteristic("FFE0", "ffe1", [](bool, bool, bool, bool) { return true; }).has_value());
  EXPECT_FALSE(device->testCharacteristic("ffe0", "ffe3", [](bool, bool, bool, bool) { return true; }).has_value());
  // False means known but not notifying yet; after the disconnection below the same question has
  // no value at all.
  EXPECT_EQ(device->getNotifyingByCharacteristicUuid("ffe0", "ffe1"), std::optional<bool>(false));

  auto n1 = start(device->setNotifyValueByCharacteristicUuid("ffe0", "ffe1"));
  auto n2 = start(device->setNotifyValueByCharacteristicUuid("ffe0", "ffe2"));
  auto again = start(device->setNotifyValueByCharacteristicUuid("ffe0", "ffe1"));
  // The outer optional says that the task finished, the inner one is the method's own answer.
  EXPECT_EQ(n1->value, std::optional<std::optional<bool>>(true));
  EXPECT_EQ(n2->value, std::optional<std::optional<bool>>(true));
  // Three set-up calls leave two entries, because ffe1 was already notifying. The central gets the
  // full UUIDs although the caller used the short ones.
  EXPECT_EQ(central.setups, (QStringList{"notify 0000ffe0-0000-1000-8000-00805f9b34fb/0000ffe1-0000-1000-8000-00805f9b34fb",
                                         "indicate 0000ffe0-0000-1000-8000-00805f9b34fb/0000ffe2-0000-1000-8000-00805f9b34fb"}));
  QList<QByteArray> got;
  auto sub = device->listenValueStreamByCharacteristicUuid("ffe0", "ffe1", [&](const QByteArray& v) { got.append(v); });
  ASSERT_TRUE(sub.has_value());
  central.values["aa:bb/0000ffe1-0000-1000-8000-00805f9b34fb"].add("1.25");
  EXPECT_EQ(got, QList<QByteArray>{"1.25"});

  // After a disconnection the notifying set is empty: the next set-up subscribes again.
  start(device->disconnect());
  EXPECT_FALSE(device->isConnected());
  EXPECT_EQ(device->discoveryToken(), nullptr);
  EXPECT_FALSE(device->getNotifyingByCharacteristicUuid("ffe0", "ffe1").has_value());
  start(device->connect());
  pump(10);
  start(device->setNotifyValueByCharacteristicUuid("ffe0", "ffe1"));
  EXPECT_EQ(central.setups.size(), 3);
}

TEST(QtBluetoothCentral, WithoutAnAdapterBleIsUnsupportedAndNothingStarts) {
  auto central = createQtBleCentral();
  // Qt's central, from its module beside the application library, not the stand-in for a module that
  // could not be opened (which reports "unsupported" too).
  QFile maps(QStringLiteral("/proc/self/maps"));
  // This file exists on Linux only; it lists the modules mapped into the process, which proves
  // which central was loaded.
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_TRUE(maps.readAll().contains("/ble_central_qt.so"));
  // Skipped only after the module check, so that part still runs on a machine with an adapter.
  if (central->availability() != BleAvailability::unsupported) GTEST_SKIP() << "this machine has an adapter";
  WindowsBluetooth backend(*central);
  auto supported = start(backend.isSupported());
  ASSERT_TRUE(supported->value.has_value());
  EXPECT_FALSE(*supported->value);
  EXPECT_EQ(backend.adapterState(), BluetoothAdapterState::unavailable);
  EXPECT_FALSE(backend.isEnabled());
  auto scan = start(central->startScan());
  EXPECT_TRUE(scan->failed);
}

// --- the development fakes ---------------------------------------------------------------------------------

TEST(MockBackends, FakeScalesSendTheirValuesTenTimesASecond) {
  ScopedFakeClock clock;
  // The singleton outlives this test, and the listener refers to a local list; hence the
  // disconnect and removeListener() below.
  auto& usb = MockUsbXDevice::instance();
  QStringList lines;
  const auto id = usb.addListener([&] {
    if (usb.readString()) lines.append(*usb.readString());
  });
  start(usb.connect(9600, true, 8, true, 0, 1));
  // Moves the fake time, with no real waiting: 1000 ms at one value per 100 ms gives the 10 lines
  // expected.
  clock->advance(1000);
  EXPECT_EQ(lines.size(), 10);
  EXPECT_EQ(lines.front(), MockUsbXDevice::mockReadValue());
  start(usb.disconnect());
  clock->advance(1000);
  EXPECT_EQ(lines.size(), 10);
  usb.removeListener(id);

  auto& ble = MockBluetoothXDevice::instance();
  start(ble.connect());
  const QString fake = MockBluetoothXDevice::fakeId();
  QList<QByteArray> values;
  auto s1 = ble.listenValueStreamByCharacteristicUuid(fake, fake, [&](const QByteArray& v) { values.append(v); });
  ASSERT_TRUE(s1.has_value());
  clock->advance(500);
  auto s2 = ble.listenValueStreamByCharacteristicUuid(fake, fake, [](const QByteArray&) {});
  clock->advance(500);
  // Five values before the second listen and five after it make 10. A second timer running beside
  // the first would have given 15.
  EXPECT_EQ(values.size(), 10);  // the second listen restarted the one timer
  EXPECT_EQ(values.front(), MockBluetoothXDevice::mockValue().toUtf8());
  EXPECT_FALSE(ble.listenValueStreamByCharacteristicUuid("other", fake, [](const QByteArray&) {}).has_value());
  start(ble.disconnect());

  auto& backend = MockBluetooth::instance();
  start(backend.subscribe());
  clock->advance(3000);
  const int ticks = backend.scanTicks();
  // One tick per 1000 ms. The exact 3 also needs this singleton not to have ticked earlier in the
  // same process.
  EXPECT_EQ(ticks, 3);
  start(backend.unsubscribe());
  clock->advance(3000);
  EXPECT_EQ(backend.scanTicks(), ticks);
  start(backend.subscribe());
  clock->advance(1000);
  // Subscribing again goes on from the old count, 3 to 4, instead of starting at zero.
  EXPECT_EQ(backend.scanTicks(), ticks + 1);
  start(backend.unsubscribe());
}

}  // namespace
}  // namespace vantora
