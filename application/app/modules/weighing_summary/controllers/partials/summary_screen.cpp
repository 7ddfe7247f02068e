// The summary screen's own rules: the QC warning before printing, the selling tint, the cash-drawer strip,
// the in/out invoice button, the default staff name, the material of a line and sharing the preview.
#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/widget/kit_dialogs.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include <QDir>
#include <QFile>

namespace vantora {

// Answers the summary screen's questions about its bills and starts its print, font size and share
// actions. pressPrint leads into printAfterQcCheck, which asks for confirmation when hasQcReject
// finds a rejected line and then hands over to the printing code. isPrinting_ and isLoading_ keep
// such actions from overlapping. The product lookup works on the host's categories and also
// supplies the ids that the signature save fills in.
bool WeighingSummaryController::hasQcReject() const {
  const QList<Report> bills =
      isMergingBillModeEnabled_ && !mergingBillReports_.isEmpty() ? mergingBillReports_ : QList<Report>{report_};
  for (const Report& bill : bills) {
    if (!bill.weighing) continue;
    for (const auto& line : *bill.weighing) {
      // Spaces and case are ignored, so " reject " counts as well; one such line in one bill is
      // enough.
      if (line && line->qcResultStatus && line->qcResultStatus->trimmed().toUpper() == QLatin1String("REJECT")) return true;
    }
  }
  return false;
}

// Matches any type that contains "IN_OUT"; a missing type becomes empty text and gives false.
bool WeighingSummaryController::showInOutInvoice() const {
  return !isMergingBillModeEnabled_ && report_.weighingType.value_or(QString()).contains(QLatin1String("IN_OUT"));
}

QString WeighingSummaryController::cashDrawerBalanceText() const {
  return cashDrawerBalance_ ? receiptGroupedTwo(*cashDrawerBalance_) + QStringLiteral(" บาท") : QString();
}

std::optional<QString> WeighingSummaryController::getDefaultStaffName() const {
  return s_.host ? s_.host->defaultStaffName() : std::nullopt;
}

// Returns the first match in category order. The early return for a line without a material id
// also keeps it from matching a product that has none.
std::optional<Product> WeighingSummaryController::getMaterialByWeighingItem(const Weighing& line) const {
  if (!line.materialId || !s_.host) return std::nullopt;
  for (const ProductCategory& category : s_.host->productCategories()) {
    for (const Product& product : category.materialList.value_or(QList<Product>{})) {
      if (product.materialId == line.materialId) return product;
    }
  }
  return std::nullopt;
}

// Changes the lines through their shared pointers, so whoever shares a line sees the new id. An id
// already present is kept, and a line without a matching product stays as it is.
void WeighingSummaryController::_fillMissingVantoMaterialIds(Report& bill) const {
  if (!bill.weighing) return;
  for (const auto& line : *bill.weighing) {
    if (!line || line->vantoMaterialId) continue;
    const std::optional<Product> product = getMaterialByWeighingItem(*line);
    if (product && product->id) line->vantoMaterialId = product->id;
  }
}

// The busy flag is not raised here, since the QC question may still be declined.
void WeighingSummaryController::pressPrint(const QString& kind) {
  if (isPrinting_) return;
  launch(printAfterQcCheck(kind));
}

ControllerTask<> WeighingSummaryController::printAfterQcCheck(QString kind) {
  if (hasQcReject()) {
    if (!s_.dialogs) co_return;
    auto asking = showQcRejectDialog(*s_.dialogs);
    const bool confirmed = co_await asking;
    // Only "ตกลง" prints; the cross or a tap outside leaves the buttons as they were.
    if (!confirmed || isPrinting_) co_return;
  }
  if (kind == QLatin1String("print")) {
    onPrintButtonPressed();
    co_return;
  }
  // Raised before the one-second pause, so presses during it are refused. After it, "continue"
  // sets the first argument, "end" the second, and another kind neither.
  setIsPrinting(true);
  auto pause = sleepFor(1000);
  co_await std::move(pause);
  auto printing = showPopUpConnectPrinter(kind == QLatin1String("continue"), kind == QLatin1String("end"), false);
  co_await printing;
}

void WeighingSummaryController::openFontSizeSheet() {
  if (!s_.dialogs) return;
  const QColor tint = isSellingMode() ? QColor(0x77, 0xA1, 0xC7) : QColor(0x32, 0x4C, 0x7B);
  launch(showBillPrintFontSizeSheet(*s_.dialogs, billPrintFontScale_, tint), [this](std::optional<double> scale) {
    // No value means that the sheet gave no choice, and the current scale stays.
    if (scale) setPreviewBillPrintFontScale(*scale);
  });
}

void WeighingSummaryController::share() {
  if (isLoading_) return;
  launch(shareNow());
}

ControllerTask<> WeighingSummaryController::shareNow() {
  setIsLoading(true);
  try {
    const QImage image = paintReceiptFormImage(3.0);
    const QString name = receiptImageFileName();
    const QString path = QDir(s_.temporaryFolder ? s_.temporaryFolder() : QDir::tempPath()).filePath(name);
    if (image.isNull() || !image.save(path, "PNG")) throw std::runtime_error("the preview could not be written");
    // Without a saver the image is only written to the temporary folder.
    if (s_.saveToDownloads) {
      auto copying = s_.saveToDownloads({FileItem{path, QStringLiteral("image/png"), std::nullopt}}, true);
      co_await copying;
    }
  } catch (...) {
    // The flag is lowered before the exception goes on; otherwise share() would refuse every later
    // press.
    setIsLoading(false);
    throw;
  }
  setIsLoading(false);
}

}  // namespace vantora
