#pragma once
// The platform side of the serial ports: listing and opening. Plain C++ (no Qt) so that the Win32
// implementation builds with mingw-w64 on its own. Failures are exceptions here; the port layer above
// (serial_ports.h) turns them into reports to the registry's platform-error listeners.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantora {

// One present serial port, as a device record is built from it.
struct SerialPortRow {
  std::string portName;  // the name the port is opened by: "COM3", "/dev/ttyUSB0"
  std::optional<int> vendorId;
  std::optional<int> productId;
  std::string productName;
  std::optional<std::string> manufacturerName;
  std::string serialNumber;  // a stable id of the port that survives re-plug and restart
  int interfaceCount = 1;
};

class SerialPortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another program holds the port.
class SerialPortBusyError : public SerialPortError {
 public:
  explicit SerialPortBusyError(std::string portName)
      : SerialPortError("SerialPortBusyError: " + portName + " is used by another program"),
        portName_(std::move(portName)) {}
  const std::string& portName() const { return portName_; }

 private:
  std::string portName_;
};

// This user may not open the port.
class SerialPortPermissionError : public SerialPortError {
 public:
  explicit SerialPortPermissionError(std::string portName)
      : SerialPortError("SerialPortPermissionError: permission denied for " + portName),
        portName_(std::move(portName)) {}
  const std::string& portName() const { return portName_; }

 private:
  std::string portName_;
};

// Codes: stop bits 1 one, 2 two, 3 one and a half; parity 0 none, 1 odd, 2 even, 3 mark, 4 space.
class SerialConnection {
 public:
  virtual ~SerialConnection() = default;
  virtual void configure(int baudRate, int dataBits, int parity, int stopBits) = 0;
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  virtual void close() = 0;
  // A descriptor that becomes readable when bytes arrive, or -1 when the caller must poll read().
  virtual int readDescriptor() const { return -1; }
  // What is queued, at most `max` bytes, without blocking; 0 when nothing is. Throws when the port failed.
  virtual std::size_t read(std::uint8_t* into, std::size_t max) = 0;
  // Blocks until every byte has left the driver's output queue; false when `expired` said so first (it is
  // asked every few milliseconds, so the caller's clock decides the time-out). Throws when the port failed.
  virtual bool write(const std::uint8_t* data, std::size_t size, const std::function<bool()>& expired) = 0;
};

class SerialBackend {
 public:
  virtual ~SerialBackend() = default;
  virtual std::vector<SerialPortRow> listPorts() = 0;
  // Opens with 115200 baud, 8 data bits, no parity, one stop bit, exclusively held.
  virtual std::unique_ptr<SerialConnection> open(const std::string& portName) = 0;
};

// The platform's backend (Linux: sysfs and termios; Windows: Setup API and COM handles).
std::unique_ptr<SerialBackend> createPlatformSerialBackend();

}  // namespace vantora
