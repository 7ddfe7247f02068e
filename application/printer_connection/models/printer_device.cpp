/*
 * Gives the transport and Bluetooth status enums their text forms.
 */
#include "printer_connection/models/printer_device.h"

namespace vantora {

QString printerTypeName(PrinterType type) {
  switch (type) {
    case PrinterType::bluetooth: return QStringLiteral("bluetooth");
    case PrinterType::usb: return QStringLiteral("usb");
    case PrinterType::network: return QStringLiteral("network");
  }
  // Reached only by a value cast from outside the enum; printerTypeText() then returns the bare
  // prefix.
  return {};
}

QString printerTypeText(PrinterType type) { return QStringLiteral("PrinterType.") + printerTypeName(type); }

QString btStatusName(BTStatus status) {
  return status == BTStatus::connected ? QStringLiteral("connected") : QStringLiteral("none");
}

}  // namespace vantora
