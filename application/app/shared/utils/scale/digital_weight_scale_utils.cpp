/*
 * Holds the shared part of the scale service: activation and close, teardown of all connections,
 * the event streams, the latest weight per device and the texts for the states. Registry
 * notifications pass through the two subscription handlers to broadcast streams that are created
 * when someone first listens. Initialization has to come first, since those handlers ignore
 * updates without an activation token. Closing drops the tokens before it disconnects, so work
 * still suspended finds itself outdated. The last entry of orderedConnectedDevices_ decides which
 * device's weight is served.
 */
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include "app/config/app_config.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/bluetooth/bluetooth.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/bluetooth/windows_bluetooth.h"
#include "app/middleware/serial/mock_usb.h"
#include "app/middleware/serial/usb.h"
#include "app/core/retire_timer.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vantora {

using State = DigitalWeightScaleConnectionState;

// --- small parts ------------------------------------------------------------------------------------------

void DigitalWeightScaleUtils::Stopwatch::start() {
  // Starting a running stopwatch keeps its start time, so the time measured so far is not lost.
  if (running) return;
  running = true;
  startedAt = Clock::instance().msecsSinceEpoch();
}
void DigitalWeightScaleUtils::Stopwatch::stop() {
  if (!running) return;
  accumulated += Clock::instance().msecsSinceEpoch() - startedAt;
  running = false;
}
void DigitalWeightScaleUtils::Stopwatch::reset() {
  accumulated = 0;
  // A reset does not stop it: a running stopwatch goes on counting from zero.
  if (running) startedAt = Clock::instance().msecsSinceEpoch();
}
qint64 DigitalWeightScaleUtils::Stopwatch::elapsedMs() const {
  // Started at 1000, stopped at 1600 and started again at 2000, it reads 600 + 300 = 900 at 2300.
  return accumulated + (running ? Clock::instance().msecsSinceEpoch() - startedAt : 0);
}

// Reads the front anew each round, so callbacks may add or remove entries. The entry is copied to
// outlive its own call and is removed afterwards, so a nested drain would call it again; callbacks
// must bear a second call.
void DigitalWeightScaleUtils::CallbackSet::drain() {
  while (!entries.empty()) {
    auto first = entries.front();
    first.second();
    remove(first.first);
  }
}

QString DigitalWeightScaleUtils::doubleText(double value) {
  // Infinity and NaN have no decimal form, so they skip the steps that add a point.
  if (!std::isfinite(value)) return QString::number(value);
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // Replaces exponent form by plain digits: 0.00001 comes as 1e-05, becomes 0.0000100000 and loses
  // its trailing zeros. Digits beyond the tenth decimal place are rounded away.
  if (text.contains(u'e')) text = QString::number(value, 'f', 10).remove(QRegularExpression(QStringLiteral("0+$")));
  // Whole numbers keep one decimal, so 5 becomes "5.0". The next line does the same for large
  // values whose zeros were stripped right up to the point.
  if (!text.contains(u'.')) text += QStringLiteral(".0");
  if (text.endsWith(u'.')) text += u'0';
  return text;
}

// The names are compared exactly, case included. A missing or unknown name gives the same 0 as
// "None".
int DigitalWeightScaleUtils::getParity(const std::optional<QString>& name) {
  if (!name) return 0;
  if (*name == QLatin1String("None")) return 0;
  if (*name == QLatin1String("Odd")) return 1;
  if (*name == QLatin1String("Even")) return 2;
  if (*name == QLatin1String("Mark")) return 3;
  if (*name == QLatin1String("Space")) return 4;
  return 0;
}

// The code is not the number of bits: 1.5 maps to 3. Anything other than 1 and 1.5 falls back to
// 2.
int DigitalWeightScaleUtils::getStopBits(double value) {
  if (value == 1.0) return 1;
  if (value == 1.5) return 3;
  return 2;
}

std::optional<QString> DigitalWeightScaleUtils::formatWeightValueToken(const QString& text) {
  // Latin-1 gives one byte per character, which the parser needs to see the received bytes. The
  // string_view does not own them, so the array has to stay in scope for the call.
  const QByteArray bytes = text.toLatin1();
  const auto token = scale::formatWeightValueToken(std::string_view(bytes.constData(), bytes.size()));
  if (!token) return std::nullopt;
  return QString::fromLatin1(token->data(), static_cast<qsizetype>(token->size()));
}

double DigitalWeightScaleUtils::convertWeight(const QString& raw, const QString& decimal, bool dataTransformEnabled,
                                              bool inverseNumber) {
  // Both arrays are named locals because the views passed on merely point into them. The raw text
  // is Latin-1 like the received bytes, while the option is UTF-8.
  const QByteArray bytes = raw.toLatin1();
  const QByteArray option = decimal.toUtf8();
  return scale::convertWeight(std::string_view(bytes.constData(), bytes.size()),
                              std::string_view(option.constData(), option.size()), dataTransformEnabled, inverseNumber);
}

// Narrows the candidates to the saved serial number if it is attached. With A1 saved and A1 and B2
// present, A1 alone remains; with B2 and C3 present both are returned, so the product name can
// still match.
QList<UsbXDevice*> DigitalWeightScaleUtils::preferSavedWindowsPort(const QList<UsbXDevice*>& devices,
                                                                   const QString& serialNumbers) {
  if (serialNumbers.isEmpty()) return devices;
  QList<UsbXDevice*> saved;
  for (auto* d : devices) {
    if (d->serialUuid() == serialNumbers) saved.append(d);
  }
  return saved.isEmpty() ? devices : saved;
}

// Turns a characteristic value into text in one of two ways: an indicated value is binary and is
// computed to kilograms, any other is read as characters. Empty input gives empty text either way.
QString DigitalWeightScaleUtils::decodeBluetoothCharacteristicValue(const QByteArray& bytes, bool indicated) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (indicated && n > 0) {
    // The weight sits in the last two bytes, low byte first. The bytes 0, 32, 3 give 3 * 256 + 32
    // = 800, and 800 / 200 is "4.0". A single byte serves as both halves.
    const int last = b[n - 1];
    const int secondLast = n >= 2 ? b[n - 2] : b[0];
    const int raw = last * 256 + secondLast;
    // The pound branch needs at least three bytes, as in a shorter value the first byte belongs to
    // the weight. The bytes 1, 232, 3 give 1000, which is 10 lb, rounded to 4.536 kg.
    double kg = raw / 200.0;  // 0.005 kg steps
    // The flags byte of a Weight Measurement value: bit 0 set means pounds in 0.01 lb steps.
    if (n >= 3 && (b[0] & 0x01)) kg = std::round(raw * 0.01 * 0.45359237 * 1000.0) / 1000.0;
    const QString text = doubleText(kg);
    QStringList shown;
    for (qsizetype i = 0; i < n; ++i) shown.append(QString::number(b[i]));
    if (scale::kPrintsScaleLines) qDebug().noquote() << "INDICATE BYTES = [" + shown.join(QStringLiteral(", ")) + "]; CALCULATED WEIGHT = " + text;
    return text;
  }
  QString text;
  int skip = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const std::uint8_t c = b[i];
    // Backspace and delete are not copied; each one drops one later character. The bytes for A, 8,
    // B, C give "AC", and several in a row add up.
    if (c == 8 || c == 127) {
      ++skip;
    } else if (skip > 0) {
      --skip;
    } else {
      text.append(QChar(c));
    }
  }
  return text;
}

// --- construction and lifecycle ---------------------------------------------------------------------------

DigitalWeightScaleUtils::DigitalWeightScaleUtils(UsbRegistry& usb, Bluetooth& bluetooth, bool mockBackends)
    : usb_(usb), bluetooth_(bluetooth), mockBackends_(mockBackends) {}

// The alive flag falls first: draining the callbacks can resume coroutines that were waiting, and
// they check the flag before touching members of this object.
DigitalWeightScaleUtils::~DigitalWeightScaleUtils() {
  *alive_ = false;
  if (usbListener_) usb_.removeListener(*usbListener_);
  if (bluetoothListener_) bluetooth_.removeListener(*bluetoothListener_);
  cancelAllNow();
}

// Synchronous, so the destructor can use it too. Pending connection attempts go first, then the
// running Bluetooth and USB subscriptions.
void DigitalWeightScaleUtils::cancelAllNow() {
  connectionCancellationCallbacks_.drain();
  bluetoothStreamSubscriptionControllers_.drain();
  usbDataSubscriptionControllers_.drain();
}

namespace {
// The call is made here (no Task passed by value into a coroutine).
QCoro::Task<> scaleStartSubscribe(const std::function<QCoro::Task<bool>()>& call, const char* what) {
  // Failures are logged and go no further, so one backend that cannot subscribe or unsubscribe
  // does not stop the caller. The bool result is not used.
  try {
    auto task = call();
    co_await task;
  } catch (const std::exception& e) {
    qDebug().noquote() << what << "subscribe failed:" << e.what();
  } catch (...) {
    qDebug().noquote() << what << "subscribe failed";
  }
}
}  // namespace

QCoro::Task<> DigitalWeightScaleUtils::initializeWeightScaleUtilities() {
  // The token marks the service as active, so a second call neither subscribes nor listens twice.
  if (activationToken_) co_return;
  qDebug().noquote() << "Initializing Weight Scale Utilities.";
  // Must be set before the two handlers run, since they return at once without it.
  activationToken_ = std::make_shared<int>(0);
  // Neither subscription is awaited. Both run on after their local handles are gone, and what they
  // find arrives through the listeners below.
  auto bluetoothSubscribing = scaleStartSubscribe([this] { return bluetooth_.subscribe(); }, "Bluetooth");
  auto usbSubscribing = scaleStartSubscribe([this] { return usb_.subscribe(); }, "Usb");
  auto alive = alive_;
  usbListener_ = usb_.addListener([this, alive] {
    if (*alive) onUsbSubscriptionUpdated();
  });
  bluetoothListener_ = bluetooth_.addListener([this, alive] {
    if (*alive) onBluetoothSubscriptionUpdated();
  });
  // Publishes what the registries already know, as no notification is due for devices detected
  // earlier.
  onUsbSubscriptionUpdated();
  onBluetoothSubscriptionUpdated();
  co_return;
}

// Ends the activation and resets the published state. Without an active service it does nothing,
// so a repeated close is harmless.
QCoro::Task<> DigitalWeightScaleUtils::closeWeightScaleUtilities() {
  if (!activationToken_) co_return;
  qDebug().noquote() << "Closing Weight Scale Utilities.";
  auto usbOff = scaleStartSubscribe([this] { return usb_.unsubscribe(); }, "Usb");
  if (usbListener_) usb_.removeListener(*usbListener_);
  usbListener_.reset();
  auto bluetoothOff = scaleStartSubscribe([this] { return bluetooth_.unsubscribe(); }, "Bluetooth");
  if (bluetoothListener_) bluetooth_.removeListener(*bluetoothListener_);
  bluetoothListener_.reset();
  // The tokens go before disconnectAll cancels anything, so a connect that resumes during the
  // teardown sees itself as outdated and does not register its device.
  connectionAttemptToken_.reset();
  activationToken_.reset();
  usbWeights_.clear();
  usbRawWeightTokens_.clear();
  bluetoothWeights_.clear();
  bluetoothRawWeightTokens_.clear();
  currentConnectionState_.reset();
  for (auto* stream : {weightStream_.get()}) {
    if (stream) stream->close();
  }
  weightStream_.reset();
  if (connectionStateStream_) connectionStateStream_->close();
  connectionStateStream_.reset();
  if (bluetoothDevicesStream_) bluetoothDevicesStream_->close();
  bluetoothDevicesStream_.reset();
  if (remainingConnectionTimeStream_) remainingConnectionTimeStream_->close();
  remainingConnectionTimeStream_.reset();
  connectionTimeoutStopwatch_.stop();
  connectionTimeoutStopwatch_.reset();
  // With a limit of zero, the remaining seconds in the display text are clamped to 0.
  connectionTimeoutDurationMs_ = 0;
  // Not awaited, so this method can return while scales are still letting go. A later connect
  // waits for that run in disconnectConnectedUsbDevices.
  auto disconnecting = disconnectAll();
  co_return;
}

QCoro::Task<> DigitalWeightScaleUtils::cancelAllSubscriptions() {
  // The drain itself does not suspend, so a run can be met unfinished just by a callback it is
  // calling. That caller waits instead of starting a nested drain.
  if (cancelAllRun_ && !cancelAllRun_->isCompleted()) {
    co_await Completion::wait(cancelAllRun_);
    co_return;
  }
  auto run = Completion::create();
  cancelAllRun_ = run;
  cancelAllNow();
  run->complete();
}

// Disconnects all detected and connected scales, one run at a time. Calls made during a run wait,
// and of those waiting the newest does the work.
QCoro::Task<> DigitalWeightScaleUtils::disconnectAll() {
  auto alive = alive_;
  auto token = std::make_shared<int>(0);
  disconnectAllToken_ = token;
  // While A runs, B and C wait. C stored its token last, so B returns without doing anything and C
  // makes one further run.
  while (disconnectAllRun_ && !disconnectAllRun_->isCompleted()) {
    co_await Completion::wait(disconnectAllRun_);
    if (!*alive) co_return;
    if (disconnectAllToken_ != token) co_return;  // the newest call does the work
  }
  auto run = Completion::create();
  disconnectAllRun_ = run;
  // Listeners are cancelled before the devices close, or each reading would report its own scale
  // as lost.
  co_await cancelAllSubscriptions();
  if (!*alive) co_return;
  // At a close the registries' lists are already empty (their unsubscribe empties them): the scales this
  // service connected are let go as well, or their ports stay open after sign-out.
  QList<BluetoothXDevice*> bluetoothDevices = bluetooth_.detectedDevices();
  QList<UsbXDevice*> usbDevices = usb_.detectedDevices();
  for (const auto& device : orderedConnectedDevices_) {
    if (auto* const* b = std::get_if<BluetoothXDevice*>(&device); b && *b && !bluetoothDevices.contains(*b)) {
      bluetoothDevices.append(*b);
    } else if (auto* const* u = std::get_if<UsbXDevice*>(&device); u && *u && !usbDevices.contains(*u)) {
      usbDevices.append(*u);
    }
  }
  // Every disconnect is started before the first one is awaited, so the scales let go side by
  // side.
  std::vector<QCoro::Task<bool>> pending;
  for (auto* d : bluetoothDevices) pending.push_back(d->disconnect());
  for (auto* d : usbDevices) pending.push_back(d->disconnect());
  for (auto& t : pending) {
    try {
      co_await t;
    } catch (const std::exception& e) {
      // One scale that does not let go keeps the others from no disconnection.
      qWarning().noquote() << "scale disconnect failed:" << e.what();
    }
    if (!*alive) co_return;
  }
  bluetoothConnectedDevices_.clear();
  // A second pass for subscriptions added during the waits. The run is completed after it, so
  // waiting callers go on with nothing left registered.
  co_await cancelAllSubscriptions();
  if (!*alive) co_return;
  run->complete();
}

QCoro::Task<> DigitalWeightScaleUtils::restartBluetoothSubscription() {
  if (!activationToken_) co_return;
  auto alive = alive_;
  // Keeping a copy of the token also keeps its address from being reused, so the comparison below
  // cannot mistake a new activation for this one.
  const Token activation = activationToken_;
  qDebug().noquote() << "BLEWeightScale: Restarting Subscription";
  // Named calls, not temporaries of the co_await expressions (GCC 12 destroys those twice).
  const std::function<QCoro::Task<bool>()> off = [this] { return bluetooth_.unsubscribe(); };
  const std::function<QCoro::Task<bool>()> on = [this] { return bluetooth_.subscribe(); };
  co_await scaleStartSubscribe(off, "Bluetooth");
  // The service may have been closed, or closed and opened again, during the unsubscribe.
  // Subscribing then would revive a registry that this call no longer speaks for.
  if (!*alive || activationToken_ != activation) co_return;
  co_await scaleStartSubscribe(on, "Bluetooth");
  if (!*alive) co_return;
  qDebug().noquote() << "BLEWeightScale: Restarted";
}

// --- states, streams and readings -------------------------------------------------------------------------

void DigitalWeightScaleUtils::addConnectionStateEvent(State state) {
  // Without an open stream the state is dropped and not remembered either. Otherwise it is stored
  // before it is sent, so listeners that query the service see the new state.
  if (!connectionStateStream_ || connectionStateStream_->isClosed()) return;
  currentConnectionState_ = state;
  connectionStateStream_->add(state);
}

namespace {
// Creates the controller on first use and replaces a closed one, so listening works again after a
// close. Events from before the first listener are not kept, and subscribers of a closed
// controller have to listen anew.
template <typename T, typename F>
StreamSubscription scaleListen(std::unique_ptr<BroadcastController<T>>& controller, F onEvent) {
  if (!controller || controller->isClosed()) controller = std::make_unique<BroadcastController<T>>();
  return controller->listen([onEvent = std::move(onEvent)](const T& v) { onEvent(v); });
}
}  // namespace

StreamSubscription DigitalWeightScaleUtils::listenConnectionStateStream(std::function<void(State)> onEvent) {
  return scaleListen(connectionStateStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenNotifyingValueStream(std::function<void(double)> onEvent) {
  return scaleListen(weightStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenFindingDeviceElapsedTimeStream(
    std::function<void(std::optional<Duration>)> onEvent) {
  return scaleListen(findingDeviceElapsedTimeStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenRemainingDurationOfConnectionTimeoutStream(
    std::function<void(std::optional<Duration>)> onEvent) {
  return scaleListen(remainingConnectionTimeStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenRemainingtDurationOfScanningRateLimitStream(
    std::function<void(std::optional<Duration>)> onEvent) {
  return scaleListen(remainingScanningRateLimitStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenBluetoothStatusStream(std::function<void(bool)> onEvent) {
  return scaleListen(bluetoothStatusStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenBluetoothDevicesStream(
    std::function<void(const QList<BluetoothXDevice*>&)> onEvent) {
  return scaleListen(bluetoothDevicesStream_, std::move(onEvent));
}
StreamSubscription DigitalWeightScaleUtils::listenUsbDevicesStream(std::function<void(const QList<UsbXDevice*>&)> onEvent) {
  return scaleListen(usbDevicesStream_, std::move(onEvent));
}

void DigitalWeightScaleUtils::startFindingDeviceElapsedTime() {
  // A new ticket makes any tick of an earlier search outdated, so two tick chains cannot run side
  // by side.
  auto ticket = std::make_shared<int>(0);
  findingDeviceTicket_ = ticket;
  findingDeviceStopwatch_.stop();
  findingDeviceStopwatch_.reset();
  findingDeviceStopwatch_.start();
  scheduleFindingDeviceTick(ticket);
}

// The stopwatch is stopped but not reset, so the display text keeps its last number of dots.
void DigitalWeightScaleUtils::stopFindingDeviceElapsedTime() {
  findingDeviceTicket_.reset();
  retireTimer(findingDeviceTimer_);
  findingDeviceStopwatch_.stop();
}

// One tick now, then one at each next whole second of the stopwatch: the ticker sleeps between them.
void DigitalWeightScaleUtils::scheduleFindingDeviceTick(const Token& ticket) {
  if (findingDeviceTicket_ != ticket) return;
  const qint64 elapsed = findingDeviceStopwatch_.elapsedMs();
  const qint64 second = elapsed / 1000;
  // Publishes a second once, even if a timer fires a little early. The last second survives a
  // restart, so a search restarted during second 0 does not send that second again.
  if (!lastFindingDeviceSecond_ || *lastFindingDeviceSecond_ != second) {
    if (findingDeviceElapsedTimeStream_ && !findingDeviceElapsedTimeStream_->isClosed()) {
      findingDeviceElapsedTimeStream_->add(Duration(elapsed));
    }
  }
  lastFindingDeviceSecond_ = second;
  if (findingDeviceTicket_ != ticket) return;  // a listener stopped the search
  // Later ticks run in this timer's own callback, so it is handed to retireTimer and not simply
  // overwritten.
  retireTimer(findingDeviceTimer_);
  auto alive = alive_;
  std::weak_ptr<int> weak = ticket;
  // The delay reaches the next full second and does not add up drift: at 2350 ms it is 650, which
  // aims at 3000. The timer holds the ticket weakly, so a stopped search lets it expire.
  findingDeviceTimer_ = Clock::instance().startTimer(1000 - elapsed % 1000, [this, alive, weak] {
    auto t = weak.lock();
    if (*alive && t) scheduleFindingDeviceTick(t);
  });
}

// Gives the latest value of the device connected last. A device with no reading yet gets a stored
// 0, and with no device at all the result is 0.
double DigitalWeightScaleUtils::weight() {
  if (orderedConnectedDevices_.empty()) return 0;
  const auto& last = orderedConnectedDevices_.back();
  if (auto* const* ble = std::get_if<BluetoothXDevice*>(&last)) {
    auto it = bluetoothWeights_.find(*ble);
    if (it != bluetoothWeights_.end()) return it->second;
    bluetoothWeights_[*ble] = 0.0;
    return 0;
  }
  auto* usb = std::get<UsbXDevice*>(last);
  auto it = usbWeights_.find(usb);
  if (it != usbWeights_.end()) return it->second;
  usbWeights_[usb] = 0.0;
  return 0;
}

// Prefers the token as the scale sent it, which keeps its own digits. Without one it falls back to
// the number, so with no device connected the result is "0.0".
QString DigitalWeightScaleUtils::rawWeight() {
  if (!orderedConnectedDevices_.empty()) {
    const auto& last = orderedConnectedDevices_.back();
    if (auto* const* ble = std::get_if<BluetoothXDevice*>(&last)) {
      auto it = bluetoothRawWeightTokens_.find(*ble);
      if (it != bluetoothRawWeightTokens_.end()) return it->second;
    } else {
      auto it = usbRawWeightTokens_.find(std::get<UsbXDevice*>(last));
      if (it != usbRawWeightTokens_.end()) return it->second;
    }
  }
  return doubleText(weight());
}

bool DigitalWeightScaleUtils::isUsingCurrentUsbDevice(UsbXDevice* device) const {
  // The flag is an optional: unset differs from false as well, so during a connect no USB device
  // counts as current. The Bluetooth twin below works the same way with true.
  if (isBluetoothDeviceInUse_ != false || orderedConnectedDevices_.empty()) return false;
  const auto* last = std::get_if<UsbXDevice*>(&orderedConnectedDevices_.back());
  return last && *last == device;
}

bool DigitalWeightScaleUtils::isUsingCurrentBluetoothDevice(BluetoothXDevice* device) const {
  if (isBluetoothDeviceInUse_ != true || orderedConnectedDevices_.empty()) return false;
  const auto* last = std::get_if<BluetoothXDevice*>(&orderedConnectedDevices_.back());
  return last && *last == device;
}

void DigitalWeightScaleUtils::onUsbSubscriptionUpdated() {
  // A notification can still arrive while the service is closing; without the token nothing is
  // published.
  if (!activationToken_) return;
  if (usbDevicesStream_ && !usbDevicesStream_->isClosed()) usbDevicesStream_->add(getUsbDevices());
}

void DigitalWeightScaleUtils::onBluetoothSubscriptionUpdated() {
  if (!activationToken_) return;
  if (bluetoothDevicesStream_ && !bluetoothDevicesStream_->isClosed()) bluetoothDevicesStream_->add(getBluetoothDevices());
  const bool enabled = bluetooth_.isEnabled();
  // An unset last value differs from both true and false, so the first update is reported. The
  // value is recorded even if nobody listens, so a later listener hears of the next change and not
  // of the present state.
  if (lastBluetoothEnabled_ != enabled) {
    lastBluetoothEnabled_ = enabled;
    if (bluetoothStatusStream_ && !bluetoothStatusStream_->isClosed()) bluetoothStatusStream_->add(enabled);
  }
}

// The serial connect picks its candidates from this filtered list, so a port that does not look
// like a scale is not opened. The disconnect methods go through the unfiltered list.
QList<UsbXDevice*> DigitalWeightScaleUtils::getUsbDevices() {
  QList<UsbXDevice*> list;
  for (auto* d : usb_.detectedDevices()) {
    if (d->isLikelyWeightScaleCandidate()) list.append(d);
  }
  return list;
}

QList<BluetoothXDevice*> DigitalWeightScaleUtils::getBluetoothDevices() { return bluetooth_.detectedDevices(); }

QCoro::Task<bool> DigitalWeightScaleUtils::isBluetoothSupported() { co_return co_await bluetooth_.isSupported(); }

bool DigitalWeightScaleUtils::isBluetoothOn() { return bluetooth_.isEnabled(); }

QString DigitalWeightScaleUtils::getDisplayConnectionState(State state) const {
  const auto dots = [this] {
    // Zero to three dots, one more each second, padded with thin spaces so that three characters
    // follow the text each time. After 5 seconds, 5 % 4 gives one dot and two spaces.
    const int n = static_cast<int>((findingDeviceStopwatch_.elapsedMs() / 1000) % 4);
    return QString(n, u'.') + QString(3 - n, QChar(0x2009));
  };
  const auto remaining = [this] {
    const qint64 durationSeconds = connectionTimeoutDurationMs_ / 1000;
    // Adding 1 keeps a begun second visible: with a 10000 ms limit, 2500 ms elapsed gives 7 + 1 =
    // 8. At the start this would be 11 and long after the limit negative, so the result is clamped
    // to 0 through 10.
    const qint64 left = (connectionTimeoutDurationMs_ - connectionTimeoutStopwatch_.elapsedMs()) / 1000 + 1;
    return QString::number(std::clamp<qint64>(left, 0, durationSeconds));
  };
  // There is no default label, so a compiler that checks switches can point out a state without
  // text. The empty string at the end covers values outside the enum.
  switch (state) {
    case State::bluetoothDisabled: return QStringLiteral("กรุณาเปิดบลูทูธ");
    case State::scanningForBluetooth: return QStringLiteral("ค้นหาเครื่องชั่ง") + dots();
    case State::connectingWithBluetooth:
    case State::connectingWithUsb: return QStringLiteral("กำลังเชื่อมต่อ (") + remaining() + u')';
    case State::connectedWithBluetooth:
    case State::connectedWithUsb: return QStringLiteral("เชื่อมต่อสำเร็จ");
    case State::bluetoothStreamUnavailable:
    case State::usbStreamUnavailable: return QStringLiteral("อ่านข้อมูลไม่ได้");
    case State::bluetoothDisconnected:
    case State::usbDisconnected: return QStringLiteral("ขาดการเชื่อมต่อ");
    case State::checkingOnUsb:
    case State::usbDetached: return QStringLiteral("ตรวจสอบ USB") + dots();
    case State::weightValueUnavailable: return QStringLiteral("ข้อมูลผิดพลาด");
    case State::waitingUntilWeightValueAvailable: return QStringLiteral("รอรับข้อมูล");
  }
  return {};
}

// Chooses the backends by configuration. The service keeps references to these shared instances
// and removes its listeners from them when destroyed, so they have to outlive it.
std::unique_ptr<DigitalWeightScaleUtils> createDigitalWeightScaleUtils() {
  if (AppConfig::USE_MOCK_WEIGHT_SCALE_FEATURE()) {
    MockUsb::createValueStreamMarker();
    MockBluetooth::createValueStreamMarker();
    return std::make_unique<DigitalWeightScaleUtils>(MockUsb::instance(), MockBluetooth::instance(), true);
  }
  return std::make_unique<DigitalWeightScaleUtils>(Usb::instance(), WindowsBluetooth::instance(), false);
}

}  // namespace vantora
