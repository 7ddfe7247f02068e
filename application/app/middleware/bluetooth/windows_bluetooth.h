/*
 * Declares the backend and its device handles, with the state their coroutines share. The backend
 * owns its handles, each handle refers back to the backend for the central and for error reports,
 * and neither owns the central. Cached state changes mainly through central callbacks, so getters
 * answer at once without asking the hardware. Tokens are compared by address, not by content: a
 * new allocation marks a newer operation.
 */
#pragma once
// The BLE backend over a BLE central library: adapter state, one scan while subscribed, one handle per
// device id with serialised connect and disconnect, discovery, notification set-up and value streams.
#include "app/middleware/bluetooth/ble_central.h"
#include "app/middleware/bluetooth/bluetooth.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vantora {

class Completion;
class WindowsBluetooth;

// One remote device, created by the backend on its first scan result and kept across connections.
// Services and notification keys belong to a single connection and are cleared when it ends.
class WindowsBluetoothXDevice final : public BluetoothXDevice {
 public:
  WindowsBluetoothXDevice(WindowsBluetooth& backend, QString deviceId);
  ~WindowsBluetoothXDevice() override;

  const QString& deviceId() const { return deviceId_; }
  // Upper case is for callers only; calls to the central use deviceId_ unchanged.
  QString remoteId() const override { return deviceId_.toUpper(); }
  QString platformName() const override { return platformName_; }
  bool isConnected() const override { return connected_; }
  // Changes with each discovery and is null after a disconnect, so a holder can tell whether it
  // still deals with the same connection.
  std::shared_ptr<const int> discoveryToken() const override { return discoveryToken_; }
  QStringList serviceUuids() const override;
  QHash<QString, QStringList> characteristicUuids() const override;
  const std::vector<BleServiceInfo>& services() const { return services_; }

  QCoro::Task<bool> connect() override;
  QCoro::Task<bool> disconnect() override;

  std::optional<bool> testCharacteristic(const QString& serviceUuid, const QString& characteristicUuid,
                                         const CharacteristicPredicate& predicate) const override;
  QCoro::Task<std::optional<bool>> setNotifyValueByCharacteristicUuid(const QString& serviceUuid,
                                                                      const QString& characteristicUuid) override;
  std::optional<bool> getNotifyingByCharacteristicUuid(const QString& serviceUuid,
                                                       const QString& characteristicUuid) const override;
  std::optional<StreamSubscription> listenValueStreamByCharacteristicUuid(const QString& serviceUuid,
                                                                         const QString& characteristicUuid,
                                                                         ValueListener onValue) override;

  bool operator==(const WindowsBluetoothXDevice& other) const { return deviceId_ == other.deviceId_; }

 private:
  friend class WindowsBluetooth;
  // Borrowed pointers into services_; do not keep them across a co_await.
  struct Found {
    const BleServiceInfo* service;
    const BleCharacteristicInfo* characteristic;
  };
  std::optional<Found> findCharacteristic(const QString& serviceUuid, const QString& characteristicUuid) const;
  void onConnectionState(bool connected);
  QCoro::Task<> discoverServices();
  QCoro::Task<> waitForProcess();

  // Must outlive this handle, which holds because the backend owns it.
  WindowsBluetooth& backend_;
  QString deviceId_;
  QString platformName_;
  std::vector<BleServiceInfo> services_;
  // Keys of the form service/characteristic for which values were switched on.
  std::set<QString> notifying_;
  bool connected_ = false;
  std::shared_ptr<int> discoveryToken_;
  std::optional<StreamSubscription> connectionSubscription_;
  // The connect or disconnect in progress or the last one finished; null before the first.
  std::shared_ptr<Completion> process_;
  // Replaced by each connect or disconnect call; a waiting call whose token no longer matches
  // gives up.
  std::shared_ptr<int> operationToken_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Scanning and adapter state for the application. Being subscribed and actually scanning are
// separate: after a power loss isSubscribed() stays true while isScanRestartPending() tells that
// the scan is still to be started again.
class WindowsBluetooth final : public Bluetooth {
 public:
  // The backend over `central` (not owned; it must outlive the backend).
  explicit WindowsBluetooth(BleCentral& central);
  ~WindowsBluetooth() override;
  // The process-wide backend over Qt Bluetooth.
  static WindowsBluetooth& instance();

  QCoro::Task<bool> subscribe() override;
  QCoro::Task<bool> unsubscribe() override;
  QList<BluetoothXDevice*> detectedDevices() const override;
  bool isEnabled() const override { return adapterState_ == BluetoothAdapterState::on; }
  QCoro::Task<bool> isSupported() override;
  bool isSubscribed() const override { return subscribed_; }

  BluetoothAdapterState adapterState() const { return adapterState_; }
  bool isScanRestartPending() const { return scanRestartPending_; }
  static BluetoothAdapterState adapterStateOf(BleAvailability availability);

  BleCentral& central() { return central_; }

 private:
  void onAdapterStateObtained(BluetoothAdapterState state);
  QCoro::Task<> restartScanWhenReady();
  QCoro::Task<> waitUntilBluetoothEnabled();
  QCoro::Task<> waitUntilSubscriptionReady();
  QCoro::Task<bool> startScan();
  void onBleDeviceScanned(const QString& id, const QString& name);
  WindowsBluetoothXDevice* handleFor(const QString& id, const QString& name);

  BleCentral& central_;
  BluetoothAdapterState adapterState_ = BluetoothAdapterState::unknown;
  bool subscribed_ = false;
  bool scanRestartPending_ = false;
  std::shared_ptr<int> operationToken_;
  // Shared by subscribe and unsubscribe, so that the two never run their central calls at the same
  // time.
  std::shared_ptr<Completion> subscriptionProcess_;
  // Exists only while someone waits for the adapter; several waiting calls share it.
  std::shared_ptr<Completion> enabledWaiter_;
  std::optional<StreamSubscription> scanSubscription_;
  std::optional<StreamSubscription> availabilitySubscription_;
  // The devices of the current scan in order of discovery, borrowed from devices_.
  std::vector<std::pair<QString, WindowsBluetoothXDevice*>> detected_;
  // Entries are never removed, so a device seen again gets its old handle, with its name and
  // connection.
  std::map<QString, std::unique_ptr<WindowsBluetoothXDevice>> devices_;
  // Shared with suspended coroutines, so it can still be read after the backend is destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantora
