#pragma once
// The Windows COM ports as the printer layer sees them: every present device of the COM-port interface
// class, the virtual ports of paired Bluetooth devices included (the scale listing leaves those out), and
// the port names of the serial-device map. Qt-free, so that the Win32 side builds with mingw alone.
#include "app/middleware/serial/windows_port_rows.h"

#include <string>
#include <vector>

namespace vantora {

struct WindowsComPortListing {
  std::vector<WindowsSerialPortInfo> devices;  // Setup API order; devices without a port name left out
  std::vector<std::string> serialComm;         // the data of HARDWARE\DEVICEMAP\SERIALCOMM's values, in order
};

// Win32 only (windows_com_ports_win32.cpp): an unreadable list or key gives an empty part.
WindowsComPortListing listWindowsComPorts();

}  // namespace vantora
