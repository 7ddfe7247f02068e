#pragma once
// The development fake of the serial registry: one fake scale that, once connected, sends a fixed line
// ten times a second (on the Clock).
#include "app/middleware/serial/usb.h"

namespace vantora {

class ClockTimer;

class MockUsbXDevice final : public UsbXDevice {
 public:
  static MockUsbXDevice& instance();

  QString deviceName() const override { return QStringLiteral("MockUSB"); }
  std::optional<int> vendorId() const override { return std::nullopt; }
  std::optional<int> productId() const override { return std::nullopt; }
  QString productName() const override { return QStringLiteral("Mock Usb Serial"); }
  std::optional<QString> manufacturerName() const override { return QStringLiteral("Mock Usb Manufacturer"); }
  QString serialUuid() const override { return QStringLiteral("MOCK_USB"); }
  bool isConnected() const override { return connected_; }
  bool isAttached() const override { return true; }
  std::optional<QString> readString() const override { return readString_; }
  bool isLikelyWeightScaleCandidate() const override { return true; }

  QCoro::Task<bool> connect(int baudRate, bool carriageReturn, int dataBits, bool lineFeed, int parity,
                            int stopBits) override;
  QCoro::Task<bool> disconnect() override;

  // The line the fake scale sends.
  static QString mockReadValue();

  MockUsbXDevice();
  ~MockUsbXDevice() override;

 private:
  void tick();
  bool connected_ = false;
  std::optional<QString> readString_;
  std::unique_ptr<ClockTimer> timer_;
};

class MockUsb final : public UsbRegistry {
 public:
  static MockUsb& instance();
  // The value-stream marker the service creates at start: the fake line becomes "10kg".
  static void createValueStreamMarker();
  static bool hasValueStreamMarker();

  bool isSubscribed() const override { return subscribed_; }
  QCoro::Task<bool> subscribe() override;
  QCoro::Task<bool> unsubscribe() override;
  QList<UsbXDevice*> detectedDevices() override { return {&MockUsbXDevice::instance()}; }

 private:
  bool subscribed_ = false;
};

}  // namespace vantora
