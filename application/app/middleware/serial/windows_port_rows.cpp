/*
 * Turns the entries of a Windows serial port listing into port rows, leaving out those without a
 * port name and those of Bluetooth devices. Vendor and product ids are read from the hardware id
 * text, and the port name stands in for a missing product name or serial number. A separate check
 * recognises the busy error by its text.
 */
#include "app/middleware/serial/windows_port_rows.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace vantora {
namespace {

std::string trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

bool isBluetoothPort(const WindowsSerialPortInfo& info) {
  // rfind with position 0 tests only the start of the text, so BTHENUM further in does not count.
  return upper(info.hardwareId).rfind("BTHENUM", 0) == 0 || upper(info.instanceId).rfind("BTHENUM", 0) == 0;
}

std::optional<int> hardwareIdHexValue(std::string_view hardwareId, std::string_view prefix) {
  // The prefix enters the pattern unescaped, so it must be free of regex characters. "VID" on
  // "USB\VID_1A86&PID_7523" captures "1A86", which becomes 6790.
  const std::regex pattern(std::string(prefix) + "_([0-9A-Fa-f]{4})");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(hardwareId.begin(), hardwareId.end(), m, pattern)) return std::nullopt;
  return std::stoi(m[1].str(), nullptr, 16);
}

std::string productNameOf(const WindowsSerialPortInfo& info) {
  // "USB-SERIAL CH340 (COM4)" becomes "USB-SERIAL CH340"; a bare "(COM4)" leaves nothing, and the
  // port name is used.
  static const std::regex suffix(R"(\s*\(COM\d+\)\s*$)");
  const std::string name = trimmed(std::regex_replace(info.friendlyName, suffix, "", std::regex_constants::format_first_only));
  return name.empty() ? info.portName : name;
}

SerialPortRow rowFromWindowsInfo(const WindowsSerialPortInfo& info) {
  SerialPortRow row;
  row.portName = info.portName;
  row.vendorId = hardwareIdHexValue(info.hardwareId, "VID");
  row.productId = hardwareIdHexValue(info.hardwareId, "PID");
  row.productName = productNameOf(info);
  const std::string manufacturer = trimmed(info.manufacturer);
  if (!manufacturer.empty()) row.manufacturerName = manufacturer;
  const std::string instance = trimmed(info.instanceId);
  row.serialNumber = instance.empty() ? info.portName : instance;
  row.interfaceCount = 1;
  return row;
}

std::vector<SerialPortRow> rowsFromWindowsListing(const std::vector<WindowsSerialPortInfo>& listing) {
  std::vector<SerialPortRow> rows;
  for (const auto& info : listing) {
    if (info.portName.empty() || isBluetoothPort(info)) continue;
    rows.push_back(rowFromWindowsInfo(info));
  }
  return rows;
}

bool isPortBusyErrorText(std::string_view text) {
  // The code must end after the 5, so 50 does not match, while "5:" or a 5 at the end does.
  static const std::regex busy(R"(win32 error code is 5(\D|$))");
  return std::regex_search(text.begin(), text.end(), busy);
}

}  // namespace vantora
