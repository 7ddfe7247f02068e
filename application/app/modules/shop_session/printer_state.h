#pragma once
// The printer state every printing screen shares for the signed-in run: the print status and its countdown,
// the printer in use, the running printer discovery, the printer screens' connected flag and the printer
// form's listener on the USB connector. One object for the whole run, held by the shop session; `changed`
// fires once for every change of any of it.
#include "app/modules/shop_session/print_countdown.h"
#include "printer_connection/models/printer_device.h"
#include "printer_connection/models/printer_device_stream.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace vantora {

class IPrinterState : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // 0 idle or failed, 1 print started, 2 connected and sending, 3 printed, 4 timed out.
  virtual int printStatus() const = 0;
  virtual void setPrintStatus(int status) = 0;
  // Seconds left of the print countdown.
  virtual int printCountdown() const = 0;
  // Status 1 and 10 s, a running countdown dropped, then a tick a second: below 1 the status becomes 4 and the
  // ticks end, else one second less.
  virtual void startCountdown() = 0;
  // Ends the ticks; the status and the seconds stay.
  virtual void stopCountdown() = 0;

  // The printer the current print or the printer screens work with; none at first.
  virtual std::optional<BluetoothPrinter> currentPrinter() const = 0;
  virtual void setCurrentPrinter(std::optional<BluetoothPrinter> printer) = 0;

  // The running discovery (none when none runs); `isScanning` is true exactly while it is live. A new one
  // cancels the one before; it ends by itself when the discovery ends or fails.
  virtual bool isScanning() const = 0;
  virtual PrinterDeviceStream* printerScanSubscription() const = 0;
  virtual void startPrinterScan(PrinterDeviceStream* discovery) = 0;
  // Cancels the running discovery; its end is then already reported.
  virtual void cancelPrinterScan() = 0;

  // The printer screens' flag: a connect to the chosen printer was tried.
  virtual bool isPrinterConnected() const = 0;
  virtual void setPrinterConnected(bool connected) = 0;

  // The printer form's listener on the USB connector's state, kept until cancelled.
  virtual bool hasUsbStatusSubscription() const = 0;
  virtual void setUsbStatusSubscription(QMetaObject::Connection connection) = 0;
  virtual void cancelUsbStatusSubscription() = 0;

  // The state of a fresh signed-in run: status 1, 10 s, no countdown, not connected. The printer and the
  // discovery stay: the home that leaves ends them.
  virtual void reset() = 0;

 signals:
  void changed();
};

class PrinterState final : public IPrinterState {
  Q_OBJECT

 public:
  explicit PrinterState(QObject* parent = nullptr);
  ~PrinterState() override;

  int printStatus() const override { return countdown_.status(); }
  void setPrintStatus(int status) override { countdown_.setStatus(status); }
  int printCountdown() const override { return countdown_.seconds(); }
  void startCountdown() override;
  void stopCountdown() override;
  std::optional<BluetoothPrinter> currentPrinter() const override { return printer_; }
  void setCurrentPrinter(std::optional<BluetoothPrinter> printer) override;
  bool isScanning() const override { return scanning_ != nullptr; }
  PrinterDeviceStream* printerScanSubscription() const override { return scan_.data(); }
  void startPrinterScan(PrinterDeviceStream* discovery) override;
  void cancelPrinterScan() override;
  bool isPrinterConnected() const override { return connected_; }
  void setPrinterConnected(bool connected) override;
  bool hasUsbStatusSubscription() const override { return static_cast<bool>(usbStatus_); }
  void setUsbStatusSubscription(QMetaObject::Connection connection) override;
  void cancelUsbStatusSubscription() override;
  void reset() override;

 private:
  void scanEnded(const PrinterDeviceStream* discovery);
  void forgetScan();

  PrintCountdown countdown_;
  std::optional<BluetoothPrinter> printer_;
  QPointer<PrinterDeviceStream> scan_;
  const PrinterDeviceStream* scanning_ = nullptr;  // the live one, also while it is being deleted
  QMetaObject::Connection scanEnd_, scanGone_, usbStatus_;
  bool connected_ = false;
};

}  // namespace vantora
