#pragma once
// The summary's print path over the receipt print engine: the summary's area keys become the engine's,
// the engine's status moves the home controller's shared print status, and its success or failure stops
// the shared countdown.
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/modules/weighing_summary/controllers/summary_services.h"

#include <QHash>

#include <memory>

namespace vantora {

class EngineReceiptPrinter final : public IReceiptPrinter, public PrintAreaRenderer {
 public:
  EngineReceiptPrinter(PrinterManager& manager, KeyValueContainer& store, PrintAreaRenderer& areas,
                       std::shared_ptr<SummaryHost> host);
  ~EngineReceiptPrinter() override;

  QCoro::Task<void> print(PrinterTool printer, QStringList receiptKeys, QStringList slipKeys,
                          bool openCashDrawer) override;
  void setCopyMode(const QString& countPrint) override { engine_->countPrint = countPrint; }
  ReceiptPrintEngine& engine() { return *engine_; }

  // The engine's areas, drawn from the summary's under their keys.
  QImage renderPrintArea(const QString& key) override;
  std::function<QImage()> prepareArea(const QString& key) override;

 private:

  PrintAreaRenderer& areas_;
  std::shared_ptr<SummaryHost> host_;
  std::unique_ptr<ReceiptPrintEngine> engine_;
  QHash<QString, QString> summaryKeyOf_;  // the engine's key → the summary's
};

}  // namespace vantora
