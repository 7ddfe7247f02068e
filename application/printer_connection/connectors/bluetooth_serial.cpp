/*
 * Writes a print job to a serial port without blocking the calling thread, and supplies the port
 * lists that printers are picked from. write checks the name against a fresh listing, then runs
 * _writeJob on one worker and the close on a second, with a pause between them. The caller's timer
 * and the writing worker share just an atomic flag, by which the time-out reaches the write. A
 * failed write travels back inside WriteOutcome, so that the port is closed before the error is
 * thrown.
 */
#include "printer_connection/connectors/bluetooth_serial.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/serial/serial_backend.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/middleware/worker/worker.h"

namespace vantora {
namespace {

// Takes the pointer by value, so the connection lives until the close has returned.
bool closeConnection(std::shared_ptr<SerialConnection> connection) {
  connection->close();
  return true;
}

}  // namespace

BluetoothSerial::Ports BluetoothSerial::portsOf(const WindowsComPortListing& listing) {
  Ports ports;
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  for (const WindowsSerialPortInfo& d : listing.devices) {
    if (d.portName.empty()) continue;
    // The fields are filled by position and are all strings, so a changed order in PortInfo would
    // still compile and mix them up.
    ports.detailed.push_back({text(d.portName), text(d.friendlyName), text(d.hardwareId), text(d.manufacturer), text(d.instanceId)});
  }
  for (const std::string& name : listing.serialComm) {
    if (!name.empty()) ports.registry << text(name);
  }
  return ports;
}

QStringList BluetoothSerial::registryPortNames() {
#ifdef _WIN32
  // The serial layer's listing is the scales': it has no Bluetooth ports.
  return portsOf(listWindowsComPorts()).registry;
#else
  QStringList names;
  for (const SerialPortRow& row : SerialPorts::backend().listPorts()) names << QString::fromStdString(row.portName);
  return names;
#endif
}

std::vector<PortInfo> BluetoothSerial::detailedPorts() {
#ifdef _WIN32
  return portsOf(listWindowsComPorts()).detailed;
#else
  // With no details, printersFromPorts falls back to listing the registry names.
  return {};
#endif
}

bool BluetoothSerial::isAvailable(const QString& portName) {
  return !portName.isEmpty() && registryPortNames().contains(portName);
}

BluetoothSerial::WriteOutcome BluetoothSerial::_writeJob(SerialWriteJob job) {
  WriteOutcome out;
  // An open failure ends the job here: there is nothing to close.
  out.connection = job.backend->open(job.portName);
  try {
    out.connection->configure(baudRate, dataBits, parity, stopBits);
    const auto* data = reinterpret_cast<const std::uint8_t*>(job.bytes.constData());
    // The flag is read through a callback during the write, since the timer cannot interrupt the
    // worker itself.
    out.written = out.connection->write(data, static_cast<std::size_t>(job.bytes.size()),
                                        [&expired = *job.expired] { return expired.load(); });
  } catch (...) {
    out.error = std::current_exception();
  }
  return out;
}

QCoro::Task<bool> BluetoothSerial::write(QString portName, QByteArray bytes) {
  if (!isAvailable(portName)) throw SerialPortError(portName.toStdString() + " is not available");
  auto expired = std::make_shared<std::atomic<bool>>(false);
  // The clock starts before the port is opened, so a slow open uses up part of the time. A job of
  // 20000 bytes gets 20000 / 10 + 10000 = 12000 ms.
  auto deadline = Clock::instance().startTimer(writeTimeoutMs(bytes.size()), [expired] { *expired = true; });
  SerialWriteJob job{&SerialPorts::backend(), portName.toStdString(), std::move(bytes), expired};
  // Named workers: GCC 12 destroys non-trivial temporaries of a co_await expression twice.
  Worker<WriteOutcome, SerialWriteJob> writer(&BluetoothSerial::_writeJob, std::move(job));
  WriteOutcome outcome = co_await writer.run();
  deadline.reset();
  co_await sleepFor(settleMs);
  // Closing may wait for the driver to flush, so it stays off the GUI thread too.
  Worker<bool, std::shared_ptr<SerialConnection>> closer(closeConnection, outcome.connection);
  co_await closer.run();
  // Thrown only after the close, or a failed job would leave the port open.
  if (outcome.error) std::rethrow_exception(outcome.error);
  co_return outcome.written;
}

}  // namespace vantora
