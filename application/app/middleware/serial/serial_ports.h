#pragma once
// The serial ports as device records, the hot-plug events made from 2 s snapshots of the listing, and
// the port object that opens, takes line settings and DTR/RTS, and hands received bytes to its listeners.
#include "app/middleware/serial/serial_backend.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace vantora {

class ClockTimer;
class SerialPort;

// One present serial port.
struct SerialUsbDevice {
  QString deviceName;  // the port name
  std::optional<int> vendorId;
  std::optional<int> productId;
  QString productName;
  std::optional<QString> manufacturerName;
  QString serialNumber;
  int interfaceCount = 1;

  static SerialUsbDevice fromRow(const SerialPortRow& row);
  // A new port object for this record's port name.
  std::unique_ptr<SerialPort> create() const;
  QString toString() const;
  bool operator==(const SerialUsbDevice& other) const { return deviceName == other.deviceName; }
};

inline constexpr char kUsbDeviceAttached[] = "android.hardware.usb.action.USB_DEVICE_ATTACHED";
inline constexpr char kUsbDeviceDetached[] = "android.hardware.usb.action.USB_DEVICE_DETACHED";

struct UsbHotPlugEvent {
  QString action;
  std::optional<SerialUsbDevice> device;
};

class SerialPorts {
 public:
  static constexpr qint64 pollInterval = 2000;
  static constexpr qint64 staleDataTimeout = 500;
  static constexpr qint64 openFailureDelay = 1000;
  static constexpr std::size_t readChunk = 4096;

  static SerialBackend& backend();
  // Tests: another backend (nullptr: the platform's). Also forgets the hot-plug snapshot.
  static void setBackend(std::unique_ptr<SerialBackend> backend);

  // The present ports, in listing order. Throws when the listing failed.
  static QCoro::Task<QList<SerialUsbDevice>> listDevices();

  // The hot-plug stream: the poll runs while at least one listener is there; the first tick comes one
  // interval after the first listener.
  using EventListener = std::function<void(const UsbHotPlugEvent&)>;
  static std::uint64_t listenUsbEvents(EventListener listener);
  static void cancelUsbEvents(std::uint64_t id);
  static bool isPolling();

  // Where failures of the serial layer go (the registry's platform-error listeners).
  static void setErrorSink(std::function<void(std::exception_ptr)> sink);
  static void reportError(std::exception_ptr error);
  static bool isPortBusyError(std::exception_ptr error);
};

class SerialPort {
 public:
  explicit SerialPort(QString portName);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  const QString& portName() const { return portName_; }
  bool isOpen() const { return connection_ != nullptr; }
  int baudRate() const { return baudRate_; }

  // True when open; false (after openFailureDelay) when the open failed, which is reported.
  QCoro::Task<bool> open();
  QCoro::Task<bool> close();
  // Stored, and applied at once when open (a failure is reported, not passed on).
  void setPortParameters(int baudRate, int dataBits, int stopBits, int parity);
  void setDTR(bool on);
  void setRTS(bool on);

  // Received bytes, after the stale data of the first 500 ms and the partial first line were dropped.
  using InputListener = std::function<void(const std::uint8_t* data, std::size_t size)>;
  std::uint64_t listenInput(InputListener listener);
  void cancelInput(std::uint64_t id);
  // Called once a read failed (the device hung up or went away) and the port closed itself; the failure
  // went to the error sink before. The handler may destroy this port.
  void onReadFailed(std::function<void()> handler) { readFailed_ = std::move(handler); }

  QString toString() const;
  static QString dataBitToString(int dataBits);
  static QString stopBitsToString(int stopBits);
  static QString parityToString(int parity);

 private:
  void startReading();
  void stopReading();
  void readAvailable();
  void handleChunk(const std::uint8_t* data, std::size_t size);
  void failRead(std::exception_ptr error);
  void applyParameters();

  QString portName_;
  std::unique_ptr<SerialConnection> connection_;
  SerialConnection* beingRead_ = nullptr;
  int baudRate_ = 115200;
  int dataBits_ = 8;
  int stopBits_ = 1;
  int parity_ = 0;
  bool parametersSet_ = false;
  bool dtr_ = false;
  bool rts_ = false;
  std::map<std::uint64_t, InputListener> listeners_;
  std::uint64_t nextListener_ = 1;
  std::function<void()> readFailed_;
  // Read loop state.
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<ClockTimer> pollTimer_;
  std::unique_ptr<ClockTimer> quietTimer_;
  qint64 readStartMs_ = 0;
  bool draining_ = false;
  bool searchingLineStart_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantora
