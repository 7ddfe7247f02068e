#include "printer_connection/models/printer_device_stream.h"

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace vantora {

void PrinterDeviceStream::cancel() {
  if (finished_ || cancelled_) return;
  cancelled_ = true;
  if (onCancel) onCancel();
  finish();
}

void PrinterDeviceStream::add(const PrinterDevice& device) {
  if (finished_) return;
  devices_.push_back(device);
  emit deviceFound(device);
}

void PrinterDeviceStream::finish(const QString& error) {
  if (finished_) return;
  finished_ = true;
  error_ = error;
  emit finished(error);
}

QCoro::Task<std::vector<PrinterDevice>> PrinterDeviceStream::collect() {
  if (!finished_) co_await qCoro(this, &PrinterDeviceStream::finished);
  if (!error_.isEmpty()) throw std::runtime_error(error_.toStdString());
  // QCoro's promise moves from an lvalue it is handed: return a copy so a second collect still has them.
  std::vector<PrinterDevice> copy = devices_;
  co_return copy;
}

}  // namespace vantora
