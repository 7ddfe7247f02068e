/*
 * Runs the printer form: it edits one record, saves or deletes it in the stored list, and prints a
 * test receipt. The arguments fill the fields at construction, and in edit mode index_ ties the
 * form to one position in the list, which save and delete read afresh before they change it. A
 * test print goes from runTestPrint through connectTestPrinter and printReceiveTest to
 * printEscPos, which reports its progress as the status of countdown_; the test dialog is closed
 * by checking that status. testGeneration_ keeps an earlier test from closing the dialog of a
 * later one.
 */
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/printer_add/controllers/printer_connection_controller.h"
#include "app/modules/printer_add/models/thai_receipt_widget.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QVariantMap>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <vector>

namespace vantora {

namespace {

QString textOf(const QVariantMap& map, const char* key) {
  const QVariant value = map.value(QString::fromLatin1(key));
  return value.isNull() ? QString() : value.toString();
}

// The stored records; an entry that is not a printer record reads as none and is kept as it stands.
std::optional<QString> unlessEmpty(const QString& text) {
  // Lets the test print pass an empty vendor or product id as no value.
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::vector<std::optional<PrinterTool>> readTools(const Json& stored) {
  std::vector<std::optional<PrinterTool>> tools;
  for (const Json& record : stored) {
    try {
      tools.push_back(PrinterTool::fromJson(record));
    } catch (const std::exception&) {
      // The placeholder keeps tools[i] in step with stored[i], which the save relies on: with a
      // good, a bad and a good record the result has three slots, and slot 2 is still the third
      // record.
      tools.push_back(std::nullopt);
    }
  }
  return tools;
}

}  // namespace

PrinterAddItemController::PrinterAddItemController(PrinterAddItemServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  // Fills the fields without signals; onInit announces them afterwards.
  loadArguments();
  connect(&s_.printer, &IPrinterState::changed, this, &PrinterAddItemController::printerChanged);
  connect(&countdown_, &PrintCountdown::changed, this, &PrinterAddItemController::testPrintChanged);
}

PrinterAddItemController::~PrinterAddItemController() = default;

void PrinterAddItemController::loadArguments() {
  const QVariantMap arguments = s_.arguments.toMap();
  if (arguments.value(QStringLiteral("mode")).toString() == u"edit") mode_ = QStringLiteral("edit");
  if (!isEditMode()) return;
  bool isNumber = false;
  const int index = arguments.value(QStringLiteral("index")).toInt(&isNumber);
  // toInt gives 0 on failure, which would be the first printer. With -1 instead, save and delete
  // find no entry and show the missing-entry message.
  index_ = isNumber ? index : -1;
  const QVariantMap data = arguments.value(QStringLiteral("data")).toMap();
  name_ = textOf(data, "name");
  connectionType_ = textOf(data, "connectionType");
  paperSize_ = textOf(data, "paperSize");
  deviceName_ = textOf(data, "deviceName");
  address_ = textOf(data, "address");
  productId_ = textOf(data, "productId");
  vendorId_ = textOf(data, "vendorId");
  autoConnect_ = data.value(QStringLiteral("autoConnect")).toBool();
  isBle_ = data.value(QStringLiteral("isBle")).toBool();
  setDefault_ = data.value(QStringLiteral("setDefault")).toBool();
  // The field starts as the stored address. From here the two can differ: typing changes
  // addressText_ alone, while picking a device sets both.
  addressText_ = address_;
}

void PrinterAddItemController::onInit() {
  // The printer state outlives this form, so a connected flag left from before is cleared first.
  s_.printer.setPrinterConnected(false);
  // The one type offered. A record loaded with another type, such as "Ethernet", keeps it, because
  // loadArguments does not check against this list; chooseConnectionType would refuse it.
  connectionTypes_ << QStringLiteral("Usb");
  emit formChanged();
  launch(setDefaultDevice());
  // The subscription hangs on the printer state and not on this form, so it does not end with the
  // form; onClose has to cancel it.
  if (s_.subscribeUsbStatus) s_.printer.setUsbStatusSubscription(s_.subscribeUsbStatus(&s_.printer));
}

void PrinterAddItemController::onClose() {
  s_.printer.cancelPrinterScan();
  s_.printer.cancelUsbStatusSubscription();
  const std::optional<BluetoothPrinter> current = s_.printer.currentPrinter();
  // The printer stays the current one; only its link ends, after this form is gone.
  if (!current || !s_.disconnect) return;
  QCoro::Task<bool> closing = s_.disconnect(current->printerType);
  // The free launch and not the controller's own, because this task has to go on after the
  // controller is destroyed.
  vantora::launch(std::move(closing), "printer form close");
}

QString PrinterAddItemController::title() const {
  const AppLocalizations& l = LocalizationService::local();
  return isEditMode() ? l.txtPrinterFormEditTitle() : l.txtPrinterFormAddTitle();
}

void PrinterAddItemController::setName(const QString& name) {
  nameTouched_ = true;
  if (assign(name_, name.left(kNameMaxLength))) emit formChanged();
}

QString PrinterAddItemController::nameError() const {
  // An add form opens without an error: an empty name counts as missing once the name was edited
  // or a save was tried.
  if (!nameTouched_ || !name_.isEmpty()) return {};
  const AppLocalizations& l = LocalizationService::local();
  return l.txtPrinterFormRequired(l.txtPrinterFormName());
}

QStringList PrinterAddItemController::paperSizes() const {
  return {QStringLiteral("58mm"), QStringLiteral("72mm"), QStringLiteral("80mm")};
}

void PrinterAddItemController::setAddressText(const QString& text) {
  // address_ is left alone, so it still holds the picked or loaded device's address.
  if (assign(addressText_, text)) emit formChanged();
}

QString PrinterAddItemController::addressLabel() const {
  if (connectionType_ == u"Ethernet") return QStringLiteral("IP Address");
  if (connectionType_ == u"Bluetooth") return QStringLiteral("Bluetooth Address");
  if (connectionType_ == u"Usb") return QStringLiteral("MAC Address");
  return {};
}

void PrinterAddItemController::setSetDefault(bool value) {
  if (assign(setDefault_, value)) emit formChanged();
}

bool PrinterAddItemController::isPrinterConnected() const { return s_.printer.isPrinterConnected(); }

void PrinterAddItemController::chooseConnectionType(const QString& type) {
  if (!connectionTypes_.contains(type)) return;
  if (assign(connectionType_, type)) emit formChanged();
}

void PrinterAddItemController::choosePaperSize(const QString& size) {
  if (!paperSizes().contains(size)) return;
  if (assign(paperSize_, size)) emit formChanged();
}

void PrinterAddItemController::openOptions(const QString& field) {
  if (isClosed()) return;
  const bool types = field == u"connectionType";
  if (!types && field != u"paperSize") return;
  const AppLocalizations& l = LocalizationService::local();
  const QVariantMap arguments{{QStringLiteral("title"), types ? l.txtPrinterFormConnectionType() : l.txtPrinterFormPaperSize()},
                              {QStringLiteral("options"), types ? connectionTypes_ : paperSizes()},
                              {QStringLiteral("current"), types ? connectionType_ : paperSize_}};
  // The callback keeps the bool and not field, which refers to the caller's text and may be gone
  // when the answer comes.
  launch(s_.dialogs.open(QStringLiteral("OptionSheet"), arguments), [this, types](const QVariant& answer) {
    // Any answer that is not a text leaves the field as it was.
    if (answer.metaType().id() != QMetaType::QString) return;
    if (types) chooseConnectionType(answer.toString());
    else choosePaperSize(answer.toString());
  });
}

void PrinterAddItemController::connectPrinter() {
  if (isClosed() || !s_.open) return;
  launch(s_.open(routes::kPrinterConnectionNew), [this] { emit formChanged(); });
}

void PrinterAddItemController::setPickedDevice(const QString& deviceName, const QString& address,
                                               const QString& productId, const QString& vendorId, bool autoConnect,
                                               bool isBle, const QString& addressText) {
  // All device fields change before the single signal, so the view does not see a new name beside
  // an old address.
  deviceName_ = deviceName;
  address_ = address;
  productId_ = productId;
  vendorId_ = vendorId;
  autoConnect_ = autoConnect;
  isBle_ = isBle;
  addressText_ = addressText;
  emit formChanged();
}

PrinterTool PrinterAddItemController::buildTool() const {
  PrinterTool tool;
  tool.name = name_;
  tool.connectionType = connectionType_;
  tool.productId = productId_;
  tool.vendorId = vendorId_;
  tool.deviceName = deviceName_;
  // The field's text: a typed address counts, the picked one only as the field shows it.
  tool.address = addressText_;
  tool.isBle = isBle_;
  tool.autoConnect = autoConnect_;
  tool.paperSize = paperSize_;
  tool.setDefault = setDefault_;
  return tool;
}

ControllerTask<> PrinterAddItemController::setDefaultDevice() {
  auto reading = s_.repository.getPrinterTools();
  const Json stored = co_await reading;
  // With no saved printers the first one is proposed as default. A null value counts as empty
  // here, just like an empty list.
  if (stored.empty()) setSetDefault(true);
}

bool PrinterAddItemController::indexInList(const Json& stored) const {
  // The list may have shrunk since the form was opened: index 2 with two entries left is refused.
  // The sign is tested before the cast, which would turn -1 into a huge number.
  return index_ >= 0 && static_cast<std::size_t>(index_) < stored.size();
}

ControllerTask<> PrinterAddItemController::showEntryMissing() {
  auto shown = MessageUtil::showErrorMessage(s_.dialogs, LocalizationService::local().txtPrinterFormEntryMissing());
  co_await shown;
}

void PrinterAddItemController::save() {
  // loading_ stays true until the save ends, so a second tap cannot store the printer twice.
  if (isClosed() || loading_) return;
  launch(editPrinterTool());
}

// Validates, reads the list, checks for a duplicate name or a lost entry, settles which printer is
// the default, then writes the whole list back. Every early return leaves the stored list
// unchanged and the form open.
ControllerTask<> PrinterAddItemController::editPrinterTool() {
  nameTouched_ = true;
  if (!isSaveEnabled()) {
    emit formChanged();
    co_return;
  }
  assign(loading_, true);
  emit formChanged();
  // Clears the loading flag on each way out, exceptions included. The guard covers a controller
  // destroyed during a wait: the frame's cleanup must not touch it then.
  struct ClearLoading {
    PrinterAddItemController* c;
    LifetimeGuard guard;
    ~ClearLoading() {
      if (guard && c->assign(c->loading_, false)) emit c->formChanged();
    }
  } clearLoading{this, lifetimeGuard()};
  // Taken before the first wait, so typing during the read does not reach the saved record.
  PrinterTool tool = buildTool();
  auto reading = s_.repository.getPrinterTools();
  Json stored = co_await reading;
  // Anything but a list is replaced by an empty one: an add then starts a new list, and an edit
  // ends at the missing-entry message.
  if (!stored.is_array()) stored = Json::array();
  const std::vector<std::optional<PrinterTool>> tools = readTools(stored);
  if (!isEditMode()) {
    // Checked when adding only, since an edited printer would otherwise collide with its own
    // stored name. The comparison is exact, so "Front" and "front" are two names.
    const bool duplicate = std::any_of(tools.begin(), tools.end(), [&](const auto& t) { return t && t->name == tool.name; });
    if (duplicate) {
      auto shown = MessageUtil::showErrorMessage(s_.dialogs, LocalizationService::local().txtScaleDuplicateName());
      co_await shown;
      co_return;
    }
  } else if (!indexInList(stored)) {
    auto shown = showEntryMissing();
    co_await shown;
    co_return;
  }
  const bool anyDefault = std::any_of(tools.begin(), tools.end(), [](const auto& t) { return t && t->isDefault(); });
  // With no default in the list this printer becomes it, even with the switch off.
  if (!anyDefault) tool.setDefault = true;
  if (setDefault_ && anyDefault) {
    // Keeps a single default. With A as default and B stored, adding C with the switch on rewrites
    // A and B as not default and then appends C as default. In an edit the old copy of this
    // printer is cleared too, so its new record has to be written after this loop.
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (!tools[i]) continue;  // kept as it stands rather than lost
      PrinterTool other = *tools[i];
      other.setDefault = false;
      stored[i] = other.toJson();
    }
  }
  if (isEditMode()) stored[static_cast<std::size_t>(index_)] = tool.toJson();
  else stored.push_back(tool.toJson());
  auto writing = s_.repository.savePrinterTool(std::move(stored));
  co_await writing;
  // Left once the write has ended, so the list screen, which reads again on return, finds the new
  // record.
  if (s_.leave) s_.leave();
}

void PrinterAddItemController::remove() {
  // Ignored while a save runs, as both rewrite the same list.
  if (isClosed() || !isEditMode() || loading_) return;
  launch(deletePrinterTool());
}

ControllerTask<> PrinterAddItemController::deletePrinterTool() {
  auto asking = MessageUtil::showDeleteDataDialog(s_.dialogs);
  const bool confirmed = co_await asking;
  if (!confirmed) co_return;
  // Read after the answer and not before the question, so the position is checked against the list
  // as it is now.
  auto reading = s_.repository.getPrinterTools();
  Json stored = co_await reading;
  // The list test also protects the erase below: moving an iterator by an offset is not allowed on
  // a JSON object.
  if (!stored.is_array() || !indexInList(stored)) {
    auto shown = showEntryMissing();
    co_await shown;
    co_return;
  }
  // Later entries move down by one: erasing index 1 of three makes the former third entry number
  // 1.
  stored.erase(stored.begin() + index_);
  auto writing = s_.repository.savePrinterTool(std::move(stored));
  co_await writing;
  if (s_.leave) s_.leave();
}

}  // namespace vantora

namespace vantora {

QString PrinterAddItemController::getIcon() const {
  // Compared in lower case, so the stored "Usb" matches. Other types, such as "Ethernet", have no
  // icon here.
  const QString type = connectionType_.toLower();
  if (type == u"bluetooth") return QStringLiteral("bluetooth");
  if (type == u"usb") return QStringLiteral("usb");
  return {};
}

void PrinterAddItemController::showDialogLoadingPrintAndConnectPrinter() {
  if (isClosed()) return;
  launch(runTestPrint());
}

void PrinterAddItemController::closeTestDialog(int generation) {
  // A late callback of test 1 carries generation 1 and does nothing once test 2 has raised the
  // counter. A dialog already closed sends no second signal.
  if (generation != testGeneration_ || !testDialogOpen_) return;
  testDialogOpen_ = false;
  emit testPrintChanged();
}

// Closes the dialog and nothing else; a print under way goes on.
void PrinterAddItemController::closeTestDialogByHand() { closeTestDialog(testGeneration_); }

ControllerTask<> PrinterAddItemController::runTestPrint() {
  // A new test: its own dialog, the countdown from 10 and the status back at 1, whatever the last one does.
  const int generation = ++testGeneration_;
  countdown_.start();
  testDialogOpen_ = true;
  emit testPrintChanged();
  // The dialog follows testDialogOpen and goes when it turns false.
  auto showing = s_.dialogs.open(QStringLiteral("TestPrint"), {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)},
                                                             {QStringLiteral("landscape"), s_.landscapeLayout}});
  // When the dialog ends on its own, the flag has to follow it.
  launch(std::move(showing), [this, generation](const QVariant&) { closeTestDialog(generation); });
  // The print is launched and not awaited, so the check after connecting may still find it busy;
  // this timer looks at the status again later.
  dialogCheck_ = Clock::instance().startTimer(kDialogCheckMs, [this, generation] {
    if (!testPrintBusy()) closeTestDialog(generation);
  }, this);
  try {
    auto connecting = connectTestPrinter();
    co_await connecting;
    if (!testPrintBusy()) closeTestDialog(generation);
  } catch (const std::exception& e) {
    // Catches failures up to the launch of the print, such as in the disconnect or the receipt
    // image. Failures of the print itself are handled in printEscPos.
    countdown_.setStatus(0);
    logger().e(QStringLiteral("test print failed before sending: ") + QString::fromUtf8(e.what()));
    closeTestDialog(generation);
  }
}

// Drops the link to the previous printer, makes the form's device the current one and starts the
// print. The new connection itself is opened in printEscPos.
ControllerTask<> PrinterAddItemController::connectTestPrinter() {
  if (const std::optional<BluetoothPrinter> current = s_.printer.currentPrinter(); current && s_.disconnect) {
    auto dropping = s_.disconnect(current->printerType);
    // A failed disconnect is logged and the test goes on.
    if (!co_await dropping) logger().w(QStringLiteral("test print: the printer before did not disconnect"));
  }
  BluetoothPrinter printer;
  printer.deviceName = deviceName_;
  printer.address = address_;  // the picked device's, not the field's
  printer.vendorId = unlessEmpty(vendorId_);
  printer.productId = unlessEmpty(productId_);
  printer.isBle = isBle_;
  printer.printerType = PrinterConnectionController::typeOf(connectionType_);
  // Has to come before the print starts: printEscPos reads the current printer back from this
  // state, and onClose disconnects it.
  s_.printer.setCurrentPrinter(printer);
  printReceiveTest();
}

void PrinterAddItemController::printReceiveTest() {
  const QImage raster = ThaiReceiptWidget::captureToImage(paperSize_);
  // Started, not awaited: the dialog's checks follow the status.
  launch(printEscPos(ThaiReceiptWidget::testJob(raster)));
}

// Reports through the status: 1 while connecting, 2 while sending, 3 when done, 0 after a failure.
ControllerTask<> PrinterAddItemController::printEscPos(QByteArray job) {
  const std::optional<BluetoothPrinter> current = s_.printer.currentPrinter();
  if (!current || !s_.connect || !s_.send) co_return;
  countdown_.setStatus(1);
  try {
    PrinterInput input = [&]() -> PrinterInput {
      switch (current->printerType) {
        case PrinterType::network:
          // Network and Bluetooth connect to the address in the field, so a typed address can be
          // tested without picking a device.
          return TcpPrinterInput(addressText_, PrinterConnectionController::kPrinterPort, kConnectTimeoutMs);
        case PrinterType::bluetooth:
          return BluetoothPrinterInput(addressText_, deviceName_, isBle_);
        case PrinterType::usb:
          break;
      }
      // USB is found by name and ids and takes no address.
      UsbPrinterInput usb;
      usb.name = deviceName_;
      usb.vendorId = vendorId_;
      usb.productId = productId_;
      return usb;
    }();
    // Fixed before the waits, so connecting and sending use the same type even if the form changes
    // in between.
    const PrinterType type = PrinterConnectionController::typeOf(connectionType_);
    auto connecting = s_.connect(std::move(input), type);
    const bool connected = co_await connecting;
    logger().i(QStringLiteral("Connection status: ") + (connected ? QStringLiteral("true") : QStringLiteral("false")));
    // Set on failure as well, so the shared state does not keep an earlier success.
    s_.printer.setPrinterConnected(connected);
    if (!connected) {
      showPrinterError(QStringLiteral("Failed to connect printer"));
      co_return;
    }
    countdown_.setStatus(2);
    auto sending = s_.send(std::move(job), type);
    const bool sent = co_await sending;
    if (!sent) {
      showPrinterError(QStringLiteral("Printing failed: No response from printer"));
      co_return;
    }
    countdown_.setStatus(3);
    countdown_.stop();
    logger().i(QStringLiteral("Printing complete"));
  } catch (const std::exception& e) {
    // Nobody awaits this task, so an error from connecting or sending has to be turned into a
    // status here; runTestPrint cannot catch it.
    showPrinterError(QString::fromUtf8(e.what()));
  }
}

void PrinterAddItemController::showPrinterError(const QString& message) {
  // The view learns of the failure from status 0; the message itself goes to the log.
  countdown_.setStatus(0);
  countdown_.stop();
  logger().w(QStringLiteral("Printing failed: ") + message);
}

}  // namespace vantora
