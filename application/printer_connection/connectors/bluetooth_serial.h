#pragma once
// Bluetooth (SPP) printers through the serial-port layer: a job is written on a worker at 115200 8N1. The
// ports are those of the system: on Windows every COM-port device with its details and the serial-device
// map's names, the Bluetooth ports that the scale listing leaves out included; elsewhere the serial
// layer's listing. Only a listed name is ever opened, never a path from a caller.
#include "printer_connection/connectors/bluetooth_printer_connector.h"
#include "printer_connection/connectors/windows_com_ports.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <atomic>
#include <exception>
#include <memory>
#include <string>

namespace vantora {

class SerialBackend;
class SerialConnection;

// What the worker of one write gets: the port and the bytes, plus the flag the caller's clock raises when
// the write time-out has passed.
struct SerialWriteJob {
  SerialBackend* backend = nullptr;
  std::string portName;
  QByteArray bytes;
  std::shared_ptr<std::atomic<bool>> expired;
};

class BluetoothSerial final : public SerialPortSink {
 public:
  static constexpr int baudRate = 115200;
  static constexpr int dataBits = 8;
  static constexpr int parity = 0;    // none
  static constexpr int stopBits = 1;
  static constexpr qint64 settleMs = 500;  // before the port is closed, so the printer takes the tail
  static qint64 writeTimeoutMs(qsizetype size) { return size / 10 + 10000; }

  QStringList registryPortNames() override;
  // Windows: the present COM-port devices. Elsewhere the serial layer describes no Bluetooth device ids,
  // so every listed port stands for itself.
  std::vector<PortInfo> detailedPorts() override;

  // The printer layer's view of a Windows listing: every device with a port name, Bluetooth ones
  // included, and the serial-device map's names in order (empty ones left out).
  struct Ports {
    std::vector<PortInfo> detailed;
    QStringList registry;
  };
  static Ports portsOf(const WindowsComPortListing& listing);
  bool isAvailable(const QString& portName);
  // Throws when the port is not listed or could not be opened or written; the connector reports false.
  QCoro::Task<bool> write(QString portName, QByteArray bytes) override;

  struct WriteOutcome {
    std::shared_ptr<SerialConnection> connection;
    bool written = false;
    std::exception_ptr error;  // of the write; the port is open and still needs closing
  };
  // The worker's part: open, set the line, write within the time-out.
  static WriteOutcome _writeJob(SerialWriteJob job);
};

}  // namespace vantora
