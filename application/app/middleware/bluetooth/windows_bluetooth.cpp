/*
 * Turns callbacks of the BLE central into adapter, scan and device state, and runs the operations
 * as coroutines. Subscribing waits for the adapter, starts the scan and only then accepts results;
 * a power loss stops the scan and marks it for restart. A scanned device gets a handle that
 * connects, discovers its services on the connected event and then answers lookups by UUID. A
 * fresh operation token lets a newer call supersede a waiting one, and a Completion makes calls
 * wait for the one in progress. Coroutines that suspend copy alive_ first and check it before
 * touching members again, because the object may be gone by then.
 */
#include "app/middleware/bluetooth/windows_bluetooth.h"

#include "app/core/completion.h"

#include <QDebug>

#include <algorithm>

namespace vantora {
namespace {

const QString kBleBaseSuffix = QStringLiteral("-0000-1000-8000-00805f9b34fb");

// Accepts lower-case digits only, so callers lower the text first. Empty text passes; bleUuidText
// rejects it by its length.
bool bleIsHexText(const QString& text) {
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

// The text form of a discovered UUID; an unreadable one keeps its lower-case text.
QString bleUuidTextOrRaw(const QString& uuid) { return bleUuidText(uuid).value_or(uuid.toLower()); }

// Needs a non-null pointer, since rethrowing a null one is undefined behaviour.
QString bleDescribeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

// Brings a UUID to its shortest form, so that different spellings compare equal. "180D" expands to
// "0000180d-0000-1000-8000-00805f9b34fb" and comes back as "180d"; the 8-digit "0000180d" gives
// the same, and "12345678" stays "12345678". A 32-digit UUID outside the Bluetooth base keeps its
// full dashed form. Text with braces or of another length gives nullopt.
std::optional<QString> bleUuidText(const QString& uuid) {
  QString hex = uuid;
  hex.remove(u'-');
  hex = hex.toLower();
  if (!bleIsHexText(hex)) return std::nullopt;
  QString full;
  if (hex.size() == 4) {
    full = QStringLiteral("0000") + hex + kBleBaseSuffix;
  } else if (hex.size() == 8) {
    full = hex + kBleBaseSuffix;
  } else if (hex.size() == 32) {
    full = hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
  } else {
    return std::nullopt;
  }
  // The suffix has 28 of the 36 characters and can match only at the end, so the first 8 digits
  // are the whole variable part.
  if (full.contains(kBleBaseSuffix)) return full.startsWith(QLatin1String("0000")) ? full.mid(4, 4) : full.left(8);
  return full;
}

// --- Bluetooth (error listeners) ------------------------------------------------------------------------

std::uint64_t Bluetooth::addPlatformErrorListener(ErrorListener listener) {
  const auto id = nextErrorListener_++;
  errorListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Bluetooth::removePlatformErrorListener(std::uint64_t id) {
  std::erase_if(errorListeners_, [id](const auto& e) { return e.first == id; });
}

void Bluetooth::reportPlatformError(std::exception_ptr error) {
  qDebug().noquote() << "Bluetooth:" << bleDescribeError(error);
  // Iterates over a copy, because a listener may add or remove listeners while it runs. One
  // removed during the round is still called in that round.
  const auto listeners = errorListeners_;
  for (const auto& [id, fn] : listeners) fn(error);
}

// --- WindowsBluetooth -------------------------------------------------------------------------------------

WindowsBluetooth::WindowsBluetooth(BleCentral& central) : central_(central), operationToken_(std::make_shared<int>(0)) {
  // The central may call back before this returns, as MissingBleCentral does; the members the
  // callback uses are already initialised at that point.
  availabilitySubscription_ = central_.listenAvailability(
      [this](BleAvailability a) { onAdapterStateObtained(adapterStateOf(a)); },
      [this](std::exception_ptr e) { reportPlatformError(e); });
}

// Clears the flag first, so that coroutines still suspended see it through their own copy and
// leave the members alone.
WindowsBluetooth::~WindowsBluetooth() {
  *alive_ = false;
  availabilitySubscription_.reset();
  scanSubscription_.reset();
}

WindowsBluetooth& WindowsBluetooth::instance() {
  // The central is created first because the backend keeps a reference to it. Neither is deleted,
  // so that reference holds until the process ends.
  static BleCentral* central = createQtBleCentral().release();  // lives for the process
  static auto* backend = new WindowsBluetooth(*central);
  return *backend;
}

BluetoothAdapterState WindowsBluetooth::adapterStateOf(BleAvailability availability) {
  switch (availability) {
    case BleAvailability::unknown: return BluetoothAdapterState::unknown;
    case BleAvailability::resetting: return BluetoothAdapterState::turningOn;
    case BleAvailability::unsupported: return BluetoothAdapterState::unavailable;
    case BleAvailability::unauthorized: return BluetoothAdapterState::unauthorized;
    case BleAvailability::poweredOff: return BluetoothAdapterState::off;
    case BleAvailability::poweredOn: return BluetoothAdapterState::on;
  }
  // Reached only for a value outside the enumerators.
  return BluetoothAdapterState::unknown;
}

// Handles each adapter report in a fixed order: store the state, wake the waiters, stop or restart
// the scan, notify. On power loss subscribed_ stays true, so the user of the backend remains
// subscribed while the scan itself is down.
void WindowsBluetooth::onAdapterStateObtained(BluetoothAdapterState state) {
  adapterState_ = state;
  if (state == BluetoothAdapterState::on && enabledWaiter_) {
    // Takes the waiter out before completing it, so a coroutine that has to wait again creates a
    // new one instead of finding a completed one.
    auto waiter = std::exchange(enabledWaiter_, {});
    waiter->complete();
  }
  if (state == BluetoothAdapterState::off && scanSubscription_) {
    // Captures nothing, because captures would die with this temporary lambda while its coroutine
    // is still suspended; parameters live in the coroutine frame. aliveIn is a reference, so it is
    // copied before the first suspension.
    auto stopping = [](WindowsBluetooth* self, const std::shared_ptr<bool>& aliveIn) -> QCoro::Task<> {
      const std::shared_ptr<bool> alive = aliveIn;
      try {
        co_await self->central_.stopScan();
      } catch (...) {
        if (*alive) self->reportPlatformError(std::current_exception());
      }
    }(this, alive_);
    scanSubscription_.reset();
    // Empties only the visible list. The handles in devices_ stay, so pointers given out earlier
    // remain valid.
    detected_.clear();
    // A restart is due only if a subscription was in force when the power went.
    scanRestartPending_ = subscribed_;
  }
  if (state == BluetoothAdapterState::on && scanRestartPending_) {
    notifyListeners();
    // The task object is dropped and the coroutine runs on by itself, which is why it checks
    // alive_ after each wait.
    auto restarting = restartScanWhenReady();
    return;
  }
  notifyListeners();
}

QCoro::Task<> WindowsBluetooth::restartScanWhenReady() {
  auto alive = alive_;
  co_await waitUntilSubscriptionReady();
  // An unsubscribe that finished during the wait has cleared both flags, and then no scan may
  // start.
  if (!*alive || !subscribed_ || !scanRestartPending_) co_return;
  const bool started = co_await startScan();
  // After a failed start the pending flag stays set, so the next powered-on report tries again.
  if (!*alive || !started) co_return;
  detected_.clear();
  scanRestartPending_ = false;
  notifyListeners();
}

QCoro::Task<> WindowsBluetooth::waitUntilBluetoothEnabled() {
  auto alive = alive_;
  // The flag is tested before adapterState_, which may no longer exist after a wait. The loop
  // rechecks the state because the adapter can go off again before this coroutine continues.
  while (*alive && adapterState_ != BluetoothAdapterState::on) {
    if (!enabledWaiter_) enabledWaiter_ = Completion::create();
    co_await Completion::wait(enabledWaiter_);
  }
}

QCoro::Task<> WindowsBluetooth::waitUntilSubscriptionReady() {
  auto alive = alive_;
  // Loops because another waiter may have started a new process first.
  while (*alive && subscriptionProcess_ && !subscriptionProcess_->isCompleted()) {
    co_await Completion::wait(subscriptionProcess_);
  }
}

// Returns true once the scan runs and results are accepted. It waits without a time limit for the
// adapter to be on. If unsubscribe() is called during that wait, the token changes and this call
// returns subscribed_, here false, without starting a scan.
QCoro::Task<bool> WindowsBluetooth::subscribe() {
  if (subscribed_) co_return true;
  auto alive = alive_;
  auto token = std::make_shared<int>(0);
  operationToken_ = token;
  co_await waitUntilBluetoothEnabled();
  if (!*alive) co_return false;
  if (operationToken_ != token) co_return subscribed_;
  co_await waitUntilSubscriptionReady();
  if (!*alive) co_return false;
  // The process just waited for may have been another subscribe that succeeded.
  if (subscribed_) co_return true;
  if (operationToken_ != token) co_return subscribed_;
  // There is no suspension between the last check and this assignment, so two calls cannot both
  // start a process.
  auto process = Completion::create();
  subscriptionProcess_ = process;
  const bool started = co_await startScan();
  if (!*alive) co_return false;
  if (!started) {
    process->complete();
    co_return false;
  }
  detected_.clear();
  // Set only after the start has succeeded; onBleDeviceScanned drops results that arrive earlier.
  // It also precedes complete(), so calls that were waiting see the new state.
  subscribed_ = true;
  scanRestartPending_ = false;
  process->complete();
  notifyListeners();
  co_return true;
}

// Returns true if nothing is subscribed, even when a newer call has taken the token. Unlike
// subscribe it does not wait for the adapter to be on.
QCoro::Task<bool> WindowsBluetooth::unsubscribe() {
  auto alive = alive_;
  auto token = std::make_shared<int>(0);
  operationToken_ = token;
  co_await waitUntilSubscriptionReady();
  if (!*alive) co_return false;
  if (!subscribed_) co_return true;
  if (operationToken_ != token) co_return false;
  auto process = Completion::create();
  subscriptionProcess_ = process;
  std::exception_ptr failure;
  try {
    co_await central_.stopScan();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return false;
  // On failure the subscription and the scan listener stay in place and the call can be repeated.
  // The process is completed all the same, or later calls would wait for ever.
  if (failure) {
    reportPlatformError(failure);
    process->complete();
    co_return false;
  }
  subscribed_ = false;
  scanSubscription_.reset();
  detected_.clear();
  scanRestartPending_ = false;
  process->complete();
  notifyListeners();
  co_return true;
}

// Listens before starting, so that early results have a receiver, and drops the old listener first
// so that two never run side by side. Errors are reported here; callers only see false.
QCoro::Task<bool> WindowsBluetooth::startScan() {
  auto alive = alive_;
  scanSubscription_.reset();
  scanSubscription_ = central_.listenScanResults(
      [this](const QString& id, const QString& name) { onBleDeviceScanned(id, name); },
      [this](std::exception_ptr e) { reportPlatformError(e); });
  std::exception_ptr failure;
  try {
    co_await central_.startScan();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return false;
  if (failure) {
    scanSubscription_.reset();
    reportPlatformError(failure);
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> WindowsBluetooth::isSupported() {
  co_return central_.availability() != BleAvailability::unsupported;
}

// Lists the devices in the order of their first sighting. The backend owns them, and the pointers
// stay valid as long as it lives.
QList<BluetoothXDevice*> WindowsBluetooth::detectedDevices() const {
  QList<BluetoothXDevice*> list;
  for (const auto& [id, device] : detected_) list.append(device);
  return list;
}

WindowsBluetoothXDevice* WindowsBluetooth::handleFor(const QString& id, const QString& name) {
  auto& slot = devices_[id];
  if (!slot) slot = std::make_unique<WindowsBluetoothXDevice>(*this, id);
  // A result without a name keeps the name learned earlier.
  if (!name.isEmpty()) slot->platformName_ = name;
  return slot.get();
}

void WindowsBluetooth::onBleDeviceScanned(const QString& id, const QString& name) {
  if (!subscribed_) return;
  // Stays empty for an unlisted device, which makes the comparison below differ even if the name
  // is empty. A new device with name "" notifies, the same result again does not, and a later
  // "Sensor" does.
  std::optional<QString> before;
  auto listed = std::find_if(detected_.begin(), detected_.end(), [&](const auto& e) { return e.first == id; });
  if (listed != detected_.end()) before = listed->second->platformName();
  auto* handle = handleFor(id, name);
  if (listed == detected_.end()) detected_.emplace_back(id, handle);
  if (before != handle->platformName()) notifyListeners();
}

// --- WindowsBluetoothXDevice ------------------------------------------------------------------------------

WindowsBluetoothXDevice::WindowsBluetoothXDevice(WindowsBluetooth& backend, QString deviceId)
    : backend_(backend), deviceId_(std::move(deviceId)), operationToken_(std::make_shared<int>(0)) {}

WindowsBluetoothXDevice::~WindowsBluetoothXDevice() {
  *alive_ = false;
  connectionSubscription_.reset();
}

QStringList WindowsBluetoothXDevice::serviceUuids() const {
  QStringList list;
  for (const auto& s : services_) list.append(bleUuidTextOrRaw(s.uuid));
  return list;
}

QHash<QString, QStringList> WindowsBluetoothXDevice::characteristicUuids() const {
  QHash<QString, QStringList> map;
  for (const auto& s : services_) {
    QStringList list;
    for (const auto& c : s.characteristics) list.append(bleUuidTextOrRaw(c.uuid));
    // For services with the same UUID the last list replaces the earlier ones.
    map.insert(bleUuidTextOrRaw(s.uuid), list);
  }
  return map;
}

QCoro::Task<> WindowsBluetoothXDevice::waitForProcess() {
  auto alive = alive_;
  while (*alive && process_ && !process_->isCompleted()) co_await Completion::wait(process_);
}

// True means the central's connect succeeded and no newer connect or disconnect was called
// meanwhile. It does not mean that services are known: discovery starts from onConnectionState and
// ends on its own.
QCoro::Task<bool> WindowsBluetoothXDevice::connect() {
  auto alive = alive_;
  auto token = std::make_shared<int>(0);
  operationToken_ = token;
  co_await waitForProcess();
  if (!*alive || operationToken_ != token) co_return false;
  auto process = Completion::create();
  process_ = process;
  auto& central = backend_.central();
  connectionSubscription_.reset();
  // Registered before the connect, so the connected event cannot be missed.
  connectionSubscription_ = central.listenConnectionState(deviceId_, [this](bool c) { onConnectionState(c); });
  bool result = true;
  std::exception_ptr failure;
  try {
    co_await central.connect(deviceId_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return false;
  if (failure) {
    qDebug().noquote() << bleDescribeError(failure);
    connectionSubscription_.reset();
    backend_.reportPlatformError(failure);
    result = false;
  }
  // Completed after a failure too, so a waiting disconnect can go ahead.
  process->complete();
  co_return operationToken_ == token && result;
}

QCoro::Task<bool> WindowsBluetoothXDevice::disconnect() {
  auto alive = alive_;
  auto token = std::make_shared<int>(0);
  operationToken_ = token;
  co_await waitForProcess();
  if (!*alive || operationToken_ != token) co_return false;
  auto process = Completion::create();
  process_ = process;
  try {
    // Errors are swallowed and the call still returns true. The connected flag and the services
    // change only when the central reports the lost link.
    co_await backend_.central().disconnect(deviceId_);
  } catch (...) {
  }
  if (!*alive) co_return false;
  process->complete();
  co_return true;
}

void WindowsBluetoothXDevice::onConnectionState(bool connected) {
  if (connected) {
    connected_ = true;
    notifyListeners();
    auto discovering = discoverServices();
    return;
  }
  // Drop the subscription after this callback has returned: the central is still delivering through it.
  auto ended = std::move(connectionSubscription_);
  // A moved-from optional still holds a value, so it has to be emptied explicitly.
  connectionSubscription_.reset();
  // Makes a discovery still in progress discard its result.
  discoveryToken_.reset();
  connected_ = false;
  services_.clear();
  notifying_.clear();
  notifyListeners();
  ended.reset();
}

QCoro::Task<> WindowsBluetoothXDevice::discoverServices() {
  auto alive = alive_;
  auto token = std::make_shared<int>(0);
  discoveryToken_ = token;
  std::vector<BleServiceInfo> found;
  std::exception_ptr failure;
  try {
    found = co_await backend_.central().discoverServices(deviceId_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  if (failure) {
    backend_.reportPlatformError(failure);
    co_return;
  }
  // connected_ alone is not enough: if the link drops and returns during the wait it is true
  // again, but the token belongs to the newer discovery, so the old result is discarded.
  if (discoveryToken_ != token || !connected_) co_return;
  services_ = std::move(found);
  notifyListeners();
}

// The arguments must be in the form serviceUuids() returns: "180d" matches, "180D" does not. The
// pointers in the result point into services_ and hold only until it is replaced or cleared.
std::optional<WindowsBluetoothXDevice::Found> WindowsBluetoothXDevice::findCharacteristic(
    const QString& serviceUuid, const QString& characteristicUuid) const {
  for (const auto& service : services_) {
    if (bleUuidTextOrRaw(service.uuid) != serviceUuid) continue;
    for (const auto& c : service.characteristics) {
      if (bleUuidTextOrRaw(c.uuid) == characteristicUuid) return Found{&service, &c};
    }
  }
  return std::nullopt;
}

// Gives nullopt when the characteristic is not known or its properties are missing, so false is
// always the predicate's own answer.
std::optional<bool> WindowsBluetoothXDevice::testCharacteristic(const QString& serviceUuid,
                                                                const QString& characteristicUuid,
                                                                const CharacteristicPredicate& predicate) const {
  const auto found = findCharacteristic(serviceUuid, characteristicUuid);
  if (!found || !found->characteristic->properties) return std::nullopt;
  const auto& p = *found->characteristic->properties;
  return predicate(p.indicate, p.notify, p.read, p.write);
}

// Gives true once values are switched on, also if they already were, and nullopt without a
// connection or a known characteristic. A failure of the central is both reported to the error
// listeners and thrown to the caller.
QCoro::Task<std::optional<bool>> WindowsBluetoothXDevice::setNotifyValueByCharacteristicUuid(
    const QString& serviceUuid, const QString& characteristicUuid) {
  if (!connected_) co_return std::nullopt;
  const auto found = findCharacteristic(serviceUuid, characteristicUuid);
  if (!found) co_return std::nullopt;
  // Built from the short forms, for example "180d/2a37"; getNotifyingByCharacteristicUuid must
  // build the same key.
  const QString key = serviceUuid + u'/' + characteristicUuid;
  if (notifying_.count(key)) co_return true;
  // Notifications are preferred; indications are used when notify is not offered or the properties
  // are missing.
  const bool notify = found->characteristic->properties && found->characteristic->properties->notify;
  // Copies: the discovery may replace the services while we wait.
  const QString service = found->service->uuid;
  const QString characteristic = found->characteristic->uuid;
  auto alive = alive_;
  std::exception_ptr failure;
  try {
    if (notify) {
      co_await backend_.central().subscribeToNotifications(deviceId_, service, characteristic);
    } else {
      co_await backend_.central().subscribeToIndications(deviceId_, service, characteristic);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return std::nullopt;
  if (failure) {
    backend_.reportPlatformError(failure);
    std::rethrow_exception(failure);
  }
  notifying_.insert(key);
  co_return true;
}

std::optional<bool> WindowsBluetoothXDevice::getNotifyingByCharacteristicUuid(const QString& serviceUuid,
                                                                              const QString& characteristicUuid) const {
  if (!connected_ || !findCharacteristic(serviceUuid, characteristicUuid)) return std::nullopt;
  return notifying_.count(serviceUuid + u'/' + characteristicUuid) > 0;
}

// Only attaches a listener; setNotifyValueByCharacteristicUuid is what asks the device to send.
// After a disconnect services_ is empty, so the result is nullopt.
std::optional<StreamSubscription> WindowsBluetoothXDevice::listenValueStreamByCharacteristicUuid(
    const QString& serviceUuid, const QString& characteristicUuid, ValueListener onValue) {
  const auto found = findCharacteristic(serviceUuid, characteristicUuid);
  if (!found) return std::nullopt;
  return backend_.central().listenValues(deviceId_, found->characteristic->uuid, std::move(onValue));
}

}  // namespace vantora
