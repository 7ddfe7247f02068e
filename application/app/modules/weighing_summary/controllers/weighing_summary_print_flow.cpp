// The summary's print flow: the printer picker, the status dialog with the shared countdown, the print
// report to the server, auto print, and where the cashier goes after a successful automatic print.
#include "app/core/async.h"
#include "app/core/caught.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/repositories/printer_tools_repository.h"

#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>

namespace vantora {

namespace {
// How long "print + end" and "print + continue" wait for their job before they leave anyway.
constexpr qint64 kLeaveAfterPrintMs = 15000;
}  // namespace

namespace {

// Picks the first printer marked as default and falls back to the first in the list. The list must
// not be empty, because front() has no element to return then; each caller tests for that first.
PrinterTool chooseDefault(const std::vector<PrinterTool>& tools) {
  for (const PrinterTool& tool : tools) {
    if (tool.isDefault()) return tool;
  }
  return tools.front();
}

}  // namespace

// ---- print areas -------------------------------------------------------------------------------------------

QString WeighingSummaryController::getPrintingAreaWidgetKey(const QString& id) {
  // Asking again for a known id returns the key it got the first time. A new key carries the
  // registry's size before the insert, so the first id "A" becomes "receipt/0/A" and the next id
  // "B" becomes "receipt/1/B".
  for (const auto& [known, key] : receiptKeys_) {
    if (known == id) return key;
  }
  const QString key = QStringLiteral("receipt/%1/%2").arg(receiptKeys_.size()).arg(id);
  receiptKeys_.emplace_back(id, key);
  return key;
}

QString WeighingSummaryController::getPaymentBillPrintingAreaWidgetKeyList(const QString& name) {
  for (const auto& [known, key] : slipKeys_) {
    if (known == name) return key;
  }
  const QString key = QStringLiteral("payment/%1/%2").arg(slipKeys_.size()).arg(name);
  slipKeys_.emplace_back(name, key);
  return key;
}

// The keys come out in the order they were registered, and printOn hands them to the printer in
// that order.
QStringList WeighingSummaryController::keysOf(const std::vector<std::pair<QString, QString>>& registry) {
  QStringList keys;
  for (const auto& entry : registry) keys << entry.second;
  return keys;
}

ReceiptInput WeighingSummaryController::receiptInputFor(const Report& bill) const {
  ReceiptInput in;
  in.bill = bill;
  in.settings = displaySettings();
  in.fontScale = billPrintFontScale_;
  // A merged bill gets texts, tracking code and item list worked out for that one bill. Otherwise
  // the controller's shared values apply, and the combined list is left unset when items are to
  // stay separate.
  if (isMergingBillModeEnabled_) {
    in.headerText = getTopBillTextForMergingBill(bill);
    in.footerText = getBottomBillTextForMergingBill(bill);
    in.trackingUrl = getTrackingQrCodeForMergingBill(bill);
    in.combined = getCombinedWeighingListForMergingBill(bill);
  } else {
    in.headerText = topBillText_;
    in.footerText = bottomBillText_;
    in.trackingUrl = qrcodePattern_;
    if (!separateItems_) in.combined = combinedWeighingItems_;
  }
  in.overrideTime = overrideCreatedAt_;
  // Without a host the branch, the logo and the offline flag keep the defaults of ReceiptInput.
  if (s_.host) {
    in.branch = s_.host->branch();
    in.logo = logo_;
    in.offlineMode = s_.host->isOfflineModeEnabled();
  }
  in.languageCode = s_.languageCode ? s_.languageCode() : QStringLiteral("th");
  in.signatures = signatureInput();
  return in;
}

void WeighingSummaryController::prepareReceiptAreas() { layoutReceiptForm(); }

// ---- choosing the printer ----------------------------------------------------------------------------------

QCoro::Task<std::vector<PrinterTool>> WeighingSummaryController::loadPrinterTools() {
  std::vector<PrinterTool> tools;
  if (!s_.printerTools) co_return tools;
  auto reading = s_.printerTools->getPrinterTools();
  const Json list = co_await reading;
  // A missing repository and an answer that is not an array both end as an empty list, so callers
  // need to handle just one "no printers" case.
  if (!list.is_array()) co_return tools;
  for (const Json& entry : list) {
    // The try sits inside the loop, so one unreadable entry costs that printer alone and the rest
    // are still offered.
    try {
      tools.push_back(PrinterTool::fromJson(entry));
    } catch (const std::exception& e) {
      logger().w(QStringLiteral("A saved printer was skipped: ") + QString::fromUtf8(e.what()));
    }
  }
  co_return tools;
}

ControllerTask<> WeighingSummaryController::_initSelectPrinterTool() {
  auto loading = loadPrinterTools();
  std::vector<PrinterTool> tools = co_await loading;
  // An empty read leaves the earlier list and selection untouched. Otherwise the default printer
  // is selected again, which undoes a choice made in the picker for an earlier print.
  if (tools.empty()) co_return;
  printerTools_ = std::move(tools);
  selectedPrinterTool_ = chooseDefault(printerTools_);
}

// One cash method among several is enough to open the drawer. The English name is compared without
// regard to case, and a method that lacks one does not count.
bool WeighingSummaryController::shouldOpenCashDrawer() const {
  for (const PaymentMethod& method : getCurrentPaymentMethods()) {
    if (method.nameEn() && method.nameEn()->toLower() == QLatin1String("cash")) return true;
  }
  return false;
}

// Without a host the status reads 0, which the methods below treat as failed and not busy.
int WeighingSummaryController::printStatus() const { return s_.host ? s_.host->printStatus() : 0; }

QString WeighingSummaryController::printStatusText() const {
  switch (printStatus()) {
    case 1:
    case 2:
      return QStringLiteral("กำลังพิมพ์บิลของคุณ");
    case 3:
      return QStringLiteral("พิมพ์สำเร็จ");
    default:
      return QStringLiteral("พิมพ์ล้มเหลว");
  }
}

// Everything outside 1, 2 and 3 is a failure, including 0. That is why the catch blocks further
// down set the status to 0: printStatusText then gives the failure text.
bool WeighingSummaryController::printStatusFailed() const {
  const int s = printStatus();
  return s != 1 && s != 2 && s != 3;
}

bool WeighingSummaryController::printStatusBusy() const {
  const int s = printStatus();
  return s == 1 || s == 2;
}

// ---- the picker --------------------------------------------------------------------------------------------

void WeighingSummaryController::onPrintButtonPressed() {
  // isPrinting_ is the guard against a second press. It is set before the pause in
  // pickPrinterAfterPause, so a quick double press starts one picker, and it must be released on
  // every way out or the button stays dead.
  if (isPrinting_) return;
  setIsPrinting(true);
  launch(pickPrinterAfterPause());
}

ControllerTask<> WeighingSummaryController::pickPrinterAfterPause() {
  co_await sleepFor(1000);
  auto picking = showPopUpConnectPrinter(false, false, true);
  co_await picking;
}

ControllerTask<> WeighingSummaryController::showPopUpConnectPrinter(bool continuous, bool ended, bool showDialog) {
  // The status is cleared before anything else because the check at the end of this method reads
  // it: 0 there means that no job was started, for instance when the picker was dismissed.
  if (s_.host) s_.host->setPrintStatus(0);
  if (assign(isPrintCompleted_, false)) emit busyChanged();
  auto choosing = _initSelectPrinterTool();
  co_await choosing;

  const bool hasPrinters = !printerTools_.empty();
  QVariantList rows;
  // The index of the first row equal to the selected printer, or -1 when no row matches.
  int selected = -1;
  for (std::size_t i = 0; i < printerTools_.size(); ++i) {
    rows << printerPickerRow(printerTools_[i]);
    if (printerTools_[i] == selectedPrinterTool_ && selected < 0) selected = int(i);
  }
  QVariant answer;
  if (s_.dialogs) {
    auto asking = s_.dialogs->open(QStringLiteral("PrinterPicker"),
                                   {{QStringLiteral("printers"), rows},
                                    {QStringLiteral("selectedIndex"), selected},
                                    {QStringLiteral("landscape"), s_.host && s_.host->isLandscapeImageEnabled()}});
    answer = co_await asking;
  }
  // The answer is the chosen row's index (for this print only), or true for the add-printer button.
  if (answer.isValid() && !answer.isNull()) {
    // With no printers any answer leads to the add screen. The list is read again afterwards, but
    // nothing is printed in this round; the guard is released at the end.
    if (!hasPrinters) {
      auto adding = s_.navigator->toNamed(routes::kPrinterAdd, {});
      co_await adding;
      auto again = _initSelectPrinterTool();
      co_await again;
    } else {
      bool ok = false;
      // An answer that is not a number, or is out of range, keeps the default printer, and the
      // print still goes ahead.
      const int index = answer.toInt(&ok);
      if (ok && index >= 0 && index < int(printerTools_.size())) selectedPrinterTool_ = printerTools_[std::size_t(index)];
      // With the dialog, showDialogLoadingPrintAndConnectPrinter does the printing and `ended` and
      // `continuous` are not looked at. They matter just for the direct print below.
      if (showDialog) {
        auto printing = showDialogLoadingPrintAndConnectPrinter();
        co_await printing;
      } else {
        auto printing = printOn(shouldOpenCashDrawer());
        // Stays false when printOn throws, which keeps the cashier on this screen instead of
        // leaving after a failed print.
        bool done = false;
        try {
          co_await printing;
          done = true;
        } catch (const std::exception& e) {
          logger().d(QStringLiteral("Failed to connect printer: ") + QString::fromUtf8(e.what()));
          if (s_.host) s_.host->setPrintStatus(0);
        }
        // The job goes with this screen: leave only once its bytes are out (or it failed), else the ticket
        // the shop saw is never printed.
        if (done && (ended || continuous))
          for (qint64 waited = 0; printStatusBusy() && waited < kLeaveAfterPrintMs; waited += 100) co_await sleepFor(100);
        // The wait above lasts at most 150 steps of 100 ms. If both flags are set, `ended` wins.
        if (done && ended) {
          s_.navigator->removeUntilAndPush({routes::kMain, routes::kRoot}, routes::kWeighingInOut, {});
        } else if (done && continuous) {
          // The next weighing starts as an incoming one and takes over customer, plate and truck.
          // A missing plate travels as an empty string, a missing truck id or number as an invalid
          // QVariant, so the keys are there in either case.
          if (s_.host) s_.host->setWeighingType(ReportWeighType::IN);
          QVariantMap args{{QStringLiteral("isDeductRequire"), true},
                           {QStringLiteral("isContinuous"), true},
                           {QStringLiteral("customer"), QVariant::fromValue(*report_.customer)},
                           {QStringLiteral("carPlate"), report_.carPlate.value_or(QString())},
                           {QStringLiteral("truckId"), report_.truckId ? QVariant(*report_.truckId) : QVariant()},
                           {QStringLiteral("truckNumber"), report_.truckNumber ? QVariant(*report_.truckNumber) : QVariant()}};
          if (report_.hasLines()) {
            const Weighing& last = *report_.weighing->last();
            args.insert(QStringLiteral("weighingOut"), last.weighingOut ? QVariant(*last.weighingOut) : QVariant());
            args.insert(QStringLiteral("weighingOutImage"),
                        last.weighingOutImage ? QVariant(*last.weighingOutImage) : QVariant());
          }
          s_.navigator->removeUntilAndPush({routes::kWeighingInOut, routes::kMain, routes::kRoot}, routes::kWeighing,
                                           args);
        }
      }
    }
  }
  // Status 0 or 3 releases the guard at once. With status 1 or 2 it is kept: an open status dialog
  // releases it on closing, and without a dialog onPrintStateChanged does so through
  // printUnderWayWithoutDialog_.
  const int status = printStatus();
  if (status != 0 && status != 3 && !printerTools_.empty()) {
    // A print is under way: the guard stays until it ends, then the Print button works again.
    printUnderWayWithoutDialog_ = !statusDialogOpen_;
    co_return;
  }
  setIsPrinting(false);
}

ControllerTask<> WeighingSummaryController::printOn(bool openCashDrawer) {
  // Throws when there is no printer and passes on whatever the print itself raised, so both
  // callers wrap the await in a try.
  if (!printer_) throw std::runtime_error("no print path");
  currentPrinterName_ = selectedPrinterTool_.deviceName.value_or(QString());
  emit printDialogChanged();
  // The logo has to be settled before the layout, since receiptInputFor copies logo_ as it stands
  // at that moment.
  co_await logoSettled();
  prepareReceiptAreas();
  // The copy mode must be set before print() is called. _saveWeighingPrintCount reads the same
  // countPrint_ when it reports the print.
  printer_->setCopyMode(countPrint_);
  // A failed print is the caller's to handle while the screen is open, and nobody's after.
  auto printing = caught(printer_->print(selectedPrinterTool_, keysOf(receiptKeys_), keysOf(slipKeys_), openCashDrawer));
  Caught<void> printed = co_await printing;
  // A failure held in the Caught value is thrown again here and so reaches the caller's catch
  // block.
  std::move(printed).get();
}

// ---- the status dialog -------------------------------------------------------------------------------------

ControllerTask<> WeighingSummaryController::showDialogLoadingPrintAndConnectPrinter() {
  if (printerTools_.empty()) {
    QVariant answer;
    if (s_.dialogs) {
      auto asking = s_.dialogs->open(QStringLiteral("NoPrinter"),
                                     {{QStringLiteral("landscape"), s_.host && s_.host->isLandscapeImageEnabled()}});
      answer = co_await asking;
    }
    // This branch does not print, so the guard is released before the add screen opens. After
    // adding a printer the cashier has to press Print again.
    setIsPrinting(false);
    if (answer.isValid() && !answer.isNull()) {
      auto adding = s_.navigator->toNamed(routes::kPrinterAdd, {});
      co_await adding;
      auto loading = loadPrinterTools();
      std::vector<PrinterTool> tools = co_await loading;
      if (!tools.empty()) {
        printerTools_ = std::move(tools);
        selectedPrinterTool_ = chooseDefault(printerTools_);
      }
    }
    co_return;
  }

  // Building the dialog starts the countdown.
  if (s_.host) s_.host->startCountdown();
  // Callbacks remember the generation they were made for. If it stood at 4, opening makes it 5 and
  // closing makes it 6, so a late callback holding 5 no longer matches and cannot close a newer
  // dialog.
  ++statusDialogGeneration_;
  closedByHand_ = false;
  successSeen_ = false;
  currentPrinterName_ = selectedPrinterTool_.deviceName.value_or(QString());
  // Must be true before the dialog opens and before onPrintStateChanged runs below, which ignores
  // a success while no dialog is open.
  statusDialogOpen_ = true;
  emit printDialogChanged();
  if (s_.dialogs) {
    // The dialog follows the controller's properties and closes itself when statusDialogOpen turns false.
    auto showing = s_.dialogs->open(QStringLiteral("PrintStatus"),
                                    {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)},
                                     {QStringLiteral("landscape"), s_.host && s_.host->isLandscapeImageEnabled()}});
    launch(std::move(showing), [this, generation = statusDialogGeneration_](const QVariant&) {
      // Closed by other means than ours (the window went away): as a close by hand.
      if (generation == statusDialogGeneration_ && statusDialogOpen_) closeStatusDialogByHand();
    });
  }
  onPrintStateChanged();  // a status already 3 counts as shown

  // The dialog is already showing during this wait. A print started by hand skips it and begins at
  // once.
  if (autoPrint_) {
    co_await sleepFor(kAutoPrintWaitMs);
  }
  try {
    auto printing = printOn(shouldOpenCashDrawer());
    co_await printing;
  } catch (const std::exception& e) {
    // The dialog is not closed after a failure: status 0 starts no success timer, so it stays
    // until it is closed by hand.
    if (s_.host) s_.host->setPrintStatus(0);
    logger().d(QStringLiteral("Failed to connect printer: ") + QString::fromUtf8(e.what()));
  }
}

void WeighingSummaryController::onPrintStateChanged() {
  if (isClosed()) return;
  emit printDialogChanged();
  // Ends the guard for a print that ran without the dialog, once the status is no longer 1 or 2.
  if (printUnderWayWithoutDialog_ && !printStatusBusy()) {
    printUnderWayWithoutDialog_ = false;
    setIsPrinting(false);
  }
  if (!statusDialogOpen_ || successSeen_ || printStatus() != 3) return;
  // Set before the report is launched, so that further notifications with status 3 do not count
  // the same print twice.
  successSeen_ = true;
  if (assign(isPrintCompleted_, true)) emit busyChanged();
  launch(_saveWeighingPrintCount());
  const int generation = statusDialogGeneration_;
  successCloseTimer_ = Clock::instance().startTimer(kSuccessCloseMs, [this, generation] {
    if (generation != statusDialogGeneration_ || !statusDialogOpen_) return;
    // A timed close counts as automatic just for auto print. With autoPrint_ false it is treated
    // like a close by hand, and statusDialogClosed stays on the summary.
    closedByHand_ = !autoPrint_;
    statusDialogClosed();
  }, this);
}

void WeighingSummaryController::closeStatusDialogByHand() {
  if (!statusDialogOpen_) return;
  closedByHand_ = true;
  statusDialogClosed();
}

void WeighingSummaryController::statusDialogClosed() {
  // Cleared first, because the dialog closes itself when this turns false and its callback must
  // then find nothing left to close.
  statusDialogOpen_ = false;
  ++statusDialogGeneration_;
  // Kept, not destroyed: this may run inside the timer's own call.
  if (successCloseTimer_) firedTimer_ = std::move(successCloseTimer_);
  setIsPrinting(false);
  emit printDialogChanged();
  // Leaving needs both an automatic close and a known origin; otherwise the cashier stays on the
  // summary.
  if (!closedByHand_ && openFrom_) goBackTo(*openFrom_);
}

void WeighingSummaryController::goBackTo(ReportWeighType from) {
  // The three in/out types share one destination and all set the type to IN_OUT. A type not listed
  // here causes no navigation.
  switch (from) {
    case ReportWeighType::IN_OUT:
    case ReportWeighType::IN:
    case ReportWeighType::OUT:
      if (s_.host) s_.host->setWeighingType(ReportWeighType::IN_OUT);
      s_.navigator->removeUntilAndPush({routes::kMain, routes::kRoot}, routes::kWeighingInOut, {});
      return;
    case ReportWeighType::ONE_TIME:
      if (s_.host) s_.host->setWeighingType(ReportWeighType::ONE_TIME);
      s_.navigator->removeUntilAndPush({routes::kMain, routes::kRoot}, routes::kWeighing,
                                       QVariantMap{{QStringLiteral("isCarNumberRequire"), false}});
      return;
    case ReportWeighType::MANUAL:
      if (s_.host) s_.host->setWeighingType(ReportWeighType::MANUAL);
      s_.navigator->removeUntilAndPush({routes::kMain, routes::kRoot}, routes::kWeighingManualProductSearch, {});
      return;
    default:
      return;
  }
}

// ---- the print report --------------------------------------------------------------------------------------

QCoro::Task<> WeighingSummaryController::_saveWeighingPrintCount() {
  // A bill without an id (a merged summary, an empty bill) has nothing on the server to count.
  if (!report_.id || isMergingBillModeEnabled_ || !s_.weighing) co_return;
  const bool copy = countPrint_ == QLatin1String("PLUS_COPY");
  try {
    auto saving = s_.weighing->saveWeighingPrintCount(copy, *report_.id);
    const Result<ApiResponse> answer = co_await saving;
    // An answer other than 200 and an exception are both just logged, since the paper is already
    // out and the print flow must not fail over its count.
    logger().d(answerStatusOf(answer) == 200 ? QStringLiteral("save PrintCount success") : QStringLiteral("Failed to save PrintCount"));
  } catch (const std::exception& e) {
    logger().d(QStringLiteral("Failed to save PrintCount: ") + QString::fromUtf8(e.what()));
  }
}

// ---- auto print --------------------------------------------------------------------------------------------

ControllerTask<> WeighingSummaryController::_autoPrintProcess() {
  bool value = false;
  // The value passed to the screen wins over the stored setting, even when it is false. With
  // neither, auto print is off.
  if (autoPrintArgument_) {
    value = *autoPrintArgument_;
  } else if (s_.printerSettings) {
    auto reading = s_.printerSettings->getValueAutoPrint();
    value = co_await reading;
  }
  if (assign(autoPrint_, value)) emit autoPrintChanged();
  auto loading = loadPrinterTools();
  std::vector<PrinterTool> tools = co_await loading;
  printerTools_ = std::move(tools);
  // The default printer is looked up for auto print alone; otherwise the first one is held until
  // the picker selects again. Unlike in _initSelectPrinterTool, an empty read does empty the list
  // here, and an auto print then ends in the "NoPrinter" dialog.
  if (!printerTools_.empty()) selectedPrinterTool_ = autoPrint_ ? chooseDefault(printerTools_) : printerTools_.front();
  if (!autoPrint_) co_return;
  // After the first frame.
  if (!isReady()) {
    autoPrintAfterFrame_ = true;
    co_return;
  }
  startAutoPrint();
}

void WeighingSummaryController::startAutoPrint() {
  autoPrintAfterFrame_ = false;
  // Taken before the launch, so the Print button does nothing while the automatic print runs.
  setIsPrinting(true);
  launch(showDialogLoadingPrintAndConnectPrinter());
}

}  // namespace vantora
