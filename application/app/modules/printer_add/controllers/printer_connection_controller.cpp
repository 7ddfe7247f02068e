/*
 * Searches for printers of the form's connection type, gathers the finds in a list without
 * duplicates, and lets one of them become the current printer in the shared printer state. A find
 * travels from the discovery stream through deviceFound into the list here and the form's copy,
 * and rows() marks the current printer for the view. Picking a printer has to come before
 * connecting or printing, because both read the pick back from the shared state and copy it into
 * the form first. The connect and the test ticket are free coroutines that hold no pointer to the
 * controller, so they can finish after the screen has closed.
 */
#include "app/modules/printer_add/controllers/printer_connection_controller.h"

#include "app/core/async.h"
#include "app/middleware/log/logger.h"
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"
#include "app/modules/printer_add/models/text_test_ticket.h"
#include "app/modules/shop_session/printer_state.h"
#include "printer_connection/printer_manager.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>

namespace vantora {

namespace {

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// A missing id becomes "-1" in the keys, for saved and discovered printers alike, so that both
// sides still compare equal.
QString idText(const std::optional<QString>& id) { return id ? *id : QStringLiteral("-1"); }
QString nullText(const std::optional<QString>& id) { return id ? *id : QStringLiteral("null"); }

// The connect of the picked printer: the link of its type dropped first (errors ignored), then a new one.
QCoro::Task<bool> connectPrinter(PrinterManager& manager, BluetoothPrinter p) {
  switch (p.printerType) {
    case PrinterType::usb: {
      auto dropping = manager.disconnect(PrinterType::usb);
      co_await dropping;
      // The dropped USB link gets 200 ms to settle before the same kind of link is opened again.
      co_await sleepFor(PrinterConnectionController::kLinkSettleMs);
      UsbPrinterInput input;
      input.name = p.deviceName;
      input.vendorId = p.vendorId;
      input.productId = p.productId;
      auto connecting = manager.connect(input, PrinterType::usb);
      co_return co_await connecting;
    }
    case PrinterType::bluetooth: {
      auto dropping = manager.disconnect(PrinterType::bluetooth);
      co_await dropping;
      // A printer without a BLE flag is connected as a classic Bluetooth one.
      const BluetoothPrinterInput input(p.address, p.deviceName, p.isBle.value_or(false));
      auto connecting = manager.connect(input, PrinterType::bluetooth);
      co_return co_await connecting;
    }
    case PrinterType::network: {
      auto dropping = manager.disconnect(PrinterType::network);
      co_await dropping;
      const TcpPrinterInput input(p.address, PrinterConnectionController::kPrinterPort,
                                  PrinterConnectionController::kConnectTimeoutMs);
      auto connecting = manager.connect(input, PrinterType::network);
      co_return co_await connecting;
    }
  }
  co_return false;
}

// The printer is taken by value because the task outlives the caller's copy. The manager and the
// state are references and must live until the connect has ended.
QCoro::Task<> connectAndReport(PrinterManager& manager, IPrinterState& state, BluetoothPrinter p) {
  auto connecting = connectPrinter(manager, std::move(p));
  const bool connected = co_await connecting;
  // The result goes into the shared state and not into this screen's own flag, so the form can
  // show it once the screen is gone.
  state.setPrinterConnected(connected);
}

// The text ticket: the results are not shown to the user.
QCoro::Task<> sendTicket(PrinterManager& manager, BluetoothPrinter p) {
  const QByteArray ticket = textTestTicket(p.printerType);
  logger().i(QStringLiteral("start printer connection ctr _printEscPos | type=") + printerTypeText(p.printerType));
  switch (p.printerType) {
    case PrinterType::network: {
      auto dropping = manager.disconnect(PrinterType::network);
      co_await dropping;
      const TcpPrinterInput input(p.address, PrinterConnectionController::kPrinterPort,
                                  PrinterConnectionController::kConnectTimeoutMs);
      auto connecting = manager.connect(input, PrinterType::network);
      co_await connecting;
      // The ticket is sent only after a 200 ms pause that follows the connect.
      co_await sleepFor(PrinterConnectionController::kLinkSettleMs);
      auto sending = manager.send(ticket, PrinterType::network);
      co_await sending;
      break;
    }
    case PrinterType::usb: {
      UsbPrinterInput input;
      input.name = p.deviceName;
      auto connecting = manager.connect(input, PrinterType::usb);
      // USB works the other way round from the two other types: no link is dropped beforehand, the
      // ticket goes out only if the connect succeeded, and the link is closed at the end in either
      // case.
      if (co_await connecting) {
        auto sending = manager.send(ticket, PrinterType::usb);
        co_await sending;
      }
      auto closing = manager.disconnect(PrinterType::usb);
      co_await closing;
      break;
    }
    case PrinterType::bluetooth: {
      auto dropping = manager.disconnect(PrinterType::bluetooth);
      co_await dropping;
      const BluetoothPrinterInput input(p.address, p.deviceName, p.isBle.value_or(false));
      auto connecting = manager.connect(input, PrinterType::bluetooth);
      co_await connecting;
      auto sending = manager.send(ticket, PrinterType::bluetooth);
      co_await sending;
      break;
    }
  }
}

}  // namespace

// The printer state, the form and the manager are held by reference and must outlive this
// controller. Each change of the shared state is passed on as changed(), which makes the view read
// rows, isScanning, canConnect and canDisconnect again.
PrinterConnectionController::PrinterConnectionController(IPrinterState& printer, PrinterAddItemController& form,
                                                         PrinterManager& manager, std::function<void()> back,
                                                         bool landscapeLayout, QObject* parent)
    : Controller(parent),
      printer_(printer),
      form_(form),
      manager_(manager),
      back_(std::move(back)),
      landscape_(landscapeLayout) {
  connect(&printer_, &IPrinterState::changed, this, &PrinterConnectionController::changed);
}

// USB printers are told apart by ids and name, the others by address and BLE flag, so a name plays
// no part for them. Example: a USB printer "P1" with vendor id 12 and no product id gives
// "usb|vid=12|pid=-1|name=P1".
QString PrinterConnectionController::buildKeyFromSaved(const BluetoothPrinter& p) {
  if (p.printerType == PrinterType::usb)
    return QStringLiteral("usb|vid=") + idText(p.vendorId) + QStringLiteral("|pid=") + idText(p.productId) +
           QStringLiteral("|name=") + p.deviceName;
  return printerTypeName(p.printerType) + QStringLiteral("|addr=") + p.address + QStringLiteral("|ble=") +
         boolText(p.isBle.value_or(false));
}

// Must build the same text as buildKeyFromSaved, character for character, or deviceFound no longer
// recognises duplicates. A missing address becomes empty text, just as deviceFound stores it.
QString PrinterConnectionController::buildKeyFromDiscovered(const PrinterDevice& d, PrinterType type, bool isBle) {
  if (type == PrinterType::usb)
    return QStringLiteral("usb|vid=") + idText(d.vendorId) + QStringLiteral("|pid=") + idText(d.productId) +
           QStringLiteral("|name=") + d.name;
  return printerTypeName(type) + QStringLiteral("|addr=") + d.address.value_or(QString()) + QStringLiteral("|ble=") +
         boolText(isBle);
}

// The comparison is exact, so an empty or differently spelled type also ends up as USB.
PrinterType PrinterConnectionController::typeOf(const QString& connectionType) {
  if (connectionType == u"Bluetooth") return PrinterType::bluetooth;
  if (connectionType == u"Ethernet") return PrinterType::network;
  return PrinterType::usb;
}

void PrinterConnectionController::onInit() {
  setConnected(false);
  // Has to be set before scan(), which hands the type to the discovery and whose finds are stamped
  // with it.
  type_ = typeOf(form_.connectionType());
  printer_.setCurrentPrinter(std::nullopt);
  form_.setIsBle(false);
  isBle_ = false;
  scan();
  // Emits changed() even if the flag keeps its value, so each state report of a followed connector
  // refreshes the view.
  const auto follow = [this](bool connected) {
    setConnected(connected);
    emit changed();
  };
  stateSubscriptions_.push_back(connect(&manager_.bluetooth(), &BluetoothPrinterConnector::stateChanged, this,
                                        [follow](BTStatus s) { follow(s == BTStatus::connected); }));
  stateSubscriptions_.push_back(connect(&manager_.tcp(), &TcpPrinterConnector::stateChanged, this,
                                        [follow](TCPStatus s) { follow(s == TCPStatus::connected); }));
  // The USB connector's status is only logged; connected_ follows the Bluetooth and TCP
  // connectors.
  stateSubscriptions_.push_back(connect(&manager_.usb(), &UsbPrinterConnector::statusChanged, this, [](USBStatus s) {
    logger().i(QStringLiteral("[USB][") + QDateTime::currentDateTime().toString(Qt::ISODate) +
               QStringLiteral("] status=") + (s == USBStatus::connected ? QStringLiteral("connected") : QStringLiteral("none")));
  }));
}

void PrinterConnectionController::onClose() {
  for (const QMetaObject::Connection& c : stateSubscriptions_) disconnect(c);
  stateSubscriptions_.clear();
  // The discovery goes on; only this screen stops listening to it.
  disconnect(found_);
}

bool PrinterConnectionController::isScanning() const { return printer_.isScanning(); }

void PrinterConnectionController::setConnected(bool connected) {
  if (assign(connected_, connected)) emit changed();
}

// With checkOnScan set, a discovery that is already running is not started a second time: the list
// is filled from what the form has collected so far. Otherwise both lists start empty and a new
// discovery begins.
void PrinterConnectionController::scan(bool checkOnScan) {
  devices_.clear();
  if (printer_.isScanning() && checkOnScan) {
    logger().i(QStringLiteral("Scanning already in progress."));
    devices_ = form_.discoveredPrinters();
    emit changed();
    return;
  }
  logger().i(QStringLiteral("Scanning for devices... type=") + printerTypeText(type_) + QStringLiteral(" isBle=") +
             boolText(isBle_));
  form_.discoveredPrinters().clear();
  // Cuts the listener of the search before, so that its stream can't add finds to the new list.
  disconnect(found_);
  PrinterDeviceStream* discovery = manager_.discovery(isBle_, type_);
  found_ = connect(discovery, &PrinterDeviceStream::deviceFound, this, &PrinterConnectionController::deviceFound);
  // An empty error text means a normal end. The printers found so far stay in the list in both
  // cases.
  connect(discovery, &PrinterDeviceStream::finished, this, [this](const QString& error) {
    if (!error.isEmpty()) {
      logger().w(QStringLiteral("scan error: ") + error);
    } else {
      if (devices_.empty()) logger().i(QStringLiteral("No devices found during scanning."));
      logger().i(QStringLiteral("scan complete. total devices: ") + QString::number(devices_.size()));
    }
    emit changed();
  });
  // The stream is handed over only after both signals are connected, so nothing it emits from here
  // on is missed.
  printer_.startPrinterScan(discovery);
  emit changed();
}

void PrinterConnectionController::deviceFound(const PrinterDevice& found) {
  PrinterDevice device = found;
  // Trimmed before the key is built and the name is stored, so " P1 " and "P1" count as the same
  // USB name.
  device.name = device.name.trimmed();
  if (device.name.isEmpty()) {
    logger().i(QStringLiteral("Skip: no name found"));
    return;
  }
  // The find itself carries no type or BLE flag here, so those of the running search are used.
  // They stay fixed meanwhile, as refresh() does nothing during a scan.
  const QString key = buildKeyFromDiscovered(device, type_, isBle_);
  const bool duplicate =
      std::any_of(devices_.begin(), devices_.end(), [&](const BluetoothPrinter& p) { return buildKeyFromSaved(p) == key; });
  if (duplicate) {
    logger().i(QStringLiteral("Duplicate device: ") + device.name + QStringLiteral(" | key=") + key);
    return;
  }
  BluetoothPrinter printer;
  printer.deviceName = device.name;
  printer.address = device.address.value_or(QString());
  printer.vendorId = device.vendorId;
  printer.productId = device.productId;
  printer.printerType = type_;
  printer.isBle = isBle_;
  devices_.push_back(printer);
  // The form's copy lets a search screen opened during the same discovery show the finds again.
  form_.discoveredPrinters().push_back(printer);
  logger().i(QStringLiteral("Device add: ") + device.name + QStringLiteral(" | key=") + key + QStringLiteral(" | vid=") +
             idText(device.vendorId) + QStringLiteral(" pid=") + idText(device.productId) + QStringLiteral(" addr=") +
             printer.address);
  emit changed();
}

QVariantList PrinterConnectionController::rows() const {
  const std::optional<BluetoothPrinter> current = printer_.currentPrinter();
  QVariantList list;
  for (const BluetoothPrinter& p : devices_) {
    bool checked = false;
    if (current) {
      // USB rows match by name, others by vendor id or address. The vendor id must be present,
      // since two missing ids would compare equal and tick unrelated rows. canPrint below looks at
      // the name alone: of two Bluetooth printers "P1" with different addresses and no vendor ids,
      // only the picked one is checked, but both can print.
      checked = p.printerType == PrinterType::usb
                    ? p.deviceName == current->deviceName
                    : (p.vendorId && p.vendorId == current->vendorId) || p.address == current->address;
    }
    list << QVariantMap{{QStringLiteral("deviceName"), p.deviceName},
                        {QStringLiteral("address"), p.address},
                        {QStringLiteral("checked"), checked},
                        {QStringLiteral("canPrint"), current && current->deviceName == p.deviceName}};
  }
  return list;
}

// Both this and canDisconnect are false while no printer is picked; with one picked, exactly one
// of them is true.
bool PrinterConnectionController::canConnect() const { return printer_.currentPrinter().has_value() && !connected_; }
bool PrinterConnectionController::canDisconnect() const { return printer_.currentPrinter().has_value() && connected_; }

void PrinterConnectionController::selectDevice(const BluetoothPrinter& chosen) {
  const std::optional<BluetoothPrinter> current = printer_.currentPrinter();
  // Picking the same printer again keeps its link. For USB the vendor id is compared too, because
  // a USB find without an address is stored with an empty one and would look unchanged.
  if (current && (current->address != chosen.address ||
                  (chosen.printerType == PrinterType::usb && current->vendorId != chosen.vendorId))) {
    QCoro::Task<bool> dropping = manager_.disconnect(current->printerType);
    // The drop runs in the background; the new pick is set without waiting for it.
    vantora::launch(std::move(dropping), "printer search: drop the printer before");
  }
  printer_.setCurrentPrinter(chosen);
  emit changed();
}

void PrinterConnectionController::writeIntoForm(const BluetoothPrinter& p) {
  // Missing ids reach the form as the text "null", not as the "-1" of the keys. The address field
  // shows the name for USB and the address otherwise.
  form_.setPickedDevice(p.deviceName, p.address, nullText(p.productId), nullText(p.vendorId), false, isBle_,
                        p.printerType == PrinterType::usb ? p.deviceName : p.address);
}

void PrinterConnectionController::connectDevice() {
  setConnected(false);
  const std::optional<BluetoothPrinter> current = printer_.currentPrinter();
  if (!current) return;
  // The form is filled before the connect starts, so it shows the picked printer even if the
  // connect fails.
  writeIntoForm(*current);
  // Runs on after this screen closed: the form shows the result.
  vantora::launch(connectAndReport(manager_, printer_, *current), "printer search: connect");
}

void PrinterConnectionController::printReceiveTest() {
  const std::optional<BluetoothPrinter> current = printer_.currentPrinter();
  if (!current) return;
  writeIntoForm(*current);
  vantora::launch(sendTicket(manager_, *current), "printer search: test ticket");
}

void PrinterConnectionController::connectRow(int index) {
  if (isClosed() || !rowIndexValid(index)) return;
  launch(pickRow(devices_[static_cast<std::size_t>(index)]));
}

// The row is taken by value: devices_ may be cleared or refilled while the disconnect is awaited,
// which would leave a reference dangling.
ControllerTask<> PrinterConnectionController::pickRow(BluetoothPrinter row) {
  if (const std::optional<BluetoothPrinter> current = printer_.currentPrinter()) {
    auto dropping = manager_.disconnect(current->printerType);
    co_await dropping;
    setConnected(false);
    logger().i(QStringLiteral("disconnect printer"));
  }
  selectDevice(row);
  // Only starts the connect, so the screen closes right after it without waiting for the result.
  connectDevice();
  if (back_) back_();
}

// Picks the row without connecting it and without closing the screen.
void PrinterConnectionController::selectRow(int index) {
  if (isClosed() || !rowIndexValid(index)) return;
  selectDevice(devices_[static_cast<std::size_t>(index)]);
}

void PrinterConnectionController::printTestRow(int index) {
  if (isClosed() || !rowIndexValid(index)) return;
  const std::optional<BluetoothPrinter> current = printer_.currentPrinter();
  const BluetoothPrinter& row = devices_[static_cast<std::size_t>(index)];
  if (!current || current->deviceName != row.deviceName) return;
  // The name check above also lets a namesake through, so the tapped row becomes the current
  // printer first; printReceiveTest() reads its target from the shared state.
  printer_.setCurrentPrinter(row);
  printReceiveTest();
}

void PrinterConnectionController::connectCurrent() {
  if (isClosed() || !canConnect()) return;
  connectDevice();
}

void PrinterConnectionController::disconnectCurrent() {
  if (isClosed() || !canDisconnect()) return;
  // Reading the current printer without a check is fine here, as canDisconnect() has just
  // established that there is one.
  QCoro::Task<bool> dropping = manager_.disconnect(printer_.currentPrinter()->printerType);
  vantora::launch(std::move(dropping), "printer search: disconnect");
  setConnected(false);
}

void PrinterConnectionController::refresh() {
  if (isClosed() || printer_.isScanning()) return;
  isBle_ = !isBle_;
  setConnected(false);
  // The list is about to be emptied, so the pick made from it is dropped as well.
  printer_.setCurrentPrinter(std::nullopt);
  // The check for a running scan was made above, so scan() is told to start a new one.
  scan(false);
}

}  // namespace vantora
