/*
 * Plays a scale and its adapter without hardware, as two process-wide objects driven by timers on
 * the Clock. Each timer is started anew from its own tick. Listening to the value stream starts
 * the device's timer and disconnecting stops it, while the scan timer runs between `subscribe` and
 * `unsubscribe`. The marker that selects the sent text is shared by the whole process.
 */
#include "app/middleware/bluetooth/mock_bluetooth.h"

#include "app/core/clock.h"
#include "app/core/retire_timer.h"

namespace vantora {
namespace {
// Set by `createValueStreamMarker` and not cleared again here, so the shorter text stays for the
// rest of the process.
bool mockBleMarker = false;
constexpr qint64 kMockBleValueMs = 100;
constexpr qint64 kMockBleScanMs = 1000;
}  // namespace

MockBluetoothXDevice& MockBluetoothXDevice::instance() {
  // Allocated and not deleted, so the object outlives static destruction and pointers handed out
  // by `detectedDevices` stay valid until the process ends.
  static auto* device = new MockBluetoothXDevice;
  return *device;
}

MockBluetoothXDevice::MockBluetoothXDevice() = default;
MockBluetoothXDevice::~MockBluetoothXDevice() = default;

QString MockBluetoothXDevice::mockValue() {
  return mockBleMarker ? QStringLiteral("wx0005.0kg") : QStringLiteral("wx000005.0kg");
}

bool MockBluetoothXDevice::listsPair(const QString& service, const QString& characteristic) const {
  return service == fakeId() && characteristic == fakeId();
}

QCoro::Task<bool> MockBluetoothXDevice::connect() {
  if (!connected_) {
    // Listeners are told twice: this first call still shows the old state, the second shows the
    // new one. A repeated connect tells nobody.
    notifyListeners();
    connected_ = true;
    notifyListeners();
  }
  co_return true;
}

QCoro::Task<bool> MockBluetoothXDevice::disconnect() {
  if (connected_) {
    notifyListeners();
    connected_ = false;
    // The stream is closed before it is dropped, and the next listen creates a new one. Listeners
    // of the old stream must therefore listen again after a reconnect.
    if (values_) values_->close();
    values_.reset();
    retireTimer(timer_);
    notifyListeners();
  }
  co_return true;
}

std::optional<bool> MockBluetoothXDevice::testCharacteristic(const QString& service, const QString& characteristic,
                                                             const CharacteristicPredicate& predicate) const {
  if (!listsPair(service, characteristic)) return std::nullopt;
  predicate(true, true, true, true);
  return true;
}

QCoro::Task<std::optional<bool>> MockBluetoothXDevice::setNotifyValueByCharacteristicUuid(const QString& service,
                                                                                          const QString& characteristic) {
  co_return getNotifyingByCharacteristicUuid(service, characteristic);
}

std::optional<bool> MockBluetoothXDevice::getNotifyingByCharacteristicUuid(const QString& service,
                                                                           const QString& characteristic) const {
  // An unknown service gives none, but an unknown characteristic of the fake service gives false.
  if (!connected_ || service != fakeId()) return std::nullopt;
  return characteristic == fakeId();
}

std::optional<StreamSubscription> MockBluetoothXDevice::listenValueStreamByCharacteristicUuid(
    const QString& service, const QString& characteristic, ValueListener onValue) {
  if (!listsPair(service, characteristic)) return std::nullopt;
  // Later listeners join the existing stream, so one tick serves them all.
  if (!values_) values_ = std::make_unique<BroadcastController<QByteArray>>();
  // A second listen restarts the one timer instead of adding another.
  retireTimer(timer_);
  timer_ = Clock::instance().startTimer(kMockBleValueMs, [this] { tick(); });
  return values_->listen([onValue](const QByteArray& v) { onValue(v); });
}

void MockBluetoothXDevice::tick() {
  retireTimer(timer_);
  timer_ = Clock::instance().startTimer(kMockBleValueMs, [this] { tick(); });
  if (values_) values_->add(mockValue().toUtf8());
}

MockBluetooth& MockBluetooth::instance() {
  static auto* bluetooth = new MockBluetooth;
  return *bluetooth;
}

MockBluetooth::MockBluetooth() = default;
MockBluetooth::~MockBluetooth() = default;

void MockBluetooth::createValueStreamMarker() { mockBleMarker = true; }
bool MockBluetooth::hasValueStreamMarker() { return mockBleMarker; }

QCoro::Task<bool> MockBluetooth::subscribe() {
  if (subscribed_) co_return true;
  token_ = std::make_shared<int>(0);
  retireTimer(timer_);
  timer_ = Clock::instance().startTimer(kMockBleScanMs, [this] { tick(); });
  subscribed_ = true;
  notifyListeners();
  co_return true;
}

void MockBluetooth::tick() {
  // A tick that arrives after `unsubscribe` must not start the timer again.
  if (!subscribed_) return;
  retireTimer(timer_);
  // Started before the listeners are told: one that unsubscribes during the notification then
  // retires this new timer. In the other order the timer would start after the scan had ended.
  timer_ = Clock::instance().startTimer(kMockBleScanMs, [this] { tick(); });
  ++scanTicks_;
  notifyListeners();  // an empty scan result
}

QCoro::Task<bool> MockBluetooth::unsubscribe() {
  if (subscribed_) {
    retireTimer(timer_);
    subscribed_ = false;
    notifyListeners();
  }
  co_return true;
}

}  // namespace vantora
