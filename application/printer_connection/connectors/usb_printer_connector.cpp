/*
 * Turns connect, send, close and list requests into named calls on a PrinterPlugin, and the
 * answers into a bool or a stream of printers. A std::exception from the plugin ends here: it is
 * logged and becomes false, or it becomes the stream's error text. The connector keeps only the
 * plugin, not whether a printer is open, so a send relies on the plugin's state after an earlier
 * connect.
 */
#include "printer_connection/connectors/usb_printer_connector.h"

#include "app/core/async.h"
#include "app/middleware/log/logger.h"

#include <exception>

namespace vantora {

// The object is never deleted, so the raw `self` that a discovery carries across its wait stays
// valid.
UsbPrinterConnector& UsbPrinterConnector::instance() {
  static UsbPrinterConnector* connector = new UsbPrinterConnector();
  return *connector;
}

// After setPlugin(nullptr) the next call makes the system's plugin again.
PrinterPlugin& UsbPrinterConnector::plugin() {
  if (!plugin_) plugin_ = createSystemPrinterPlugin();
  return *plugin_;
}

// The type is checked first because toLongLong() would also turn true or the text "1" into 1.
bool UsbPrinterConnector::isOne(const QVariant& answer) {
  if (answer.typeId() != QMetaType::Int && answer.typeId() != QMetaType::LongLong) return false;
  return answer.toLongLong() == 1;
}

QCoro::Task<bool> UsbPrinterConnector::connect(UsbPrinterInput input) {
  try {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("name"), input.name.value_or(defaultPrinterName));
    // Named calls: GCC 12 destroys non-trivial temporaries of a co_await expression twice.
    QCoro::Task<QVariant> call = plugin().invokeMethod(QStringLiteral("connectPrinter"), std::move(arguments));
    const QVariant answer = co_await std::move(call);
    const bool connected = isOne(answer);
    emit statusChanged(connected ? USBStatus::connected : USBStatus::none);
    co_return connected;
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("USB connect failed: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<bool> UsbPrinterConnector::send(QByteArray bytes) {
  bool failed = false;
  try {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("bytes"), bytes);
    QCoro::Task<QVariant> call = plugin().invokeMethod(QStringLiteral("printBytes"), std::move(arguments));
    const QVariant answer = co_await std::move(call);
    co_return isOne(answer);
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("USB send failed: ") + QString::fromUtf8(e.what()));
    failed = true;
  }
  // The close waits until here because C++ allows no co_await inside a catch handler. Only a
  // thrown error closes the printer; an answer other than 1 has already returned false above.
  if (failed) {
    try {
      QCoro::Task<QVariant> call = plugin().invokeMethod(QStringLiteral("close"), QVariantMap());
      co_await std::move(call);
    } catch (const std::exception& e) {
      logger().w(QStringLiteral("USB close after a failed send failed: ") + QString::fromUtf8(e.what()));
    }
  }
  co_return false;
}

QCoro::Task<bool> UsbPrinterConnector::disconnect() {
  try {
    QCoro::Task<QVariant> call = plugin().invokeMethod(QStringLiteral("close"), QVariantMap());
    const QVariant answer = co_await std::move(call);
    emit statusChanged(USBStatus::none);
    co_return isOne(answer);
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("USB close failed: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

PrinterDeviceStream* UsbPrinterConnector::discovery() {
  auto* out = new PrinterDeviceStream(this);
  QPointer<PrinterDeviceStream> target(out);
  // The lambda captures nothing and takes its values as parameters: a coroutine's frame copies
  // parameters, while captures would die with the lambda object.
  auto run = [](UsbPrinterConnector* self, QPointer<PrinterDeviceStream> target) -> QCoro::Task<> {
    QString error;
    QVariantList list;
    try {
      QCoro::Task<QVariant> call = self->plugin().invokeMethod(QStringLiteral("getList"), QVariantMap());
      const QVariant answer = co_await std::move(call);
      list = answer.toList();
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      // An empty error text means success to PrinterDeviceStream::collect(), so a failure without
      // a message gets one.
      if (error.isEmpty()) error = QStringLiteral("getList failed");
    }
    // The stream may have been deleted during the wait. A cancelled one still exists, but it is
    // finished and ignores add() and finish().
    if (!target) co_return;
    for (const QVariant& entry : list) target->add(PrinterDevice{entry.toMap().value(QStringLiteral("name")).toString(), std::nullopt, std::nullopt, std::nullopt});
    target->finish(error);
  };
  // Queued, so that the caller has the stream and can connect its signals before the first device
  // arrives.
  QMetaObject::invokeMethod(this, [this, target, run] { launch(run(this, target), "UsbPrinterConnector"); }, Qt::QueuedConnection);
  return out;
}

}  // namespace vantora
