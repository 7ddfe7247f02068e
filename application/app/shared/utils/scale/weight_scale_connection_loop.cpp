/*
 * Runs each start() as one coroutine that connects, waits for the loss of the device and tries
 * again. start() reads the saved settings into both request structs once, and run() copies the one
 * it needs on each pass and adds its callbacks. token_ names the run that counts: start() replaces
 * it, stop() and the destructor clear it, and run() ends when its own token no longer matches.
 */
#include "app/shared/utils/scale/weight_scale_connection_loop.h"

#include "app/core/async.h"
#include "app/core/completion.h"
#include "app/shared/models/weighing_tool.h"

#include <nlohmann/json.hpp>

namespace vantora {

WeightScaleConnectionLoop::WeightScaleConnectionLoop(IDigitalWeightScaleUtils& utils) : utils_(utils) {}

WeightScaleConnectionLoop::~WeightScaleConnectionLoop() {
  *alive_ = false;
  token_.reset();
}

UsbSerialConnectRequest WeightScaleConnectionLoop::serialRequestFor(const WeightScale& scale) {
  UsbSerialConnectRequest r;
  const UsbSerialWeightScale usb(std::make_shared<const Json>(scale.map()));
  r.baudRate = usb.baudRate();
  // Both flags can be set by one setting, or neither. The search is case-sensitive, so "cr" sets
  // nothing.
  r.carriageReturn = usb.newLine().contains(QLatin1String("CR"));
  r.lineFeed = usb.newLine().contains(QLatin1String("LF"));
  // Only 5 to 8 bits exist on a serial line; 0 (unset) and anything else mean the usual 8.
  const int dataBits = usb.dataBits();
  r.dataBits = dataBits >= 5 && dataBits <= 7 ? dataBits : 8;
  r.parity = DigitalWeightScaleUtils::getParity(usb.parityBits());
  r.stopBits = DigitalWeightScaleUtils::getStopBits(usb.stopBits());
  r.productName = usb.productName();
  r.serialNumbers = usb.serialNumbers();
  return r;
}

BluetoothConnectRequest WeightScaleConnectionLoop::bluetoothRequestFor(const WeightScale& scale) {
  BluetoothConnectRequest r;
  const BluetoothSerialWeightScale ble(std::make_shared<const Json>(scale.map()));
  r.platformName = ble.deviceName();
  r.serviceUuid = ble.serviceUuid();
  const auto& map = scale.map();
  // The key is checked first because operator[] on a const JSON object must not be given a missing
  // key.
  if (map.is_object() && map.contains("bluetoothDeviceId") && map["bluetoothDeviceId"].is_string()) {
    r.remoteId = QString::fromStdString(map["bluetoothDeviceId"].get<std::string>());
  }
  return r;
}

void WeightScaleConnectionLoop::start(const WeightScale& scale) {
  auto token = std::make_shared<int>(0);
  token_ = token;
  running_ = true;
  // A QCoro task starts at once and keeps running after its handle is dropped. token_ must
  // therefore be set before this call, or the first current() check would end the loop.
  auto running = run(token, scale.isBluetooth(), std::make_shared<const UsbSerialConnectRequest>(serialRequestFor(scale)),
                     std::make_shared<const BluetoothConnectRequest>(bluetoothRequestFor(scale)));
}

void WeightScaleConnectionLoop::stop() {
  token_.reset();
  running_ = false;
}

QCoro::Task<> WeightScaleConnectionLoop::run(std::shared_ptr<int> token, bool bluetooth,
                                             std::shared_ptr<const UsbSerialConnectRequest> serial,
                                             std::shared_ptr<const BluetoothConnectRequest> ble) {
  auto alive = alive_;
  // The alive flag comes first, so token_ is not read once the loop object is gone.
  const auto current = [&] { return *alive && token_ == token; };
  int failures = 0;
  while (current()) {
    auto lost = Completion::create();
    bool terminated = false;
    const auto onTerminate = [&terminated](bool t) { terminated = terminated || t; };
    // Holds its own reference to the completion, so a late call stays valid after this pass.
    const auto onLost = [lost] { lost->complete(); };
    bool connected = false;
    ++connectCalls_;
    if (bluetooth) {
      BluetoothConnectRequest request = *ble;
      request.onDisconnected = onLost;
      request.terminateReasonCallback = onTerminate;
      connected = (co_await utils_.connectWithBluetoothIdentifier(request)) != nullptr;
    } else {
      UsbSerialConnectRequest request = *serial;
      request.onDisconnected = onLost;
      request.terminateReasonCallback = onTerminate;
      connected = (co_await utils_.connectWithUsbSerialIdentifier(request)) != nullptr;
    }
    // Must come before running_ is cleared: after a restart, that flag belongs to the newer run.
    if (!current()) co_return;
    if (terminated) {
      running_ = false;
      co_return;
    }
    if (connected) {
      failures = 0;
      co_await Completion::wait(lost);
      if (!current()) co_return;
    } else if (bluetooth && ++failures % 2 == 0) {
      // A success sets the count back to 0, so one failure before and one after it do not add up
      // to a restart.
      co_await utils_.restartBluetoothSubscription();
      if (!current()) co_return;
    }
    co_await sleepFor(retryDelayMs);
  }
}

}  // namespace vantora
