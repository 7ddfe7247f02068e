// The summary's receipt image (saved into Downloads by hand or right after a new bill), its message card
// and the back action to the page of the next bill.
#include "app/core/async.h"
#include "app/core/caught.h"
#include "app/core/clock.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/repositories/settings_repository.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <exception>
#include <stdexcept>

namespace vantora {

namespace {

// Both ways of saving, the download button and the automatic save, end in editReport, which
// renders the receipt, encodes it on a worker, writes a temporary PNG, has it copied to Downloads
// and then shows the message card with the file name. Two flags guard this path: the button raises
// isPrinting_ before its pause, editReport holds isLoading_ while it works, and editReport lowers
// both whether the save worked or failed. The card and the back action touch neither flag.
constexpr char kAlphabet[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";

// A long receipt at 3× takes a third of a second to encode: not on the UI thread. Empty when it fails.
QByteArray encodePng(QImage image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return png;
}

}  // namespace

QString WeighingSummaryController::getRandomString(int length) {
  // sizeof also counts the closing NUL: 63 − 1 = 62, and bounded(62) gives 0 to 61, so the NUL is
  // never picked.
  constexpr int size = int(sizeof(kAlphabet)) - 1;
  QString out;
  out.reserve(length);
  for (int i = 0; i < length; ++i) out += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(size)]);
  return out;
}

QString WeighingSummaryController::receiptImageFileName() {
  return QStringLiteral("receipt-kivra-") + getRandomString(5) + QStringLiteral(".png");
}

void WeighingSummaryController::onDownloadButtonPressed() {
  if (isPrinting_) return;
  // Raised before the launch, so a second press during the one-second pause is ignored; editReport
  // lowers it.
  setIsPrinting(true);
  launch(saveImageAfterPause());
}

ControllerTask<> WeighingSummaryController::saveImageAfterPause() {
  co_await sleepFor(1000);
  auto saving = editReport(true);
  co_await saving;
}

ControllerTask<> WeighingSummaryController::_autoSaveBillProcess() {
  const QString route = s_.navigator->currentRoute();
  // Saves by itself only when the summary came from a weighing page or is the vehicle ticket; a
  // bill opened without an origin stops here.
  if (!openFrom_ && route != routes::kWeighingSummaryCar) co_return;
  bool enabled = false;
  // The service's own answer wins over the settings repository; with neither, the save stays off.
  if (s_.autoSaveBillEnabled) {
    enabled = s_.autoSaveBillEnabled();
  } else if (auto settings = SettingsRepository::getCurrentRepository()) {
    enabled = settings->isAutoSaveBillEnabled();
  }
  if (!enabled) co_return;
  co_await sleepFor(kAutoSaveWaitMs);
  auto saving = editReport(false);
  co_await saving;
}

ControllerTask<> WeighingSummaryController::editReport(bool revealOnWindows) {
  if (isLoading_) co_return;  // a save is under way
  setIsLoading(true);
  // A logo that is still loading must arrive before the capture or the picture lacks it; the wait
  // ends after kLogoWaitMs at the latest.
  co_await logoSettled();
  QString name;
  bool saved = false;
  try {
    QImage image;
    if (s_.captureReceipt) {
      image = s_.captureReceipt(kImageSaveRatio);
    } else {
      image = paintReceiptFormImage(kImageSaveRatio);
    }
    if (image.isNull()) throw std::runtime_error("the receipt could not be captured");
    Worker<QByteArray, QImage> encoding(&encodePng, std::move(image));
    auto running = caught(encoding.run());
    Caught<QByteArray> encoded = co_await running;
    const QByteArray png = std::move(encoded).get();
    if (png.isEmpty()) throw std::runtime_error("the receipt could not be encoded");
    name = receiptImageFileName();
    const QString folder = s_.temporaryFolder ? s_.temporaryFolder() : QDir::tempPath();
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // write() returns the bytes written or −1, so a short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size()) {
      throw std::runtime_error("the temporary file could not be written");
    }
    // Closing flushes the buffered bytes, so the copy below reads a complete file.
    file.close();
    // The temporary copy goes also when the screen closes while the copy is made.
    struct RemoveAtEnd {
      QString path;
      // Runs when the try block is left, after the copy has been awaited, so the file exists for
      // as long as the copy reads it.
      ~RemoveAtEnd() { QFile::remove(path); }
    } removeAtEnd{path};
    QList<FileItem> files{FileItem{path, QStringLiteral("image/png"), std::nullopt}};
    QCoro::Task<SavedFiles> copy = s_.saveToDownloads ? s_.saveToDownloads(files, revealOnWindows)
                                   : revealOnWindows ? ShareFileUtil::saveToDownloadsAndReveal(files)
                                                     : ShareFileUtil::saveToDownloads(files);
    auto copying = caught(std::move(copy));
    Caught<SavedFiles> copied = co_await copying;
    const SavedFiles result = std::move(copied).get();
    if (!result.ok()) throw std::runtime_error(result.error.toStdString());
    saved = true;
  } catch (const std::exception& e) {
    logger().d(QStringLiteral("Failed to save the receipt image: ") + QString::fromUtf8(e.what()));
  }
  // Both flags drop before the short pause and the card, so the screen's buttons work again
  // without waiting for them.
  setIsLoading(false);
  setIsPrinting(false);
  if (!saved) co_return;
  co_await sleepFor(kSnackAfterSaveMs);
  showGlobalSnack(QStringLiteral("บันทึกสำเร็จ"), name);
}

// ---- the message card --------------------------------------------------------------------------------------

void WeighingSummaryController::showGlobalSnack(const QString& title, const QString& message) {
  if (isClosed()) return;
  // Stops the earlier card's timer, which would otherwise hide the new card too soon: with cards
  // at 0 and 3000 ms, the second stays until 7000 ms, not 4000.
  _removeGlobalSnack();
  snackTitle_ = title;
  snackMessage_ = message;
  snackVisible_ = true;
  snackTimer_ = Clock::instance().startTimer(kSnackLifeMs, [this] {
    // The firing timer is kept, not destroyed inside its own call.
    firedTimer_ = std::move(snackTimer_);
    snackVisible_ = false;
    emit snackChanged();
  }, this);
  emit snackChanged();
}

// The timer is dropped even when no card shows, but the signal goes out only when a visible card
// disappears.
void WeighingSummaryController::_removeGlobalSnack() {
  snackTimer_.reset();
  if (!snackVisible_) return;
  snackVisible_ = false;
  emit snackChanged();
}

QColor WeighingSummaryController::snackColor() const {
  return report_.reportType == QStringLiteral("SELL") ? QColor(0x77, 0xA1, 0xC7) : QColor(0x32, 0x4C, 0x7B);
}

// ---- back --------------------------------------------------------------------------------------------------

void WeighingSummaryController::_closePageWithConditions() {
  clearSignatures();
  if (openFrom_) {
    switch (*openFrom_) {
      case ReportWeighType::IN:
      case ReportWeighType::IN_OUT:
      case ReportWeighType::OUT:
      case ReportWeighType::ONE_TIME:
      case ReportWeighType::MANUAL:
        goBackTo(*openFrom_);
        return;
      // Any other origin falls through to the plain step back, as does a summary without an
      // origin.
      default:
        break;
    }
  }
  s_.navigator->back();
}

}  // namespace vantora
