/*
 * Routes each call to the connector of the given transport and hands back that connector's task or
 * stream unchanged. The manager holds no connection or status itself, so a send or disconnect must
 * name the same type as the connect before it.
 */
#include "printer_connection/printer_manager.h"

#include <stdexcept>

namespace vantora {

PrinterManager& PrinterManager::instance() {
  static PrinterManager manager;
  return manager;
}

// This is a plain function, not a coroutine, so a wrong input throws at the call itself and not
// when the task is awaited. The dynamic_cast tells the input classes apart at run time and gives
// null on a mismatch, such as a TcpPrinterInput passed with PrinterType::usb.
QCoro::Task<bool> PrinterManager::connect(const BasePrinterInput& input, PrinterType type) {
  // Checked before the first wait, so the caller's input need not outlive the call's start.
  switch (type) {
    case PrinterType::bluetooth: {
      const auto* bt = dynamic_cast<const BluetoothPrinterInput*>(&input);
      if (!bt) throw std::invalid_argument("model must be type of BluetoothPrinterInput");
      return bluetooth().connect(*bt);
    }
    case PrinterType::usb: {
      const auto* u = dynamic_cast<const UsbPrinterInput*>(&input);
      if (!u) throw std::invalid_argument("model must be type of UsbPrinterInput");
      return usb().connect(*u);
    }
    case PrinterType::network: {
      const auto* t = dynamic_cast<const TcpPrinterInput*>(&input);
      if (!t) throw std::invalid_argument("model must be type of TcpPrinterInput");
      return tcp().connectAndKeep(*t);
    }
  }
  throw std::invalid_argument("unknown printer type");
}

// Only one case runs, so the bytes are moved on without a copy.
QCoro::Task<bool> PrinterManager::send(QByteArray bytes, PrinterType type) {
  switch (type) {
    case PrinterType::bluetooth: return bluetooth().send(std::move(bytes));
    case PrinterType::usb: return usb().send(std::move(bytes));
    case PrinterType::network: return tcp().send(std::move(bytes));
  }
  throw std::invalid_argument("unknown printer type");
}

QCoro::Task<bool> PrinterManager::disconnect(PrinterType type) {
  switch (type) {
    case PrinterType::bluetooth: return bluetooth().disconnect();
    case PrinterType::usb: return usb().disconnect();
    case PrinterType::network: return tcp().disconnect();
  }
  throw std::invalid_argument("unknown printer type");
}

// isBle matters to Bluetooth alone; the other transports ignore it.
PrinterDeviceStream* PrinterManager::discovery(bool isBle, PrinterType type) {
  switch (type) {
    case PrinterType::bluetooth: return bluetooth().discovery(isBle);
    case PrinterType::usb: return usb().discovery();
    case PrinterType::network: return tcp().discovery();
  }
  throw std::invalid_argument("unknown printer type");
}

}  // namespace vantora
