// The COM ports of this computer for the printer layer: the Setup API list of present devices of the
// COM-port interface class with their details, and the names of the serial-device map in the registry.
#include "printer_connection/connectors/windows_com_ports.h"

#include <windows.h>
#include <setupapi.h>

namespace vantora {
namespace {

// {86E0D1E0-8089-11D0-9CE4-08003E301F73}
const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// The size from the first call counts the terminating zero: "COM3" gives 5, so the string gets 4
// characters and the second call's zero lands on the string's own terminator. Null, empty or
// unconvertible text gives an empty string.
std::string narrow(const wchar_t* text) {
  if (!text || !*text) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// One wchar_t of the zeroed buffer is held back from the call, so the text is terminated even when
// the registry value is not. A missing property, or one longer than 510 bytes, gives an empty
// string.
std::string property(HDEVINFO set, SP_DEVINFO_DATA& info, DWORD which) {
  wchar_t buffer[256] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(set, &info, which, nullptr, reinterpret_cast<BYTE*>(buffer),
                                         sizeof(buffer) - sizeof(wchar_t), nullptr)) {
    return {};
  }
  return narrow(buffer);  // a multi-string hardware id: its first entry
}

std::vector<WindowsSerialPortInfo> presentDevices() {
  std::vector<WindowsSerialPortInfo> devices;
  // DIGCF_DEVICEINTERFACE is needed because the GUID names an interface class, not a setup class;
  // DIGCF_PRESENT drops devices that are installed but not plugged in.
  HDEVINFO set = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return devices;
  SP_DEVINFO_DATA info{};
  // Setup API refuses the structure unless cbSize is set before the first call.
  info.cbSize = sizeof info;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
    WindowsSerialPortInfo device;
    // The port name is a value in the device's hardware key. A failed open is INVALID_HANDLE_VALUE
    // here, not null.
    if (HKEY key = SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ); key != INVALID_HANDLE_VALUE) {
      wchar_t name[256] = {};
      DWORD size = sizeof(name) - sizeof(wchar_t);
      DWORD type = 0;
      // Registry strings may lack their terminator; the zeroed buffer and the shortened size
      // supply it.
      if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
          type == REG_SZ) {
        device.portName = narrow(name);
      }
      RegCloseKey(key);
    }
    device.friendlyName = property(set, info, SPDRP_FRIENDLYNAME);
    device.hardwareId = property(set, info, SPDRP_HARDWAREID);
    device.manufacturer = property(set, info, SPDRP_MFG);
    wchar_t instance[256] = {};
    if (SetupDiGetDeviceInstanceIdW(set, &info, instance, 255, nullptr)) device.instanceId = narrow(instance);
    // A device whose key or PortName could not be read is dropped, since nothing could open it by
    // name.
    if (!device.portName.empty()) devices.push_back(device);
  }
  SetupDiDestroyDeviceInfoList(set);
  return devices;
}

std::vector<std::string> serialCommNames() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    wchar_t valueName[256] = {};
    // Both sizes go in as capacity and come back as length, so they are set anew for each value.
    // Otherwise a short value would shrink the room for the next one.
    DWORD nameSize = 255;
    wchar_t data[256] = {};
    DWORD dataSize = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, i, valueName, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) continue;  // a value too long for the buffers: not a port name
    if (type == REG_SZ) names.push_back(narrow(data));
  }
  RegCloseKey(key);
  return names;
}

}  // namespace

WindowsComPortListing listWindowsComPorts() { return {presentDevices(), serialCommNames()}; }

}  // namespace vantora
