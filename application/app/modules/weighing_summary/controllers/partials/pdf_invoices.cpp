// The summary's two PDF buttons: the bill (or the merged bills) as an A4 invoice, and the in/out ticket.
// A press builds the document afresh (fonts, logo or photos first, the PDF on a worker) and copies it into
// Downloads; the busy flag that printing uses admits one document at a time.
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/background_call.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/pdf/pdf_in_out_invoice.h"
#include "app/modules/weighing_summary/views/pdf/pdf_invoice.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/pdf/pdf_images.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <stdexcept>

namespace vantora {

// Named, not anonymous: the unity build puts the module's files into one.
namespace summary_pdf {

// Makes a PDF of the summary's bill and copies it into Downloads. A press sets isPrinting_ and
// launches exportPdfInvoice, which collects the controller's settings into an input object, awaits
// the pictures that the layout needs and writes the file on the global thread pool. Both layouts
// end in one write function, so the steps after it are shared. The small selectors pick between
// merged bills, the first shown bill and report_; content, lines and file name all ask
// pdfOfMergedBills first, so that they describe the same bills.
void startOnPool(std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); }

// A resource that cannot be opened gives a null QImage instead of an error; the export tests for
// that and tries a second picture.
QImage assetPicture(const QString& name) {
  QFile file(QStringLiteral(":/Vantora/assets/images/") + name);
  return file.open(QIODevice::ReadOnly) ? QImage::fromData(file.readAll()) : QImage();
}

// Copies each line out of its shared pointer. Null entries are dropped, and a bill without a line
// list gives an empty list.
QList<Weighing> linesOf(const Report& bill) {
  QList<Weighing> lines;
  if (bill.weighing)
    for (const auto& line : *bill.weighing)
      if (line) lines.append(*line);
  return lines;
}

}  // namespace summary_pdf

// Keeps the order of the merged bills and skips those without a code, so the result can be shorter
// than the bill list: three bills of which one has no code give two codes.
QStringList WeighingSummaryController::mergedBillCodes() const {
  QStringList codes;
  for (const Report& bill : mergingBillReports_)
    if (bill.code && !bill.code->isEmpty()) codes << *bill.code;
  return codes;
}

// With no bills to merge, the report still carries an empty, non-null line list, so a caller may
// dereference it. Otherwise the bill codes replace the summary's code, one per line.
Report WeighingSummaryController::mergedSummaryReport() const {
  if (mergingBillReports_.isEmpty()) {
    Report empty;
    empty.weighing = std::make_shared<WeighingList>();
    return empty;
  }
  Report summary = vantora::mergedSummaryReport(mergingBillReports_);
  summary.code = mergedBillCodes().join(QLatin1Char('\n'));
  return summary;
}

// Merging mode alone is not enough: while no bill has been merged, the PDF falls back to the
// single bill.
bool WeighingSummaryController::pdfOfMergedBills() const { return isMergingBillModeEnabled_ && !mergingBillReports_.isEmpty(); }

Report WeighingSummaryController::reportForPdf() const { return pdfOfMergedBills() ? mergedSummaryReport() : report_; }

// A shown bill counts only when it has lines; one that yields none falls through to report_.
QList<Weighing> WeighingSummaryController::weighingListForPdf() const {
  if (pdfOfMergedBills()) return summary_pdf::linesOf(mergedSummaryReport());
  if (!shownBills_.isEmpty()) {
    const QList<Weighing> shown = summary_pdf::linesOf(shownBills_.first());
    if (!shown.isEmpty()) return shown;
  }
  return summary_pdf::linesOf(report_);
}

// Up to three merged codes are joined, so A, B and C give "A-B-C"; four codes give "A+3", the
// first and the number of the others. The result is a raw name that the export passes through
// safeFileName.
QString WeighingSummaryController::pdfFileName() const {
  if (pdfOfMergedBills()) {
    const QStringList codes = mergedBillCodes();
    if (codes.isEmpty()) return QStringLiteral("bill");
    if (codes.size() <= 3) return codes.join(QLatin1Char('-'));
    return codes.first() + QLatin1Char('+') + QString::number(codes.size() - 1);
  }
  if (!shownBills_.isEmpty() && shownBills_.first().code) return *shownBills_.first().code;
  return report_.code.value_or(QStringLiteral("bill"));
}

// Runs at the start of each export, so a failed one leaves no bytes of an earlier document behind.
void WeighingSummaryController::clearCachedPdf() {
  pdfBytes_.reset();
  inOutPdfBytes_.reset();
}

// The flag is set before the launch, so a second press is turned away while the first still waits
// for pictures or the worker. exportPdfInvoice lowers it again.
void WeighingSummaryController::onPdfButtonPressed() {
  if (isPrinting_) return;
  setIsPrinting(true);
  launch(exportPdfInvoice(false));
}

// showInOutInvoice is false in merging mode, so this document is started only for a single bill.
void WeighingSummaryController::onInOutPdfButtonPressed() {
  if (isPrinting_ || !showInOutInvoice()) return;
  setIsPrinting(true);
  launch(exportPdfInvoice(true));
}

// The failures raised in the body are std::runtime_error; the catch logs them and control goes on
// to release the busy flag.
ControllerTask<> WeighingSummaryController::exportPdfInvoice(bool inOut) {
  clearCachedPdf();
  const QString language = s_.languageCode ? s_.languageCode() : QStringLiteral("th");
  const std::optional<Branch> branch = s_.host ? s_.host->branch() : std::nullopt;
  try {
    QString fontError;
    const std::optional<pdf::PdfFonts> fonts = pdf::PdfFonts::load(&fontError);
    if (!fonts) throw std::runtime_error(fontError.toStdString());
    using Write = std::function<pdf::WriteResult(const QString&)>;
    // Holds whichever layout was chosen behind one signature, so the folder, worker and copy steps
    // need no second branch.
    Write write;
    if (inOut) {
      // Shared because a std::function copies its captures: the copies of write then refer to one
      // input. It is filled completely before the worker starts and only read afterwards.
      auto in = std::make_shared<PdfInOutInvoice::Input>();
      in->bill = report_;
      in->branch = branch;
      in->lines = weighingListForPdf();
      in->title = topBillText_;
      in->showNameAndLogo = nameAndLogo_;
      in->separateItems = separateItems_;
      in->roundedTotal = roundedTotal_;
      in->showReceiverSignature = showReceiverSignature_;
      in->showWeigherSignature = showWeigherSignature_;
      in->qrTracking = qrTracking_;
      in->trackingUrl = qrcodePattern_;
      in->showComment = showComment_;
      in->footerText = bottomBillText_;
      in->fullBillCode = fullBillCode_;
      in->languageCode = language;
      in->placeholder = summary_pdf::assetPicture(QStringLiteral("no_img.png"));
      if (in->placeholder.isNull()) in->placeholder = summary_pdf::assetPicture(QStringLiteral("no_img_ic.svg"));
      // The photos show only beside the tracking QR: none is asked for without it.
      if (qrTracking_) {
        // The photos come from the first line of report_, not from the list chosen for the table.
        // They are fetched one after the other, and a missing address is passed as an empty
        // string.
        const Weighing first = PdfInOutInvoice::firstLine(report_);
        auto fetchingIn = pdf::fetchNetworkImage(first.weighingInImage.value_or(QString()));
        in->inPhoto = co_await fetchingIn;
        auto fetchingOut = pdf::fetchNetworkImage(first.weighingOutImage.value_or(QString()));
        in->outPhoto = co_await fetchingOut;
      }
      write = [in, fonts = *fonts](const QString& path) { return PdfInOutInvoice::generatePdf(*in, fonts, path); };
    } else {
      auto in = std::make_shared<PdfInvoice::Input>();
      in->bill = reportForPdf();
      in->branch = branch;
      in->lines = weighingListForPdf();
      in->showTotalWeight = totalWeight_;
      in->fontScale = billPrintFontScale_;
      in->title = pdfOfMergedBills() ? std::nullopt : topBillText_;
      in->showNameAndLogo = nameAndLogo_;
      in->separateItems = separateItems_;
      in->roundedTotal = roundedTotal_;
      in->showReceiverSignature = showReceiverSignature_;
      in->showWeigherSignature = showWeigherSignature_;
      in->fullBillCode = fullBillCode_;
      in->languageCode = language;
      // The logo is fetched only when the layout shows it and the branch has one; otherwise the
      // input keeps its default picture.
      if (nameAndLogo_ && branch && branch->logo) {
        auto fetching = pdf::fetchNetworkImage(*branch->logo);
        in->logo = co_await fetching;
      }
      write = [in, fonts = *fonts](const QString& path) { return PdfInvoice::generatePdf(*in, fonts, path); };
    }
    // QTemporaryDir deletes its folder when the last owner goes. This local keeps it alive until
    // the copy to Downloads has been awaited; released earlier, the source file would vanish under
    // the copy.
    auto folder = std::make_shared<QTemporaryDir>(QDir(s_.temporaryFolder ? s_.temporaryFolder() : QDir::tempPath())
                                                      .filePath(QStringLiteral("vantora-pdf-XXXXXX")));
    if (!folder->isValid()) throw std::runtime_error("no temporary folder");
    const QString path = folder->filePath(ShareFileUtil::safeFileName(pdfFileName() + QStringLiteral(".pdf"), QStringLiteral("bill.pdf")));
    // The closure takes the writer and the path by value and touches no controller member. Reading
    // the file back happens here too, which keeps that disk work off the controller's thread.
    BackgroundCall<std::pair<pdf::WriteResult, QByteArray>> writing(&summary_pdf::startOnPool, [write, path] {
      pdf::WriteResult r = write(path);
      QByteArray bytes;
      if (r.ok) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
      }
      return std::pair{r, bytes};
    });
    const auto [written, bytes] = co_await writing;
    if (!written.ok) throw std::runtime_error(written.error.toStdString());
    (inOut ? inOutPdfBytes_ : pdfBytes_) = bytes;
    const QList<FileItem> files{FileItem{path, QStringLiteral("application/pdf"), std::nullopt}};
    // A saver supplied with the services takes precedence over the ShareFileUtil one. The file
    // list is a named local, so it outlives the await.
    QCoro::Task<SavedFiles> copy = s_.saveToDownloads ? s_.saveToDownloads(files, true) : ShareFileUtil::saveToDownloadsAndReveal(files);
    const SavedFiles saved = co_await std::move(copy);
    if (!saved.ok()) throw std::runtime_error(saved.error.toStdString());
  } catch (const std::exception& e) {
    // As the press promises: no message, the error in the log, the buttons free again.
    logger().d(QStringLiteral("The PDF invoice could not be made: ") + QString::fromUtf8(e.what()));
  }
  // Reached after success and after a logged failure alike; if it were skipped, the PDF buttons
  // and printing would stay refused.
  setIsPrinting(false);
}

}  // namespace vantora
