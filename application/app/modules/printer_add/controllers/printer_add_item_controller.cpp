#include "app/modules/printer_add/controllers/printer_add_item_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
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
std::vector<std::optional<PrinterTool>> readTools(const Json& stored) {
  std::vector<std::optional<PrinterTool>> tools;
  for (const Json& record : stored) {
    try {
      tools.push_back(PrinterTool::fromJson(record));
    } catch (const std::exception&) {
      tools.push_back(std::nullopt);
    }
  }
  return tools;
}

}  // namespace

PrinterAddItemController::PrinterAddItemController(PrinterAddItemServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  loadArguments();
  connect(&s_.printer, &IPrinterState::changed, this, &PrinterAddItemController::printerChanged);
}

void PrinterAddItemController::loadArguments() {
  const QVariantMap arguments = s_.arguments.toMap();
  if (arguments.value(QStringLiteral("mode")).toString() == u"edit") mode_ = QStringLiteral("edit");
  if (!isEditMode()) return;
  bool isNumber = false;
  const int index = arguments.value(QStringLiteral("index")).toInt(&isNumber);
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
  addressText_ = address_;
}

void PrinterAddItemController::onInit() {
  s_.printer.setPrinterConnected(false);
  connectionTypes_ << QStringLiteral("Usb");
  emit formChanged();
  launch(setDefaultDevice());
  if (s_.subscribeUsbStatus) s_.printer.setUsbStatusSubscription(s_.subscribeUsbStatus(&s_.printer));
}

void PrinterAddItemController::onClose() {
  s_.printer.cancelPrinterScan();
  s_.printer.cancelUsbStatusSubscription();
  const std::optional<BluetoothPrinter> current = s_.printer.currentPrinter();
  // The printer stays the current one; only its link ends, after this form is gone.
  if (!current || !s_.disconnect) return;
  QCoro::Task<bool> closing = s_.disconnect(current->printerType);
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
  if (!nameTouched_ || !name_.isEmpty()) return {};
  const AppLocalizations& l = LocalizationService::local();
  return l.txtPrinterFormRequired(l.txtPrinterFormName());
}

QStringList PrinterAddItemController::paperSizes() const {
  return {QStringLiteral("58mm"), QStringLiteral("72mm"), QStringLiteral("80mm")};
}

void PrinterAddItemController::setAddressText(const QString& text) {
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
  launch(s_.dialogs.open(QStringLiteral("OptionSheet"), arguments), [this, types](const QVariant& answer) {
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
  if (stored.empty()) setSetDefault(true);
}

bool PrinterAddItemController::indexInList(const Json& stored) const {
  return index_ >= 0 && static_cast<std::size_t>(index_) < stored.size();
}

ControllerTask<> PrinterAddItemController::showEntryMissing() {
  auto shown = MessageUtil::showErrorMessage(s_.dialogs, LocalizationService::local().txtPrinterFormEntryMissing());
  co_await shown;
}

void PrinterAddItemController::save() {
  if (isClosed() || loading_) return;
  launch(editPrinterTool());
}

ControllerTask<> PrinterAddItemController::editPrinterTool() {
  nameTouched_ = true;
  if (!isSaveEnabled()) {
    emit formChanged();
    co_return;
  }
  assign(loading_, true);
  emit formChanged();
  struct ClearLoading {
    PrinterAddItemController* c;
    LifetimeGuard guard;
    ~ClearLoading() {
      if (guard && c->assign(c->loading_, false)) emit c->formChanged();
    }
  } clearLoading{this, lifetimeGuard()};
  PrinterTool tool = buildTool();
  auto reading = s_.repository.getPrinterTools();
  Json stored = co_await reading;
  if (!stored.is_array()) stored = Json::array();
  const std::vector<std::optional<PrinterTool>> tools = readTools(stored);
  if (!isEditMode()) {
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
  if (!anyDefault) tool.setDefault = true;
  if (setDefault_ && anyDefault) {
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
  if (s_.leave) s_.leave();
}

void PrinterAddItemController::remove() {
  if (isClosed() || !isEditMode() || loading_) return;
  launch(deletePrinterTool());
}

ControllerTask<> PrinterAddItemController::deletePrinterTool() {
  auto asking = MessageUtil::showDeleteDataDialog(s_.dialogs);
  const bool confirmed = co_await asking;
  if (!confirmed) co_return;
  auto reading = s_.repository.getPrinterTools();
  Json stored = co_await reading;
  if (!stored.is_array() || !indexInList(stored)) {
    auto shown = showEntryMissing();
    co_await shown;
    co_return;
  }
  stored.erase(stored.begin() + index_);
  auto writing = s_.repository.savePrinterTool(std::move(stored));
  co_await writing;
  if (s_.leave) s_.leave();
}

}  // namespace vantora
