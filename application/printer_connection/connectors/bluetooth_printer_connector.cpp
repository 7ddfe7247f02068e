/*
 * Lists paired serial-port printers as devices and sends jobs to the chosen one. Choosing a
 * printer opens nothing: connect checks that the name is in the sink's port list and keeps it in
 * port_, and send later hands that name with the bytes to the sink, which does the whole write.
 * discovery posts a listing that merges the sink's two port lists, fills devices_ and feeds the
 * returned stream. Standard exceptions from the sink end here, as a logged false or as the error
 * text the stream finishes with.
 */
#include "printer_connection/connectors/bluetooth_printer_connector.h"

#include "app/middleware/log/logger.h"
#include "printer_connection/connectors/bluetooth_serial.h"

#include <QRegularExpression>

#include <exception>

namespace vantora {

BluetoothPrinterConnector& BluetoothPrinterConnector::instance() {
  // Allocated once and not deleted, so no destructor runs during static teardown at exit.
  static BluetoothPrinterConnector* connector = [] {
    auto* created = new BluetoothPrinterConnector();
    created->setSink(std::make_shared<BluetoothSerial>());
    return created;
  }();
  return *connector;
}

QCoro::Task<bool> BluetoothPrinterConnector::connect(BluetoothPrinterInput input) {
  try {
    if (input.isBle || !sink_) co_return false;
    // A refused input returns before port_ and status_ change, so an earlier choice stays in
    // force.
    if (!sink_->registryPortNames().contains(input.address)) co_return false;
    port_ = input.address;
    status_ = BTStatus::connected;
    emit stateChanged(status_);
    co_return true;
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("Bluetooth connect failed: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<bool> BluetoothPrinterConnector::send(QByteArray bytes) {
  if (!sink_ || port_.isEmpty()) co_return false;
  try {
    // A named call: GCC 12 destroys non-trivial temporaries of a co_await expression twice.
    QCoro::Task<bool> write = sink_->write(port_, std::move(bytes));
    const bool written = co_await std::move(write);
    co_return written;
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("Bluetooth write failed: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<bool> BluetoothPrinterConnector::disconnect() {
  status_ = BTStatus::none;
  co_return false;
}

std::optional<QString> BluetoothPrinterConnector::_outgoingBluetoothAddressOf(const PortInfo& port) {
  if (!port.hardwareID.toUpper().startsWith(QLatin1String("BTHENUM")) &&
      !port.deviceInstanceId.toUpper().startsWith(QLatin1String("BTHENUM"))) {
    return std::nullopt;
  }
  // Takes the twelve hex digits between & and _ in the instance id: "&001122aabbcc_" gives
  // 00:11:22:AA:BB:CC.
  static const QRegularExpression pattern(QStringLiteral("&([0-9A-Fa-f]{12})_"));
  const auto match = pattern.match(port.deviceInstanceId);
  if (!match.hasMatch()) return std::nullopt;
  const QString digits = match.captured(1).toUpper();
  if (digits == QLatin1String("000000000000")) return std::nullopt;  // an incoming port
  QStringList pairs;
  for (int i = 0; i < 12; i += 2) pairs << digits.mid(i, 2);
  return pairs.join(QLatin1Char(':'));
}

std::vector<PrinterDevice> BluetoothPrinterConnector::printersFromPorts(const std::vector<PortInfo>& ports,
                                                                        const QStringList& registry) {
  std::vector<PrinterDevice> out;
  for (const PortInfo& port : ports) {
    const auto address = _outgoingBluetoothAddressOf(port);
    if (!address) continue;
    const QString shown = port.friendlyName.isEmpty() ? port.portName : port.friendlyName;
    out.push_back(PrinterDevice{shown + QLatin1Char(' ') + *address, std::nullopt, std::nullopt, port.portName});
  }
  // A port skipped above although it has details, such as an incoming one, is found in ports here
  // and stays out. A COM7 that is in the registry alone is added under its bare name.
  for (const QString& name : registry) {
    if (name.isEmpty()) continue;
    bool detailed = false;
    for (const PortInfo& port : ports) detailed = detailed || port.portName == name;
    if (!detailed) out.push_back(PrinterDevice{name, std::nullopt, std::nullopt, name});
  }
  return out;
}

std::vector<PrinterDevice> BluetoothPrinterConnector::listPrinters() {
  if (!sink_) return {};
  return printersFromPorts(sink_->detailedPorts(), sink_->registryPortNames());
}

PrinterDeviceStream* BluetoothPrinterConnector::discovery(bool isBle) {
  auto* out = new PrinterDeviceStream(this);
  devices_.clear();
  emit devicesChanged();
  QPointer<PrinterDeviceStream> target(out);
  // Queued, so the caller can connect to the stream's signals before the first device arrives; the
  // QPointer covers a stream deleted before the call runs.
  QMetaObject::invokeMethod(
      this,
      [this, target, isBle] {
        if (!target) return;
        if (!isBle) {
          std::vector<PrinterDevice> found;
          QString error;
          try {
            found = listPrinters();
          } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
          }
          for (const PrinterDevice& device : found) {
            bool known = false;
            // The address of a device here is its port name, so two rows for one port give one
            // device.
            for (const PrinterDevice& d : devices_) known = known || d.address == device.address;
            if (known) continue;
            devices_.push_back(device);
            emit devicesChanged();
            target->add(device);
          }
          target->finish(error);
          return;
        }
        target->finish();
      },
      Qt::QueuedConnection);
  return out;
}

}  // namespace vantora
