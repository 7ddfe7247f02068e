#pragma once
// The Windows COM-port listing turned into port rows. Platform-neutral so that it is tested here and
// shared with the Win32 backend.
#include "app/middleware/serial/serial_backend.h"

#include <string>
#include <string_view>

namespace vantora {

struct WindowsSerialPortInfo {
  std::string portName;      // COM4
  std::string friendlyName;  // USB-SERIAL CH340 (COM4)
  std::string hardwareId;    // USB\VID_1A86&PID_7523&REV_0264
  std::string manufacturer;
  std::string instanceId;
};

// Virtual COM ports of paired Bluetooth devices (they belong to printers).
bool isBluetoothPort(const WindowsSerialPortInfo& info);
// The 4 hex digits after "VID_" (or "PID_"), case-sensitive.
std::optional<int> hardwareIdHexValue(std::string_view hardwareId, std::string_view prefix);
std::string productNameOf(const WindowsSerialPortInfo& info);
SerialPortRow rowFromWindowsInfo(const WindowsSerialPortInfo& info);
// Listing order kept, Bluetooth ports dropped.
std::vector<SerialPortRow> rowsFromWindowsListing(const std::vector<WindowsSerialPortInfo>& listing);
// An open failure that names Win32 error 5 (another program has the port open).
bool isPortBusyErrorText(std::string_view text);

}  // namespace vantora
