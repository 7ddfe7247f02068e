#pragma once
// The one facade over the three printer transports. Each connector keeps its connection between calls;
// all of them live for the whole run.
#include "printer_connection/connectors/bluetooth_printer_connector.h"
#include "printer_connection/connectors/tcp_printer_connector.h"
#include "printer_connection/connectors/usb_printer_connector.h"
#include "printer_connection/models/printer_device.h"
#include "printer_connection/models/printer_device_stream.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

namespace vantora {

class PrinterManager {
 public:
  static PrinterManager& instance();

  // Throws std::invalid_argument "model must be type of ..." when the input does not suit the type.
  QCoro::Task<bool> connect(const BasePrinterInput& input, PrinterType type);
  QCoro::Task<bool> send(QByteArray bytes, PrinterType type);
  QCoro::Task<bool> disconnect(PrinterType type);
  PrinterDeviceStream* discovery(bool isBle, PrinterType type);
  BTStatus currentStatusBT() const { return bluetooth().status(); }

  TcpPrinterConnector& tcp() const { return TcpPrinterConnector::instance(); }
  UsbPrinterConnector& usb() const { return UsbPrinterConnector::instance(); }
  BluetoothPrinterConnector& bluetooth() const { return BluetoothPrinterConnector::instance(); }

 private:
  PrinterManager() = default;
};

}  // namespace vantora
