/*
 * Builds one byte stream from the registered print areas and delivers it to the selected printer.
 * connectPrinter stores the target, composeJob collects the drawing functions and has a worker
 * encode them, and print runs sendJob and reports its end. Progress is kept in printStatus_, and
 * failures go through showPrinterError. The engine may be destroyed while a coroutine is
 * suspended, so connectPrinter, print and sendJob hold a QPointer to it and test it before they
 * touch members again.
 */
#include "app/modules/weighing_summary/controllers/partials/printing.h"

#include "app/core/async.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "printer_connection/printer_manager.h"

#include <QPointer>

#include <stdexcept>

#include <exception>
#include <memory>

namespace vantora {

namespace {

// Carries by value what the worker needs, so that encoding never reaches into the engine.
// composeJob replaces the default width with that of the selected paper.
struct ReceiptEncodeJob {
  std::vector<std::function<QImage()>> receipts;
  std::vector<std::function<QImage()>> paymentBills;
  int widthDots = 576;
  bool copyMode = false;
  bool pulse = false;
};

// Runs on the worker. An area that draws a null image throws and ends the whole job, so no receipt
// goes out with a part missing. The receipts and the payment bills stay in separate lists because
// composeJob of escpos takes them separately.
QByteArray encodeReceiptJob(ReceiptEncodeJob job) {
  std::vector<QImage> receipts;
  std::vector<QImage> payments;
  auto raster = [&](const std::function<QImage()>& draw, const char* what) {
    const QImage image = draw();
    if (image.isNull()) throw std::runtime_error(std::string(what) + " gave no image");
    return PrinterUtil::toRaster(image, job.widthDots);
  };
  for (const auto& draw : job.receipts) receipts.push_back(raster(draw, "a receipt area"));
  for (const auto& draw : job.paymentBills) payments.push_back(raster(draw, "a payment bill area"));
  return escpos::composeJob(receipts, payments, job.copyMode, job.pulse);
}

QString textOrEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

void recordPrintFailure(const QString& what) {
  auto entry = CrashReportService::recordError(what, {}, false, QStringLiteral("printing"));  // not awaited
}

}  // namespace

ReceiptPrintEngine::ReceiptPrintEngine(PrinterManager& manager, KeyValueContainer& store, PrintAreaRenderer* renderer,
                                       QObject* parent)
    : QObject(parent), manager_(manager), store_(store), renderer_(renderer) {}

// A linear search over a vector, because the order of insertion is also the print order. The
// number is the registry size before the insert: the first id "12" gives "receipt/0/12", a
// following "merged_bill" gives "receipt/1/merged_bill". Asking again for a known id returns the
// same key and adds nothing.
QString ReceiptPrintEngine::keyFor(std::vector<std::pair<QString, QString>>& registry, const QString& prefix,
                                   const QString& id) {
  for (const auto& [known, key] : registry) {
    if (known == id) return key;
  }
  QString key = prefix + QString::number(registry.size()) + QLatin1Char('/') + id;
  registry.emplace_back(id, key);
  return key;
}

QString ReceiptPrintEngine::getPrintingAreaWidgetKey(const QString& id) {
  return keyFor(receiptKeys_, QStringLiteral("receipt/"), id);
}

QString ReceiptPrintEngine::getPaymentBillPrintingAreaWidgetKeyList(const QString& name) {
  return keyFor(paymentKeys_, QStringLiteral("payment/"), name);
}

// The whole name must match after lowercasing: "Cash" opens the drawer, "cash card" does not.
// Methods without an English name are skipped.
bool ReceiptPrintEngine::shouldOpenCashDrawer(const std::vector<std::optional<QString>>& englishNames) {
  for (const auto& name : englishNames) {
    if (name && name->toLower() == QLatin1String("cash")) return true;
  }
  return false;
}

// The qualification is needed: an unqualified call would find this member again and recurse
// without end.
PrinterType ReceiptPrintEngine::printerTypeOf(const std::optional<QString>& connectionType) {
  return vantora::printerTypeOf(connectionType);
}

// Setting the same status again emits nothing, so a listener that must learn of the end of every
// send needs printFinished instead.
void ReceiptPrintEngine::setPrintStatus(int status) {
  if (printStatus_ == status) return;
  printStatus_ = status;
  emit printStatusChanged(status);
}

// The countdown callback is optional, and calling an empty std::function would throw, hence the
// test.
void ReceiptPrintEngine::showPrinterError(const QString& reason) {
  setPrintStatus(0);
  if (stopCountdown) stopCountdown();
  logger().w(QStringLiteral("Printing failed: ") + reason);
}

// Call it on the GUI thread, because prepareArea has to run there. It reports problems by
// throwing; connectPrinter turns them into status 0 and a log entry.
QCoro::Task<QByteArray> ReceiptPrintEngine::composeJob(bool openCashDrawer) {
  logger().d(QStringLiteral("----- doPrinting() -------"));
  ReceiptEncodeJob job;
  job.widthDots = escpos::rasterWidthDots(textOrEmpty(selectedPrinterTool.paperSize));
  // A renderer is required only when there is something to draw; with both registries empty the
  // job is composed without one.
  if (!receiptKeys_.empty() || !paymentKeys_.empty()) {
    if (!renderer_) throw std::runtime_error("no receipt layout to draw the print areas");
  }
  for (const auto& [id, key] : receiptKeys_) job.receipts.push_back(renderer_->prepareArea(key));
  countPrintType = storedCountPrintType(store_);
  // Either setting is enough: countPrint "NO_COPY" with a stored "PLUS_COPY" still prints the
  // copy.
  job.copyMode = countPrint == QLatin1String("PLUS_COPY") || countPrintType == QLatin1String("PLUS_COPY");
  for (const auto& [name, key] : paymentKeys_) {
    logger().d(QStringLiteral("Processing Payment Key: ") + name);
    job.paymentBills.push_back(renderer_->prepareArea(key));
  }
  job.pulse = openCashDrawer;
  // Drawing, scaling, threshold and encoding run on the worker. A named worker: GCC 12 destroys non-trivial temporaries inside a co_await expression twice.
  Worker<QByteArray, ReceiptEncodeJob> worker(&encodeReceiptJob, std::move(job));
  co_return co_await worker.run();
}

QCoro::Task<bool> ReceiptPrintEngine::connectPrinter(bool openCashDrawer) {
  QPointer<ReceiptPrintEngine> self(this);
  try {
    // The previous printer is closed before currentPrinter_ is overwritten, because its connection
    // type is known only from there.
    if (currentPrinter_) {
      co_await manager_.disconnect(currentPrinter_->printerType);
      if (!self) co_return false;
    }
    BluetoothPrinter printer;
    printer.deviceName = textOrEmpty(selectedPrinterTool.deviceName);
    printer.address = textOrEmpty(selectedPrinterTool.address);
    printer.vendorId = selectedPrinterTool.vendorId;
    printer.productId = selectedPrinterTool.productId;
    printer.isBle = selectedPrinterTool.isBle;
    printer.printerType = printerTypeOf(selectedPrinterTool.connectionType);
    currentPrinter_ = printer;
    logger().d(QStringLiteral("Current Printer: %1 %2 %3 %4 %5 %6")
                   .arg(printer.deviceName, printerTypeText(printer.printerType), printer.address,
                        printer.isBle ? (*printer.isBle ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"),
                        textOrEmpty(printer.vendorId), textOrEmpty(printer.productId)));
    QByteArray job = co_await composeJob(openCashDrawer);
    if (!self) co_return false;
    // The QCoro task has already started and goes on after its handle is dropped. The true
    // returned below therefore means that sending has begun, not that anything was printed.
    auto sending = print(std::move(job));  // runs on by itself
    co_return true;
  } catch (const std::exception& e) {
    // The text is taken first because the crash entry is written even when the engine is gone;
    // only the status change needs the engine.
    const QString reason = QString::fromUtf8(e.what());
    if (self) showPrinterError(reason);
    recordPrintFailure(QStringLiteral("Receipt job not built: ") + reason);
    co_return false;
  }
}

// Nobody awaits this task, so an exception leaving it would go unnoticed; both handlers turn it
// into a status and a crash entry.
QCoro::Task<> ReceiptPrintEngine::print(QByteArray job) {
  if (!currentPrinter_) co_return;
  QPointer<ReceiptPrintEngine> self(this);
  sending_ = true;
  try {
    co_await sendJob(std::move(job));
  } catch (const std::exception& e) {
    const QString reason = QString::fromUtf8(e.what());
    if (self) showPrinterError(reason);
    recordPrintFailure(QStringLiteral("Printing failed: ") + reason);
  } catch (...) {
    if (self) showPrinterError(QStringLiteral("unknown error"));
    recordPrintFailure(QStringLiteral("Printing failed: unknown error"));
  }
  if (!self) co_return;
  // Lowered before the signal, so a slot on printFinished already sees isSending() as false and
  // may start the next job.
  sending_ = false;
  emit printFinished(printStatus_);
}

QCoro::Task<> ReceiptPrintEngine::sendJob(QByteArray job) {
  QPointer<ReceiptPrintEngine> self(this);
  // Copies, because currentPrinter_ and selectedPrinterTool can be changed from outside while this
  // coroutine is suspended; the whole send must keep to one printer.
  const BluetoothPrinter printer = *currentPrinter_;
  const PrinterTool tool = selectedPrinterTool;
  const PrinterType type = printerTypeOf(tool.connectionType);
  setPrintStatus(1);
  logger().d(QStringLiteral("start printer add item connection ctr _print"));
  // Measured before the cut sequence is added; the closing wait for network printers is derived
  // from it.
  const qsizetype bodyLength = job.size();
  const QByteArray bytes = job + escpos::cutSequence();

  // Drops a connection left from an earlier print and lets it settle for 200 ms before the new one
  // is opened.
  co_await manager_.disconnect(printer.printerType);
  co_await sleepFor(kDisconnectSettleMs);
  if (!self) co_return;

  std::unique_ptr<BasePrinterInput> input;
  switch (printer.printerType) {
    case PrinterType::network:
      input = std::make_unique<TcpPrinterInput>(textOrEmpty(tool.address), 9100, kNetworkConnectTimeoutMs);
      break;
    case PrinterType::usb: {
      auto usb = std::make_unique<UsbPrinterInput>();
      usb->name = printer.deviceName;
      usb->vendorId = tool.vendorId;
      usb->productId = tool.productId;
      input = std::move(usb);
      break;
    }
    case PrinterType::bluetooth:
      input = std::make_unique<BluetoothPrinterInput>(textOrEmpty(tool.address), printer.deviceName, tool.isBle.value_or(false));
      break;
  }
  // input stays owned by this coroutine across the awaits, so the same object can serve the second
  // attempt.
  bool connected = co_await manager_.connect(*input, type);
  if (!self) co_return;
  logger().d(QStringLiteral("Connection status: ") + (connected ? QStringLiteral("true") : QStringLiteral("false")));
  if (!connected) {
    logger().d(QStringLiteral("-----try to disconnect exist connect------"));
    co_await manager_.disconnect(type);
    co_await sleepFor(kReconnectPauseMs);
    if (!self) co_return;
    logger().d(QStringLiteral("Reconnecting..."));
    co_await manager_.connect(*input, type);
    if (!self) co_return;
    // Reported failed whatever the second attempt gave: this print does not send.
    showPrinterError(QStringLiteral("Failed to connect printer"));
    co_return;
  }
  setPrintStatus(2);
  QCoro::Task<bool> sending = manager_.send(bytes, type);  // named: its by-value job is no co_await temporary
  // From here a false answer counts as a failed print, although the connection itself was made.
  const bool sent = co_await std::move(sending);
  if (!self) co_return;
  const QString state = btStatusName(manager_.currentStatusBT());
  logger().d(QStringLiteral("-----------\n%1\n%1\nprint Result from printerManager\n%2\n-----------")
                 .arg(state, sent ? QStringLiteral("true") : QStringLiteral("false")));
  if (!sent) {
    showPrinterError(QStringLiteral("Printing failed: No response from printer"));
    co_return;
  }
  setPrintStatus(3);
  if (stopCountdown) stopCountdown();
  logger().d(QStringLiteral("###Printing complete from ") + printerTypeText(type) + QStringLiteral("###"));
  if (printer.printerType == PrinterType::network) {
    // The wait grows with the job, by one millisecond for every 50 bytes: 100000 bytes give 2000 +
    // 2000 = 4000 ms. Closing at once could cut off data still on its way. Status 3 is already
    // set, but printFinished comes only after this wait. Other connection types stay open until a
    // later print closes them.
    co_await sleepFor(2000 + bodyLength / 50);
    if (!self) co_return;
    co_await manager_.disconnect(PrinterType::network);
    logger().d(QStringLiteral("disconnect from wifi printer"));
  }
}

}  // namespace vantora
