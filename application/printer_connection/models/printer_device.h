#pragma once
// The values of the printer-connection layer: transports, connect inputs, the printer in use and the
// printers a discovery finds.
#include <QString>

#include <optional>

namespace vantora {

enum class PrinterType { bluetooth, usb, network };

QString printerTypeName(PrinterType type);  // "bluetooth", "usb", "network"
QString printerTypeText(PrinterType type);  // "PrinterType." and the name

enum class BTStatus { none, connected };
enum class TCPStatus { none, connected };
enum class USBStatus { none, connected };
QString btStatusName(BTStatus status);

class BasePrinterInput {
 public:
  virtual ~BasePrinterInput() = default;
};

class TcpPrinterInput : public BasePrinterInput {
 public:
  TcpPrinterInput(QString ipAddress, int port, qint64 timeoutMs)
      : ipAddress(std::move(ipAddress)), port(port), timeoutMs(timeoutMs) {}
  QString ipAddress;
  int port = 9100;  // not consulted: the connector has its own printer port
  qint64 timeoutMs = 10000;
};

class UsbPrinterInput : public BasePrinterInput {
 public:
  std::optional<QString> name;
  std::optional<QString> vendorId;  // carried, never sent to the plugin
  std::optional<QString> productId;
};

class BluetoothPrinterInput : public BasePrinterInput {
 public:
  BluetoothPrinterInput(QString address, QString name, bool isBle)
      : address(std::move(address)), name(std::move(name)), isBle(isBle) {}
  QString address;  // a COM port name
  QString name;
  bool isBle = false;
};

// The printer that a print or a printer screen works with.
struct BluetoothPrinter {
  QString deviceName;
  QString address;  // IPv4 address, COM port name, or empty for USB
  std::optional<QString> vendorId;
  std::optional<QString> productId;
  std::optional<bool> isBle;
  PrinterType printerType = PrinterType::usb;
};

// One printer that a discovery found.
struct PrinterDevice {
  QString name;
  std::optional<QString> vendorId;
  std::optional<QString> productId;
  std::optional<QString> address;
  bool operator==(const PrinterDevice&) const = default;
};

}  // namespace vantora
