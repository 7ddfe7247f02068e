/*
 * Connects to a chosen scale, keeps reconnecting when the link fails or drops, and publishes each
 * reading as the current weight. prepare subscribes to the service's streams, useWeightScaleMode
 * loads the saved scales and starts a loop for the chosen one, and close ends it all for good. The
 * loops only hold the connection; weights and states arrive through the streams.
 * connectionGeneration_ ties the two together: a loop runs on while its token is the current one,
 * and stream events are ignored while there is no token.
 */
#include "app/modules/weighing/controllers/scale_feed.h"

#include "app/core/async.h"
#include "app/core/completion.h"
#include "app/core/controller.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/weight_scale_connection_loop.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {

ScaleFeed::ScaleFeed(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
  // The binding follows the connection state by itself; an absent state equals neither value and
  // so reads as not connected.
  isWeightScaleConnected_.setBinding([this] {
    const std::optional<ScaleState> state = weightScaleConnectionState_.value();
    return state == ScaleState::connectedWithBluetooth || state == ScaleState::connectedWithUsb;
  });
}

ScaleFeed::~ScaleFeed() = default;

UsbSerialConnectRequest ScaleFeed::serialRequestFor(const WeightScale& scale) {
  return WeightScaleConnectionLoop::serialRequestFor(scale);
}

QString ScaleFeed::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = dependencies_.languageCode ? dependencies_.languageCode() : QStringLiteral("th");
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

void ScaleFeed::start(QCoro::Task<void> task) {
  if (dependencies_.launch) dependencies_.launch(std::move(task));
}

void ScaleFeed::setWeightScaleValue(double value) {
  // An unchanged weight sends no change signal; weightObtained is what tells of a repeated
  // reading.
  if (weightScaleValue_ == value) return;
  weightScaleValue_ = value;
  emit weightScaleValueChanged();
}

// The signal is emitted by hand, even for an equal state, because the state property is declared
// without one.
void ScaleFeed::setWeightScaleConnectionState(std::optional<ScaleState> state) {
  weightScaleConnectionState_ = state;
  emit weightScaleConnectionStateChanged();
}

// displayConnectionState shares this signal, so emitting it makes bound views read the text again.
void ScaleFeed::republishWeightScaleConnectionState() { emit weightScaleConnectionStateChanged(); }

// An absent state is given to QML as -1.
int ScaleFeed::weightScaleConnectionStateValue() const {
  const std::optional<ScaleState> state = weightScaleConnectionState_.value();
  return state ? static_cast<int>(*state) : -1;
}

void ScaleFeed::prepare() {
  Q_ASSERT(!prepared_);
  prepared_ = true;
  IDigitalWeightScaleUtils* utils = dependencies_.scale;
  if (!utils) return;
  // The number passed by the stream is ignored; _onWeightObtained converts the service's raw text
  // by the scale's own settings.
  weightReceivingStream_ = utils->listenNotifyingValueStream([this](double) { _onWeightObtained(); });
  weightScaleConnectionStream_ =
      utils->listenConnectionStateStream([this](ScaleState state) { _onWeightMachineConnectionStatusObtained(state); });
  // Ticks of the service's timers refresh the status only between the first connect and close.
  const auto refresh = [this](std::optional<IDigitalWeightScaleUtils::Duration>) {
    if (!closed_ && connectionGeneration_) republishWeightScaleConnectionState();
  };
  remainingDurationOfRateLimitStream_ = utils->listenRemainingtDurationOfScanningRateLimitStream(refresh);
  remainingDurationOfBleConnectionTimeoutStream_ = utils->listenRemainingDurationOfConnectionTimeoutStream(refresh);
  findingDeviceElapsedTimeStream_ = utils->listenFindingDeviceElapsedTimeStream(refresh);
}

void ScaleFeed::useWeightScaleMode() {
  _obtainSavedWeightScaleList();
  if (selectedWeightScale_) _connectWeightScaleDevice(selectedWeightScale_);
}

void ScaleFeed::_obtainSavedWeightScaleList() {
  const auto saved = dependencies_.savedScales ? dependencies_.savedScales() : std::nullopt;
  // With no saved list, the list, the selection and the state are all cleared, so
  // useWeightScaleMode has nothing to connect.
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
  // The first scale marked as default wins, else the first in the list: of A, B (default) and C
  // (default), B is chosen.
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

QStringList ScaleFeed::weightScaleNames() const {
  QStringList names;
  for (const auto& scale : weightScales_) names << scale->name();
  return names;
}

// Compares object identity, not content; -1 means that the selected scale is not in the list or
// that none is selected.
int ScaleFeed::selectedWeightScaleIndex() const {
  for (std::size_t i = 0; i < weightScales_.size(); ++i) {
    if (weightScales_[i] == selectedWeightScale_) return static_cast<int>(i);
  }
  return -1;
}

bool ScaleFeed::isUsingUsbWeightScale() const { return weightScaleConnectionState_.value() == ScaleState::connectedWithUsb; }

// The order of the tests matters: the failure flag comes before the state, so a failed attempt
// shows even while a state is still set.
QString ScaleFeed::displayConnectionState() const {
  const QString select =
      tr3(QStringLiteral("โปรดเลือกเครื่องชั่ง"), QStringLiteral("Please select a scale"), QStringLiteral("ကျေးဇူးပြု၍ စကေးတစ်ခုကို ရွေးပါ။"));
  if (weightScales_.empty())
    return tr3(QStringLiteral("กรุณาเพิ่มเครื่องชั่ง"), QStringLiteral("Please add scale"), QStringLiteral("အတိုင်းအတာထည့်ပေးပါ။"));
  if (!selectedWeightScale_) return select;
  if (isWeightScaleConnectionFailed()) return QStringLiteral("เชื่อมต่อไม่สำเร็จ");
  const std::optional<ScaleState> state = weightScaleConnectionState_.value();
  if (state && dependencies_.scale) return dependencies_.scale->getDisplayConnectionState(*state);
  return select;
}

void ScaleFeed::connectWeightScaleDevice(int index) {
  qDebug() << "connect device at: " << index;
  if (weightScales_.empty()) return;
  const int last = static_cast<int>(weightScales_.size()) - 1;
  // The index is clamped: of three scales, -1 picks the first and 7 the third.
  const std::shared_ptr<WeightScale> scale = weightScales_[index < 0 ? 0 : std::min(index, last)];
  // Choosing the same scale while it is not connected goes on, and replaces its running loop with
  // a new one.
  if (scale == selectedWeightScale_ && isWeightScaleConnected()) return;
  selectedWeightScale_ = scale;
  emit selectedWeightScaleChanged();
  _connectWeightScaleDevice(scale);
}

void ScaleFeed::removeWeightScale(int index) {
  // Here an index outside the list is ignored, not clamped, so that no other scale is removed by
  // mistake.
  if (weightScales_.empty() || index < 0 || index >= static_cast<int>(weightScales_.size())) return;
  weightScales_.erase(weightScales_.begin() + index);
  emit weightScalesChanged();
  if (weightScales_.empty()) {
    selectedWeightScale_.reset();
    emit selectedWeightScaleChanged();
    setWeightScaleConnectionState(std::nullopt);
  }
}

void ScaleFeed::_connectWeightScaleDevice(std::shared_ptr<WeightScale> scale) {
  if (!scale || !dependencies_.scale || closed_) return;
  // The token counts by its address alone; the number in it is not used.
  auto generation = std::make_shared<int>(0);
  // Set before the loop is created, because a QCoro task runs at once up to its first suspension
  // and the loop compares its token right away.
  connectionGeneration_ = generation;
  // Clears the weight left by the former scale until the new one reports.
  setWeightScaleValue(0.0);
  if (scale->isBluetooth()) {
    start(bluetoothConnectionLoop(generation, scale));
  } else {
    start(serialConnectionLoop(generation, scale));
  }
}

QCoro::Task<> ScaleFeed::serialConnectionLoop(std::shared_ptr<int> generation, std::shared_ptr<WeightScale> scale) {
  const LifetimeGuard guard(this);
  IDigitalWeightScaleUtils* utils = dependencies_.scale;
  const UsbSerialConnectRequest base = serialRequestFor(*scale);
  // Shared with the callback, which the service may still hold after this coroutine has ended.
  auto terminated = std::make_shared<bool>(false);
  // The guard comes first, as connectionGeneration_ may be read only while this object exists.
  const auto current = [&] { return guard.alive() && !*terminated && connectionGeneration_ == generation; };
  while (current()) {
    setIsWeightScaleConnectionFailed(false);
    // Each attempt gets its own completion, so a late disconnect of an earlier attempt cannot end
    // the wait of this one.
    auto lost = Completion::create();
    UsbSerialConnectRequest request = base;
    // Once set, the flag stays set, and the loop ends at its next check.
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
      // The status text is notified by the state signal, not by that of the failure flag, so it is
      // sent here too.
      emit weightScaleConnectionStateChanged();
    }
    // Both a lost connection and a failed attempt wait 3000 ms; the loop condition then decides
    // whether to try again.
    co_await sleepFor(kScaleRetryMs);
  }
}

QCoro::Task<> ScaleFeed::bluetoothConnectionLoop(std::shared_ptr<int> generation, std::shared_ptr<WeightScale> scale) {
  const LifetimeGuard guard(this);
  IDigitalWeightScaleUtils* utils = dependencies_.scale;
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
      // A connection that was made and then lost waits here and is not counted as a failed
      // attempt.
      co_await sleepFor(kScaleRetryMs);
      continue;
    }
    setIsWeightScaleConnectionFailed(true);
    // The count goes 1, 2 and back to 0, so every second failure restarts the Bluetooth
    // subscription. The restart is launched, not awaited, and the wait below goes on beside it.
    if (++failedBluetoothConnectionCount_ >= 2) {
      failedBluetoothConnectionCount_ = 0;
      start(utils->restartBluetoothSubscription());
    }
    // The status box counts the wait down: the state is re-published at every whole second.
    for (qint64 waited = 0; waited < kScaleRetryMs; waited += 1000) {
      republishWeightScaleConnectionState();
      // 3000 ms make three steps of 1000; the minimum would shorten the last step of an uneven
      // wait, such as 2500 into 1000, 1000 and 500.
      co_await sleepFor(std::min<qint64>(1000, kScaleRetryMs - waited));
      // Checked at every step, so a replaced loop ends after about one second instead of the full
      // wait.
      if (!current()) co_return;
    }
  }
}

void ScaleFeed::_onWeightObtained() {
  if (closed_ || !connectionGeneration_ || !dependencies_.scale) return;
  const QString raw = dependencies_.scale->rawWeight();
  QString decimal = selectedWeightScale_ ? selectedWeightScale_->decimal() : QString();
  // A scale without a decimal setting is converted with the automatic one.
  if (decimal.isEmpty()) decimal = QStringLiteral("อัตโนมัติ");
  const bool transform = selectedWeightScale_ && selectedWeightScale_->dataTransformEnabled();
  const bool inverse = selectedWeightScale_ && selectedWeightScale_->inverseNumber();
  setWeightScaleValue(DigitalWeightScaleUtils::convertWeight(raw, decimal, transform, inverse));
  // Sent after the value is set, so that a listener reads the new weight.
  emit weightObtained();
}

void ScaleFeed::_onWeightMachineConnectionStatusObtained(ScaleState state) {
  // Drops states that arrive before the first connect or after close.
  if (closed_ || !connectionGeneration_) return;
  // The service reports its state again with every reading ("connected" several times a second): only a
  // change is published, so that a reading does not redraw the whole screen.
  if (weightScaleConnectionState_.value() == state) return;
  setWeightScaleConnectionState(state);
}

void ScaleFeed::close() {
  closed_ = true;
  // A loop's token never equals the empty pointer, so each loop ends at its next check; one that
  // is sleeping or waiting does so when it resumes. closed_ is never reset, so no scale can be
  // connected afterwards.
  connectionGeneration_.reset();
  weightReceivingStream_.cancel();
  weightScaleConnectionStream_.cancel();
  remainingDurationOfRateLimitStream_.cancel();
  remainingDurationOfBleConnectionTimeoutStream_.cancel();
  findingDeviceElapsedTimeStream_.cancel();
}

}  // namespace vantora
