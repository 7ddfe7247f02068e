#pragma once
// The BLE central library as the backend uses it: availability, scan, connect, connection events,
// service discovery, notification set-up and value streams. Failures are exceptions (BleCentralError).
// QtBleCentral serves it over Qt Bluetooth; tests script a fake.
#include "app/core/broadcast.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantora {

enum class BleAvailability { unknown, resetting, unsupported, unauthorized, poweredOff, poweredOn };

class BleCentralError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BleCharacteristicProperties {
  bool indicate = false;
  bool notify = false;
  bool read = false;
  bool write = false;
};

struct BleCharacteristicInfo {
  QString uuid;  // as discovered
  std::optional<BleCharacteristicProperties> properties;
};

struct BleServiceInfo {
  QString uuid;  // as discovered
  std::vector<BleCharacteristicInfo> characteristics;
};

class BleCentral {
 public:
  using ErrorListener = std::function<void(std::exception_ptr)>;
  virtual ~BleCentral() = default;

  virtual BleAvailability availability() const = 0;
  virtual StreamSubscription listenAvailability(std::function<void(BleAvailability)> onState,
                                                ErrorListener onError) = 0;

  virtual StreamSubscription listenScanResults(std::function<void(const QString& id, const QString& name)> onResult,
                                               ErrorListener onError) = 0;
  virtual QCoro::Task<void> startScan() = 0;
  virtual QCoro::Task<void> stopScan() = 0;

  // Gives up after 10 s with "Failed to connect".
  virtual QCoro::Task<void> connect(const QString& id) = 0;
  // Waits for the disconnection (bounded by the library); reports no failure.
  virtual QCoro::Task<void> disconnect(const QString& id) = 0;
  virtual StreamSubscription listenConnectionState(const QString& id, std::function<void(bool connected)> onState) = 0;

  virtual QCoro::Task<std::vector<BleServiceInfo>> discoverServices(const QString& id) = 0;
  virtual QCoro::Task<void> subscribeToNotifications(const QString& id, const QString& serviceUuid,
                                                     const QString& characteristicUuid) = 0;
  virtual QCoro::Task<void> subscribeToIndications(const QString& id, const QString& serviceUuid,
                                                   const QString& characteristicUuid) = 0;
  virtual StreamSubscription listenValues(const QString& id, const QString& characteristicUuid,
                                          std::function<void(const QByteArray&)> onValue) = 0;
};

// The Qt Bluetooth central (one per process). Without an adapter it reports BLE as unsupported.
std::unique_ptr<BleCentral> createQtBleCentral();

}  // namespace vantora
