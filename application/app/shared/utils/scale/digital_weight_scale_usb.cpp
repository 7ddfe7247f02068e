// The serial side of the scale connection service: finding the saved scale among the serial devices,
// opening it, waiting for its first line, and the reading subscription with its two watchdogs.
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/serial/usb.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/core/retire_timer.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <QDebug>

#include <set>

namespace vantora {

using State = DigitalWeightScaleConnectionState;

// State of one connect call, shared by the waiting coroutine, the open loop of each candidate
// port, and the listeners and timers. Those callbacks hold it through a weak_ptr, so it goes away
// once the coroutines are done with it.
struct DigitalWeightScaleUtils::SerialAttempt {
  Token activation;
  Token token;
  UsbSerialConnectRequest request;
  // The single end signal of the attempt: the first line, the connect timeout and a cancellation
  // all complete it. lineReceived and cancelled tell afterwards which one it was.
  std::shared_ptr<Completion> completion = Completion::create();
  std::unique_ptr<ClockTimer> timeout;
  std::unique_ptr<ClockTimer> countdown;
  qint64 countdownSampleMs = 0;
  std::optional<ChangeNotifier::ListenerId> detectionListener;
  // The first candidate whose port opened while the attempt was still running. Once set it is not
  // replaced, and other candidates that open later are closed again.
  UsbXDevice* chosen = nullptr;
  std::optional<ChangeNotifier::ListenerId> statusListener;
  bool lineReceived = false;
  bool cancelled = false;
  // Devices that already have an open loop. Detection events repeat for the same device, and
  // without this set each one would start another loop on it.
  std::set<UsbXDevice*> tried;
  bool pending() const { return !completion->isCompleted(); }
};

// State of the running subscription, which outlives the attempt that created it. It carries the
// attempt's tokens, so a newer attempt or a close makes its callbacks stale.
struct DigitalWeightScaleUtils::SerialReading {
  UsbXDevice* device = nullptr;
  Token activation;
  Token token;
  bool stopped = false;
  std::unique_ptr<ClockTimer> noData;
  std::unique_ptr<ClockTimer> disconnect;
  std::optional<ChangeNotifier::ListenerId> listener;
  std::function<void()> onDisconnected;
};

namespace {
// An empty saved identifier matches nothing (a device without a serial number is no wildcard).
bool usbIdentifierMatches(const QString& saved, const QString& actual) { return !saved.isEmpty() && saved == actual; }
}  // namespace

// Returns the device after its first line, otherwise nullptr. The terminate callback runs when the
// attempt was cancelled or overtaken; a timeout or a request with no identifier gives nullptr
// without it.
QCoro::Task<UsbXDevice*> DigitalWeightScaleUtils::connectWithUsbSerialIdentifier(
    const UsbSerialConnectRequest& requestIn) {
  // A copy in the frame before the first suspension: the caller's object may go away.
  const UsbSerialConnectRequest request = requestIn;
  auto alive = alive_;
  // While this is unset, isUsingCurrentUsbDevice answers false, so lines read during the connect
  // are stored but not published.
  isBluetoothDeviceInUse_.reset();
  const Token activation = activationToken_;
  const Token token = std::make_shared<int>(0);
  connectionAttemptToken_ = token;
  const auto terminate = [&request] {
    if (request.terminateReasonCallback) request.terminateReasonCallback(true);
  };

  addConnectionStateEvent(State::checkingOnUsb);
  startFindingDeviceElapsedTime();
  if (request.serialNumbers.isEmpty() && request.productName.isEmpty()) co_return nullptr;

  // This drains the cancellation callbacks, which ends an earlier attempt. The callback of this
  // attempt must therefore be registered after it, or the call would cancel its own attempt.
  co_await disconnectConnectedUsbDevices();
  if (!*alive) co_return nullptr;
  if (!isCurrent(activation, token)) {
    terminate();
    co_return nullptr;
  }

  auto attempt = std::make_shared<SerialAttempt>();
  attempt->activation = activation;
  attempt->token = token;
  attempt->request = request;
  std::weak_ptr<SerialAttempt> weak = attempt;
  const auto cancelId = connectionCancellationCallbacks_.add([this, weak] {
    if (auto a = weak.lock()) cancelSerialAttempt(a);
  });
  // The listener covers a scale plugged in later; the direct call below covers one that is already
  // detected.
  attempt->detectionListener = usb_.addListener([this, alive, weak] {
    if (!*alive) return;
    if (auto a = weak.lock()) onSerialDetectedDeviceObtained(a);
  });
  onSerialDetectedDeviceObtained(attempt);

  // No time limit runs until a port has opened, so with no matching scale this waits until the
  // attempt is cancelled.
  co_await Completion::wait(attempt->completion);
  if (!*alive) co_return nullptr;
  // The paths that end an attempt may have removed some of these already. They reset the optional
  // ids, so removing what is left here is harmless.
  connectionCancellationCallbacks_.remove(cancelId);
  if (attempt->detectionListener) usb_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  if (attempt->chosen && attempt->statusListener) attempt->chosen->removeListener(*attempt->statusListener);
  attempt->statusListener.reset();
  retireTimer(attempt->countdown);

  if (isCurrent(activation, token) && !attempt->cancelled) {
    if (attempt->chosen && attempt->lineReceived) {
      // From here on the device counts as the current one: the flag and the last entry of
      // orderedConnectedDevices_ are what isUsingCurrentUsbDevice and weight() look at.
      isBluetoothDeviceInUse_ = false;
      orderedConnectedDevices_.push_back(attempt->chosen);
      co_return attempt->chosen;
    }
    co_return nullptr;  // no first line within the connect time
  }
  terminate();
  co_return nullptr;
}

void DigitalWeightScaleUtils::onSerialDetectedDeviceObtained(const std::shared_ptr<SerialAttempt>& attempt) {
  // Asked again for each candidate, because a state event or an open that finishes at once can end
  // the attempt in the middle of the loop.
  const auto ended = [&] {
    return !isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending();
  };
  auto candidates = getUsbDevices();
  if (ended() || candidates.isEmpty()) return;
  candidates = preferSavedWindowsPort(candidates, attempt->request.serialNumbers);
  for (auto* device : candidates) {
    if (ended() || attempt->chosen) return;  // an open that finished at once already won
    // Either identifier is enough. With no device of the saved serial number present, a device
    // with the same product name is still accepted.
    const bool matches = usbIdentifierMatches(attempt->request.serialNumbers, device->serialUuid()) ||
                         usbIdentifierMatches(attempt->request.productName, device->productName());
    if (!matches || attempt->tried.count(device)) continue;
    addConnectionStateEvent(State::connectingWithUsb);
    // Marked before the open starts, so a detection event raised during the open cannot pick the
    // same device again.
    attempt->tried.insert(device);
    // The task is not awaited: it runs on after the local handle is gone, so several matching
    // ports are opened side by side and the first to succeed wins.
    auto opening = connectSerialCandidate(attempt, device);
  }
}

QCoro::Task<> DigitalWeightScaleUtils::connectSerialCandidate(const std::shared_ptr<SerialAttempt>& attemptIn,
                                                              UsbXDevice* device) {
  // A copy in the frame, since the caller's reference may be gone after the first suspension.
  const std::shared_ptr<SerialAttempt> attempt = attemptIn;
  auto alive = alive_;
  const auto& r = attempt->request;
  // Repeats until the port opens, another candidate is chosen or the attempt ends. An exception
  // from the open counts as a failed try.
  for (;;) {
    bool opened = false;
    try {
      opened = co_await device->connect(r.baudRate, r.carriageReturn, r.dataBits, r.lineFeed, r.parity, r.stopBits);
    } catch (...) {
      opened = false;
    }
    if (!*alive) co_return;
    // The wait may have been long, so everything that can end the attempt is checked again before
    // the port is claimed.
    const bool ended = !isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending();
    if (ended || attempt->chosen) {
      // Lost the race (or the attempt is over): this port is not used, so close it and drop DTR/RTS.
      if (opened && attempt->chosen != device) auto closing = device->disconnect();
      co_return;
    }
    if (opened) break;
    // The port layer waits after a failed open, so retrying at once does not spin.
  }

  // No co_await lies between the check above and this assignment, so two candidates cannot both
  // claim the attempt.
  attempt->chosen = device;
  // getDisplayConnectionState derives the seconds shown while connecting from this value and the
  // stopwatch restarted below.
  connectionTimeoutDurationMs_ = connectionTimeoutMs;
  if (attempt->detectionListener) usb_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  std::weak_ptr<SerialAttempt> weak = attempt;
  attempt->statusListener = device->addListener([this, alive, weak] {
    if (!*alive) return;
    if (auto a = weak.lock()) onUsbConnectionStatusChanged(a);
  });
  // Completes the attempt with lineReceived still false, which makes the waiting coroutine return
  // nullptr without calling terminate.
  attempt->timeout = Clock::instance().startTimer(connectionTimeoutMs, [this, alive, weak] {
    if (!*alive) return;
    auto a = weak.lock();
    if (!a || a->cancelled || !isCurrent(a->activation, a->token) || !a->pending()) return;
    a->completion->complete();
  });
  connectionTimeoutStopwatch_.restart();
  attempt->countdownSampleMs = connectionTimeoutStopwatch_.elapsedMs();
  serialCountdownTurn(attempt);
  startFindingDeviceElapsedTime();
  addConnectionStateEvent(State::connectingWithUsb);
  // A line may have arrived before the listener was added, so the status is checked once by hand.
  onUsbConnectionStatusChanged(attempt);
}

void DigitalWeightScaleUtils::serialCountdownTurn(const std::shared_ptr<SerialAttempt>& attempt) {
  if (!isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending()) return;
  // Compares the sample of the previous turn, not the present time. If the limit were 10000 ms, a
  // sample of 9950 gives 9 and still publishes, while 10020 gives 10 and does not.
  if (attempt->countdownSampleMs / 1000 != connectionTimeoutMs / 1000 && remainingConnectionTimeStream_ &&
      !remainingConnectionTimeStream_->isClosed()) {
    remainingConnectionTimeStream_->add(Duration(connectionTimeoutMs - connectionTimeoutStopwatch_.elapsedMs()));
  }
  attempt->countdownSampleMs = connectionTimeoutStopwatch_.elapsedMs();
  // Later turns run inside the callback of this very timer. Assigning over it directly would
  // destroy the timer while its callback is still running.
  retireTimer(attempt->countdown);
  auto alive = alive_;
  std::weak_ptr<SerialAttempt> weak = attempt;
  attempt->countdown = Clock::instance().startTimer(countdownTurnMs, [this, alive, weak] {
    if (!*alive) return;
    if (auto a = weak.lock()) serialCountdownTurn(a);
  });
}

void DigitalWeightScaleUtils::onUsbConnectionStatusChanged(const std::shared_ptr<SerialAttempt>& attempt) {
  if (!isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending()) return;
  UsbXDevice* device = attempt->chosen;
  // Any line counts here, even one without a readable weight; onUsbDeviceDataReceived judges the
  // content.
  if (!device || !device->isConnected() || !device->readString()) return;
  attempt->lineReceived = true;
  retireTimer(attempt->timeout);
  addConnectionStateEvent(State::waitingUntilWeightValueAvailable);
  startSerialReading(attempt);
  if (attempt->statusListener) device->removeListener(*attempt->statusListener);
  attempt->statusListener.reset();
  if (attempt->detectionListener) usb_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  retireTimer(attempt->countdown);
  // Comes last, because it lets connectWithUsbSerialIdentifier go on, and that reads lineReceived
  // and expects the subscription to be in place.
  attempt->completion->complete();
}

// Sets up the long-running subscription: each notification of the device restarts a two-stage
// silence watchdog, and a loss of the device ends the reading.
void DigitalWeightScaleUtils::startSerialReading(const std::shared_ptr<SerialAttempt>& attempt) {
  auto reading = std::make_shared<SerialReading>();
  reading->device = attempt->chosen;
  reading->activation = attempt->activation;
  reading->token = attempt->token;
  reading->onDisconnected = attempt->request.onDisconnected;
  auto alive = alive_;
  std::weak_ptr<SerialReading> weak = reading;

  // Ends the reading without reporting anything. It may be called from lost and again by a drain;
  // the stopped flag makes the second call do nothing.
  const auto stopper = [this, weak] {
    auto r = weak.lock();
    if (!r || r->stopped) return;
    r->stopped = true;
    retireTimer(r->noData);
    retireTimer(r->disconnect);
    if (r->listener) r->device->removeListener(*r->listener);
    r->listener.reset();
  };
  const auto stale = [this](const SerialReading& r) { return r.stopped || !isCurrent(r.activation, r.token); };
  // Reports the loss, then stops the reading, and calls onDisconnected last, so a callback that
  // connects again does not meet live timers or a live listener of this reading.
  const auto lost = [this, stopper](const std::shared_ptr<SerialReading>& r, State state) {
    addConnectionStateEvent(state);
    auto onDisconnected = r->onDisconnected;
    stopper();
    if (onDisconnected) onDisconnected();
  };
  const auto dataListener = [this, alive, weak, stale, lost] {
    if (!*alive) return;
    auto r = weak.lock();
    if (!r || stale(*r)) return;
    UsbXDevice* device = r->device;
    if (!device->isAttached()) {
      lost(r, State::usbDetached);
    } else if (device->isConnected()) {
      // Any sign of life clears both stages, so a scale that resumes between them is not reported
      // as disconnected.
      retireTimer(r->noData);
      retireTimer(r->disconnect);
      onUsbDeviceDataReceived(device);
      // Publishing may have stopped the reading. In the waiting state no watchdog is armed, so a
      // scale that has not yet given a weight is not declared silent.
      if (r->stopped || currentConnectionState_ == State::waitingUntilWeightValueAvailable) return;
      // First stage: after usbNoDataMs of silence the stream is reported as unavailable, but the
      // reading stays open. After usbDisconnectMs more it is given up as disconnected.
      r->noData = Clock::instance().startTimer(usbNoDataMs, [this, alive, weak, stale, lost] {
        if (!*alive) return;
        auto r = weak.lock();
        if (!r || stale(*r)) return;
        addConnectionStateEvent(State::usbStreamUnavailable);
        r->disconnect = Clock::instance().startTimer(usbDisconnectMs, [this, alive, weak, stale, lost] {
          if (!*alive) return;
          auto r = weak.lock();
          if (!r || stale(*r)) return;
          lost(r, State::usbDisconnected);
        });
      });
    } else {
      lost(r, State::usbDisconnected);
    }
  };
  // The reading lives as long as its stopper is registered.
  reading->listener = reading->device->addListener([dataListener, reading] { dataListener(); });
  stopFindingDeviceElapsedTime();
  // Handles the line that completed the connect, which arrived before this listener existed.
  dataListener();
  usbDataSubscriptionControllers_.add([stopper, reading] { stopper(); });
}

void DigitalWeightScaleUtils::onUsbDeviceDataReceived(UsbXDevice* device) {
  const QString raw = device->readString().value_or(QString());
  const auto token = formatWeightValueToken(raw);
  std::optional<double> value;
  if (token) value = scale::parseDecimal(token->toStdString());
  if (scale::kPrintsScaleLines) qDebug().noquote() << "Usb Received >>> " + (value ? doubleText(*value) : QStringLiteral("null")) + "; Raw:  " + raw;
  // A line without a weight stores 0.0 and the token "0", so the previous weight does not linger.
  // Both are stored before the current-device check, so weight() finds them once the connect has
  // finished.
  usbWeights_[device] = value.value_or(0.0);
  usbRawWeightTokens_[device] = token.value_or(QStringLiteral("0"));
  if (!isUsingCurrentUsbDevice(device)) return;
  if (weightStream_ && !weightStream_->isClosed()) weightStream_->add(weight());
  if (value) {
    // An unreadable line is no error while the scale is still starting up, so connecting and
    // waiting both lead to waiting. After a good reading the same line gives
    // weightValueUnavailable.
    addConnectionStateEvent(State::connectedWithUsb);
  } else if (currentConnectionState_ == State::connectingWithUsb ||
             currentConnectionState_ == State::waitingUntilWeightValueAvailable) {
    addConnectionStateEvent(State::waitingUntilWeightValueAvailable);
  } else {
    addConnectionStateEvent(State::weightValueUnavailable);
  }
}

QCoro::Task<> DigitalWeightScaleUtils::disconnectConnectedUsbDevices() {
  // A running disconnectAll already lets go of these devices, so this call waits for it instead of
  // disconnecting a second time. The check below joins an earlier run of this method in the same
  // way.
  if (disconnectAllRun_ && !disconnectAllRun_->isCompleted()) {
    co_await Completion::wait(disconnectAllRun_);
    co_return;
  }
  if (usbDisconnectRun_ && !usbDisconnectRun_->isCompleted()) {
    co_await Completion::wait(usbDisconnectRun_);
    co_return;
  }
  auto alive = alive_;
  auto run = Completion::create();
  usbDisconnectRun_ = run;
  // Subscriptions go first; otherwise the readings would see their ports close and report a lost
  // scale through onDisconnected.
  co_await cancelAllSubscriptions();
  if (!*alive) co_return;
  std::vector<QCoro::Task<bool>> pending;
  // All disconnects are started before the first is awaited, so a slow scale does not hold up the
  // start of the others.
  for (auto* d : usb_.detectedDevices()) pending.push_back(d->disconnect());
  for (auto& t : pending) {
    try {
      co_await t;
    } catch (const std::exception& e) {
      // One scale that does not let go keeps the others from no disconnection.
      qWarning().noquote() << "scale disconnect failed:" << e.what();
    }
    if (!*alive) co_return;
  }
  // Catches subscriptions that were registered while the disconnects were awaited.
  co_await cancelAllSubscriptions();
  if (!*alive) co_return;
  run->complete();
}

// Leaves a finished attempt alone. The cancelled flag is set before the completion, so the waiting
// coroutine takes the terminate path, and candidates still opening close their ports when they
// resume.
void DigitalWeightScaleUtils::cancelSerialAttempt(const std::shared_ptr<SerialAttempt>& attempt) {
  if (!attempt->pending()) return;
  attempt->cancelled = true;
  retireTimer(attempt->timeout);
  retireTimer(attempt->countdown);
  if (attempt->chosen && attempt->statusListener) attempt->chosen->removeListener(*attempt->statusListener);
  attempt->statusListener.reset();
  if (attempt->detectionListener) usb_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  attempt->completion->complete();
}

}  // namespace vantora
