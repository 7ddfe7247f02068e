/*
 * Defines the request structs, the interface and the concrete class through which callers reach a
 * weight scale. A caller fills in a UsbSerialConnectRequest or a BluetoothConnectRequest, awaits
 * the matching connect method, and can learn of a later loss through the request's onDisconnected
 * callback. Two tokens in the service, one for its activation and one for the connect attempt,
 * tell pending work whether it still counts; isCurrent() compares both. Readings are kept per
 * device, in separate maps for serial and BLE. Devices travel as raw pointers, so the maps and the
 * device variant tell them apart by address.
 */
#pragma once
// The scale connection service: one connect attempt at a time (serial or BLE), the last reading of every
// device it talked to, and broadcast streams of the connection state, the live weight and the timings of
// the current attempt. It is built with its two device backends and keeps time on the injectable Clock.
#include "app/core/broadcast.h"
#include "app/core/change_notifier.h"
#include "app/shared/enum/digital_weight_scale_connection_state.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <optional>
#include <variant>

namespace vantora {

class Bluetooth;
class BluetoothXDevice;
class ClockTimer;
class Completion;
class UsbRegistry;
class UsbXDevice;

// WeightScaleConnectionLoop::serialRequestFor fills in everything but the two callbacks; the loop
// then adds those to a fresh copy for each connect call.
struct UsbSerialConnectRequest {
  int baudRate = 9600;
  bool carriageReturn = true;  // a CR ends a line
  // serialRequestFor passes 5, 6 or 7 through and turns every other saved number into 8.
  int dataBits = 8;
  bool lineFeed = true;        // an LF ends a line
  // May be left empty. Calling an empty std::function throws std::bad_function_call, so test it
  // before the call. The connection loop uses this callback to end its wait on a connected device.
  std::function<void()> onDisconnected;
  int parity = 0;    // getParity
  QString productName;
  QString serialNumbers;
  int stopBits = 1;  // getStopBits
  // Called with true when the attempt was superseded or cancelled.
  std::function<void(bool)> terminateReasonCallback;
};

struct BluetoothConnectRequest {
  QString platformName;             // the advertised name; may be empty
  // bluetoothRequestFor leaves this unset when the saved scale has no string under
  // "bluetoothDeviceId". An empty string saved there is still a set value, so test for both cases.
  std::optional<QString> remoteId;  // the device id
  std::function<void()> onDisconnected;
  std::function<void(const QString& serviceUuid, const QString& characteristicUuid)> onUuidsObtained;
  QString serviceUuid;  // probed first
  std::function<void(bool)> terminateReasonCallback;
};

using ScaleDevice = std::variant<UsbXDevice*, BluetoothXDevice*>;

// WeightScaleConnectionLoop and ScaleServiceUsers call the running service only through this
// interface, so another implementation can take its place. The settings helpers are static on the
// concrete class instead, because they need no running service.
class IDigitalWeightScaleUtils {
 public:
  using Duration = std::chrono::milliseconds;
  virtual ~IDigitalWeightScaleUtils() = default;

  // ScaleServiceUsers calls this on each new hold, not just the first, so an implementation must
  // accept the call while it is already running. Nobody awaits that call; a failure is only
  // logged.
  virtual QCoro::Task<> initializeWeightScaleUtilities() = 0;
  // Launched without waiting when the last ScaleServiceUsers hold is destroyed, so the caller does
  // not learn when closing has finished.
  virtual QCoro::Task<> closeWeightScaleUtilities() = 0;
  virtual bool isActive() const = 0;
  virtual QCoro::Task<> disconnectAll() = 0;
  virtual QCoro::Task<> cancelAllSubscriptions() = 0;
  // The connection loop awaits this after the 2nd, 4th, 6th and so on failed BLE call in a row,
  // and its retry delay starts only afterwards. A slow restart therefore also postpones the next
  // connect call.
  virtual QCoro::Task<> restartBluetoothSubscription() = 0;

  // The opened device once its first line arrived; null otherwise. The request is copied at once.
  virtual QCoro::Task<UsbXDevice*> connectWithUsbSerialIdentifier(const UsbSerialConnectRequest& request) = 0;
  // The device once a characteristic was settled on; null otherwise.
  virtual QCoro::Task<BluetoothXDevice*> connectWithBluetoothIdentifier(const BluetoothConnectRequest& request) = 0;

  virtual double weight() = 0;
  virtual QString rawWeight() = 0;
  // Can be empty, so callers have to handle "no state yet" besides the enum values.
  virtual std::optional<DigitalWeightScaleConnectionState> currentConnectionState() const = 0;

  virtual StreamSubscription listenConnectionStateStream(std::function<void(DigitalWeightScaleConnectionState)> onEvent) = 0;
  virtual StreamSubscription listenNotifyingValueStream(std::function<void(double)> onEvent) = 0;
  // An empty optional is an event of its own and differs from a duration of zero; listeners of the
  // three timing streams must check for it before reading the value.
  virtual StreamSubscription listenFindingDeviceElapsedTimeStream(std::function<void(std::optional<Duration>)> onEvent) = 0;
  virtual StreamSubscription listenRemainingDurationOfConnectionTimeoutStream(
      std::function<void(std::optional<Duration>)> onEvent) = 0;
  virtual StreamSubscription listenRemainingtDurationOfScanningRateLimitStream(
      std::function<void(std::optional<Duration>)> onEvent) = 0;
  virtual StreamSubscription listenBluetoothStatusStream(std::function<void(bool)> onEvent) = 0;
  virtual StreamSubscription listenBluetoothDevicesStream(std::function<void(const QList<BluetoothXDevice*>&)> onEvent) = 0;
  virtual StreamSubscription listenUsbDevicesStream(std::function<void(const QList<UsbXDevice*>&)> onEvent) = 0;

  virtual QList<UsbXDevice*> getUsbDevices() = 0;
  virtual QList<BluetoothXDevice*> getBluetoothDevices() = 0;
  virtual QCoro::Task<bool> isBluetoothSupported() = 0;
  virtual bool isBluetoothOn() = 0;

  virtual QString getDisplayConnectionState(DigitalWeightScaleConnectionState state) const = 0;
};

// No mutex or atomic guards the members, so calls and backend callbacks have to arrive on one
// thread. A coroutine can still interleave with other calls at each co_await, which is why state
// has to be checked again after one.
class DigitalWeightScaleUtils final : public IDigitalWeightScaleUtils {
 public:
  // These limits are plain integers in milliseconds, the unit of Duration. Turning one into a
  // Duration takes an explicit conversion, since std::chrono does not convert bare numbers
  // implicitly.
  static constexpr qint64 connectionTimeoutMs = 10000;
  static constexpr qint64 usbNoDataMs = 3000;
  static constexpr qint64 usbDisconnectMs = 3000;
  static constexpr qint64 bluetoothNoDataMs = 5000;
  static constexpr qint64 bluetoothConnectedPauseMs = 1000;
  static constexpr qint64 probingMs = 3000;
  static constexpr qint64 countdownTurnMs = 10;
  static constexpr qint64 bluetoothConnectRetryMs = 500;
  static constexpr int maxOtherBluetoothConnections = 7;

  // `mockBackends`: the backends are the development fakes (their values are always text).
  DigitalWeightScaleUtils(UsbRegistry& usb, Bluetooth& bluetooth, bool mockBackends = false);
  // Must be defined where ClockTimer is a complete type, because a unique_ptr member deletes one.
  // Defaulting it here would fail to compile in a file that sees only the forward declaration.
  ~DigitalWeightScaleUtils() override;
  DigitalWeightScaleUtils(const DigitalWeightScaleUtils&) = delete;
  DigitalWeightScaleUtils& operator=(const DigitalWeightScaleUtils&) = delete;

  QCoro::Task<> initializeWeightScaleUtilities() override;
  QCoro::Task<> closeWeightScaleUtilities() override;
  // The activation token doubles as the active flag: clearing it also makes isCurrent() false for
  // work that still holds the old token.
  bool isActive() const override { return activationToken_ != nullptr; }
  QCoro::Task<> disconnectAll() override;
  QCoro::Task<> cancelAllSubscriptions() override;
  QCoro::Task<> restartBluetoothSubscription() override;

  // A null result alone does not say why the attempt ended. The request's terminateReasonCallback
  // separates a superseded or cancelled attempt from a failed one, and the connection loop retries
  // only after the latter.
  QCoro::Task<UsbXDevice*> connectWithUsbSerialIdentifier(const UsbSerialConnectRequest& request) override;
  QCoro::Task<BluetoothXDevice*> connectWithBluetoothIdentifier(const BluetoothConnectRequest& request) override;

  double weight() override;
  QString rawWeight() override;
  std::optional<DigitalWeightScaleConnectionState> currentConnectionState() const override {
    return currentConnectionState_;
  }

  StreamSubscription listenConnectionStateStream(std::function<void(DigitalWeightScaleConnectionState)> onEvent) override;
  StreamSubscription listenNotifyingValueStream(std::function<void(double)> onEvent) override;
  StreamSubscription listenFindingDeviceElapsedTimeStream(std::function<void(std::optional<Duration>)> onEvent) override;
  StreamSubscription listenRemainingDurationOfConnectionTimeoutStream(
      std::function<void(std::optional<Duration>)> onEvent) override;
  StreamSubscription listenRemainingtDurationOfScanningRateLimitStream(
      std::function<void(std::optional<Duration>)> onEvent) override;
  StreamSubscription listenBluetoothStatusStream(std::function<void(bool)> onEvent) override;
  StreamSubscription listenBluetoothDevicesStream(std::function<void(const QList<BluetoothXDevice*>&)> onEvent) override;
  StreamSubscription listenUsbDevicesStream(std::function<void(const QList<UsbXDevice*>&)> onEvent) override;

  QList<UsbXDevice*> getUsbDevices() override;
  QList<BluetoothXDevice*> getBluetoothDevices() override;
  QCoro::Task<bool> isBluetoothSupported() override;
  bool isBluetoothOn() override;

  QString getDisplayConnectionState(DigitalWeightScaleConnectionState state) const override;

  // Pure helpers of the saved settings and the readings.
  static int getParity(const std::optional<QString>& name);
  // Takes a double, so a setting of 1.5 can be passed in; the int returned is what
  // serialRequestFor stores in UsbSerialConnectRequest::stopBits.
  static int getStopBits(double value);
  // The function of this name in vantora::scale takes the same four settings. There, with the
  // transform and the inversion on and two decimal places chosen, "4321" is reversed to "1234" and
  // becomes 12.34; a point already in the text stops the insertion. It returns 0 when no number is
  // found, so 0 does not prove an empty scale.
  static double convertWeight(const QString& raw, const QString& decimal, bool dataTransformEnabled,
                              bool inverseNumber);
  // An empty result means no usable number, which convertWeight's 0 cannot express. In the
  // vantora::scale function of this name, "- 12.5 kg" gives "-12.5", and "12.5 0" gives "12.5"
  // because a later zero does not replace an earlier number.
  static std::optional<QString> formatWeightValueToken(const QString& text);
  static QList<UsbXDevice*> preferSavedWindowsPort(const QList<UsbXDevice*>& devices, const QString& serialNumbers);
  // `indicated`: the value came as an indication of a Weight Measurement style characteristic.
  static QString decodeBluetoothCharacteristicValue(const QByteArray& bytes, bool indicated);
  // A double as the readings print it: shortest form, a whole value keeps one decimal ("0.0").
  static QString doubleText(double value);

  // What the service holds (read by the screens' tests and the status boxes).
  const std::vector<ScaleDevice>& orderedConnectedDevices() const { return orderedConnectedDevices_; }
  // Has three states. Testing the optional itself asks only whether a value is known, so a known
  // false would count as true; compare the contained value instead.
  std::optional<bool> isBluetoothDeviceInUse() const { return isBluetoothDeviceInUse_; }
  int bluetoothConnectedDeviceCount() const { return static_cast<int>(bluetoothConnectedDevices_.size()); }
  int pendingCancellationCallbacks() const { return static_cast<int>(connectionCancellationCallbacks_.size()); }

 private:
  // Only declared here, which is enough for shared_ptr parameters. Callbacks that keep a copy of
  // the pointer keep the attempt's state alive between them.
  struct SerialAttempt;
  struct SerialReading;
  struct BluetoothAttempt;
  struct BluetoothReading;
  struct Stopwatch {
    qint64 startedAt = 0;
    qint64 accumulated = 0;
    bool running = false;
    void start();
    void stop();
    void reset();
    void restart() { reset(), start(); }
    qint64 elapsedMs() const;
  };
  // An ordered set of callbacks, drained first to last.
  struct CallbackSet {
    // add() and remove() change this vector directly, so code that runs the callbacks must not
    // keep an iterator into it across a callback that may call either.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> entries;
    std::uint64_t next = 1;
    // Ids count up from 1 and are not reused: the first add() returns 1 and leaves next at 2, even
    // if entry 1 is removed later.
    std::uint64_t add(std::function<void()> fn) {
      entries.emplace_back(next, std::move(fn));
      return next++;
    }
    // An id that is no longer present removes nothing, and since ids are not reused, a late call
    // cannot hit another callback. The order of the remaining entries is kept.
    void remove(std::uint64_t id) {
      std::erase_if(entries, [id](const auto& e) { return e.first == id; });
    }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    void drain();
  };
  using Token = std::shared_ptr<int>;

  void addConnectionStateEvent(DigitalWeightScaleConnectionState state);
  // Compares the addresses of the tokens, not the ints in them, so two tokens that both hold 0
  // still differ. The caller must hold shared copies from its start: they keep the old address
  // from being reused, which could make a stale attempt look current. Two null tokens also match
  // if both members are null.
  bool isCurrent(const Token& activation, const Token& attempt) const {
    return activationToken_ == activation && connectionAttemptToken_ == attempt;
  }
  void startFindingDeviceElapsedTime();
  void stopFindingDeviceElapsedTime();
  void scheduleFindingDeviceTick(const Token& ticket);
  void onUsbSubscriptionUpdated();
  void onBluetoothSubscriptionUpdated();
  bool isUsingCurrentUsbDevice(UsbXDevice* device) const;
  bool isUsingCurrentBluetoothDevice(BluetoothXDevice* device) const;
  void cancelAllNow();

  // Serial.
  QCoro::Task<> disconnectConnectedUsbDevices();
  void onSerialDetectedDeviceObtained(const std::shared_ptr<SerialAttempt>& attempt);
  // The reference may dangle after the first suspension if the caller does not wait, so the body
  // has to work on its own shared_ptr copy, which also keeps the attempt alive.
  QCoro::Task<> connectSerialCandidate(const std::shared_ptr<SerialAttempt>& attemptIn, UsbXDevice* device);
  void onUsbConnectionStatusChanged(const std::shared_ptr<SerialAttempt>& attempt);
  void serialCountdownTurn(const std::shared_ptr<SerialAttempt>& attempt);
  void startSerialReading(const std::shared_ptr<SerialAttempt>& attempt);
  void onUsbDeviceDataReceived(UsbXDevice* device);
  void cancelSerialAttempt(const std::shared_ptr<SerialAttempt>& attempt);

  // BLE.
  QCoro::Task<> waitUntilBluetoothEnabled();
  QCoro::Task<> waitUntilBluetoothRateLimitCompleted();
  QCoro::Task<> disconnectConnectedBluetoothDevicesIfExceeded(const std::function<bool(BluetoothXDevice*)>& isTargetIn);
  void onBluetoothDetectedDeviceObtained(const std::shared_ptr<BluetoothAttempt>& attempt);
  QCoro::Task<> connectBluetoothCandidate(const std::shared_ptr<BluetoothAttempt>& attemptIn, BluetoothXDevice* device);
  void onServicesObtained(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device);
  void probeAllServices(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device, bool escalate);
  void scheduleProbeStep(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device,
                         const QString& service, const QString& characteristic, bool escalate);
  // Coroutine parameters are references copied before the first suspension (no class-type parameter is
  // passed by value: GCC 12 destroys such copies twice).
  QCoro::Task<> probeStep(const std::shared_ptr<BluetoothAttempt>& attemptIn, BluetoothXDevice* device,
                          const QString& serviceIn, const QString& characteristicIn, bool escalate,
                          const Token& probeTokenIn);
  void probeCharacteristic(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device,
                           const QString& service, const QString& characteristic, bool escalate);
  void onProbingTimeout(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device, bool escalate);
  void cancelProbing(const std::shared_ptr<BluetoothAttempt>& attempt);
  void onFinalizeConnection(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device,
                            const QString& service, const QString& characteristic);
  void bluetoothCountdownTurn(const std::shared_ptr<BluetoothAttempt>& attempt);
  void startBluetoothReading(const std::shared_ptr<BluetoothAttempt>& attempt, BluetoothXDevice* device,
                             const QString& service, const QString& characteristic);
  QCoro::Task<> onListenDeviceChanged(const std::shared_ptr<BluetoothReading>& readingIn);
  void onListenBluetoothCharacteristicValue(BluetoothXDevice* device, const QString& service,
                                            const QString& characteristic, const QByteArray& bytes);
  QString decodeBluetoothValue(BluetoothXDevice* device, const QString& service, const QString& characteristic,
                               const QByteArray& bytes) const;
  void cancelBluetoothAttempt(const std::shared_ptr<BluetoothAttempt>& attempt);

  // Both backends are held by reference and not owned, so they must outlive the service.
  UsbRegistry& usb_;
  Bluetooth& bluetooth_;
  bool mockBackends_;
  // A callback or coroutine that may outlive the service needs its own copy of this pointer and
  // must test it before touching a member. isCurrent() cannot replace that test, because it reads
  // members itself.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  Token activationToken_;
  // Replacing this token alone outdates the work of one attempt while isActive() stays unchanged.
  Token connectionAttemptToken_;
  std::optional<bool> isBluetoothDeviceInUse_;
  std::optional<DigitalWeightScaleConnectionState> currentConnectionState_;
  // Keeps an order that the maps below cannot give, since they sort by pointer address. Two
  // entries are equal only if they hold the same device type and the same pointer.
  std::vector<ScaleDevice> orderedConnectedDevices_;
  // A device without an entry has no reading, which differs from a stored 0.0. Look devices up
  // with find(), because operator[] would insert a zero for an unknown one.
  std::map<UsbXDevice*, double> usbWeights_;
  std::map<UsbXDevice*, QString> usbRawWeightTokens_;
  std::map<BluetoothXDevice*, double> bluetoothWeights_;
  std::map<BluetoothXDevice*, QString> bluetoothRawWeightTokens_;
  // A vector does not reject duplicates, so check for the device before appending it; a second
  // entry would also raise bluetoothConnectedDeviceCount().
  std::vector<BluetoothXDevice*> bluetoothConnectedDevices_;  // a set, in insertion order
  CallbackSet connectionCancellationCallbacks_;
  CallbackSet usbDataSubscriptionControllers_;
  CallbackSet bluetoothStreamSubscriptionControllers_;
  Stopwatch findingDeviceStopwatch_;
  Token findingDeviceTicket_;
  std::unique_ptr<ClockTimer> findingDeviceTimer_;
  std::optional<qint64> lastFindingDeviceSecond_;
  Stopwatch connectionTimeoutStopwatch_;
  qint64 connectionTimeoutDurationMs_ = 0;
  // Unset means the adapter state is not known yet, which must not be read as switched off.
  std::optional<bool> lastBluetoothEnabled_;
  Token disconnectAllToken_;
  std::shared_ptr<Completion> disconnectAllRun_;
  std::shared_ptr<Completion> cancelAllRun_;
  std::shared_ptr<Completion> usbDisconnectRun_;
  std::shared_ptr<Completion> bluetoothDisconnectRun_;
  std::shared_ptr<Completion> bluetoothEnabledWait_;
  std::optional<ChangeNotifier::ListenerId> usbListener_;
  std::optional<ChangeNotifier::ListenerId> bluetoothListener_;

  std::unique_ptr<BroadcastController<DigitalWeightScaleConnectionState>> connectionStateStream_;
  std::unique_ptr<BroadcastController<double>> weightStream_;
  std::unique_ptr<BroadcastController<std::optional<Duration>>> findingDeviceElapsedTimeStream_;
  std::unique_ptr<BroadcastController<std::optional<Duration>>> remainingConnectionTimeStream_;
  std::unique_ptr<BroadcastController<std::optional<Duration>>> remainingScanningRateLimitStream_;
  std::unique_ptr<BroadcastController<bool>> bluetoothStatusStream_;
  // Events carry lists of raw pointers, here and in the USB stream below. A listener that keeps
  // such a list does not keep the devices in it alive.
  std::unique_ptr<BroadcastController<QList<BluetoothXDevice*>>> bluetoothDevicesStream_;
  std::unique_ptr<BroadcastController<QList<UsbXDevice*>>> usbDevicesStream_;
};

// The service over the backends this build uses: the development fakes with MOCK_WEIGHT_SCALE, else the
// serial registry and the Qt Bluetooth backend.
std::unique_ptr<DigitalWeightScaleUtils> createDigitalWeightScaleUtils();

}  // namespace vantora
