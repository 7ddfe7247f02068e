#pragma once
// One saved receipt printer of this computer (a record of the list under "printerTools").
#include "app/core/json.h"
#include "printer_connection/models/printer_device.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace vantora {

struct PrinterTool {
  std::optional<QString> name;
  std::optional<QString> connectionType;  // "Ethernet", "Bluetooth" or "Usb"
  std::optional<QString> productId;
  std::optional<QString> vendorId;
  std::optional<QString> deviceName;
  std::optional<QString> address;
  std::optional<bool> isBle;
  std::optional<bool> autoConnect;
  std::optional<QString> paperSize;  // "58mm", "72mm" or "80mm"
  std::optional<bool> setDefault;

  // The ten keys in order, null for an absent value.
  Json toJson() const;
  // A missing key or null is absent; another JSON type under a key throws JsonTypeError.
  static PrinterTool fromJson(const Json& json);
  bool operator==(const PrinterTool&) const = default;

  bool isDefault() const { return setDefault.value_or(false); }
};

// The printer that prints by default: the first marked one, else the first one; none for an empty list.
std::optional<PrinterTool> defaultPrinterTool(const std::vector<PrinterTool>& tools);

// The transport of a saved "connectionType": "Bluetooth", "Ethernet" (network); anything else is USB.
PrinterType printerTypeOf(const std::optional<QString>& connectionType);
// A row of the printer picker: {name ("-" without one), isDefault, connectionType, address, paperSize}.
QVariantMap printerPickerRow(const PrinterTool& tool);

}  // namespace vantora
