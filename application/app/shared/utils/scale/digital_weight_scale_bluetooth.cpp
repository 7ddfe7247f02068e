// The BLE side of the scale connection service: waiting for the adapter, finding and connecting the saved
// scale, probing its characteristics for the one that carries numbers, and the value subscription.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/bluetooth/bluetooth.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/core/retire_timer.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <set>

namespace vantora {

using State = DigitalWeightScaleConnectionState;
using CharacteristicPair = std::pair<QString, QString>;  // service, characteristic

// State of one connect attempt. The coroutine in connectWithBluetoothIdentifier owns it until
// `completion` completes; listeners and timers hold it weakly, so a late callback finds either
// nothing or an attempt that is no longer pending.
struct DigitalWeightScaleUtils::BluetoothAttempt {
  Token activation;
  Token token;
  BluetoothConnectRequest request;
  std::shared_ptr<Completion> completion = Completion::create();
  std::unique_ptr<ClockTimer> timeout;
  std::unique_ptr<ClockTimer> pause;
  std::unique_ptr<ClockTimer> countdown;
  qint64 countdownSampleMs = 0;
  std::optional<ChangeNotifier::ListenerId> detectionListener;
  // The first candidate whose connect succeeds. Once it is set, detection starts no further
  // candidates and the other connect loops give up.
  BluetoothXDevice* chosen = nullptr;
  std::optional<ChangeNotifier::ListenerId> deviceListener;
  // Set when a characteristic has been settled on, not when services are discovered. It also keeps
  // onFinalizeConnection from running twice.
  bool servicesObtained = false;
  bool cancelled = false;
  // Devices that already have a connect loop. The loop does its own retries, so a device must not
  // be started again on the next adapter notification.
  std::set<BluetoothXDevice*> tried;
  std::vector<StreamSubscription> probeSubscriptions;
  // Keyed "service/characteristic". A key that is present means the characteristic is being
  // probed; its number counts the payloads that held a weight.
  std::map<QString, int> probeCounts;
  std::unique_ptr<ClockTimer> probingTimer;
  // Last resort when no probed characteristic delivered a number before the probing period ended.
  std::optional<CharacteristicPair> firstProbed;
  std::optional<CharacteristicPair> firstValued;
  // Identity of the current probe round. Queued probe steps carry the token they were made with
  // and are dropped when it no longer matches.
  Token probeToken;
  bool pending() const { return !completion->isCompleted(); }
};

// The lasting value subscription, which outlives the attempt that made it. The device listener
// holds the strong reference, so removing that listener is what lets the reading go.
struct DigitalWeightScaleUtils::BluetoothReading {
  BluetoothXDevice* device = nullptr;
  QString service;
  QString characteristic;
  Token activation;
  Token token;
  bool stopped = false;
  // Tells "no discovery handled yet" from a null discovery token; without it a device whose token
  // is null would look already handled on the first call.
  bool seenDiscovery = false;
  std::shared_ptr<const int> lastDiscoveryToken;
  std::optional<StreamSubscription> values;
  std::unique_ptr<ClockTimer> watchdog;
  std::optional<ChangeNotifier::ListenerId> listener;
  std::function<void()> onDisconnected;
};

namespace {

// A saved id or name matches only when it is not empty: an unnamed scale is no wildcard.
bool bleDeviceMatches(BluetoothXDevice* device, const std::optional<QString>& remoteId, const QString& platformName) {
  return (remoteId && !remoteId->isEmpty() && device->remoteId() == *remoteId) ||
         (!platformName.isEmpty() && device->platformName() == platformName);
}

// Runs `fn` as its own task on the event loop.
void bleOnEventLoop(std::function<void()> fn) {
  // Queued even with a zero delay, so `fn` does not run inside the caller; the application object
  // as context makes it run on that object's thread.
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(fn));
}

}  // namespace

// Returns the connected device once a characteristic has been chosen, else null. A cancelled or
// superseded attempt also calls terminateReasonCallback(true); an empty identity, a timeout or the
// end of this service gives a plain null.
QCoro::Task<BluetoothXDevice*> DigitalWeightScaleUtils::connectWithBluetoothIdentifier(
    const BluetoothConnectRequest& requestIn) {
  // A copy in the frame before the first suspension: the caller's object may go away.
  const BluetoothConnectRequest request = requestIn;
  // Copied into the frame because `this` may be gone after a suspension. After each co_await,
  // `*alive` has to be tested before any member is touched, and that includes the isCurrent call.
  auto alive = alive_;
  isBluetoothDeviceInUse_.reset();
  const Token token = std::make_shared<int>(0);
  // Replacing the shared token is what makes an earlier attempt stale: it finds out at its next
  // isCurrent check and ends through terminated().
  connectionAttemptToken_ = token;
  const Token activation = activationToken_;
  const auto terminated = [&request]() -> BluetoothXDevice* {
    if (request.terminateReasonCallback) request.terminateReasonCallback(true);
    return nullptr;
  };

  addConnectionStateEvent(State::scanningForBluetooth);
  startFindingDeviceElapsedTime();
  // With neither an id nor a name, bleDeviceMatches could not accept any device, so waiting for a
  // detection would have no end.
  if ((!request.remoteId || request.remoteId->isEmpty()) && request.platformName.isEmpty()) {
    qDebug().noquote() << "Warning: remoteId and platformName are empty.";
    co_return nullptr;
  }
  // The search time stops while the adapter is off, so that wait is not counted as searching; it
  // is started again below once the adapter is on.
  if (!bluetooth_.isEnabled()) {
    addConnectionStateEvent(State::bluetoothDisabled);
    stopFindingDeviceElapsedTime();
  }
  co_await waitUntilBluetoothEnabled();
  if (!*alive) co_return nullptr;
  if (!isCurrent(activation, token)) co_return terminated();
  co_await waitUntilBluetoothRateLimitCompleted();
  if (!*alive) co_return nullptr;
  if (!isCurrent(activation, token)) co_return terminated();
  addConnectionStateEvent(State::scanningForBluetooth);
  startFindingDeviceElapsedTime();
  const auto remoteId = request.remoteId;
  const QString platformName = request.platformName;
  // Named, not a temporary of the co_await expression (GCC 12 destroys those twice).
  const std::function<bool(BluetoothXDevice*)> isTarget = [remoteId, platformName](BluetoothXDevice* d) {
    return bleDeviceMatches(d, remoteId, platformName);
  };
  // Room is made before connecting. A device that is itself the target is spared, since it is
  // about to be used.
  co_await disconnectConnectedBluetoothDevicesIfExceeded(isTarget);
  if (!*alive) co_return nullptr;
  if (!isCurrent(activation, token)) co_return terminated();

  auto attempt = std::make_shared<BluetoothAttempt>();
  attempt->activation = activation;
  attempt->token = token;
  attempt->request = request;
  std::weak_ptr<BluetoothAttempt> weak = attempt;
  // Cancelling completes the attempt, which resumes the wait below; the cleanup after it then runs
  // as for any other outcome.
  const auto cancelId = connectionCancellationCallbacks_.add([this, weak] {
    if (auto a = weak.lock()) cancelBluetoothAttempt(a);
  });
  attempt->detectionListener = bluetooth_.addListener([this, alive, weak] {
    if (!*alive) return;
    if (auto a = weak.lock()) onBluetoothDetectedDeviceObtained(a);
  });
  // Handles devices detected before the listener was added; later ones arrive through the
  // listener.
  onBluetoothDetectedDeviceObtained(attempt);
  // Completed by onFinalizeConnection, by the connect timeout or by cancellation. The timeout
  // starts only after a candidate has connected, so scanning itself has no time limit here.
  co_await Completion::wait(attempt->completion);
  if (!*alive) co_return nullptr;

  // This cleanup runs for every outcome. Parts that finalizing or cancelling has already released
  // are skipped, because their optional ids were reset.
  cancelProbing(attempt);
  connectionCancellationCallbacks_.remove(cancelId);
  if (attempt->detectionListener) bluetooth_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  if (attempt->chosen && attempt->deviceListener) attempt->chosen->removeListener(*attempt->deviceListener);
  attempt->deviceListener.reset();
  retireTimer(attempt->countdown);
  retireTimer(attempt->pause);
  retireTimer(attempt->timeout);
  connectionTimeoutStopwatch_.stop();
  qDebug().noquote() << "BLE CONNECTION LOOP RELEASED (Device = " +
                            (attempt->chosen ? attempt->chosen->toString() : QStringLiteral("null")) +
                            "; ServiceObtained = " + (attempt->servicesObtained ? "true" : "false") + ")";
  // Checked before the result: an attempt that found its scale but was superseded meanwhile must
  // still report termination, not hand out the device.
  if (!attempt->cancelled && isCurrent(activation, token)) {
    // The timeout case: a device may be connected and chosen, but no characteristic was settled
    // on, so it is not registered as in use.
    if (!attempt->chosen || !attempt->servicesObtained) co_return nullptr;
    orderedConnectedDevices_.push_back(attempt->chosen);
    isBluetoothDeviceInUse_ = true;
    bluetoothWeights_[attempt->chosen] = 0.0;
    bluetoothRawWeightTokens_[attempt->chosen] = QStringLiteral("0");
    co_return attempt->chosen;
  }
  co_return terminated();
}

// Returns once the adapter is on. Concurrent callers share one Completion: the first registers the
// listener and subscribes afterwards, the others only wait.
QCoro::Task<> DigitalWeightScaleUtils::waitUntilBluetoothEnabled() {
  auto alive = alive_;
  if (bluetooth_.isEnabled()) {
    // The task is not awaited. A QCoro task starts at once and runs on after its Task object is
    // dropped.
    if (!bluetooth_.isSubscribed()) auto subscribing = bluetooth_.subscribe();
    co_return;
  }
  if (bluetoothEnabledWait_ && !bluetoothEnabledWait_->isCompleted()) {
    co_await Completion::wait(bluetoothEnabledWait_);
    co_return;
  }
  auto wait = Completion::create();
  bluetoothEnabledWait_ = wait;
  // The backend notifies on every adapter change: the wait sleeps until one says it is on.
  const auto id = bluetooth_.addListener([this, alive, wait] {
    if (*alive && bluetooth_.isEnabled()) wait->complete();
  });
  // Catches an adapter that came on before the listener was in place; no further notification
  // might come for it.
  if (bluetooth_.isEnabled()) wait->complete();
  co_await Completion::wait(wait);
  if (!*alive) co_return;
  bluetooth_.removeListener(id);
  auto subscribing = bluetooth_.subscribe();
}

QCoro::Task<> DigitalWeightScaleUtils::waitUntilBluetoothRateLimitCompleted() { co_return; }

// Brings the list of connected devices down to maxOtherBluetoothConnections where possible. A
// caller that finds a disconnect run in progress waits for that run instead of starting its own,
// so its own `isTarget` is not applied.
QCoro::Task<> DigitalWeightScaleUtils::disconnectConnectedBluetoothDevicesIfExceeded(
    const std::function<bool(BluetoothXDevice*)>& isTargetIn) {
  // Copied because the reference parameter may not outlive the suspensions below.
  const std::function<bool(BluetoothXDevice*)> isTarget = isTargetIn;
  if (disconnectAllRun_ && !disconnectAllRun_->isCompleted()) {
    co_await Completion::wait(disconnectAllRun_);
    co_return;
  }
  if (bluetoothDisconnectRun_ && !bluetoothDisconnectRun_->isCompleted()) {
    co_await Completion::wait(bluetoothDisconnectRun_);
    co_return;
  }
  auto alive = alive_;
  auto run = Completion::create();
  bluetoothDisconnectRun_ = run;
  co_await cancelAllSubscriptions();
  if (!*alive) co_return;
  const auto drop = [this](BluetoothXDevice* d) {
    std::erase(bluetoothConnectedDevices_, d);
  };
  // With a limit of 1 and A, B and the target connected: A refuses, B disconnects, and two remain.
  // The next pass asks A again; if it refuses once more, nothing was removed and the loop ends
  // above the limit.
  while (static_cast<int>(bluetoothConnectedDevices_.size()) > maxOtherBluetoothConnections) {
    bool removed = false;
    // A copy, since drop() erases from the member while this loop walks, and other code may change
    // the member during the co_await.
    const auto walk = bluetoothConnectedDevices_;
    for (auto* d : walk) {
      if (static_cast<int>(bluetoothConnectedDevices_.size()) <= maxOtherBluetoothConnections) break;
      // Already disconnected, so it only has to be forgotten; this can bring the count under the
      // limit without disconnecting anything.
      if (!d->isConnected()) {
        drop(d);
        removed = true;
        continue;
      }
      if (isTarget(d)) continue;
      const bool off = co_await d->disconnect();
      if (!*alive) co_return;
      if (off) {
        drop(d);
        removed = true;
        // The member may have changed during the co_await, so the walk starts over from a fresh
        // copy after each successful disconnect.
        break;
      }
    }
    if (!removed) break;  // every remaining one is a target or refuses: nothing more to do
  }
  co_await cancelAllSubscriptions();
  if (!*alive) co_return;
  run->complete();
}

// Runs on each adapter notification and once directly. Each matching device gets its own connect
// loop; when several match, for instance by the same name, the first to connect becomes `chosen`.
void DigitalWeightScaleUtils::onBluetoothDetectedDeviceObtained(const std::shared_ptr<BluetoothAttempt>& attempt) {
  const auto ended = [&] {
    return !isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending();
  };
  const auto devices = bluetooth_.detectedDevices();
  if (ended() || devices.isEmpty() || attempt->chosen) return;
  for (auto* device : devices) {
    // Tested again for each device because connectBluetoothCandidate starts running inside this
    // loop and may already have chosen a device or ended the attempt.
    if (ended() || attempt->chosen) return;
    if (!bleDeviceMatches(device, attempt->request.remoteId, attempt->request.platformName)) continue;
    if (attempt->tried.count(device)) continue;
    attempt->tried.insert(device);
    auto connecting = connectBluetoothCandidate(attempt, device);
  }
}

// Retries connect() until it succeeds or the attempt no longer needs this device, then starts
// looking for services and arms the connect timeout.
QCoro::Task<> DigitalWeightScaleUtils::connectBluetoothCandidate(const std::shared_ptr<BluetoothAttempt>& attemptIn,
                                                                 BluetoothXDevice* device) {
  // The parameter is a reference to the caller's pointer; this copy keeps the attempt alive across
  // the suspensions.
  const std::shared_ptr<BluetoothAttempt> attempt = attemptIn;
  auto alive = alive_;
  const auto ignored = [&] {
    return !isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending() ||
           attempt->chosen;
  };
  for (;;) {
    bool connected = false;
    try {
      // An exception counts as a refused connect and leads to the same retry.
      connected = co_await device->connect();
    } catch (...) {
      connected = false;
    }
    if (!*alive || ignored()) co_return;
    if (connected) break;
    // A refused connect is tried again after a short wait, not in a tight loop.
    co_await sleepFor(bluetoothConnectRetryMs);
    if (!*alive || ignored()) co_return;
  }

  attempt->chosen = device;
  if (attempt->detectionListener) bluetooth_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  std::weak_ptr<BluetoothAttempt> weak = attempt;
  // Services may be discovered only after the connect, so each change of the device calls
  // onServicesObtained again; the direct call below covers services that are already there.
  attempt->deviceListener = device->addListener([this, alive, weak, device] {
    if (!*alive) return;
    if (auto a = weak.lock()) onServicesObtained(a, device);
  });
  onServicesObtained(attempt, device);
  attempt->countdownSampleMs = 0;
  connectionTimeoutDurationMs_ = connectionTimeoutMs;
  // The connect timeout begins only after this pause, so a device that never yields a
  // characteristic is given up after bluetoothConnectedPauseMs plus connectionTimeoutMs. If
  // probing finishes during the pause, pending() is false and the callback does nothing.
  attempt->pause = Clock::instance().startTimer(bluetoothConnectedPauseMs, [this, alive, weak] {
    if (!*alive) return;
    auto a = weak.lock();
    if (!a || !isCurrent(a->activation, a->token) || a->cancelled || !a->pending()) return;
    connectionTimeoutStopwatch_.restart();
    stopFindingDeviceElapsedTime();
    addConnectionStateEvent(State::connectingWithBluetooth);
    bluetoothCountdownTurn(a);
    a->timeout = Clock::instance().startTimer(connectionTimeoutMs, [this, alive, weak] {
      if (!*alive) return;
      auto a = weak.lock();
      if (!a || a->cancelled || !isCurrent(a->activation, a->token) || !a->pending()) return;
      // Completes without setting servicesObtained, which makes connectWithBluetoothIdentifier
      // return null without the terminate callback.
      a->completion->complete();
    });
  });
}

// The connect countdown sleeps between turns on the clock instead of spinning the event loop.
void DigitalWeightScaleUtils::bluetoothCountdownTurn(const std::shared_ptr<BluetoothAttempt>& attempt) {
  if (!isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending()) return;
  // The sample comes from the previous turn and is compared in whole seconds. If the limit were
  // 10000 ms, a sample of 3500 gives 3 against 10 and the remaining time is published; a sample of
  // 10020 gives 10 against 10 and nothing is sent, so the countdown does not go on past its end.
  if (attempt->countdownSampleMs / 1000 != connectionTimeoutMs / 1000 && remainingConnectionTimeStream_ &&
      !remainingConnectionTimeStream_->isClosed()) {
    remainingConnectionTimeStream_->add(Duration(connectionTimeoutMs - connectionTimeoutStopwatch_.elapsedMs()));
  }
  attempt->countdownSampleMs = connectionTimeoutStopwatch_.elapsedMs();
  // This may be the timer whose callback is running right now, so it goes to retireTimer before
  // the member takes the next one.
  retireTimer(attempt->countdown);
  auto alive = alive_;
  std::weak_ptr<BluetoothAttempt> weak = attempt;
  attempt->countdown = Clock::instance().startTimer(countdownTurnMs, [this, alive, weak] {
    if (!*alive) return;
    if (auto a = weak.lock()) bluetoothCountdownTurn(a);
  });
}

// Called on each device change while the attempt looks for a characteristic. Once the device is
// connected and has services, each call starts a new probe round and discards the results of the
// one before.
void DigitalWeightScaleUtils::onServicesObtained(const std::shared_ptr<BluetoothAttempt>& attempt,
                                                 BluetoothXDevice* device) {
  // Done before the staleness check, so the list of connected devices is corrected even when the
  // attempt is already over.
  if (!device->isConnected()) std::erase(bluetoothConnectedDevices_, device);
  if (!isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending()) return;
  if (!device->isConnected() || device->serviceUuids().isEmpty()) return;
  if (std::find(bluetoothConnectedDevices_.begin(), bluetoothConnectedDevices_.end(), device) ==
      bluetoothConnectedDevices_.end()) {
    bluetoothConnectedDevices_.push_back(device);
  }
  // Must be renewed here, because cancelProbing does not touch it: steps still queued from the
  // previous round would otherwise join the new one.
  attempt->probeToken = std::make_shared<int>(0);
  cancelProbing(attempt);
  const QString& saved = attempt->request.serviceUuid;
  // The saved service is probed alone first. `escalate` is true, so a silent probing period widens
  // the search to all services.
  if (!saved.isEmpty() && device->serviceUuids().contains(saved)) {
    for (const auto& characteristic : device->characteristicUuids().value(saved)) {
      scheduleProbeStep(attempt, device, saved, characteristic, true);
    }
    return;
  }
  probeAllServices(attempt, device, false);
}

void DigitalWeightScaleUtils::probeAllServices(const std::shared_ptr<BluetoothAttempt>& attempt,
                                               BluetoothXDevice* device, bool escalate) {
  const auto characteristics = device->characteristicUuids();
  for (const auto& service : device->serviceUuids()) {
    QStringList list = characteristics.value(service);
    // Steps are queued in list order, and the first one to start listening becomes firstProbed.
    // For such a name, characteristics a, b, c are queued as c, b, a, which favours the last one
    // as the fallback.
    if (device->platformName().contains(QLatin1String("BT"))) std::reverse(list.begin(), list.end());
    for (const auto& characteristic : list) scheduleProbeStep(attempt, device, service, characteristic, escalate);
  }
}

// Queues one probeStep per characteristic and records the current round's token, so that the step
// can tell later whether it still belongs to that round.
void DigitalWeightScaleUtils::scheduleProbeStep(const std::shared_ptr<BluetoothAttempt>& attempt,
                                                BluetoothXDevice* device, const QString& service,
                                                const QString& characteristic, bool escalate) {
  auto alive = alive_;
  std::weak_ptr<BluetoothAttempt> weak = attempt;
  const Token probeToken = attempt->probeToken;
  bleOnEventLoop([this, alive, weak, device, service, characteristic, escalate, probeToken] {
    if (!*alive) return;
    if (auto a = weak.lock()) auto step = probeStep(a, device, service, characteristic, escalate, probeToken);
  });
}

// Makes sure the characteristic notifies, then hands it to probeCharacteristic. One that cannot
// notify, or whose notification cannot be switched on, is left out of the round.
QCoro::Task<> DigitalWeightScaleUtils::probeStep(const std::shared_ptr<BluetoothAttempt>& attemptIn,
                                                 BluetoothXDevice* device, const QString& serviceIn,
                                                 const QString& characteristicIn, bool escalate,
                                                 const Token& probeTokenIn) {
  const std::shared_ptr<BluetoothAttempt> attempt = attemptIn;
  const QString service = serviceIn;
  const QString characteristic = characteristicIn;
  const Token probeToken = probeTokenIn;
  auto alive = alive_;
  const auto notifies = device->testCharacteristic(service, characteristic,
                                                   [](bool, bool notify, bool, bool) { return notify; });
  if (notifies == true) {
    bool notifying = device->getNotifyingByCharacteristicUuid(service, characteristic) == true;
    if (!notifying) {
      try {
        notifying = (co_await device->setNotifyValueByCharacteristicUuid(service, characteristic)) == true;
      } catch (...) {
        notifying = false;
      }
      if (!*alive) co_return;
    }
    // Switching on notifications may have suspended. Meanwhile the attempt can have ended, the
    // device dropped or a new round begun, and listening now would mix this step into that round's
    // counts.
    if (notifying && isCurrent(attempt->activation, attempt->token) && !attempt->cancelled && attempt->pending() &&
        device->isConnected() && attempt->probeToken == probeToken) {
      probeCharacteristic(attempt, device, service, characteristic, escalate);
      co_return;
    }
  }
  if (!device->isConnected()) std::erase(bluetoothConnectedDevices_, device);
}

// Listens to one characteristic and finalizes the connection on its second payload with a number;
// the two numbers need not be equal. One such payload only makes it firstValued, the preferred
// choice when the probing period ends.
void DigitalWeightScaleUtils::probeCharacteristic(const std::shared_ptr<BluetoothAttempt>& attempt,
                                                  BluetoothXDevice* device, const QString& service,
                                                  const QString& characteristic, bool escalate) {
  const QString key = service + u'/' + characteristic;
  // When the search widens to all services, the saved service's characteristics come up again;
  // they are still being listened to and keep their counts.
  if (attempt->probeCounts.count(key)) return;
  attempt->probeCounts[key] = 0;
  if (!attempt->firstProbed) attempt->firstProbed = CharacteristicPair{service, characteristic};
  auto alive = alive_;
  std::weak_ptr<BluetoothAttempt> weak = attempt;
  // One timer serves all characteristics of a round, so the period counts from the first that is
  // listened to. After widening, the timer set by onProbingTimeout is active and is kept.
  if (!attempt->probingTimer || !attempt->probingTimer->isActive()) {
    retireTimer(attempt->probingTimer);
    attempt->probingTimer = Clock::instance().startTimer(probingMs, [this, alive, weak, device, escalate] {
      if (!*alive) return;
      if (auto a = weak.lock()) onProbingTimeout(a, device, escalate);
    });
  }
  auto subscription = device->listenValueStreamByCharacteristicUuid(
      service, characteristic, [this, alive, weak, device, service, characteristic, key](const QByteArray& bytes) {
        if (!*alive || bytes.isEmpty()) return;
        auto a = weak.lock();
        if (!a) return;
        const auto token = formatWeightValueToken(decodeBluetoothValue(device, service, characteristic, bytes));
        if (!token) return;
        if (!a->firstValued) a->firstValued = CharacteristicPair{service, characteristic};
        const int count = ++a->probeCounts[key];
        if (count >= 2) onFinalizeConnection(a, device, service, characteristic);
      });
  if (subscription) attempt->probeSubscriptions.push_back(std::move(*subscription));
}

// Chooses in falling order of evidence: the first characteristic that gave a number, else a wider
// search if allowed, else the first one listened to. With none of these the attempt goes on until
// the connect timeout or the next device change.
void DigitalWeightScaleUtils::onProbingTimeout(const std::shared_ptr<BluetoothAttempt>& attempt,
                                               BluetoothXDevice* device, bool escalate) {
  if (!isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending()) return;
  if (attempt->firstValued) {
    // A copy, because onFinalizeConnection takes references and its cancelProbing call resets
    // firstValued.
    const auto pair = *attempt->firstValued;
    onFinalizeConnection(attempt, device, pair.first, pair.second);
  } else if (escalate) {
    // Nothing from the saved service: fall back to every service for one more probing period.
    retireTimer(attempt->probingTimer);
    auto alive = alive_;
    std::weak_ptr<BluetoothAttempt> weak = attempt;
    // Passes false for `escalate`, so the search widens once only. It is set before the new steps
    // are queued so that they find an active timer.
    attempt->probingTimer = Clock::instance().startTimer(probingMs, [this, alive, weak, device] {
      if (!*alive) return;
      if (auto a = weak.lock()) onProbingTimeout(a, device, false);
    });
    // The probe token stays the same: this continues the current round, and the saved service's
    // subscriptions go on listening.
    probeAllServices(attempt, device, false);
  } else if (attempt->firstProbed) {
    const auto pair = *attempt->firstProbed;
    onFinalizeConnection(attempt, device, pair.first, pair.second);
  }
}

void DigitalWeightScaleUtils::cancelProbing(const std::shared_ptr<BluetoothAttempt>& attempt) {
  retireTimer(attempt->probingTimer);
  // Moved out first, so that anything reached while cancelling finds the attempt's list already
  // empty.
  auto subscriptions = std::move(attempt->probeSubscriptions);
  attempt->probeSubscriptions.clear();
  for (auto& s : subscriptions) s.cancel();
  attempt->probeCounts.clear();
  attempt->firstProbed.reset();
  attempt->firstValued.reset();
}

// Settles the attempt on one characteristic: probing ends, the lasting reading starts, and the
// completion resumes connectWithBluetoothIdentifier.
void DigitalWeightScaleUtils::onFinalizeConnection(const std::shared_ptr<BluetoothAttempt>& attempt,
                                                   BluetoothXDevice* device, const QString& service,
                                                   const QString& characteristic) {
  if (!isCurrent(attempt->activation, attempt->token) || attempt->cancelled || !attempt->pending() ||
      attempt->servicesObtained) {
    return;
  }
  attempt->servicesObtained = true;
  cancelProbing(attempt);
  if (attempt->request.onUuidsObtained) attempt->request.onUuidsObtained(service, characteristic);
  startBluetoothReading(attempt, device, service, characteristic);
  if (attempt->deviceListener) device->removeListener(*attempt->deviceListener);
  attempt->deviceListener.reset();
  retireTimer(attempt->timeout);
  connectionTimeoutStopwatch_.stop();
  addConnectionStateEvent(State::waitingUntilWeightValueAvailable);
  // Last, since completing makes pending() false and the waiting coroutine relies on
  // servicesObtained and the started reading.
  attempt->completion->complete();
}

void DigitalWeightScaleUtils::startBluetoothReading(const std::shared_ptr<BluetoothAttempt>& attempt,
                                                    BluetoothXDevice* device, const QString& service,
                                                    const QString& characteristic) {
  auto reading = std::make_shared<BluetoothReading>();
  reading->device = device;
  reading->service = service;
  reading->characteristic = characteristic;
  reading->activation = attempt->activation;
  reading->token = attempt->token;
  reading->onDisconnected = attempt->request.onDisconnected;
  auto alive = alive_;
  std::weak_ptr<BluetoothReading> weak = reading;
  // Captures `reading` strongly and so keeps it alive; the stopper below holds it weakly and does
  // not prolong its life.
  reading->listener = device->addListener([this, alive, reading] {
    if (*alive) auto changed = onListenDeviceChanged(reading);
  });
  auto first = onListenDeviceChanged(reading);
  bluetoothStreamSubscriptionControllers_.add([weak] {
    auto r = weak.lock();
    if (!r || r->stopped) return;
    // Set first, so that a callback arriving while the rest is taken down returns without effect.
    r->stopped = true;
    r->values.reset();
    retireTimer(r->watchdog);
    r->lastDiscoveryToken.reset();
    r->seenDiscovery = false;
    if (r->listener) r->device->removeListener(*r->listener);
    r->listener.reset();
  });
}

// Runs at the start and on each device change. It subscribes to the values once per discovery, and
// on a disconnect it reports the state and shuts the reading down.
QCoro::Task<> DigitalWeightScaleUtils::onListenDeviceChanged(const std::shared_ptr<BluetoothReading>& readingIn) {
  const std::shared_ptr<BluetoothReading> reading = readingIn;
  auto alive = alive_;
  const auto stale = [this, &reading] {
    return reading->stopped || !isCurrent(reading->activation, reading->token);
  };
  if (stale()) co_return;
  BluetoothXDevice* device = reading->device;
  if (device->isConnected() && (!reading->seenDiscovery || device->discoveryToken() != reading->lastDiscoveryToken)) {
    const auto discovery = device->discoveryToken();
    // Recorded before the co_await, so another notification for the same discovery does not start
    // a second subscription meanwhile.
    reading->seenDiscovery = true;
    reading->lastDiscoveryToken = discovery;
    bool notifying = device->getNotifyingByCharacteristicUuid(reading->service, reading->characteristic) == true;
    if (!notifying) {
      try {
        notifying =
            (co_await device->setNotifyValueByCharacteristicUuid(reading->service, reading->characteristic)) == true;
      } catch (...) {
        notifying = false;
      }
      if (!*alive) co_return;
    }
    // A token that changed during the wait means that these services were discovered anew, so a
    // subscription made now would belong to the old discovery.
    if (!notifying || device->discoveryToken() != discovery || stale()) {
      reading->values.reset();
      co_return;
    }
    if (!device->isConnected()) std::erase(bluetoothConnectedDevices_, device);
    reading->values.reset();
    std::weak_ptr<BluetoothReading> weak = reading;
    auto subscription = device->listenValueStreamByCharacteristicUuid(
        reading->service, reading->characteristic, [this, alive, weak](const QByteArray& bytes) {
          if (!*alive) return;
          auto r = weak.lock();
          if (!r || r->stopped || !isCurrent(r->activation, r->token)) return;
          // Retired before the payload is handled and started anew afterwards, so it fires only
          // after bluetoothNoDataMs without any payload.
          retireTimer(r->watchdog);
          onListenBluetoothCharacteristicValue(r->device, r->service, r->characteristic, bytes);
          // Handling the payload may have stopped the reading. While no number has arrived yet the
          // watchdog stays off, so a scale still being waited for is not reported as having gone
          // silent.
          if (r->stopped || currentConnectionState_ == State::waitingUntilWeightValueAvailable) return;
          r->watchdog = Clock::instance().startTimer(bluetoothNoDataMs, [this, alive, weak] {
            if (!*alive) return;
            auto r = weak.lock();
            if (!r || r->stopped || !isCurrent(r->activation, r->token)) return;
            addConnectionStateEvent(State::bluetoothStreamUnavailable);
          });
        });
    if (subscription) reading->values = std::move(*subscription);
  }
  if (!device->isConnected()) {
    std::erase(bluetoothConnectedDevices_, device);
    addConnectionStateEvent(State::bluetoothDisconnected);
    auto onDisconnected = reading->onDisconnected;
    // Stop this reading (its stopper stays registered and finds it stopped).
    reading->stopped = true;
    reading->values.reset();
    retireTimer(reading->watchdog);
    reading->lastDiscoveryToken.reset();
    if (reading->listener) device->removeListener(*reading->listener);
    reading->listener.reset();
    // Called last, when the listener and timer are gone, so a reconnect started from it does not
    // meet this reading still at work.
    if (onDisconnected) onDisconnected();
  }
}

QString DigitalWeightScaleUtils::decodeBluetoothValue(BluetoothXDevice* device, const QString& service,
                                                      const QString& characteristic, const QByteArray& bytes) const {
  // Whether the characteristic indicates selects how the bytes are decoded; with mock backends it
  // counts as not indicating.
  const bool indicated =
      !mockBackends_ && !bytes.isEmpty() &&
      device->testCharacteristic(service, characteristic, [](bool indicate, bool, bool, bool) { return indicate; }) ==
          true;
  return decodeBluetoothCharacteristicValue(bytes, indicated);
}

// Stores the value for its device in any case, but only the device in use affects the weight
// stream and the connection state.
void DigitalWeightScaleUtils::onListenBluetoothCharacteristicValue(BluetoothXDevice* device, const QString& service,
                                                                   const QString& characteristic,
                                                                   const QByteArray& bytes) {
  const QString raw = decodeBluetoothValue(device, service, characteristic, bytes);
  const auto token = formatWeightValueToken(raw);
  std::optional<double> value;
  if (token) value = scale::parseDecimal(token->toStdString());
  if (scale::kPrintsScaleLines) qDebug().noquote() << "Bluetooth Received >>> " + (value ? doubleText(*value) : QStringLiteral("null")) +
                            "; Raw:  " + raw;
  // A payload without a readable number sets the weight to 0.0 instead of keeping the previous
  // one. This comes before weight() is published below.
  bluetoothWeights_[device] = value.value_or(0.0);
  bluetoothRawWeightTokens_[device] = token.value_or(QStringLiteral("0"));
  if (!isUsingCurrentBluetoothDevice(device)) return;
  if (weightStream_ && !weightStream_->isClosed()) weightStream_->add(weight());
  if (value) {
    // An unreadable payload while connected gives weightValueUnavailable, and the next number
    // leads back here. Before the first number, the state stays at waiting instead.
    addConnectionStateEvent(State::connectedWithBluetooth);
  } else if (currentConnectionState_ == State::connectingWithBluetooth ||
             currentConnectionState_ == State::waitingUntilWeightValueAvailable) {
    addConnectionStateEvent(State::waitingUntilWeightValueAvailable);
  } else {
    addConnectionStateEvent(State::weightValueUnavailable);
  }
}

// Does nothing once the attempt has completed. Probe subscriptions are left to
// connectWithBluetoothIdentifier, which cancels them when it resumes.
void DigitalWeightScaleUtils::cancelBluetoothAttempt(const std::shared_ptr<BluetoothAttempt>& attempt) {
  if (!attempt->pending()) return;
  // Set before completing, so the resumed coroutine takes the terminated() path and not the one
  // for a timeout.
  attempt->cancelled = true;
  retireTimer(attempt->timeout);
  retireTimer(attempt->pause);
  retireTimer(attempt->countdown);
  if (attempt->detectionListener) bluetooth_.removeListener(*attempt->detectionListener);
  attempt->detectionListener.reset();
  if (attempt->chosen && attempt->deviceListener) attempt->chosen->removeListener(*attempt->deviceListener);
  attempt->deviceListener.reset();
  attempt->completion->complete();
}

}  // namespace vantora
