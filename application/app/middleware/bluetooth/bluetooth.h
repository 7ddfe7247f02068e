#pragma once
// The BLE backend of the scale service: `Bluetooth` follows the adapter, keeps one scan running while
// subscribed and lists the devices seen; `BluetoothXDevice` is the long-lived handle of one device. Both
// are change notifiers. UUIDs are handed out and compared in the short text form (bleUuidText).
#include "app/core/broadcast.h"
#include "app/core/change_notifier.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

enum class BluetoothAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };

// The UUID text form: lower case; a Bluetooth base UUID shortened to 4 (or 8) digits, any other in the
// 36-character form. None when the text is no 2-, 4- or 16-byte UUID.
std::optional<QString> bleUuidText(const QString& uuid);

class BluetoothXDevice : public ChangeNotifier {
 public:
  // The four property flags of a characteristic.
  using CharacteristicPredicate = std::function<bool(bool indicate, bool notify, bool read, bool write)>;
  using ValueListener = std::function<void(const QByteArray& value)>;

  virtual QString remoteId() const = 0;
  virtual QString platformName() const = 0;
  virtual bool isConnected() const = 0;
  // A fresh object at the start of each service discovery; null after a disconnect.
  virtual std::shared_ptr<const int> discoveryToken() const = 0;
  virtual QStringList serviceUuids() const = 0;
  virtual QHash<QString, QStringList> characteristicUuids() const = 0;

  virtual QCoro::Task<bool> connect() = 0;
  virtual QCoro::Task<bool> disconnect() = 0;

  // The predicate's answer; none when the characteristic is not found or has no properties.
  virtual std::optional<bool> testCharacteristic(const QString& serviceUuid, const QString& characteristicUuid,
                                                 const CharacteristicPredicate& predicate) const = 0;
  // None while disconnected or when not found. A failure of the set-up is passed on (thrown).
  virtual QCoro::Task<std::optional<bool>> setNotifyValueByCharacteristicUuid(const QString& serviceUuid,
                                                                              const QString& characteristicUuid) = 0;
  virtual std::optional<bool> getNotifyingByCharacteristicUuid(const QString& serviceUuid,
                                                               const QString& characteristicUuid) const = 0;
  // None when the characteristic is not found.
  virtual std::optional<StreamSubscription> listenValueStreamByCharacteristicUuid(const QString& serviceUuid,
                                                                                 const QString& characteristicUuid,
                                                                                 ValueListener onValue) = 0;
  virtual QString toString() const { return QStringLiteral("BluetoothXDevice(%1, %2)").arg(remoteId(), platformName()); }

  using ChangeNotifier::notifyListeners;
};

class Bluetooth : public ChangeNotifier {
 public:
  using ErrorListener = std::function<void(std::exception_ptr)>;

  virtual QCoro::Task<bool> subscribe() = 0;
  virtual QCoro::Task<bool> unsubscribe() = 0;
  virtual QList<BluetoothXDevice*> detectedDevices() const = 0;
  virtual bool isEnabled() const = 0;
  // False only when this computer has no BLE at all.
  virtual QCoro::Task<bool> isSupported() = 0;
  virtual bool isSubscribed() const = 0;

  std::uint64_t addPlatformErrorListener(ErrorListener listener);
  void removePlatformErrorListener(std::uint64_t id);
  void reportPlatformError(std::exception_ptr error);

 private:
  std::vector<std::pair<std::uint64_t, ErrorListener>> errorListeners_;
  std::uint64_t nextErrorListener_ = 1;
};

}  // namespace vantora
