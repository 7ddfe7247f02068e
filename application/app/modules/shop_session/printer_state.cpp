/*
 * Holds the print countdown, the chosen printer, one discovery and the connected flag, and reports
 * their changes through one signal. Countdown changes are forwarded from the member object. A
 * discovery is watched through two connections, its finish and its deletion, and whichever comes
 * first drops both.
 */
#include "app/modules/shop_session/printer_state.h"

#include "printer_connection/models/printer_device_stream.h"

#include <QSignalBlocker>

namespace vantora {

namespace {

bool samePrinter(const std::optional<BluetoothPrinter>& a, const std::optional<BluetoothPrinter>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->deviceName == b->deviceName && a->address == b->address && a->vendorId == b->vendorId &&
         a->productId == b->productId && a->isBle == b->isBle && a->printerType == b->printerType;
}

}  // namespace

PrinterState::PrinterState(QObject* parent) : IPrinterState(parent) {
  connect(&countdown_, &PrintCountdown::changed, this, &IPrinterState::changed);
}

PrinterState::~PrinterState() {
  forgetScan();
  QObject::disconnect(usbStatus_);
}

void PrinterState::startCountdown() { countdown_.start(); }

void PrinterState::stopCountdown() { countdown_.stop(); }

void PrinterState::setCurrentPrinter(std::optional<BluetoothPrinter> printer) {
  if (samePrinter(printer_, printer)) return;
  printer_ = std::move(printer);
  emit changed();
}

void PrinterState::startPrinterScan(PrinterDeviceStream* discovery) {
  // A repeat call with the live stream is ignored; otherwise it would be cancelled below.
  if (discovery && discovery == scanning_) return;
  const bool wasScanning = isScanning();
  // The one before ends without a report of its own: the new one follows at once.
  PrinterDeviceStream* before = scan_.data();
  // The connections go before the cancel, so the old stream's end cannot reach `scanEnded` and
  // emit between the two scans.
  forgetScan();
  if (before) before->cancel();
  if (discovery && !discovery->isFinished()) {
    scan_ = discovery;
    scanning_ = discovery;
    scanEnd_ = connect(discovery, &PrinterDeviceStream::finished, this, [this, discovery] { scanEnded(discovery); });
    // A stream deleted before its end ends the scan too.
    scanGone_ = connect(discovery, &QObject::destroyed, this, [this, discovery] { scanEnded(discovery); });
  }
  // Replacing one live scan by another emits nothing; a null or finished stream in place of a live
  // one emits once.
  if (wasScanning != isScanning()) emit changed();
}

void PrinterState::forgetScan() {
  QObject::disconnect(scanEnd_);
  QObject::disconnect(scanGone_);
  scanEnd_ = {};
  scanGone_ = {};
  scan_.clear();
  scanning_ = nullptr;
}

void PrinterState::scanEnded(const PrinterDeviceStream* discovery) {
  // The raw pointer is compared because the QPointer is already null when `destroyed` arrives.
  if (scanning_ != discovery) return;
  forgetScan();
  emit changed();
}

void PrinterState::cancelPrinterScan() {
  // The stream reports its end at its cancel: the scan ends there.
  if (PrinterDeviceStream* running = scan_.data()) running->cancel();
}

void PrinterState::setPrinterConnected(bool connected) {
  if (connected_ == connected) return;
  connected_ = connected;
  emit changed();
}

void PrinterState::setUsbStatusSubscription(QMetaObject::Connection connection) {
  QObject::disconnect(usbStatus_);
  usbStatus_ = connection;
}

void PrinterState::cancelUsbStatusSubscription() {
  QObject::disconnect(usbStatus_);
  usbStatus_ = {};
}

void PrinterState::reset() {
  const bool wasConnected = connected_;
  connected_ = false;
  // The countdown's forwarded signal is held back, so a reset that moves both the flag and the
  // countdown emits once.
  const QSignalBlocker quiet(countdown_);
  const bool moved = countdown_.status() != 1 || countdown_.seconds() != PrintCountdown::kStartSeconds;
  countdown_.reset();
  if (moved || wasConnected) emit changed();
}

}  // namespace vantora
