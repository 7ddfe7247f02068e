/*
 * Names a connection state by indexing a table with the enum's integer value.
 */
#include "app/shared/enum/digital_weight_scale_connection_state.h"

namespace vantora {

QString toString(DigitalWeightScaleConnectionState state) {
  // Entries must stand in the enum's declaration order: connectedWithBluetooth is 3 and picks the
  // fourth name.
  static const char* const names[kDigitalWeightScaleConnectionStateCount] = {
      "bluetoothDisabled", "scanningForBluetooth", "connectingWithBluetooth", "connectedWithBluetooth",
      "bluetoothStreamUnavailable", "bluetoothDisconnected", "checkingOnUsb", "connectingWithUsb",
      "connectedWithUsb", "usbDetached", "usbStreamUnavailable", "usbDisconnected", "weightValueUnavailable",
      "waitingUntilWeightValueAvailable"};
  const int i = static_cast<int>(state);
  // The range check keeps a cast value such as 14 from reading past the table.
  return QStringLiteral("DigitalWeightScaleConnectionState.") +
         QString::fromLatin1(i >= 0 && i < kDigitalWeightScaleConnectionStateCount ? names[i] : "unknown");
}

}  // namespace vantora
