/*
 * Lists serial ports, reports their coming and going, and reads an open port for its listeners.
 * One process-wide state serves the hot-plug half: while someone listens, a timer compares each
 * port listing with the last and sends out the differences. A SerialPort remembers its settings
 * while closed, applies them on opening, then reads through a descriptor's notifier or a 10 ms
 * timer. Bytes pass a drain of stale data and a search for the first line end before listeners get
 * them. Callbacks may cancel, close or destroy what called them, so state is settled before and
 * checked after.
 */
#include "app/middleware/serial/serial_ports.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/serial/windows_port_rows.h"

#include <QSocketNotifier>

#include <vector>

namespace vantora {
namespace {

struct HotPlug {
  std::unique_ptr<SerialBackend> backend;
  std::map<std::uint64_t, SerialPorts::EventListener> listeners;
  std::uint64_t next = 1;
  std::vector<std::pair<QString, SerialUsbDevice>> snapshot;  // listing order
  std::unique_ptr<ClockTimer> timer;
  std::function<void(std::exception_ptr)> errorSink;
};

HotPlug& hotPlug() {
  static HotPlug* state = new HotPlug;  // lives for the process; ports may report while it ends
  return *state;
}

QString optionalInt(const std::optional<int>& value) { return value ? QString::number(*value) : QStringLiteral("null"); }

// Two listings hold the same device when this key matches. A different product on the same port
// changes it, so the swap shows as a detach followed by an attach; serial number and manufacturer
// don't count.
QString snapshotKey(const SerialUsbDevice& d) {
  return d.deviceName + u'|' + optionalInt(d.vendorId) + u'|' + optionalInt(d.productId) + u'|' + d.productName;
}

std::vector<std::pair<QString, SerialUsbDevice>> takeSnapshot() {
  std::vector<std::pair<QString, SerialUsbDevice>> snapshot;
  for (const auto& row : SerialPorts::backend().listPorts()) {
    auto device = SerialUsbDevice::fromRow(row);
    snapshot.emplace_back(snapshotKey(device), std::move(device));
  }
  return snapshot;
}

// The ids are copied first because a listener may add or cancel listeners; one cancelled meanwhile
// is skipped, one added waits for the next event. The function is copied so that it survives its
// own removal while it runs.
void emitEvent(const UsbHotPlugEvent& event) {
  auto& h = hotPlug();
  std::vector<std::uint64_t> ids;
  for (const auto& [id, fn] : h.listeners) ids.push_back(id);
  for (const auto id : ids) {
    const auto it = h.listeners.find(id);
    if (it == h.listeners.end()) continue;
    auto fn = it->second;
    fn(event);
  }
}

void scheduleTick();

void tick() {
  auto& h = hotPlug();
  std::vector<std::pair<QString, SerialUsbDevice>> fresh;
  try {
    fresh = takeSnapshot();
  } catch (...) {
    // The old snapshot stays, so a failed listing doesn't report every port as detached; the next
    // tick tries again.
    SerialPorts::reportError(std::current_exception());
    scheduleTick();
    return;
  }
  const auto old = h.snapshot;
  const auto has = [](const auto& list, const QString& key) {
    for (const auto& [k, d] : list) {
      if (k == key) return true;
    }
    return false;
  };
  // Stored before any event goes out: a listener may swap the backend, which clears the snapshot,
  // and that must not be overwritten afterwards.
  h.snapshot = fresh;
  scheduleTick();  // before the listeners: one of them may stop the poll
  for (const auto& [key, device] : old) {
    if (!has(fresh, key)) emitEvent({QString::fromLatin1(kUsbDeviceDetached), device});
  }
  for (const auto& [key, device] : fresh) {
    if (!has(old, key)) emitEvent({QString::fromLatin1(kUsbDeviceAttached), device});
  }
}

void scheduleTick() {
  auto& h = hotPlug();
  // tick() comes back here for each next round, so the poll ends once no listener is left.
  if (h.listeners.empty()) return;
  h.timer = Clock::instance().startTimer(SerialPorts::pollInterval, tick);
}

}  // namespace

SerialUsbDevice SerialUsbDevice::fromRow(const SerialPortRow& row) {
  SerialUsbDevice d;
  d.deviceName = QString::fromStdString(row.portName);
  d.vendorId = row.vendorId;
  d.productId = row.productId;
  d.productName = QString::fromStdString(row.productName);
  if (row.manufacturerName) d.manufacturerName = QString::fromStdString(*row.manufacturerName);
  d.serialNumber = QString::fromStdString(row.serialNumber);
  d.interfaceCount = row.interfaceCount;
  return d;
}

std::unique_ptr<SerialPort> SerialUsbDevice::create() const { return std::make_unique<SerialPort>(deviceName); }

QString SerialUsbDevice::toString() const {
  return QStringLiteral("SerialUsbDevice: ") + deviceName + QStringLiteral(", ") + productName + QStringLiteral(", ") +
         manufacturerName.value_or(QStringLiteral("null"));
}

SerialBackend& SerialPorts::backend() {
  auto& h = hotPlug();
  if (!h.backend) h.backend = createPlatformSerialBackend();
  return *h.backend;
}

void SerialPorts::setBackend(std::unique_ptr<SerialBackend> backend) {
  auto& h = hotPlug();
  h.backend = std::move(backend);
  h.snapshot.clear();
}

QCoro::Task<QList<SerialUsbDevice>> SerialPorts::listDevices() {
  QList<SerialUsbDevice> devices;
  for (const auto& row : backend().listPorts()) devices.append(SerialUsbDevice::fromRow(row));
  co_return devices;
}

std::uint64_t SerialPorts::listenUsbEvents(EventListener listener) {
  auto& h = hotPlug();
  const bool first = h.listeners.empty();
  const auto id = h.next++;
  h.listeners.emplace(id, std::move(listener));
  if (first) {
    try {
      // This baseline keeps ports already present from being reported as attached; only later
      // changes are events.
      h.snapshot = takeSnapshot();
    } catch (...) {
      reportError(std::current_exception());
    }
    scheduleTick();
  }
  return id;
}

void SerialPorts::cancelUsbEvents(std::uint64_t id) {
  auto& h = hotPlug();
  h.listeners.erase(id);
  if (h.listeners.empty()) h.timer.reset();
}

bool SerialPorts::isPolling() { return hotPlug().timer && hotPlug().timer->isActive(); }

void SerialPorts::setErrorSink(std::function<void(std::exception_ptr)> sink) { hotPlug().errorSink = std::move(sink); }

void SerialPorts::reportError(std::exception_ptr error) {
  auto& sink = hotPlug().errorSink;
  if (sink) sink(error);
}

bool SerialPorts::isPortBusyError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const SerialPortBusyError&) {
    return true;
  } catch (const std::exception& e) {
    return isPortBusyErrorText(e.what());
  } catch (...) {
    return false;
  }
}

// --- SerialPort -------------------------------------------------------------------------------------

SerialPort::SerialPort(QString portName) : portName_(std::move(portName)) {}

// Clearing the flag comes first: a read loop or failure path still on the stack holds a copy of it
// and returns without touching the port.
SerialPort::~SerialPort() {
  *alive_ = false;
  stopReading();
  if (connection_) connection_->close();
}

// An open port answers true at once. A failure is carried out of the handler because co_await
// isn't allowed inside one; then the half-opened connection is closed, the error reported, and the
// caller gets false only after openFailureDelay, which slows down a retry loop.
QCoro::Task<bool> SerialPort::open() {
  if (connection_) co_return true;
  std::unique_ptr<SerialConnection> connection;
  std::exception_ptr failure;
  try {
    connection = SerialPorts::backend().open(portName_.toStdString());
    if (parametersSet_) connection->configure(baudRate_, dataBits_, parity_, stopBits_);
    connection->setDtr(dtr_);
    connection->setRts(rts_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (connection) connection->close();
    SerialPorts::reportError(failure);
    co_await sleepFor(SerialPorts::openFailureDelay);
    co_return false;
  }
  connection_ = std::move(connection);
  if (!listeners_.empty()) startReading();
  co_return true;
}

QCoro::Task<bool> SerialPort::close() {
  stopReading();
  if (connection_) {
    auto connection = std::move(connection_);
    connection->close();
  }
  co_return true;
}

void SerialPort::applyParameters() {
  if (!connection_) return;
  try {
    connection_->configure(baudRate_, dataBits_, parity_, stopBits_);
  } catch (...) {
    SerialPorts::reportError(std::current_exception());
  }
}

// The order differs from configure(), which takes parity before stop bits: setPortParameters(9600,
// 7, 1, 2) ends as configure(9600, 7, 2, 1). On a closed port the values wait for open().
void SerialPort::setPortParameters(int baudRate, int dataBits, int stopBits, int parity) {
  baudRate_ = baudRate;
  dataBits_ = dataBits;
  stopBits_ = stopBits;
  parity_ = parity;
  parametersSet_ = true;
  applyParameters();
}

// The level is remembered even when the port is closed or the call fails, and the next open()
// applies it.
void SerialPort::setDTR(bool on) {
  dtr_ = on;
  if (!connection_) return;
  try {
    connection_->setDtr(on);
  } catch (...) {
    SerialPorts::reportError(std::current_exception());
  }
}

void SerialPort::setRTS(bool on) {
  rts_ = on;
  if (!connection_) return;
  try {
    connection_->setRts(on);
  } catch (...) {
    SerialPorts::reportError(std::current_exception());
  }
}

std::uint64_t SerialPort::listenInput(InputListener listener) {
  const auto id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  // A second listener joins the running read; a restart would drain and drop data the first is
  // waiting for.
  if (connection_ && beingRead_ != connection_.get()) startReading();
  return id;
}

// Reading goes on without listeners and the bytes are dropped, so the queue doesn't fill with old
// data.
void SerialPort::cancelInput(std::uint64_t id) { listeners_.erase(id); }

// Needs connection_ set. Each start goes through the drain and the line-start search again, so the
// first bytes after it don't reach a listener.
void SerialPort::startReading() {
  stopReading();
  beingRead_ = connection_.get();
  readStartMs_ = Clock::instance().msecsSinceEpoch();
  draining_ = true;
  searchingLineStart_ = true;
  // No data for one read period ends the drain, as an empty read would.
  quietTimer_ = Clock::instance().startTimer(50, [this] { draining_ = false; });
  const int fd = beingRead_->readDescriptor();
  if (fd >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readAvailable(); });
  } else {
    // Polled backends: readAvailable() schedules the next read itself.
    pollTimer_ = Clock::instance().startTimer(10, [this] { readAvailable(); });
  }
}

void SerialPort::stopReading() {
  notifier_.reset();
  pollTimer_.reset();
  quietTimer_.reset();
  beingRead_ = nullptr;
}

void SerialPort::readAvailable() {
  SerialConnection* connection = beingRead_;
  if (!connection || connection != connection_.get()) {
    stopReading();
    return;
  }
  std::uint8_t buffer[SerialPorts::readChunk];
  auto alive = alive_;
  // A bounded number of chunks per wake-up keeps the event loop responsive under a flood.
  for (int i = 0; i < 16; ++i) {
    std::size_t n = 0;
    try {
      n = connection->read(buffer, sizeof buffer);
    } catch (...) {
      failRead(std::current_exception());
      return;
    }
    if (n == 0) break;
    handleChunk(buffer, n);
    if (!*alive || beingRead_ != connection) return;  // a listener closed the port
  }
  if (!notifier_ && beingRead_ == connection) {
    pollTimer_ = Clock::instance().startTimer(10, [this] { readAvailable(); });
  }
}

// Takes the port to its closed state before telling anyone, so the sink and the handler find it
// closed and may open it again. The sink may destroy the port, hence the check before readFailed_
// is touched.
void SerialPort::failRead(std::exception_ptr error) {
  if (beingRead_ == connection_.get()) {
    stopReading();
    if (connection_) {
      auto connection = std::move(connection_);
      connection->close();
    }
    auto alive = alive_;
    SerialPorts::reportError(error);
    if (!*alive) return;
    // Last: the handler may end this port.
    if (auto handler = readFailed_) handler();
  }
}

// While draining, chunks are dropped until 50 ms pass without data or staleDataTimeout is over.
// Without the second limit, a device sending every 20 ms would re-arm the quiet timer forever.
void SerialPort::handleChunk(const std::uint8_t* data, std::size_t size) {
  if (draining_) {
    if (Clock::instance().msecsSinceEpoch() - readStartMs_ >= SerialPorts::staleDataTimeout) {
      draining_ = false;
      quietTimer_.reset();
    } else {
      quietTimer_ = Clock::instance().startTimer(50, [this] { draining_ = false; });
    }
    return;  // queued before the port opened, or the read that ended the drain
  }
  if (searchingLineStart_) {
    // Input may start in mid-line: of "50kg", CR, "+ 1.5" only "+ 1.5" goes on. The mask also
    // finds line ends whose top bit is set, as a parity bit can do. After CR LF, the LF is passed
    // on as the first byte.
    std::size_t i = 0;
    while (i < size && (data[i] & 0x7F) != 13 && (data[i] & 0x7F) != 10) ++i;
    if (i == size) return;
    searchingLineStart_ = false;
    data += i + 1;
    size -= i + 1;
  }
  if (size == 0) return;
  std::vector<std::uint64_t> ids;
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  auto alive = alive_;
  SerialConnection* connection = beingRead_;
  for (const auto id : ids) {
    // The previous listener may have destroyed the port or closed the connection, so no other
    // member may be read before the flag is checked.
    if (!*alive || beingRead_ != connection) return;
    const auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    auto fn = it->second;
    fn(data, size);
  }
}

QString SerialPort::dataBitToString(int dataBits) {
  switch (dataBits) {
    case 5: return QStringLiteral("DATABITS_5");
    case 6: return QStringLiteral("DATABITS_6");
    case 7: return QStringLiteral("DATABITS_7");
    case 8: return QStringLiteral("DATABITS_8");
    default: return QStringLiteral("unknown");
  }
}

// Code 3 means one and a half stop bits; it is no count.
QString SerialPort::stopBitsToString(int stopBits) {
  switch (stopBits) {
    case 1: return QStringLiteral("STOPBITS_1");
    case 2: return QStringLiteral("STOPBITS_2");
    case 3: return QStringLiteral("STOPBITS_1_5");
    default: return QStringLiteral("unknown");
  }
}

QString SerialPort::parityToString(int parity) {
  static const char* names[] = {"PARITY_NONE", "PARITY_ODD", "PARITY_EVEN", "PARITY_MARK", "PARITY_SPACE"};
  return parity >= 0 && parity <= 4 ? QString::fromLatin1(names[parity]) : QStringLiteral("unknown");
}

QString SerialPort::toString() const {
  return QStringLiteral("SerialPort: %1, Baud rate : %2, Data bits : %3, Stop bits : %4, Parity : %5")
      .arg(portName_)
      .arg(baudRate_)
      .arg(dataBitToString(dataBits_), stopBitsToString(stopBits_), parityToString(parity_));
}

}  // namespace vantora
