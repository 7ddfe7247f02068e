/*
 * Prints the summary's areas through a ReceiptPrintEngine that it owns. A print first records
 * which summary key stands behind each engine key, then passes on the status and printer and
 * starts the engine. When an area is asked for by its engine key, the key is translated back and
 * the drawing is left to the summary's renderer. Status changes and countdown stops flow the other
 * way, to the shared host.
 */
#include "app/modules/weighing_summary/controllers/engine_receipt_printer.h"

#include <stdexcept>

namespace vantora {

EngineReceiptPrinter::EngineReceiptPrinter(PrinterManager& manager, KeyValueContainer& store, PrintAreaRenderer& areas,
                                           std::shared_ptr<SummaryHost> host)
    : areas_(areas), host_(std::move(host)), engine_(std::make_unique<ReceiptPrintEngine>(manager, store, this)) {
  // The engine's callbacks hold the host weakly, so they do not keep it alive and do nothing once
  // it is gone.
  std::weak_ptr<SummaryHost> weak = host_;
  QObject::connect(engine_.get(), &ReceiptPrintEngine::printStatusChanged, engine_.get(), [weak](int status) {
    if (auto host = weak.lock()) host->setPrintStatus(status);
  });
  engine_->stopCountdown = [weak] {
    if (auto host = weak.lock()) host->stopCountdown();
  };
}

EngineReceiptPrinter::~EngineReceiptPrinter() = default;

QCoro::Task<void> EngineReceiptPrinter::print(PrinterTool printer, QStringList receiptKeys, QStringList slipKeys,
                                              bool openCashDrawer) {
  for (const QString& key : receiptKeys) summaryKeyOf_.insert(engine_->getPrintingAreaWidgetKey(key), key);
  for (const QString& key : slipKeys) summaryKeyOf_.insert(engine_->getPaymentBillPrintingAreaWidgetKeyList(key), key);
  // The engine starts from the shared status, so that each of its changes reaches the host.
  if (host_) engine_->setPrintStatus(host_->printStatus());
  engine_->selectedPrinterTool = std::move(printer);
  auto connecting = engine_->connectPrinter(openCashDrawer);
  const bool handedOn = co_await connecting;
  // A false result becomes an exception, so code awaiting print must be ready to catch it.
  if (!handedOn) throw std::runtime_error("the receipt job could not be built");
}

QImage EngineReceiptPrinter::renderPrintArea(const QString& key) {
  const auto it = summaryKeyOf_.constFind(key);
  if (it == summaryKeyOf_.constEnd()) throw std::runtime_error("no receipt area under " + key.toStdString());
  return areas_.renderPrintArea(*it);
}

std::function<QImage()> EngineReceiptPrinter::prepareArea(const QString& key) {
  const auto it = summaryKeyOf_.constFind(key);
  if (it == summaryKeyOf_.constEnd()) throw std::runtime_error("no receipt area under " + key.toStdString());
  return areas_.prepareArea(*it);
}

}  // namespace vantora
