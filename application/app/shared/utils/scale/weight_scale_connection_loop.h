#pragma once
// Keeps one saved scale connected: a connect call that ends without a device, or a lost connection, is
// followed by a new call 3 s later (on the Clock); a superseded or cancelled call ends the loop. For BLE,
// every second failed call also restarts the backend's scan.
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace vantora {

class WeightScale;

class WeightScaleConnectionLoop {
 public:
  static constexpr qint64 retryDelayMs = 3000;

  explicit WeightScaleConnectionLoop(IDigitalWeightScaleUtils& utils);
  ~WeightScaleConnectionLoop();
  WeightScaleConnectionLoop(const WeightScaleConnectionLoop&) = delete;
  WeightScaleConnectionLoop& operator=(const WeightScaleConnectionLoop&) = delete;

  // Starts (or restarts) the loop for a saved scale; the view's map is read now.
  void start(const WeightScale& scale);
  // Ends the loop; a call in flight finishes on its own.
  void stop();
  bool isRunning() const { return running_; }
  int connectCalls() const { return connectCalls_; }

  static UsbSerialConnectRequest serialRequestFor(const WeightScale& scale);
  static BluetoothConnectRequest bluetoothRequestFor(const WeightScale& scale);

 private:
  QCoro::Task<> run(std::shared_ptr<int> token, bool bluetooth, std::shared_ptr<const UsbSerialConnectRequest> serial,
                    std::shared_ptr<const BluetoothConnectRequest> ble);

  IDigitalWeightScaleUtils& utils_;
  std::shared_ptr<int> token_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool running_ = false;
  int connectCalls_ = 0;
};

}  // namespace vantora
