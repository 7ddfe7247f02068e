/*
 * Stands in for the scale connection and the saved-scales store. A connect call files its request
 * in a deque and suspends; the test looks the call up there and passes it to answer(), which sets
 * the device and lets the coroutine return it. Device lists, readings, states and streams are
 * separate fields with no link between them, so a test that needs them to agree sets each one. The
 * store keeps its list in memory and counts reads and writes.
 */
#pragma once
// The scale connection service for screen tests: connect calls are recorded and wait until the test
// answers them (a device or none); the streams are real broadcasts the test feeds.
#include "app/core/completion.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <deque>

#include <nlohmann/json.hpp>
#include <memory>

namespace vantora::test {

class FakeScaleService final : public IDigitalWeightScaleUtils {
 public:
  // One connect attempt, held by both the deque and the waiting coroutine. A null result means no
  // device was connected.
  template <typename Request, typename Device>
  struct Call {
    Request request;
    std::shared_ptr<Completion> done = Completion::create();
    Device* result = nullptr;
  };
  using SerialCall = Call<UsbSerialConnectRequest, UsbXDevice>;
  using BluetoothCall = Call<BluetoothConnectRequest, BluetoothXDevice>;

  QCoro::Task<> initializeWeightScaleUtilities() override {
    // Only the flag changes: connects and streams work the same whether it is set or not.
    active = true;
    co_return;
  }
  QCoro::Task<> closeWeightScaleUtilities() override {
    active = false;
    co_return;
  }
  bool isActive() const override { return active; }
  QCoro::Task<> disconnectAll() override { co_return; }
  QCoro::Task<> cancelAllSubscriptions() override { co_return; }
  QCoro::Task<> restartBluetoothSubscription() override {
    ++bluetoothRestarts;
    co_return;
  }

  QCoro::Task<UsbXDevice*> connectWithUsbSerialIdentifier(const UsbSerialConnectRequest& request) override {
    auto call = std::make_shared<SerialCall>();
    // Copied before the wait, because the caller's reference may be gone by the time the test
    // looks at it.
    call->request = request;
    // Answered calls stay in the deque, so the second attempt is serialCalls[1] even after the
    // first has ended.
    serialCalls.push_back(call);
    auto waiting = Completion::wait(call->done);
    co_await waiting;
    co_return call->result;
  }
  QCoro::Task<BluetoothXDevice*> connectWithBluetoothIdentifier(const BluetoothConnectRequest& request) override {
    auto call = std::make_shared<BluetoothCall>();
    call->request = request;
    bluetoothCalls.push_back(call);
    auto waiting = Completion::wait(call->done);
    co_await waiting;
    co_return call->result;
  }
  // Answers a pending call.
  template <typename C, typename D>
  static void answer(const std::shared_ptr<C>& call, D* device) {
    // Set before the completion, as the coroutine reads it on resuming. For no device pass a typed
    // null, such as static_cast<UsbXDevice*>(nullptr): D cannot be deduced from a bare nullptr.
    call->result = device;
    call->done->complete();
  }

  // Text that is no number gives 0: "12.5" reads as 12.5, "12.5 kg" as 0.
  double weight() override { return raw.toDouble(); }
  QString rawWeight() override { return raw; }
  std::optional<DigitalWeightScaleConnectionState> currentConnectionState() const override { return state; }

  StreamSubscription listenConnectionStateStream(std::function<void(DigitalWeightScaleConnectionState)> onEvent) override {
    // A later event reaches the listener but leaves currentConnectionState() as the test set it.
    return states.listen([onEvent](const DigitalWeightScaleConnectionState& s) { onEvent(s); });
  }
  StreamSubscription listenNotifyingValueStream(std::function<void(double)> onEvent) override {
    return weights.listen([onEvent](const double& w) { onEvent(w); });
  }
  StreamSubscription listenFindingDeviceElapsedTimeStream(std::function<void(std::optional<Duration>)> onEvent) override {
    return elapsed.listen([onEvent](const std::optional<Duration>& d) { onEvent(d); });
  }
  StreamSubscription listenRemainingDurationOfConnectionTimeoutStream(
      std::function<void(std::optional<Duration>)> onEvent) override {
    return remaining.listen([onEvent](const std::optional<Duration>& d) { onEvent(d); });
  }
  StreamSubscription listenRemainingtDurationOfScanningRateLimitStream(
      std::function<void(std::optional<Duration>)> onEvent) override {
    return rateLimit.listen([onEvent](const std::optional<Duration>& d) { onEvent(d); });
  }
  StreamSubscription listenBluetoothStatusStream(std::function<void(bool)> onEvent) override {
    return bluetoothStatus.listen([onEvent](const bool& b) { onEvent(b); });
  }
  StreamSubscription listenBluetoothDevicesStream(std::function<void(const QList<BluetoothXDevice*>&)> onEvent) override {
    return bluetoothDevices.listen(std::move(onEvent));
  }
  StreamSubscription listenUsbDevicesStream(std::function<void(const QList<UsbXDevice*>&)> onEvent) override {
    return usbDevices.listen(std::move(onEvent));
  }

  QList<UsbXDevice*> getUsbDevices() override { return usbList; }
  QList<BluetoothXDevice*> getBluetoothDevices() override {
    ++bluetoothListReads;
    return bluetoothList;
  }
  QCoro::Task<bool> isBluetoothSupported() override {
    if (supportGate) {
      auto waiting = Completion::wait(supportGate);
      co_await waiting;
    }
    // Read after the gate, so a test may still change the answer while the call waits.
    co_return supported;
  }
  bool isBluetoothOn() override { return bluetoothOn; }

  QString getDisplayConnectionState(DigitalWeightScaleConnectionState s) const override {
    return QStringLiteral("state:") + toString(s);
  }

  bool active = false;
  QString raw = QStringLiteral("0.0");
  std::optional<DigitalWeightScaleConnectionState> state;
  std::deque<std::shared_ptr<SerialCall>> serialCalls;
  std::deque<std::shared_ptr<BluetoothCall>> bluetoothCalls;
  int bluetoothRestarts = 0;
  int bluetoothListReads = 0;
  QList<UsbXDevice*> usbList;
  QList<BluetoothXDevice*> bluetoothList;
  bool bluetoothOn = true;
  bool supported = true;
  std::shared_ptr<Completion> supportGate;  // isBluetoothSupported waits for it when set
  BroadcastController<DigitalWeightScaleConnectionState> states;
  BroadcastController<double> weights;
  BroadcastController<std::optional<Duration>> elapsed;
  BroadcastController<std::optional<Duration>> remaining;
  BroadcastController<std::optional<Duration>> rateLimit;
  BroadcastController<bool> bluetoothStatus;
  BroadcastController<QList<BluetoothXDevice*>> bluetoothDevices;
  BroadcastController<QList<UsbXDevice*>> usbDevices;
};

// The saved-scales store in memory.
class MemoryWeighingTools final : public IWeighingToolsRepository {
 public:
  QCoro::Task<std::vector<Json>> getWeighingTools() override {
    ++reads;
    // The caller gets its own copy; edits to it reach the store only through a save.
    std::vector<Json> copy = stored;
    co_return copy;
  }
  QCoro::Task<> saveWeighingTools(std::vector<Json> tools) override {
    ++writes;
    // Saving replaces the whole list: one scale saved over two leaves one. This happens during the
    // call itself, before the returned task is awaited.
    stored = std::move(tools);
    return written();
  }
  // Gives saveWeighingTools() a finished task without making it a coroutine.
  static QCoro::Task<> written() { co_return; }
  std::vector<Json> stored;
  int reads = 0;
  int writes = 0;
};

}  // namespace vantora::test
