/*
 * Records each connect request and answers it from one flag, while weight, connection state and
 * timing events reach the listeners through broadcast controllers that the test feeds. A reading
 * goes in through read(), which stores the raw text and then fires the value stream. Subscriptions
 * for Bluetooth status and device lists are empty, so no event comes from them. A separate helper
 * builds saved-scale settings as JSON.
 */
#pragma once
// A scale service whose connect calls answer as the test says and whose streams the test fills, and the
// saved-scale map the weighing tests store.
#include "app/core/broadcast.h"
#include "app/core/json.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vantora::test {

// A scale service whose connect calls answer as the test says and whose streams the test fills.
class FakeScaleUtils final : public IDigitalWeightScaleUtils {
 public:
  QCoro::Task<> initializeWeightScaleUtilities() override { co_return; }
  QCoro::Task<> closeWeightScaleUtilities() override { co_return; }
  bool isActive() const override { return true; }
  QCoro::Task<> disconnectAll() override { co_return; }
  QCoro::Task<> cancelAllSubscriptions() override { co_return; }
  QCoro::Task<> restartBluetoothSubscription() override {
    ++bluetoothRestarts;
    co_return;
  }
  QCoro::Task<UsbXDevice*> connectWithUsbSerialIdentifier(const UsbSerialConnectRequest& request) override {
    serialRequests.push_back(request);
    // The pointer is this object under another type. It only means "not null"; reading a device
    // member through it would be undefined behaviour.
    co_return connects ? reinterpret_cast<UsbXDevice*>(this) : nullptr;
  }
  QCoro::Task<BluetoothXDevice*> connectWithBluetoothIdentifier(const BluetoothConnectRequest& request) override {
    bluetoothRequests.push_back(request);
    co_return connects ? reinterpret_cast<BluetoothXDevice*>(this) : nullptr;
  }
  double weight() override { return 0.0; }
  QString rawWeight() override { return raw; }
  std::optional<DigitalWeightScaleConnectionState> currentConnectionState() const override { return std::nullopt; }
  StreamSubscription listenConnectionStateStream(std::function<void(DigitalWeightScaleConnectionState)> f) override {
    return states.listen(std::move(f));
  }
  StreamSubscription listenNotifyingValueStream(std::function<void(double)> f) override { return values.listen(std::move(f)); }
  // The three duration streams share the timings controller, so one value added there goes to the
  // listeners of all three.
  StreamSubscription listenFindingDeviceElapsedTimeStream(std::function<void(std::optional<Duration>)> f) override {
    return timings.listen(std::move(f));
  }
  StreamSubscription listenRemainingDurationOfConnectionTimeoutStream(std::function<void(std::optional<Duration>)> f) override {
    return timings.listen(std::move(f));
  }
  StreamSubscription listenRemainingtDurationOfScanningRateLimitStream(std::function<void(std::optional<Duration>)> f) override {
    return timings.listen(std::move(f));
  }
  StreamSubscription listenBluetoothStatusStream(std::function<void(bool)>) override { return {}; }
  StreamSubscription listenBluetoothDevicesStream(std::function<void(const QList<BluetoothXDevice*>&)>) override { return {}; }
  StreamSubscription listenUsbDevicesStream(std::function<void(const QList<UsbXDevice*>&)>) override { return {}; }
  QList<UsbXDevice*> getUsbDevices() override { return {}; }
  QList<BluetoothXDevice*> getBluetoothDevices() override { return {}; }
  QCoro::Task<bool> isBluetoothSupported() override { co_return true; }
  bool isBluetoothOn() override { return true; }
  QString getDisplayConnectionState(DigitalWeightScaleConnectionState state) const override { return toString(state); }

  // A reading of `text`, as a device line.
  void read(const QString& text) {
    // Set before the event is sent, so a listener that calls rawWeight() on the event gets this
    // text and not the one before it.
    raw = text;
    // The number is 0.0 for whatever text was read; what the test wants to check has to come from
    // raw.
    values.add(0.0);
  }

  // Both connect calls give null until a test turns this on, yet the request is recorded either
  // way.
  bool connects = false;
  QString raw;
  int bluetoothRestarts = 0;
  std::vector<UsbSerialConnectRequest> serialRequests;
  std::vector<BluetoothConnectRequest> bluetoothRequests;
  BroadcastController<DigitalWeightScaleConnectionState> states;
  BroadcastController<double> values;
  BroadcastController<std::optional<Duration>> timings;
};

// Two maps built here differ only in name, type and default flag; serial number, product name and
// line settings are the same.
inline Json scaleMap(const char* name, bool byDefault = false, const char* type = "Serial") {
  Json m = {{"name", name}, {"connectionType", type}, {"serialNumbers", "S1"}, {"productName", "Scale"},
            {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0}, {"parityBits", "None"}, {"newLine", "CR/LF"}};
  // The key is absent, not false, for a scale that is not the default, so a reader has to cope
  // without it.
  if (byDefault) m["setDefault"] = true;
  return m;
}

}  // namespace vantora::test
