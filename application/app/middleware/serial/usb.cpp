/*
 * Keeps the list of present serial devices and gives out one handle per identity string.
 * Subscribing reads the port listing and then listens for hot-plug events; an event first updates
 * the registry's list, then goes to the handles in creation order. A connected handle passes
 * received bytes through line splitting and the frame filter, and an accepted line becomes its
 * readString. Overlapping operations are settled by tokens: a later call replaces the token, and
 * an earlier one that finds it changed after waiting gives up.
 */
#include "app/middleware/serial/usb.h"

#include "app/core/completion.h"
#include "app/middleware/serial/serial_line_framing.h"

#include <QCoreApplication>
#include <QDebug>

#include <map>

namespace vantora {

// One handle per device identity, for the registry's whole life and beyond: handles are never destroyed,
// coroutines of theirs may still run.
struct Usb::Handles {
  std::map<QString, SerialXDevice*> byIdentity;
  std::vector<SerialXDevice*> inCreationOrder;  // their hot-plug callbacks, in registration order
};

namespace {

QString hexOrNull(const std::optional<int>& value) {
  return value ? QString::number(*value, 16) : QStringLiteral("null");
}

// Must be lower case, because the text is lowered before the search.
const char* const kCameraKeywords[] = {"camera", "webcam", "uvc", "video", "capture", "imaging", "usb cam"};

}  // namespace

// --- UsbRegistry -------------------------------------------------------------------------------------

std::uint64_t UsbRegistry::addPlatformErrorListener(ErrorListener listener) {
  const auto id = nextErrorListener_++;
  errorListeners_.emplace_back(id, std::move(listener));
  return id;
}

void UsbRegistry::removePlatformErrorListener(std::uint64_t id) {
  std::erase_if(errorListeners_, [id](const auto& e) { return e.first == id; });
}

void UsbRegistry::reportPlatformError(std::exception_ptr error) {
  try {
    // Rethrown only to reach the message, so error must hold an exception. One not derived from
    // std::exception is not logged but still goes to the listeners.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qDebug().noquote() << "Serial:" << e.what();
  } catch (...) {
  }
  // Iterates over a copy, so a listener may add or remove listeners during the round; one removed
  // meanwhile is still called this time.
  const auto listeners = errorListeners_;
  for (const auto& [id, fn] : listeners) fn(error);
}

bool containsUsbCameraKeyword(const std::optional<QString>& text) {
  if (!text) return false;
  const QString t = text->trimmed().toLower();
  if (t.isEmpty()) return false;
  for (const char* keyword : kCameraKeywords) {
    if (t.contains(QLatin1String(keyword))) return true;
  }
  return false;
}

// A missing manufacturer name does not count against a device. One interface passes, two do not,
// whatever the names say.
bool isLikelyWeightScaleUsbDevice(const SerialUsbDevice& record) {
  if (containsUsbCameraKeyword(record.productName) || containsUsbCameraKeyword(record.manufacturerName)) return false;
  return record.interfaceCount <= 1;
}

// --- Usb ---------------------------------------------------------------------------------------------

Usb& Usb::instance() {
  // Allocated and never deleted, so the destructor does not run for this instance at exit.
  static Usb* usb = new Usb;
  return *usb;
}

Usb::Usb() : subscribeToken_(std::make_shared<int>(0)), handles_(new Handles) {
  SerialPorts::setErrorSink([this](std::exception_ptr error) { reportPlatformError(error); });
}

Usb::~Usb() {
  // The callback captures this registry, so it must not outlive it.
  if (hotPlugSubscription_) SerialPorts::cancelUsbEvents(*hotPlugSubscription_);
  SerialPorts::setErrorSink({});
}

QCoro::Task<bool> Usb::subscribe() {
  auto token = std::make_shared<int>(0);
  subscribeToken_ = token;
  if (subscribed_) co_return true;
  QList<SerialUsbDevice> devices = co_await SerialPorts::listDevices();  // a failure fails the call
  // A later subscribe took over during the listing. Its result counts, and this older listing must
  // not overwrite devices_.
  if (subscribeToken_ != token) co_return subscribed_;
  devices_ = devices;
  // Nobody heard the hot-plug events while unsubscribed: a scale moved to another socket meanwhile keeps its
  // handle, which must open the port it is at now.
  for (const auto& record : devices_) {
    auto it = handles_->byIdentity.find(SerialXDevice::identifierOf(record));
    if (it != handles_->byIdentity.end()) it->second->refreshRecord(record);
  }
  if (!hotPlugSubscription_) {
    hotPlugSubscription_ = SerialPorts::listenUsbEvents([this](const UsbHotPlugEvent& e) { onUsbEvent(e); });
  }
  subscribed_ = true;
  notifyListeners();
  co_return true;
}

QCoro::Task<bool> Usb::unsubscribe() {
  // Only the list and the hot-plug subscription go; handles and their open ports are left as they
  // are. A second call changes nothing and notifies nobody.
  if (subscribed_) {
    devices_.clear();
    if (hotPlugSubscription_) SerialPorts::cancelUsbEvents(*hotPlugSubscription_);
    hotPlugSubscription_.reset();
    subscribed_ = false;
    notifyListeners();
  }
  co_return true;
}

QList<UsbXDevice*> Usb::detectedDevices() {
  QList<UsbXDevice*> list;
  auto& h = *handles_;
  for (const auto& record : devices_) {
    const QString id = SerialXDevice::identifierOf(record);
    auto it = h.byIdentity.find(id);
    // Records with equal identities share one handle, which then appears in the list once per
    // record.
    if (it == h.byIdentity.end()) {
      auto* handle = new SerialXDevice(record, handles_);
      it = h.byIdentity.emplace(id, handle).first;
      h.inCreationOrder.push_back(handle);
    }
    list.append(it->second);
  }
  return list;
}

void Usb::onUsbEvent(const UsbHotPlugEvent& event) {
  if (!subscribed_) return;
  if (event.device && event.action == QLatin1String(kUsbDeviceAttached)) {
    auto copy = devices_;
    copy.append(*event.device);
    devices_ = copy;
  } else if (event.device && event.action == QLatin1String(kUsbDeviceDetached)) {
    auto copy = devices_;
    // Records compare by port name alone, so this removes whatever was listed at that port, even
    // if the other fields differ.
    copy.removeAll(*event.device);
    devices_ = copy;
  }
  notifyListeners();
  // A copy, because a listener notified by a handle may call detectedDevices, which can append to
  // the original vector during the loop.
  const auto order = handles_->inCreationOrder;
  for (auto* handle : order) handle->onUsbEvent(event);
}

// --- SerialXDevice -----------------------------------------------------------------------------------

QString SerialXDevice::identifierOf(const SerialUsbDevice& record) {
  // The port name is left out, so a device moved from COM4 to COM7 keeps its identity. Vendor
  // 0x1A86, product 0x7523, name "USB-SERIAL CH340", no manufacturer and serial "A1" give
  // "1a86;7523;USB-SERIAL CH340;null;A1".
  return hexOrNull(record.vendorId) + u';' + hexOrNull(record.productId) + u';' + record.productName + u';' +
         record.manufacturerName.value_or(QStringLiteral("null")) + u';' + record.serialNumber;
}

SerialXDevice::SerialXDevice(SerialUsbDevice record, Usb::Handles* handles)
    : device_(std::move(record)), handles_(handles), operationToken_(std::make_shared<int>(0)) {}

SerialXDevice::~SerialXDevice() = default;

// Loops because another operation may have stored a new process_ before this waiter resumes.
QCoro::Task<> SerialXDevice::waitForProcess() {
  while (process_ && !process_->isCompleted()) co_await Completion::wait(process_);
}

void SerialXDevice::dropPort(bool /*waitForClose*/) {
  // The port leaves the member first, so the handle already counts as disconnected while the port
  // is shut down. Callers send the notification themselves.
  auto port = std::move(port_);
  connected_ = false;
  readString_.reset();
  if (port && byteSubscription_) port->cancelInput(*byteSubscription_);
  byteSubscription_.reset();
  if (port) {
    // A closed port leaves the scale's lines low, as a fresh open would.
    port->setDTR(false);
    port->setRTS(false);
    auto closing = port->close();
  }
}

void SerialXDevice::refreshRecord(const SerialUsbDevice& record) {
  // The record must keep naming the port in use while one is open. An attached handle whose port
  // name is unchanged has nothing to refresh.
  if (connected_ || port_ || (attached_ && device_ == record)) return;
  device_ = record;
  attached_ = true;
  notifyListeners();
}

void SerialXDevice::onUsbEvent(const UsbHotPlugEvent& event) {
  if (!event.device || identifierOf(*event.device) != identifierOf(device_)) return;
  if (event.action == QLatin1String(kUsbDeviceDetached)) {
    auto port = std::move(port_);
    connected_ = false;
    if (port && byteSubscription_) port->cancelInput(*byteSubscription_);
    byteSubscription_.reset();
    readString_.reset();
    attached_ = false;
    notifyListeners();
    // Closing starts after the listeners have been told, and without lowering DTR and RTS as
    // dropPort does.
    if (port) auto closing = port->close();
  } else if (event.action == QLatin1String(kUsbDeviceAttached)) {
    // The new record may name another port, which the next connect then opens.
    device_ = *event.device;
    handles_->byIdentity[identifierOf(device_)] = this;
    attached_ = true;
    notifyListeners();
  }
}

QCoro::Task<bool> SerialXDevice::connect(int baudRate, bool carriageReturn, int dataBits, bool lineFeed, int parity,
                                         int stopBits) {
  auto token = std::make_shared<int>(0);
  operationToken_ = token;
  co_await waitForProcess();
  // With several calls waiting, only the one holding the newest token goes on; the others return
  // false without touching the port.
  if (operationToken_ != token) co_return false;
  auto process = Completion::create();
  // Later operations wait on this completion, so each co_return below must complete it first, or
  // they would stay suspended.
  process_ = process;
  // Tear down whatever was open.
  if (port_ || connected_) {
    dropPort(true);
    notifyListeners();
  }
  auto port = device_.create();
  const bool opened = co_await port->open();
  if (!opened) {
    // The new port is still a local here, so a failed open leaves the handle disconnected with no
    // port stored.
    co_await port->close();
    process->complete();
    co_return false;
  }
  port->setRTS(true);
  port->setDTR(true);
  port->setPortParameters(baudRate, dataBits, stopBits, parity);
  carriageReturn_ = carriageReturn;
  lineFeed_ = lineFeed;
  dataBits_ = dataBits;
  // Fresh state, so half a line from the previous connection cannot run into the first new one.
  lineBuffer_ = {};
  frames_ = {};
  port_ = std::move(port);
  byteSubscription_ = port_->listenInput([this](const std::uint8_t* data, std::size_t size) { onBytes(data, size); });
  // Kept only to be compared in onHangUp and never dereferenced there, since this port may be gone
  // when the queued call runs.
  SerialPort* listening = port_.get();
  // A hang-up is a lost connection at once, not a silence for the watchdog (queued: the port is still
  // inside its read when it tells).
  port_->onReadFailed([this, listening] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this, listening] { onHangUp(listening); }, Qt::QueuedConnection);
  });
  connected_ = true;
  notifyListeners();
  process->complete();
  co_return true;
}

QCoro::Task<bool> SerialXDevice::disconnect() {
  if (!connected_) co_return true;
  auto token = std::make_shared<int>(0);
  operationToken_ = token;
  co_await waitForProcess();
  if (operationToken_ != token) co_return false;
  auto process = Completion::create();
  process_ = process;
  dropPort(false);
  notifyListeners();
  process->complete();
  co_return true;
}

SerialFrameCounts SerialXDevice::frameCounts() const {
  SerialFrameCounts counts = frames_.counts();
  counts.tooLong += lineBuffer_.overlongLines;
  return counts;
}

void SerialXDevice::onHangUp(SerialPort* port) {
  if (!port_ || port_.get() != port || !connected_) return;  // reconnected or closed meanwhile
  dropPort(false);
  notifyListeners();
}

void SerialXDevice::onBytes(const std::uint8_t* data, std::size_t size) {
  // lineBuffer_ carries over between calls, so a line may arrive in pieces, and one chunk may
  // yield no line or several.
  const auto lines = splitSerialLines(lineBuffer_, data, size, carriageReturn_, serialByteMask(dataBits_), lineFeed_);
  for (const auto& line : lines) {
    if (!frames_.take(line)) continue;
    // Latin-1 turns each byte into one character, so no byte value can make the decoding fail.
    readString_ = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    notifyListeners();
    // Going on would let the remaining lines of this chunk fill readString_ again after dropPort
    // cleared it.
    if (!connected_) return;  // a listener disconnected
  }
}

}  // namespace vantora
