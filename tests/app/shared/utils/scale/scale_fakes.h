/*
 * Lets a test play the part of USB serial ports and BLE peripherals for the scale service. The
 * test sets public fields to choose how a device will answer, then calls helpers that push a line,
 * a value or a lost link. Changes to connection state and device lists are stored first and then
 * announced through notifyListeners, so a listener reads the new state. The registry and the
 * backend hold plain pointers and never delete them, so the test must keep the devices alive while
 * they are listed.
 */
#pragma once
// Scriptable serial and BLE devices and backends for the scale service, on the FakeClock.
#include "app/core/completion.h"
#include "app/middleware/bluetooth/bluetooth.h"
#include "app/middleware/serial/usb.h"

#include <QCoreApplication>

#include <deque>
#include <map>
#include <set>

namespace vantora::testing {

// Runs queued event-loop work (completions resume from the loop).
inline void pumpEvents(int rounds = 5) {
  // Work resumed in one pass can queue more work, so several passes run. The count is fixed: this
  // does not wait for timers or for a gate that is still closed.
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

class FakeUsbDevice final : public UsbXDevice {
 public:
  FakeUsbDevice(QString serial, QString product) : serial_(std::move(serial)), product_(std::move(product)) {}
  QString deviceName() const override { return serial_; }
  std::optional<int> vendorId() const override { return 0x1a86; }
  std::optional<int> productId() const override { return 0x7523; }
  QString productName() const override { return product_; }
  std::optional<QString> manufacturerName() const override { return std::nullopt; }
  QString serialUuid() const override { return serial_; }
  bool isConnected() const override { return connected; }
  bool isAttached() const override { return attached; }
  std::optional<QString> readString() const override { return line; }
  bool isLikelyWeightScaleCandidate() const override { return candidate; }

  // Only the baud rate is recorded; the other settings are ignored. The call is counted before any
  // wait, so a test can see an attempt that is still pending.
  QCoro::Task<bool> connect(int baudRate, bool, int, bool, int, int) override {
    ++connectCalls;
    lastBaud = baudRate;
    if (holdConnect) {
      // The local copy keeps the gate alive across the suspension, even if the test resets the
      // field meanwhile.
      auto gate = holdConnect;
      co_await Completion::wait(gate);
    }
    // Read after the gate, so a test can still decide the outcome while the connect is held. A
    // refusal notifies nobody.
    if (!opens) co_return false;
    connected = true;
    notifyListeners();
    co_return true;
  }
  QCoro::Task<bool> disconnect() override {
    ++disconnectCalls;
    if (holdDisconnect && !holdDisconnect->isCompleted()) {
      auto gate = holdDisconnect;
      co_await Completion::wait(gate);
    }
    // A repeated disconnect is counted and returns true but notifies nobody. Clearing the line
    // keeps an old reading from showing after a reconnect.
    if (connected) {
      connected = false;
      line.reset();
      notifyListeners();
    }
    co_return true;
  }
  void sendLine(const QString& text) {
    line = text;
    notifyListeners();
  }
  // All three fields change before the single notification, so no listener sees a detached device
  // that is still connected.
  void unplug() {
    attached = false;
    connected = false;
    line.reset();
    notifyListeners();
  }

  QString serial_;
  QString product_;
  bool connected = false;
  bool attached = true;
  bool candidate = true;
  bool opens = true;
  std::shared_ptr<Completion> holdConnect;  // connect waits for it when set
  std::shared_ptr<Completion> holdDisconnect;
  std::optional<QString> line;
  int connectCalls = 0;
  int disconnectCalls = 0;
  int lastBaud = 0;
};

class FakeUsbRegistry final : public UsbRegistry {
 public:
  bool isSubscribed() const override { return subscribed; }
  QCoro::Task<bool> subscribe() override {
    ++subscribeCalls;
    subscribed = true;
    notifyListeners();
    co_return true;
  }
  QCoro::Task<bool> unsubscribe() override {
    subscribed = false;
    notifyListeners();
    co_return true;
  }
  QList<UsbXDevice*> detectedDevices() override { return devices; }
  void setDevices(QList<UsbXDevice*> list) {
    devices = std::move(list);
    notifyListeners();
  }
  bool subscribed = false;
  int subscribeCalls = 0;
  QList<UsbXDevice*> devices;
};

struct FakeCharacteristic {
  QString uuid;
  bool indicate = false;
  bool notify = true;
};

class FakeBleDevice final : public BluetoothXDevice {
 public:
  FakeBleDevice(QString id, QString name) : id_(std::move(id)), name_(std::move(name)) {}
  QString remoteId() const override { return id_; }
  QString platformName() const override { return name_; }
  bool isConnected() const override { return connected; }
  std::shared_ptr<const int> discoveryToken() const override { return discovery; }
  QStringList serviceUuids() const override {
    QStringList l;
    if (!connected) return l;
    for (const auto& [s, c] : services) l.append(s);
    return l;
  }
  // Unlike serviceUuids, this answers while disconnected too. If a service is listed twice, the
  // later entry replaces the earlier one here.
  QHash<QString, QStringList> characteristicUuids() const override {
    QHash<QString, QStringList> m;
    for (const auto& [s, cs] : services) {
      QStringList l;
      for (const auto& c : cs) l.append(c.uuid);
      m.insert(s, l);
    }
    return m;
  }
  QCoro::Task<bool> connect() override {
    ++connectCalls;
    // With refuseConnects at 2, the first two calls return false and the third connects.
    if (refuseConnects > 0) {
      --refuseConnects;
      co_return false;
    }
    connected = true;
    // The token's identity matters, not its value: each connect makes a new object, though all
    // hold 0.
    discovery = std::make_shared<const int>(0);
    notifyListeners();
    co_return true;
  }
  QCoro::Task<bool> disconnect() override {
    ++disconnectCalls;
    if (refuseDisconnect) co_return false;
    drop();
    co_return true;
  }
  // Notifications must be switched on again after a reconnect, but the value streams and their
  // listeners stay.
  void drop() {
    connected = false;
    discovery.reset();
    notifying.clear();
    notifyListeners();
  }
  // The pointer leads into the services vector, so changing that vector can invalidate it.
  const FakeCharacteristic* find(const QString& s, const QString& c) const {
    for (const auto& [sv, cs] : services) {
      if (sv != s) continue;
      for (const auto& ch : cs) {
        if (ch.uuid == c) return &ch;
      }
    }
    return nullptr;
  }
  std::optional<bool> testCharacteristic(const QString& s, const QString& c,
                                         const CharacteristicPredicate& p) const override {
    const auto* ch = find(s, c);
    if (!ch) return std::nullopt;
    return p(ch->indicate, ch->notify, true, false);
  }
  QCoro::Task<std::optional<bool>> setNotifyValueByCharacteristicUuid(const QString& s, const QString& c) override {
    // Null means disconnected or unknown; the characteristic's own notify and indicate flags are
    // not checked.
    if (!connected || !find(s, c)) co_return std::nullopt;
    notifying.insert(s + "/" + c);
    co_return true;
  }
  std::optional<bool> getNotifyingByCharacteristicUuid(const QString& s, const QString& c) const override {
    if (!connected || !find(s, c)) return std::nullopt;
    return notifying.count(s + "/" + c) > 0;
  }
  std::optional<StreamSubscription> listenValueStreamByCharacteristicUuid(const QString& s, const QString& c,
                                                                         ValueListener onValue) override {
    if (!find(s, c)) return std::nullopt;
    listened.append(s + "/" + c);
    // The first use of a key creates its stream. Map entries stay in place as others are added, so
    // streams already listened to do not move.
    return values[s + "/" + c].listen([onValue](const QByteArray& v) { onValue(v); });
  }
  // Checks neither the connection nor the notifying set, so a test can send a value at any moment.
  void send(const QString& s, const QString& c, const QByteArray& v) { values[s + "/" + c].add(v); }

  QString id_;
  QString name_;
  bool connected = false;
  bool refuseDisconnect = false;
  int refuseConnects = 0;
  int connectCalls = 0;
  int disconnectCalls = 0;
  std::shared_ptr<const int> discovery;
  std::vector<std::pair<QString, std::vector<FakeCharacteristic>>> services;
  std::set<QString> notifying;
  QStringList listened;
  std::map<QString, BroadcastController<QByteArray>> values;
};

class FakeBluetoothBackend final : public Bluetooth {
 public:
  // Unlike the USB registry's subscribe, this changes the flag without notifying listeners.
  QCoro::Task<bool> subscribe() override {
    ++subscribeCalls;
    subscribed = true;
    co_return true;
  }
  QCoro::Task<bool> unsubscribe() override {
    ++unsubscribeCalls;
    subscribed = false;
    co_return true;
  }
  QList<BluetoothXDevice*> detectedDevices() const override { return devices; }
  bool isEnabled() const override { return enabled; }
  QCoro::Task<bool> isSupported() override { co_return true; }
  bool isSubscribed() const override { return subscribed; }
  // Notifies even when the value is unchanged, and leaves the subscription and device list as they
  // were.
  void setEnabled(bool on) {
    enabled = on;
    notifyListeners();
  }
  void setDevices(QList<BluetoothXDevice*> list) {
    devices = std::move(list);
    notifyListeners();
  }
  bool enabled = true;
  bool subscribed = false;
  int subscribeCalls = 0;
  int unsubscribeCalls = 0;
  QList<BluetoothXDevice*> devices;
};

}  // namespace vantora::testing
