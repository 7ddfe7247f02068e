/*
 * Runs the form that adds or edits one saved scale and tests the connection to it live while the
 * form is open. Route arguments fill the form, and picking a device or an option starts a new
 * connection attempt that makes the older one stale. The service's streams feed the status text
 * and the weight preview. Saving and deleting read the stored list again, check the entry, write
 * the whole list back and then leave. Coroutines and callbacks outlast single calls, so each
 * attempt carries a token that is checked before it may touch the form.
 */
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/route_names.h"
#include "app/core/json.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/weighing_add_item/models/weighing_tool_argument.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QDebug>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Entries are stored with these texts, so changing one would keep scales saved under the old text
// from passing the save and live test checks.
const QString kEditorSerial = QStringLiteral("Serial");
const QString kEditorBluetooth = QStringLiteral("Bluetooth");

// The type must be exactly a string: a number is not converted but gives none, so the caller's
// default applies.
std::optional<QString> stringArgument(const QVariantMap& arguments, const QString& key) {
  const QVariant value = arguments.value(key);
  if (value.metaType().id() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

// A stored entry as a record; one that cannot be read stays none.
std::vector<std::optional<WeighingTool>> readTools(const std::vector<Json>& stored) {
  // One slot per stored entry, unreadable ones included, so that the same index names the same
  // scale in both lists; editWeighingTool depends on it.
  std::vector<std::optional<WeighingTool>> tools;
  tools.reserve(stored.size());
  for (const Json& entry : stored) tools.push_back(WeighingTool::fromJson(entry));
  return tools;
}

}  // namespace

// One try of the live test, shared by its coroutine, the service's callbacks and the reruns after
// a lost connection. A rerun keeps the same object and therefore the same token and line settings.
struct WeighingAddItemController::Attempt {
  // Only the pointer's identity matters, the number behind it is not read.
  std::shared_ptr<int> token;
  // Held separately so that the terminate callback can set it without owning the whole attempt.
  std::shared_ptr<bool> terminated = std::make_shared<bool>(false);
  bool bluetooth = false;
  // The line settings captured when the serial attempt started.
  int baudRate = 9600;
  int dataBits = 8;
  int stopBits = 1;
  int parity = 0;
  QString newLine;
};

// The order counts: loadEntry gives an entry without a connection type the first item, Bluetooth.
const QStringList& WeighingAddItemController::connectionTypeList() {
  static const QStringList list{kEditorBluetooth, kEditorSerial};
  return list;
}
// An entry stored without a baud rate loads with the first item, 100.
const QList<int>& WeighingAddItemController::baudRateList() {
  static const QList<int> list{100, 150, 300, 1200, 2400, 4800, 9600, 19200, 38400};
  return list;
}
const QList<int>& WeighingAddItemController::dataBitsList() {
  static const QList<int> list{5, 6, 7, 8};
  return list;
}
const QStringList& WeighingAddItemController::stopBitsList() {
  static const QStringList list{QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
  return list;
}
const QStringList& WeighingAddItemController::parityBitsList() {
  static const QStringList list{QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                                QStringLiteral("Mark"), QStringLiteral("Space")};
  return list;
}
// runSerialAttempt searches these texts for "CR" and "LF": the first item turns on the carriage
// return alone, the second both.
const QStringList& WeighingAddItemController::newLineList() {
  static const QStringList list{QStringLiteral("CR"), QStringLiteral("CR/LF")};
  return list;
}
// Automatic, one place, two places. The labels are also the values: buildTool stores the chosen
// text and convertWeight receives it, so they cannot be reworded like plain display text.
const QStringList& WeighingAddItemController::decimalList() {
  static const QStringList list{QStringLiteral("อัตโนมัติ"), QStringLiteral("1 ตำแหน่ง"), QStringLiteral("2 ตำแหน่ง")};
  return list;
}
// Off first, on last: loadEntry maps false and true to the two ends of this list.
const QStringList& WeighingAddItemController::inverseNumberList() {
  static const QStringList list{QStringLiteral("ปิด"), QStringLiteral("เปิด")};
  return list;
}

// Adding a scale does not go through loadEntry, so these two texts get a valid option here.
WeighingAddItemController::WeighingAddItemController(WeighingAddItemServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  decimal_ = decimalList().first();
  inverseNumberOption_ = inverseNumberList().first();
}

WeighingAddItemController::~WeighingAddItemController() = default;

// Without a scale service the form still loads and saves, there is just no live test.
void WeighingAddItemController::onInit() {
  if (IDigitalWeightScaleUtils* scale = s_.scale) {
    subscriptions_.push_back(scale->listenConnectionStateStream([this](DigitalWeightScaleConnectionState state) {
      setConnectionState(state);
    }));
    // The pushed value is ignored because refreshWeightPreview reads the raw weight from the
    // service and applies the form's own number settings.
    subscriptions_.push_back(scale->listenNotifyingValueStream([this](double) { refreshWeightPreview(); }));
    // The status text's countdown and dots follow these timers: re-publish the state on every tick.
    const auto republish = [this](std::optional<IDigitalWeightScaleUtils::Duration>) {
      if (!isClosed()) emit liveTestChanged();
    };
    subscriptions_.push_back(scale->listenRemainingtDurationOfScanningRateLimitStream(republish));
    subscriptions_.push_back(scale->listenRemainingDurationOfConnectionTimeoutStream(republish));
    subscriptions_.push_back(scale->listenFindingDeviceElapsedTimeStream(republish));
  }
  // Comes after the subscriptions because it may start a connection, whose state changes should
  // already reach the form.
  loadArguments();
  launch(setDefaultDevice());
}

// With the token gone no attempt is current any more, so a suspended one ends without touching the
// form or queuing a rerun.
void WeighingAddItemController::onClose() {
  subscriptions_.clear();
  connectionAttempt_.reset();
}

// Arguments that are not a map leave the form as constructed, and no connection is started.
void WeighingAddItemController::loadArguments() {
  if (s_.arguments.metaType().id() != QMetaType::QVariantMap) return;
  const QVariantMap arguments = s_.arguments.toMap();
  mode_ = stringArgument(arguments, QStringLiteral("mode")).value_or(QStringLiteral("add"));
  if (mode_ == u"edit") {
    const QVariant index = arguments.value(QStringLiteral("index"));
    const int type = index.metaType().id();
    // An index of another type, such as a string, counts as none; storedEntryMatches then refuses
    // both saving and deleting.
    index_ = type == QMetaType::Int || type == QMetaType::LongLong ? std::optional<int>(index.toInt()) : std::nullopt;
    const QVariant data = arguments.value(QStringLiteral("data"));
    // The exact type is required, not just a possible conversion. Anything else gives an empty
    // record, which loadEntry fills with the defaults.
    editingTool_ = data.canConvert<WeighingTool>() && data.metaType() == QMetaType::fromType<WeighingTool>()
                       ? data.value<WeighingTool>()
                       : WeighingTool{};
    loadEntry(*editingTool_);
    emit formChanged();
    // A saved scale already names its device, so its test starts as soon as the editor opens.
    triggerWeightScaleConnection();
  }
  if (mode_.contains(u"add")) {
    connectionType_ = stringArgument(arguments, QStringLiteral("ConnectionType")).value_or(QString());
    emit formChanged();
    triggerWeightScaleConnection();  // nothing to test before a device is chosen
  }
}

// Copies a saved scale into the form, with a default for each missing value. Stored values are not
// checked against the option lists, so one outside them is shown and saved again until another is
// chosen.
void WeighingAddItemController::loadEntry(const WeighingTool& tool) {
  name_ = tool.name.value_or(QString());
  isNameFilled_ = !name_.isEmpty();
  productName_ = tool.productName;
  serialNumbers_ = tool.serialNumbers;
  connectionType_ = tool.connectionType.value_or(connectionTypeList().first());
  baudRate_ = tool.baudRate.value_or(baudRateList().first());
  dataBits_ = tool.dataBits.value_or(dataBitsList().first());
  // The form holds stop bits as text because 1.5 is among the options; buildTool turns the text
  // back into a number.
  stopBits_ = tool.stopBits ? DigitalWeightScaleUtils::doubleText(*tool.stopBits) : stopBitsList().first();
  parityBits_ = tool.parityBits.value_or(parityBitsList().first());
  newLine_ = tool.newLine.value_or(newLineList().first());
  decimal_ = tool.decimal.value_or(decimalList().first());
  dataTransformEnabled_ = tool.dataTransformEnabled.value_or(false);
  inverseNumberOption_ = tool.inverseNumber.value_or(false) ? inverseNumberList().last() : inverseNumberList().first();
  bluetoothIdText_.clear();
  // The text needs both parts to be present in the entry, though the name may be empty: id "X1"
  // with name "Desk" gives "X1 ( Desk )", with an empty name just "X1".
  if (tool.bluetoothDeviceId && tool.bluetoothDeviceName) {
    bluetoothIdText_ = *tool.bluetoothDeviceId;
    if (!tool.bluetoothDeviceName->isEmpty()) bluetoothIdText_ += QStringLiteral(" ( ") + *tool.bluetoothDeviceName + QStringLiteral(" )");
  }
  bluetoothDeviceId_ = tool.bluetoothDeviceId.value_or(QString());
  bluetoothDeviceName_ = tool.bluetoothDeviceName.value_or(QString());
  bluetoothServiceUUID_ = tool.bluetoothServiceUUID.value_or(QString());
  setDefault_ = tool.setDefault.value_or(false);
}

QString WeighingAddItemController::title() const {
  const AppLocalizations& l = LocalizationService::local();
  return (mode_ == u"add" ? l.txtScaleEditorAdd() : l.txtScaleEditorEdit()) + l.txtScaleListTitle();
}

QString WeighingAddItemController::connectionHeading() const {
  return QStringLiteral("ตั้งค่าการเชื่อมต่อ ") + connectionType_;
}

// The filled flag is set before the signal, since the error text and the save button are computed
// from it when the form is read again.
void WeighingAddItemController::setName(const QString& name) {
  nameTouched_ = true;
  const bool changed = assign(name_, name);
  isNameFilled_ = !name_.isEmpty();
  if (changed) emit formChanged();
}

// Stays empty until the name has been touched, so a new form does not open with an error.
QString WeighingAddItemController::nameError() const {
  if (!nameTouched_ || isNameFilled_) return {};
  const AppLocalizations& l = LocalizationService::local();
  return l.txtScaleRequired() + l.txtScaleName();
}

bool WeighingAddItemController::isSaveButtonEnabled() const {
  return isNameFilled_ && (connectionType_ == kEditorBluetooth || connectionType_ == kEditorSerial);
}

// Changes only how the raw weight is shown, so the preview is recomputed but the connection is
// left alone.
void WeighingAddItemController::setDataTransformEnabled(bool enabled) {
  if (!assign(dataTransformEnabled_, enabled)) return;
  emit formChanged();
  refreshWeightPreview();
}

void WeighingAddItemController::setSetDefault(bool value) {
  if (assign(setDefault_, value)) emit formChanged();
}

// Numbers are given as text because the option sheet works with strings, and choose converts them
// back. An unknown field gives an empty list, which openOptions and choose both take as a refusal.
QStringList WeighingAddItemController::options(const QString& field) const {
  const auto numbers = [](const QList<int>& list) {
    QStringList texts;
    for (int n : list) texts << QString::number(n);
    return texts;
  };
  if (field == u"baudRate") return numbers(baudRateList());
  if (field == u"dataBits") return numbers(dataBitsList());
  if (field == u"stopBits") return stopBitsList();
  if (field == u"parityBits") return parityBitsList();
  if (field == u"newLine") return newLineList();
  if (field == u"decimal") return decimalList();
  if (field == u"inverseNumber") return inverseNumberList();
  return {};
}

void WeighingAddItemController::choose(const QString& field, const QString& value) {
  // Only texts from the field's own list get past this, so toInt below is given plain digits.
  if (isClosed() || !options(field).contains(value)) return;
  bool changed = false;
  if (field == u"baudRate") changed = assign(baudRate_, value.toInt());
  else if (field == u"dataBits") changed = assign(dataBits_, value.toInt());
  else if (field == u"stopBits") changed = assign(stopBits_, value);
  else if (field == u"parityBits") changed = assign(parityBits_, value);
  else if (field == u"newLine") changed = assign(newLine_, value);
  else if (field == u"decimal") changed = assign(decimal_, value);
  else if (field == u"inverseNumber") changed = assign(inverseNumberOption_, value);
  if (changed) emit formChanged();
  refreshWeightPreview();
  // Runs for each accepted value, even the one already set. With a device chosen it replaces the
  // running attempt, which is how new line settings reach the connection.
  triggerWeightScaleConnection();
}

QString WeighingAddItemController::currentOf(const QString& field) const {
  if (field == u"baudRate") return baudRateText();
  if (field == u"dataBits") return dataBitsText();
  if (field == u"stopBits") return stopBits_;
  if (field == u"parityBits") return parityBits_;
  if (field == u"newLine") return newLine_;
  if (field == u"decimal") return decimal_;
  if (field == u"inverseNumber") return inverseNumberOption_;
  return {};
}

QString WeighingAddItemController::titleOf(const QString& field) {
  if (field == u"baudRate") return QStringLiteral("Baud Rate");
  if (field == u"dataBits") return QStringLiteral("Data Bits");
  if (field == u"stopBits") return QStringLiteral("Stop Bits");
  if (field == u"parityBits") return QStringLiteral("Parity Bits");
  if (field == u"newLine") return QStringLiteral("New Line");
  if (field == u"decimal") return QStringLiteral("Decimal Place");
  if (field == u"inverseNumber") return QStringLiteral("Inverse Number");
  return {};
}

void WeighingAddItemController::openOptions(const QString& field) {
  if (isClosed() || options(field).isEmpty()) return;
  const QVariantMap arguments{{QStringLiteral("title"), titleOf(field)},
                              {QStringLiteral("options"), options(field)},
                              {QStringLiteral("current"), currentOf(field)}};
  launch(s_.dialogs.open(QStringLiteral("OptionSheet"), arguments), [this, field](const QVariant& answer) {
    // An answer that is not a string leaves the field as it was. The form may have closed while
    // the sheet was open, which choose checks again.
    if (answer.metaType().id() == QMetaType::QString) choose(field, answer.toString());
  });
}

// Anything other than Serial, an empty type included, leads to the Bluetooth picker.
QString WeighingAddItemController::devicePickerRoute() const {
  return connectionType_ == kEditorSerial ? routes::kWeighingSerial : routes::kWeighingBluetooth;
}

void WeighingAddItemController::openDevicePicker() {
  if (isClosed() || !s_.open) return;
  // Nothing is returned or awaited here; a chosen device enters the form through
  // setUsbSerialDevice or setBluetoothDevice.
  s_.open(devicePickerRoute());
}

// Only the name and the serial text are taken over, the pointer is not kept. A null device leaves
// the earlier choice in place.
void WeighingAddItemController::setUsbSerialDevice(UsbXDevice* device) {
  if (!device || isClosed()) return;
  productName_ = device->productName();
  serialNumbers_ = device->serialUuid();
  emit formChanged();
  triggerWeightScaleConnection();
}

void WeighingAddItemController::setBluetoothDevice(const QString& remoteId, const QString& platformName,
                                                   const QString& serviceUuid) {
  if (isClosed()) return;
  bluetoothDeviceId_ = remoteId;
  bluetoothDeviceName_ = platformName;
  bluetoothServiceUUID_ = serviceUuid;
  // Same format as in loadEntry, so a newly picked device reads like a saved one.
  bluetoothIdText_ = remoteId;
  if (!platformName.isEmpty()) bluetoothIdText_ += QStringLiteral(" ( ") + platformName + QStringLiteral(" )");
  emit formChanged();
  triggerWeightScaleConnection();
}

// Live test.

bool WeighingAddItemController::isCurrent(const std::shared_ptr<Attempt>& attempt) const {
  // Tokens are compared by address: a newer trigger stores another one and onClose clears it, so
  // an older attempt fails here even if it is still waiting for its connection.
  return !isClosed() && !*attempt->terminated && attempt->token == connectionAttempt_;
}

// Starts the live test for the device in the form and makes any earlier attempt stale. It first
// decides whether there is something to connect to, and only then resets the preview and the
// failure mark.
void WeighingAddItemController::triggerWeightScaleConnection() {
  if (isClosed() || !s_.scale) return;
  auto attempt = std::make_shared<Attempt>();
  // Either the id or the name is enough to try a Bluetooth scale.
  if (connectionType_ == kEditorBluetooth && (!bluetoothDeviceId_.isEmpty() || !bluetoothDeviceName_.isEmpty())) {
    attempt->bluetooth = true;
  } else if (connectionType_ == kEditorSerial && productName_ && !productName_->isEmpty()) {
    attempt->baudRate = baudRate_;
    // Stored data bits may lie outside the list: 7 stays 7, while 9 becomes 8.
    attempt->dataBits = dataBits_ >= 5 && dataBits_ <= 8 ? dataBits_ : 8;
    bool isNumber = false;
    const double stopBits = stopBits_.toDouble(&isNumber);
    // Text that is not a number is passed on as 0, leaving the choice of stop bits to getStopBits.
    attempt->stopBits = DigitalWeightScaleUtils::getStopBits(isNumber ? stopBits : 0);
    attempt->parity = DigitalWeightScaleUtils::getParity(parityBits_);
    attempt->newLine = newLine_;
  } else {
    return;  // no device chosen: an attempt already running stays the newest
  }
  // Clears the weight and failure of the previous attempt, which say nothing about the new one.
  setWeightPreview(0.0);
  setConnectionFailed(false);
  attempt->token = std::make_shared<int>(0);
  // Has to be set before the launch, otherwise the new attempt would not count as current when it
  // checks itself.
  connectionAttempt_ = attempt->token;
  if (attempt->bluetooth) {
    launch(runBluetoothAttempt(attempt));
  } else {
    launch(runSerialAttempt(attempt));
  }
}

void WeighingAddItemController::queueRun(const std::shared_ptr<Attempt>& attempt) {
  // Never inline in a callback of the scale service: the rerun is a new event-loop task.
  QTimer::singleShot(0, this, [this, attempt] {
    // Checked again because a newer trigger, a termination or closing may come between queuing and
    // running.
    if (!isCurrent(attempt)) return;
    if (attempt->bluetooth) {
      launch(runBluetoothAttempt(attempt));
    } else {
      launch(runSerialAttempt(attempt));
    }
  });
}

// Connects once with the captured line settings. A failed connection is only shown and not tried
// again, unlike with Bluetooth; a rerun comes only from a later disconnect.
ControllerTask<> WeighingAddItemController::runSerialAttempt(std::shared_ptr<Attempt> attempt) {
  const LifetimeGuard guard = lifetimeGuard();  // for the disconnect callback
  UsbSerialConnectRequest request;
  request.baudRate = attempt->baudRate;
  request.carriageReturn = attempt->newLine.contains(QStringLiteral("CR"));
  request.dataBits = attempt->dataBits;
  request.lineFeed = attempt->newLine.contains(QStringLiteral("LF"));
  request.parity = attempt->parity;
  request.stopBits = attempt->stopBits;
  // Read from the form rather than the attempt: setUsbSerialDevice starts a new attempt whenever
  // it changes these, so a rerun of a current one still finds its own device.
  request.productName = productName_.value_or(QString());
  request.serialNumbers = serialNumbers_.value_or(QString());
  const std::shared_ptr<bool> terminated = attempt->terminated;
  // The reason is ignored: once terminated, the attempt is no longer current, and the disconnect
  // callback does not queue a rerun.
  request.terminateReasonCallback = [terminated](bool) { *terminated = true; };
  QPointer<WeighingAddItemController> self(this);
  request.onDisconnected = [self, guard, attempt] {
    // The callback may arrive after the controller is gone, so self is tested before isCurrent is
    // called on it.
    if (self && guard && self->isCurrent(attempt)) self->queueRun(attempt);
  };
  auto connecting = s_.scale->connectWithUsbSerialIdentifier(request);
  UsbXDevice* device = co_await connecting;
  // A stale attempt must not put its failure on the newer one that replaced it.
  if (isCurrent(attempt) && !device) setConnectionFailed(true);
}

// Connects, and after a failure waits and queues itself again. This goes on until a device
// connects or the attempt is terminated, replaced or closed.
ControllerTask<> WeighingAddItemController::runBluetoothAttempt(std::shared_ptr<Attempt> attempt) {
  const LifetimeGuard guard = lifetimeGuard();  // for the disconnect callback
  BluetoothConnectRequest request;
  request.platformName = bluetoothDeviceName_;
  request.remoteId = bluetoothDeviceId_;
  request.serviceUuid = bluetoothServiceUUID_;
  const std::shared_ptr<bool> terminated = attempt->terminated;
  request.terminateReasonCallback = [terminated](bool) { *terminated = true; };
  QPointer<WeighingAddItemController> self(this);
  request.onDisconnected = [self, guard, attempt] {
    if (self && guard && self->isCurrent(attempt)) self->queueRun(attempt);
  };
  auto connecting = s_.scale->connectWithBluetoothIdentifier(request);
  BluetoothXDevice* device = co_await connecting;
  // A connected device needs nothing more here, because a later loss is handled by onDisconnected.
  if (!isCurrent(attempt) || device) co_return;
  setConnectionFailed(true);
  // The counter belongs to the controller, so failures of different attempts add up. The first
  // makes it 1, the second makes it 2, which sets it back to 0 and restarts the subscription.
  if (++bluetoothFailureCount_ >= 2) {
    bluetoothFailureCount_ = 0;
    launch(s_.scale->restartBluetoothSubscription());
  }
  co_await sleepFor(kBluetoothRetryMs);
  // The form may have changed during the pause. The rerun goes through queueRun rather than a
  // loop, so each try is a fresh coroutine.
  if (isCurrent(attempt)) queueRun(attempt);
}

// Signals even when the state is the same as before, unlike the two setters below.
void WeighingAddItemController::setConnectionState(DigitalWeightScaleConnectionState state) {
  if (isClosed()) return;
  connectionState_ = state;
  emit liveTestChanged();
}

void WeighingAddItemController::setConnectionFailed(bool failed) {
  if (assign(isConnectionFailed_, failed)) emit liveTestChanged();
}

void WeighingAddItemController::setWeightPreview(double weight) {
  if (assign(weightPreview_, weight)) emit liveTestChanged();
}

void WeighingAddItemController::refreshWeightPreview() {
  if (isClosed() || !s_.scale) return;
  // Computed from the service's last raw weight, so a changed decimal or inverse setting shows
  // without waiting for a new reading.
  setWeightPreview(DigitalWeightScaleUtils::convertWeight(s_.scale->rawWeight(), decimal_, dataTransformEnabled_,
                                                          inverseNumber()));
}

// A failed attempt wins over the service's state. Before the first state arrives, or without a
// service, the text asks the user to choose a scale.
QString WeighingAddItemController::displayConnectionState() const {
  if (isConnectionFailed_) return QStringLiteral("เชื่อมต่อไม่สำเร็จ");
  if (!connectionState_ || !s_.scale) return QStringLiteral("โปรดเลือกเครื่องชั่ง");
  return s_.scale->getDisplayConnectionState(*connectionState_);
}

// Before the first state the optional is empty and equals neither value, so the result is false.
bool WeighingAddItemController::isWeightScaleConnected() const {
  return connectionState_ == DigitalWeightScaleConnectionState::connectedWithUsb ||
         connectionState_ == DigitalWeightScaleConnectionState::connectedWithBluetooth;
}

// Storage.

ControllerTask<> WeighingAddItemController::setDefaultDevice() {
  auto reading = s_.repository.getWeighingTools();
  const std::vector<Json> stored = co_await reading;
  // The first scale ever saved starts as the default; the switch is turned on only after the read
  // has finished.
  if (stored.empty()) setSetDefault(true);
}

// Writes the fields of both connection types whatever the chosen one is, so a serial scale also
// carries the Bluetooth texts, empty when none was picked.
WeighingTool WeighingAddItemController::buildTool() const {
  WeighingTool tool;
  tool.name = name_;
  tool.connectionType = connectionType_;
  tool.productName = productName_ ? productName_ : (editingTool_ ? editingTool_->productName : std::nullopt);
  tool.serialNumbers = serialNumbers_;
  tool.baudRate = baudRate_;
  tool.dataBits = dataBits_;
  bool isNumber = false;
  const double stopBits = stopBits_.toDouble(&isNumber);
  // Text that is not a number leaves the value unset, and loadEntry then falls back to the first
  // option.
  if (isNumber) tool.stopBits = stopBits;
  tool.parityBits = parityBits_;
  tool.newLine = newLine_;
  tool.bluetoothDeviceName = bluetoothDeviceName_;
  tool.bluetoothDeviceId = bluetoothDeviceId_;
  tool.bluetoothServiceUUID = bluetoothServiceUUID_;
  tool.setDefault = setDefault_;
  tool.dataTransformEnabled = dataTransformEnabled_;
  tool.inverseNumber = inverseNumber();
  tool.decimal = decimal_;
  return tool;
}

bool WeighingAddItemController::storedEntryMatches(const std::vector<Json>& stored) const {
  // The index comes from the route arguments and may no longer fit: with two entries stored, index
  // 2 is refused.
  if (!index_ || *index_ < 0 || *index_ >= static_cast<int>(stored.size())) return false;
  const std::optional<WeighingTool> there = WeighingTool::fromJson(stored[static_cast<std::size_t>(*index_)]);
  // The list may have changed since the editor opened: only the same scale is replaced or removed.
  return there && editingTool_ && there->name == editingTool_->name &&
         there->connectionType == editingTool_->connectionType;
}

ControllerTask<> WeighingAddItemController::showEntryMissing() {
  auto shown = MessageUtil::showErrorMessage(s_.dialogs, LocalizationService::local().txtScaleEntryMissing());
  co_await shown;
}

void WeighingAddItemController::save() {
  // saving_ stays set until the list is written or the save is refused, so a second tap in between
  // does nothing.
  if (isClosed() || !isSaveButtonEnabled() || saving_) return;
  qDebug().noquote() << "Add device";
  launch(editWeighingTool());
}

// Reads the stored list afresh, checks the entry against it, settles which scale is the default
// and writes the whole list back. Each refusal releases saving_ and keeps the editor open.
ControllerTask<> WeighingAddItemController::editWeighingTool() {
  // The form's one rule: the name is required.
  nameTouched_ = true;
  if (!isNameFilled_) {
    emit formChanged();
    co_return;
  }
  saving_ = true;
  // Built before the first wait, so typing during the read does not change the record being saved.
  WeighingTool tool = buildTool();
  auto reading = s_.repository.getWeighingTools();
  std::vector<Json> stored = co_await reading;
  const std::vector<std::optional<WeighingTool>> tools = readTools(stored);
  if (!isEditMode()) {
    // Unreadable entries have no name to compare and cannot count as duplicates.
    const bool duplicate = std::any_of(tools.begin(), tools.end(), [&](const auto& t) { return t && t->name == tool.name; });
    if (duplicate) {
      // Released before the message is awaited, so the flag does not depend on the dialog being
      // closed.
      saving_ = false;
      auto shown = MessageUtil::showErrorMessage(s_.dialogs, LocalizationService::local().txtScaleDuplicateName());
      co_await shown;
      co_return;
    }
  } else if (!storedEntryMatches(stored)) {
    saving_ = false;
    auto shown = showEntryMissing();
    co_await shown;
    co_return;
  }
  const bool anyDefault = std::any_of(tools.begin(), tools.end(), [](const auto& t) { return t && t->setDefault.value_or(false); });
  // When no readable entry is the default this scale becomes it, even with the switch off.
  if (!anyDefault) tool.setDefault = true;
  // Keeps a single default: the mark is taken from the readable entries before this scale is
  // written with its own.
  if (setDefault_ && anyDefault) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // An entry that cannot be read is kept as it is rather than lost.
      if (!tools[i]) continue;
      WeighingTool other = *tools[i];
      other.setDefault = false;
      stored[i] = other.toJson();
    }
  }
  if (isEditMode()) {
    // Has to follow the loop above, which also clears the mark of the entry being edited; this
    // overwrites it with the new record.
    stored[static_cast<std::size_t>(*index_)] = tool.toJson();
  } else {
    stored.push_back(tool.toJson());
  }
  auto writing = s_.repository.saveWeighingTools(std::move(stored));
  // The write ends before the editor leaves, because the scale list reads the storage again on
  // return.
  co_await writing;
  saving_ = false;
  if (s_.leave) s_.leave();
}

void WeighingAddItemController::remove() {
  if (isClosed() || !deleteButtonVisible()) return;
  launch(deleteWeighingTool());
}

// Asks first and reads the list only after the answer, so the check and the removal work on what
// is stored by then.
ControllerTask<> WeighingAddItemController::deleteWeighingTool() {
  auto asking = MessageUtil::showDeleteDataDialog(s_.dialogs);
  const bool confirmed = co_await asking;
  if (!confirmed) co_return;
  qDebug().noquote() << "delete device";
  auto reading = s_.repository.getWeighingTools();
  std::vector<Json> stored = co_await reading;
  if (!storedEntryMatches(stored)) {
    auto shown = showEntryMissing();
    co_await shown;
    co_return;
  }
  const int index = *index_;
  // Later entries move down by one: removing 1 from 0, 1, 2 puts the old 2 at position 1.
  stored.erase(stored.begin() + index);
  auto writing = s_.repository.saveWeighingTools(std::move(stored));
  co_await writing;
  // Told only after the write, and with the position the scale had before the removal.
  if (s_.removeWeightScale) s_.removeWeightScale(index);
  if (s_.leave) s_.leave();
}

}  // namespace vantora
