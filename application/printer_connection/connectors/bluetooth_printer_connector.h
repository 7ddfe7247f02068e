#pragma once
// Paired Bluetooth printers that the system shows as serial (SPP) ports. The serial side (listing the
// ports, writing a job at 115200 8N1 on a worker) is a sink, `BluetoothSerial` over the serial-port layer
// unless a test sets another; without one no port is listed and nothing connects. Bluetooth Low Energy printers never connect.
#include "printer_connection/models/printer_device.h"
#include "printer_connection/models/printer_device_stream.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vantora {

// One present COM-port device as the system's device list describes it.
struct PortInfo {
  QString portName;
  QString friendlyName;
  QString hardwareID;
  QString manufactureName;
  QString deviceInstanceId;
};

class SerialPortSink {
 public:
  virtual ~SerialPortSink() = default;
  // The port names of the system's serial-device map, in its order.
  virtual QStringList registryPortNames() = 0;
  // The present COM-port devices with their details.
  virtual std::vector<PortInfo> detailedPorts() = 0;
  // Opens the port (only a listed name), writes the whole job within (size / 10) + 10000 ms, waits 500 ms,
  // closes; true when the write completed.
  virtual QCoro::Task<bool> write(QString portName, QByteArray bytes) = 0;
};

class BluetoothPrinterConnector : public QObject {
  Q_OBJECT
 public:
  static BluetoothPrinterConnector& instance();

  QCoro::Task<bool> connect(BluetoothPrinterInput input);
  QCoro::Task<bool> send(QByteArray bytes);
  // Always false; the state becomes none without an event.
  QCoro::Task<bool> disconnect();
  PrinterDeviceStream* discovery(bool isBle);

  BTStatus status() const { return status_; }
  const QString& port() const { return port_; }
  const std::vector<PrinterDevice>& devices() const { return devices_; }

  void setSink(std::shared_ptr<SerialPortSink> sink) { sink_ = std::move(sink); }

  // The printers of the port lists: paired outgoing Bluetooth ports first, then ports only the registry knows.
  static std::vector<PrinterDevice> printersFromPorts(const std::vector<PortInfo>& ports, const QStringList& registry);
  static std::optional<QString> _outgoingBluetoothAddressOf(const PortInfo& port);
  std::vector<PrinterDevice> listPrinters();

 signals:
  void stateChanged(vantora::BTStatus status);
  void devicesChanged();

 private:
  BluetoothPrinterConnector() = default;
  BTStatus status_ = BTStatus::none;
  QString port_;
  std::vector<PrinterDevice> devices_;
  std::shared_ptr<SerialPortSink> sink_;
};

}  // namespace vantora
