// The live weight of one saved scale: choosing the scale, the connection loop that retries every 3 s
// (each loop carries a generation token; a newer loop or the close stops the older one at its next step),
// and each reading turned into kilograms. The connection itself belongs to the scale service.
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/unit_prices.h"

#include "app/core/async.h"
#include "app/core/completion.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/utils/scale/weight_scale_connection_loop.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

using ScaleState = DigitalWeightScaleConnectionState;

}  // namespace

// The rule for building a serial request lives in the connection loop helper; this forwards to it
// so the controller keeps no second version.
UsbSerialConnectRequest WeighingController::serialRequestFor(const WeightScale& scale) {
  return WeightScaleConnectionLoop::serialRequestFor(scale);
}

void WeighingController::setWeightScaleValue(double value) {
  if (assign(weightScaleValue_, value)) emit weightScaleValueChanged();
}

// Emits without comparing old and new, so a repeated state still notifies. A null state means
// there is no connection state to show, as after the last scale is removed.
void WeighingController::setWeightScaleConnectionState(std::optional<DigitalWeightScaleConnectionState> state) {
  weightScaleConnectionState_ = state;
  emit weightScaleConnectionStateChanged();
}

void WeighingController::republishWeightScaleConnectionState() { emit weightScaleConnectionStateChanged(); }

// Subscribes once to the five streams of the scale service; a second call trips the assertion in
// debug builds. The flag is set before the service check, so it counts as prepared even without a
// service. The subscriptions are held in members so that _closeWeightScaleFeature can cancel them.
void WeighingController::_prepareWeightScaleFeature() {
  Q_ASSERT(!weightScaleFeaturePrepared_);
  weightScaleFeaturePrepared_ = true;
  IDigitalWeightScaleUtils* utils = services_.scale;
  if (!utils) return;
  weightReceivingStream_ = utils->listenNotifyingValueStream([this](double) { _onWeightObtained(); });
  weightScaleConnectionStream_ =
      utils->listenConnectionStateStream([this](ScaleState state) { _onWeightMachineConnectionStatusObtained(state); });
  // The duration itself is ignored: the tick only re-emits the state signal, so that listeners ask
  // for the display text again. Ticks are dropped once closed or while no connection loop has been
  // started.
  const auto refresh = [this](std::optional<IDigitalWeightScaleUtils::Duration>) {
    if (!isClosed() && connectionGeneration_) republishWeightScaleConnectionState();
  };
  remainingDurationOfRateLimitStream_ = utils->listenRemainingtDurationOfScanningRateLimitStream(refresh);
  remainingDurationOfBleConnectionTimeoutStream_ = utils->listenRemainingDurationOfConnectionTimeoutStream(refresh);
  findingDeviceElapsedTimeStream_ = utils->listenFindingDeviceElapsedTimeStream(refresh);
}

void WeighingController::_useWeightScaleMode() {
  _obtainSavedWeightScaleList();
  if (selectedWeightScale_) _connectWeightScaleDevice(selectedWeightScale_);
}

// Rebuilds the list from saved data and picks the selection. The first scale whose setDefault()
// returns true wins; if none does, the first in the list is used. With three scales where only the
// third returns true, the third is chosen.
void WeighingController::_obtainSavedWeightScaleList() {
  const auto saved = services_.savedScales ? services_.savedScales() : std::nullopt;
  // Reached when no provider is set as well as when the provider has nothing to give; both drop
  // the list, the selection and the state.
  if (!saved) {
    weightScales_.clear();
    emit weightScalesChanged();
    selectedWeightScale_.reset();
    emit selectedWeightScaleChanged();
    setWeightScaleConnectionState(std::nullopt);
    return;
  }
  weightScales_.clear();
  for (const Json& map : *saved) weightScales_.push_back(WeightScale::view(std::make_shared<const Json>(map)));
  emit weightScalesChanged();
  if (weightScales_.empty()) return;
  std::shared_ptr<WeightScale> chosen = weightScales_.front();
  for (const auto& scale : weightScales_) {
    if (scale->setDefault()) {
      chosen = scale;
      break;
    }
  }
  selectedWeightScale_ = chosen;
  emit selectedWeightScaleChanged();
}

QStringList WeighingController::weightScaleNames() const {
  QStringList names;
  for (const auto& scale : weightScales_) names << scale->name();
  return names;
}

// Compares pointers, not contents, so two saved scales with equal settings stay distinct. Gives -1
// when nothing is selected or the selected object is not in the list.
int WeighingController::selectedWeightScaleIndex() const {
  for (std::size_t i = 0; i < weightScales_.size(); ++i) {
    if (weightScales_[i] == selectedWeightScale_) return static_cast<int>(i);
  }
  return -1;
}

// An empty state equals neither value, so it counts as not connected.
bool WeighingController::isWeightScaleConnected() const {
  return weightScaleConnectionState_ == ScaleState::connectedWithBluetooth || weightScaleConnectionState_ == ScaleState::connectedWithUsb;
}

bool WeighingController::isUsingUsbWeightScale() const { return weightScaleConnectionState_ == ScaleState::connectedWithUsb; }

// The order of the checks decides the text: no scales, then no selection, then a failed attempt,
// then the service's own text. The failure flag comes before the state, so a failed attempt hides
// whatever state the stream last delivered.
QString WeighingController::displayConnectionState() const {
  const QString select =
      tr3(QStringLiteral("โปรดเลือกเครื่องชั่ง"), QStringLiteral("Please select a scale"), QStringLiteral("ကျေးဇူးပြု၍ စကေးတစ်ခုကို ရွေးပါ။"));
  if (weightScales_.empty())
    return tr3(QStringLiteral("กรุณาเพิ่มเครื่องชั่ง"), QStringLiteral("Please add scale"), QStringLiteral("အတိုင်းအတာထည့်ပေးပါ။"));
  if (!selectedWeightScale_) return select;
  if (isWeightScaleConnectionFailed_) return QStringLiteral("เชื่อมต่อไม่สำเร็จ");
  if (weightScaleConnectionState_ && services_.scale) return services_.scale->getDisplayConnectionState(*weightScaleConnectionState_);
  return select;
}

void WeighingController::connectWeightScaleDevice(int index) {
  qDebug() << "connect device at: " << index;
  if (weightScales_.empty()) return;
  const int last = static_cast<int>(weightScales_.size()) - 1;
  // Clamps the index instead of rejecting it: with three scales, -1 connects the first and 7 the
  // third.
  const std::shared_ptr<WeightScale> scale = weightScales_[index < 0 ? 0 : std::min(index, last)];
  // Choosing the connected scale again leaves its connection alone; choosing it while disconnected
  // starts a fresh loop.
  if (scale == selectedWeightScale_ && isWeightScaleConnected()) return;
  selectedWeightScale_ = scale;
  emit selectedWeightScaleChanged();
  _connectWeightScaleDevice(scale);
}

// Unlike connecting, an index out of range is ignored here, because clamping would delete a scale
// nobody pointed at.
void WeighingController::removeWeightScale(int index) {
  if (weightScales_.empty() || index < 0 || index >= static_cast<int>(weightScales_.size())) return;
  weightScales_.erase(weightScales_.begin() + index);
  emit weightScalesChanged();
  if (weightScales_.empty()) {
    selectedWeightScale_.reset();
    emit selectedWeightScaleChanged();
    setWeightScaleConnectionState(std::nullopt);
  }
}

void WeighingController::openSavedScales() {
  // However the list is left, a scale added there is the one the screen then uses.
  launch(navigator().toNamed(kSavedScalesRoute, QVariant()), [this](const QVariant&) { _useWeightScaleMode(); });
}

void WeighingController::_connectWeightScaleDevice(std::shared_ptr<WeightScale> scale) {
  if (!scale || !services_.scale) return;
  // The token is compared by address, not by the 0 it holds. Each loop keeps its own pointer
  // alive, so a newer token can never share that address. Storing it makes current() false in the
  // loop before.
  auto generation = std::make_shared<int>(0);
  connectionGeneration_ = generation;
  // Clears the reading left from the previous scale before the new one delivers its own.
  setWeightScaleValue(0.0);
  if (scale->isBluetooth()) {
    launch(bluetoothConnectionLoop(generation, scale));
  } else {
    launch(serialConnectionLoop(generation, scale));
  }
}

// One pass is one attempt: connect, wait until the connection is lost, pause, try again. A null
// device marks the attempt as failed and goes straight to the pause. After each wait current() is
// checked before any member is touched, because the controller may have gone or a newer loop may
// have started meanwhile.
QCoro::Task<> WeighingController::serialConnectionLoop(std::shared_ptr<int> generation, std::shared_ptr<WeightScale> scale) {
  const LifetimeGuard guard = lifetimeGuard();
  IDigitalWeightScaleUtils* utils = services_.scale;
  const UsbSerialConnectRequest base = serialRequestFor(*scale);
  auto terminated = std::make_shared<bool>(false);
  // The lifetime check must stay first: the short circuit keeps connectionGeneration_ from being
  // read once the controller is gone.
  const auto current = [&] { return guard.alive() && !*terminated && connectionGeneration_ == generation; };
  while (current()) {
    setIsWeightScaleConnectionFailed(false);
    // Created anew for each attempt, so a late disconnect callback from an earlier attempt cannot
    // end the wait of this one.
    auto lost = Completion::create();
    UsbSerialConnectRequest request = base;
    // The flag only ever goes from false to true: a later call with false cannot revive the loop.
    // It is shared because the callback may outlive the coroutine.
    request.terminateReasonCallback = [terminated](bool t) { *terminated = *terminated || t; };
    request.onDisconnected = [lost] { lost->complete(); };
    auto connecting = utils->connectWithUsbSerialIdentifier(request);
    UsbXDevice* device = co_await connecting;
    if (!current()) co_return;
    if (device) {
      // Readings and states come through the streams; a lost connection starts the next attempt 3 s on.
      auto disconnected = Completion::wait(lost);
      co_await disconnected;
      if (!current()) co_return;
    } else {
      setIsWeightScaleConnectionFailed(true);
      // The display text depends on the failure flag, so the state signal is sent again although
      // the state itself did not change.
      emit weightScaleConnectionStateChanged();
    }
    co_await sleepFor(kScaleRetryMs);
  }
}

// Follows the serial loop, but finds the device by name and service id, counts failures and
// refreshes the display during the pause after a failed attempt.
QCoro::Task<> WeighingController::bluetoothConnectionLoop(std::shared_ptr<int> generation, std::shared_ptr<WeightScale> scale) {
  const LifetimeGuard guard = lifetimeGuard();
  IDigitalWeightScaleUtils* utils = services_.scale;
  const BluetoothSerialWeightScale ble(std::make_shared<const Json>(scale->map()));
  auto terminated = std::make_shared<bool>(false);
  const auto current = [&] { return guard.alive() && !*terminated && connectionGeneration_ == generation; };
  while (current()) {
    setIsWeightScaleConnectionFailed(false);
    auto lost = Completion::create();
    BluetoothConnectRequest request;
    request.platformName = ble.deviceName();
    request.serviceUuid = ble.serviceUuid();
    request.terminateReasonCallback = [terminated](bool t) { *terminated = *terminated || t; };
    request.onDisconnected = [lost] { lost->complete(); };
    auto connecting = utils->connectWithBluetoothIdentifier(request);
    BluetoothXDevice* device = co_await connecting;
    if (!current()) co_return;
    if (device) {
      auto disconnected = Completion::wait(lost);
      co_await disconnected;
      if (!current()) co_return;
      co_await sleepFor(kScaleRetryMs);
      continue;
    }
    setIsWeightScaleConnectionFailed(true);
    // Every second failure restarts the Bluetooth subscription and begins the count again. The
    // count is a member, so it carries over from one loop to the next.
    if (++failedBluetoothConnectionCount_ >= 2) {
      failedBluetoothConnectionCount_ = 0;
      launch(utils->restartBluetoothSubscription());
    }
    // The status box counts the wait down: the state is re-published at every whole second.
    for (qint64 waited = 0; waited < kScaleRetryMs; waited += 1000) {
      republishWeightScaleConnectionState();
      co_await sleepFor(std::min<qint64>(1000, kScaleRetryMs - waited));
      if (!current()) co_return;
    }
  }
}

// The number sent by the stream is not used; the raw text is read from the service and converted
// with the selected scale's settings. An empty decimal setting, or no selected scale, falls back
// to the automatic choice. The unit price is refreshed after the weight is stored, on every
// reading, even an unchanged one.
void WeighingController::_onWeightObtained() {
  if (isClosed() || !connectionGeneration_ || !services_.scale) return;
  const QString raw = services_.scale->rawWeight();
  QString decimal = selectedWeightScale_ ? selectedWeightScale_->decimal() : QString();
  if (decimal.isEmpty()) decimal = QStringLiteral("อัตโนมัติ");
  const bool transform = selectedWeightScale_ && selectedWeightScale_->dataTransformEnabled();
  const bool inverse = selectedWeightScale_ && selectedWeightScale_->inverseNumber();
  setWeightScaleValue(DigitalWeightScaleUtils::convertWeight(raw, decimal, transform, inverse));
  unitPrices_->refreshCurrentPricePerUnit();
}

void WeighingController::_onWeightMachineConnectionStatusObtained(DigitalWeightScaleConnectionState state) {
  if (isClosed() || !connectionGeneration_) return;
  setWeightScaleConnectionState(state);
}

// Resetting the token comes first: a null token matches no loop and also makes the stream handlers
// return early. The loops are not cancelled here; they end when their current wait resumes.
void WeighingController::_closeWeightScaleFeature() {
  connectionGeneration_.reset();
  weightReceivingStream_.cancel();
  weightScaleConnectionStream_.cancel();
  remainingDurationOfRateLimitStream_.cancel();
  remainingDurationOfBleConnectionTimeoutStream_.cancel();
  findingDeviceElapsedTimeStream_.cancel();
}

}  // namespace vantora
