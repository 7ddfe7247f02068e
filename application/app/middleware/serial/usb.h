#pragma once
// The serial device registry: which serial devices are present, one long-lived handle per device identity,
// hot-plug changes, and a connected device's bytes turned into text lines. Every serial device is named
// after USB here (`Usb` the registry, `UsbXDevice` a handle), as the scale service speaks of them.
#include "app/core/change_notifier.h"
#include "app/middleware/serial/serial_line_framing.h"
#include "app/middleware/serial/serial_ports.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class Completion;

// A serial device handle.
class UsbXDevice : public ChangeNotifier {
 public:
  virtual QString deviceName() const = 0;
  virtual std::optional<int> vendorId() const = 0;
  virtual std::optional<int> productId() const = 0;
  virtual QString productName() const = 0;
  virtual std::optional<QString> manufacturerName() const = 0;
  virtual QString serialUuid() const = 0;
  virtual bool isConnected() const = 0;
  virtual bool isAttached() const = 0;
  // The last complete line; none while not connected or before the first line.
  virtual std::optional<QString> readString() const = 0;
  virtual bool isLikelyWeightScaleCandidate() const = 0;
  bool looksLikeCameraDevice() const { return !isLikelyWeightScaleCandidate(); }

  // Parity and stop bits are codes (see SerialConnection). True when the port is open and being read.
  virtual QCoro::Task<bool> connect(int baudRate, bool carriageReturn, int dataBits, bool lineFeed, int parity,
                                    int stopBits) = 0;
  virtual QCoro::Task<bool> disconnect() = 0;

  using ChangeNotifier::notifyListeners;
};

// The registry interface (real and mock).
class UsbRegistry : public ChangeNotifier {
 public:
  using ErrorListener = std::function<void(std::exception_ptr)>;

  virtual bool isSubscribed() const = 0;
  virtual QCoro::Task<bool> subscribe() = 0;
  virtual QCoro::Task<bool> unsubscribe() = 0;
  virtual QList<UsbXDevice*> detectedDevices() = 0;

  std::uint64_t addPlatformErrorListener(ErrorListener listener);
  void removePlatformErrorListener(std::uint64_t id);
  void reportPlatformError(std::exception_ptr error);

 private:
  std::vector<std::pair<std::uint64_t, ErrorListener>> errorListeners_;
  std::uint64_t nextErrorListener_ = 1;
};

// A record is a likely scale unless it names a camera or has several interfaces.
bool isLikelyWeightScaleUsbDevice(const SerialUsbDevice& record);
bool containsUsbCameraKeyword(const std::optional<QString>& text);

class SerialXDevice;

class Usb final : public UsbRegistry {
 public:
  // The app's registry. Tests make their own, one per fake computer.
  static Usb& instance();
  // Takes the serial layer's platform errors (the last one made does). Its handles outlive it.
  Usb();
  ~Usb() override;
  Usb(const Usb&) = delete;
  Usb& operator=(const Usb&) = delete;

  bool isSubscribed() const override { return subscribed_; }
  QCoro::Task<bool> subscribe() override;
  QCoro::Task<bool> unsubscribe() override;
  QList<UsbXDevice*> detectedDevices() override;

  struct Handles;

 private:
  void onUsbEvent(const UsbHotPlugEvent& event);

  bool subscribed_ = false;
  QList<SerialUsbDevice> devices_;
  std::shared_ptr<int> subscribeToken_;
  std::optional<std::uint64_t> hotPlugSubscription_;
  Handles* handles_;  // never freed: coroutines of its handles may still run
  friend class SerialXDevice;
};

// The handle of one device identity, kept for the whole process.
class SerialXDevice final : public UsbXDevice {
 public:
  static QString identifierOf(const SerialUsbDevice& record);

  QString deviceName() const override { return device_.deviceName; }
  std::optional<int> vendorId() const override { return device_.vendorId; }
  std::optional<int> productId() const override { return device_.productId; }
  QString productName() const override { return device_.productName; }
  std::optional<QString> manufacturerName() const override { return device_.manufacturerName; }
  QString serialUuid() const override { return device_.serialNumber; }
  bool isConnected() const override { return connected_; }
  bool isAttached() const override { return attached_; }
  std::optional<QString> readString() const override { return readString_; }
  bool isLikelyWeightScaleCandidate() const override { return isLikelyWeightScaleUsbDevice(device_); }

  QCoro::Task<bool> connect(int baudRate, bool carriageReturn, int dataBits, bool lineFeed, int parity,
                            int stopBits) override;
  QCoro::Task<bool> disconnect() override;

  const SerialUsbDevice& record() const { return device_; }
  // What the frame check dropped and took since the last connect (overlong lines are counted by the
  // framing, the rest by the check).
  SerialFrameCounts frameCounts() const;
  ~SerialXDevice() override;

 private:
  friend class Usb;
  SerialXDevice(SerialUsbDevice record, Usb::Handles* handles);
  void onUsbEvent(const UsbHotPlugEvent& event);
  // The record a fresh listing found for this identity, taken while no port is open.
  void refreshRecord(const SerialUsbDevice& record);
  void onBytes(const std::uint8_t* data, std::size_t size);
  void onHangUp(SerialPort* port);
  void dropPort(bool waitForClose);
  QCoro::Task<> waitForProcess();

  SerialUsbDevice device_;
  Usb::Handles* handles_;
  bool connected_ = false;
  bool attached_ = true;
  std::optional<QString> readString_;
  std::unique_ptr<SerialPort> port_;
  std::optional<std::uint64_t> byteSubscription_;
  std::shared_ptr<int> operationToken_;
  std::shared_ptr<Completion> process_;
  SerialLineBuffer lineBuffer_;
  ScaleFrameFilter frames_;
  bool carriageReturn_ = true;
  bool lineFeed_ = true;
  int dataBits_ = 8;
};

}  // namespace vantora
