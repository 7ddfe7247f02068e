#pragma once
// USB printers through the native printer plugin's four methods. "connectPrinter", "printBytes" and
// "close" answer the integer 1 for success; anything else, or an error, is a failure.
#include "printer_connection/models/printer_device.h"
#include "printer_connection/models/printer_device_stream.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>

#include <memory>

namespace vantora {

// The method channel of the printer plugin. An error is thrown (std::exception).
class PrinterPlugin {
 public:
  virtual ~PrinterPlugin() = default;
  virtual QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) = 0;
};

// The platform's own plugin: the kernel's USB printer devices on Linux, raw spooler jobs on Windows.
std::shared_ptr<PrinterPlugin> createSystemPrinterPlugin();

class UsbPrinterConnector : public QObject {
  Q_OBJECT
 public:
  static UsbPrinterConnector& instance();

  QCoro::Task<bool> connect(UsbPrinterInput input);
  QCoro::Task<bool> send(QByteArray bytes);
  QCoro::Task<bool> disconnect();
  // One device per entry of "getList", named by its "name"; a failing call ends the stream with the error.
  PrinterDeviceStream* discovery();

  // null: the system's plugin (made on first use).
  void setPlugin(std::shared_ptr<PrinterPlugin> plugin) { plugin_ = std::move(plugin); }
  PrinterPlugin& plugin();

  const QString defaultPrinterName;  // used when the input has no name: the empty text

 signals:
  // The link's state after each connect and disconnect.
  void statusChanged(vantora::USBStatus status);

 private:
  UsbPrinterConnector() = default;
  static bool isOne(const QVariant& answer);
  std::shared_ptr<PrinterPlugin> plugin_;
};

}  // namespace vantora
