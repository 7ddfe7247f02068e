#pragma once
// The development fake of the BLE backend: one fake scale with one service and one characteristic whose
// value stream sends a fixed text ten times a second, and a scan that ticks once a second (on the Clock).
#include "app/middleware/bluetooth/bluetooth.h"

namespace vantora {

class ClockTimer;

class MockBluetoothXDevice final : public BluetoothXDevice {
 public:
  static MockBluetoothXDevice& instance();
  static QString fakeId() { return QStringLiteral("xxxx-xxxx-xxxx-xxxx-xxxx-xxxx"); }
  // The text the fake characteristic sends.
  static QString mockValue();

  QString remoteId() const override { return fakeId(); }
  QString platformName() const override { return QStringLiteral("MOCK_BLE"); }
  bool isConnected() const override { return connected_; }
  std::shared_ptr<const int> discoveryToken() const override { return discoveryToken_; }
  QStringList serviceUuids() const override { return {fakeId()}; }
  QHash<QString, QStringList> characteristicUuids() const override { return {{fakeId(), {fakeId()}}}; }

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

  MockBluetoothXDevice();
  ~MockBluetoothXDevice() override;

 private:
  bool listsPair(const QString& service, const QString& characteristic) const;
  void tick();
  bool connected_ = false;
  std::shared_ptr<const int> discoveryToken_ = std::make_shared<const int>(0);
  std::unique_ptr<BroadcastController<QByteArray>> values_;
  std::unique_ptr<ClockTimer> timer_;
};

class MockBluetooth final : public Bluetooth {
 public:
  static MockBluetooth& instance();
  // The value-stream marker the service creates at start: the fake text becomes "wx0005.0kg".
  static void createValueStreamMarker();
  static bool hasValueStreamMarker();

  QCoro::Task<bool> subscribe() override;
  QCoro::Task<bool> unsubscribe() override;
  QList<BluetoothXDevice*> detectedDevices() const override { return {&MockBluetoothXDevice::instance()}; }
  bool isEnabled() const override { return true; }
  QCoro::Task<bool> isSupported() override { co_return true; }
  bool isSubscribed() const override { return subscribed_; }
  int scanTicks() const { return scanTicks_; }

  MockBluetooth();
  ~MockBluetooth() override;

 private:
  void tick();
  bool subscribed_ = false;
  int scanTicks_ = 0;
  std::shared_ptr<int> token_;
  std::unique_ptr<ClockTimer> timer_;
};

}  // namespace vantora
