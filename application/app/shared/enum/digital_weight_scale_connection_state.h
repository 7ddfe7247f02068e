#pragma once
// The connection states of the current scale, as the scale connection service publishes them.
#include <QString>

namespace vantora {

enum class DigitalWeightScaleConnectionState {
  bluetoothDisabled,
  scanningForBluetooth,
  connectingWithBluetooth,
  connectedWithBluetooth,
  bluetoothStreamUnavailable,
  bluetoothDisconnected,
  checkingOnUsb,
  connectingWithUsb,
  connectedWithUsb,
  usbDetached,
  usbStreamUnavailable,
  usbDisconnected,
  weightValueUnavailable,
  waitingUntilWeightValueAvailable,
};

inline constexpr int kDigitalWeightScaleConnectionStateCount = 14;

// "DigitalWeightScaleConnectionState." and the value's name.
QString toString(DigitalWeightScaleConnectionState state);

}  // namespace vantora
