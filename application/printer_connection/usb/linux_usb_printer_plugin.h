#pragma once
// The printer plugin on Linux: the kernel's USB printer devices (/dev/usb/lp*). Only devices that its own
// listing found are opened, by name; nothing from outside becomes a path and no shell is involved.
// Writes run on a worker, since a printer that stalls blocks its device.
#include "printer_connection/connectors/usb_printer_connector.h"

#include <QString>
#include <QStringList>

namespace vantora {

class LinuxUsbPrinterPlugin : public PrinterPlugin {
 public:
  // `deviceFolder` holds the lp devices ("/dev/usb"; tests use a folder of FIFOs).
  explicit LinuxUsbPrinterPlugin(QString deviceFolder = QStringLiteral("/dev/usb"));
  ~LinuxUsbPrinterPlugin() override;

  QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override;

  // The names of the present devices: "lp0", "lp1" … (character devices, or FIFOs standing in for them).
  QStringList deviceNames() const;
  bool isOpen() const { return fd_ >= 0; }

 private:
  QCoro::Task<QVariant> print(QByteArray bytes);
  int closeDevice();

  QString folder_;
  int fd_ = -1;
};

}  // namespace vantora
