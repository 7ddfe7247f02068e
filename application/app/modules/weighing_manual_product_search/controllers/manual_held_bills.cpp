// Holding the manual bill: the copy in the held-bill store, the reload that keeps only what the platform
// still lists as open, the count against the limit, and the clean-up when a copy is no longer wanted.
#include "app/modules/weighing_manual_product_search/controllers/manual_held_bills.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/logger.h"
#include "app/modules/report/models/vault_database/held_record.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

#include <exception>

namespace vantora {

namespace {

// Wait in milliseconds between taking the record of a bill and writing it to the vault. A hold in
// backup mode skips it and writes at once.
constexpr qint64 kHoldWriteMs = 500;
// Marks the manual copies in a store that also holds other weigh types. The comparison is exact,
// so a record with any other value is passed over and stays stored.
const QString kManual = QStringLiteral("MANUAL");

}  // namespace

// Reads the whole store, sets the manual copies aside and splits them by code. With stored codes
// A, B and C and open codes A and C, B is deleted while A and C are returned. A set but empty
// `openCodes` differs from an unset one: it matches no code, so each manual copy that has an id is
// deleted.
QCoro::Task<QList<ReportVault>> reconcileHeldManualBills(IVaultService& vault, LifetimeGuard owner,
                                                         std::optional<QList<QString>> openCodes) {
  auto reading = vault.getAllReport();
  std::vector<ReportVault> stored = co_await reading;
  // The empty list returned here only means that the owner has closed, so a caller tests its own
  // guard before using the result.
  if (!owner.alive()) co_return {};
  // Moved, not copied: the held lines are many, and this runs on the GUI thread.
  QList<ReportVault> manual;
  for (ReportVault& record : stored)
    if (record.weighingType == kManual) manual.append(std::move(record));
  stored.clear();
  if (!openCodes) co_return manual;
  const QSet<QString> open(openCodes->begin(), openCodes->end());
  QList<ReportVault> kept;
  for (ReportVault& record : manual) {
    // A copy without a code cannot match an open bill and takes the same way out as one whose code
    // is closed.
    if (record.code && open.contains(*record.code)) {
      kept.append(std::move(record));
      continue;
    }
    // Without an id there is nothing to hand to deleteReport(), so this copy drops out of the
    // listing but stays in the store.
    if (!record.id) continue;
    auto deleting = vault.deleteReport(*record.id);
    co_await deleting;
    if (!owner.alive()) co_return {};
  }
  co_return kept;
}

// Counts the loaded copies, not the narrower list of visibleHoldBillReports(). Reaching the limit
// already counts as full: if it is 10, the tenth copy blocks the next hold.
bool WeighingManualProductSearchController::isMaximumBillHold() const {
  return holdBillReports_.size() >= kMaxHoldBill;
}

// Filters at the time of the call with the codes the shop has now, so a later fetch narrows the
// list without another read of the vault. Before a fetch every loaded copy is shown; after a fetch
// without codes, none is.
QList<ReportVault> WeighingManualProductSearchController::visibleHoldBillReports() const {
  if (!shop_.isHoldBillFetched()) return holdBillReports_;
  const QList<QString> codes = shop_.holdBillCodes().value_or(QList<QString>{});
  QList<ReportVault> shown;
  for (const ReportVault& record : holdBillReports_)
    if (record.code && codes.contains(*record.code)) shown.append(record);
  return shown;
}

void WeighingManualProductSearchController::setHoldBillLoading(bool value) {
  if (assign(isHoldBillLoading_, value)) emit heldBillsChanged();
}

QCoro::Task<> WeighingManualProductSearchController::getAllReportFromVault() {
  if (shop_.isOfflineModeEnabled() || !saving_.vault) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  setHoldBillLoading(true);
  // Emptied and announced before the read starts. If the read throws, the list stays empty instead
  // of showing the copies of an earlier load.
  holdBillReports_.clear();
  emit heldBillsChanged();
  try {
    // An unset list is what keeps reconcileHeldManualBills() from deleting while the open bills
    // have not been fetched. An empty list in its place would remove the stored manual copies.
    const auto open = shop_.isHoldBillFetched() ? std::optional<QList<QString>>(shop_.holdBillCodes().value_or(QList<QString>{}))
                                                : std::nullopt;
    auto reconciling = reconcileHeldManualBills(*saving_.vault, guard, open);
    QList<ReportVault> listed = co_await reconciling;
    if (!guard.alive()) co_return;
    holdBillReports_ = std::move(listed);
  } catch (const std::exception& e) {
    if (!guard.alive()) co_return;
    logger().e(QStringLiteral("[getAllReportFromVault] error: ") + QString::fromUtf8(e.what()));
  }
  // Reached after a good read and after a logged error alike. The rows are renewed before the
  // signal, so whoever reacts to it finds them current.
  refreshHeldRows();
  emit heldBillsChanged();
  setHoldBillLoading(false);
}

void WeighingManualProductSearchController::refreshHeldRows() {
  if (!heldBills_) return;
  // A bill that has no id yet is passed as -1. The id comes from currentReport_, so this method
  // has to run after the bill on screen has been replaced.
  heldBills_->setCurrentBillId(currentReport_.id.value_or(-1));
  heldBills_->setSummaries(HeldBills::summariesOf(visibleHoldBillReports()));
}

bool WeighingManualProductSearchController::isHoldBillButtonVisible() const {
  return !shop_.isOfflineModeEnabled() && !holdBillReports_.isEmpty();
}

int WeighingManualProductSearchController::visibleHoldBillCount() const {
  return static_cast<int>(visibleHoldBillReports().size());
}

QString WeighingManualProductSearchController::holdThisBillLabel() const {
  return LocalizationService::currentLanguageCode() == QLatin1String("th") ? QStringLiteral("พักบิลนี้")
                                                                           : QStringLiteral("Hold this bill");
}

QCoro::Task<bool> WeighingManualProductSearchController::openHeldBills() {
  if (isSubmitting_) co_return false;
  const LifetimeGuard guard = lifetimeGuard();
  auto refreshing = refreshHoldBillList();
  co_await refreshing;
  // A submit may have started during the refresh, hence the second test of isSubmitting_.
  // openPanel() stands last so that the panel stays shut when an earlier condition fails.
  if (!guard.alive() || isSubmitting_ || !heldBills_ || !heldBills_->openPanel()) co_return false;
  emit heldSheetRequested(true);
  co_return true;
}

void WeighingManualProductSearchController::tapHoldBillButton() { launch(openHeldBills()); }

QCoro::Task<> WeighingManualProductSearchController::showMsgMaxHoldBill() {
  if (!saving_.dialogs) co_return;
  ConfirmOptions options;
  options.title = QStringLiteral("แจ้งเตือน");
  options.message = QStringLiteral("สามารถพักบิลได้ไม่เกิน 10 บิล!");
  options.confirmLabel = QStringLiteral("ยืนยัน");
  auto showing = showCustomConfirmDialog(*saving_.dialogs, options);
  co_await showing;
}

void WeighingManualProductSearchController::pressHoldThisBill() {
  if (!saving_.dialogs) return;
  // Tested before the item count, so an empty bill at the limit gets the message about the limit.
  // The null test above also matters further on: _onHoldBillProcess() uses the dialogs without
  // testing them.
  if (holdBillReports_.size() >= kMaxHoldBill) {
    launch(showMsgMaxHoldBill());
    return;
  }
  if (itemCount() == 0) {
    saving_.dialogs->snack(QStringLiteral("แจ้งเตือน\nไม่สามารถพักบิลได้กรุณาตรวจสอบข้อมูลการชั่ง"));
    return;
  }
  if (heldBills_) heldBills_->takeOverPanel();
  launch(_onHoldBillProcess());
}

QCoro::Task<> WeighingManualProductSearchController::_onHoldBillProcess() {
  if (isMaximumBillHold()) {
    auto telling = showMsgMaxHoldBill();
    co_await telling;
    isClosingPagePrevented_ = false;
    co_return;
  }
  const LifetimeGuard guard = lifetimeGuard();
  ConfirmOptions options;
  options.title = QStringLiteral("คุณต้องการพักการทำรายการ");
  options.message = QStringLiteral("ข้อมูลการทำรายการชั่งจะถูกเก็บไว้บนอุปกรณ์ของคุณโดยคุณสามารถทำการชั่งต่อได้ในภายหลัง");
  options.confirmLabel = QStringLiteral("พักบิล");
  options.cancelLabel = QStringLiteral("กลับ");
  auto asking = showCustomConfirmDialog(*saving_.dialogs, options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive()) co_return;
  if (!outcome.confirmed) {
    isClosingPagePrevented_ = false;
    co_return;
  }
  // While this is set, confirmRemovingTransactionOnExitingPage() answers false, so leavePage()
  // does not close the page in the middle of the write. Each way out below with a living
  // controller clears it again.
  isClosingPagePrevented_ = true;
  setIsLoading(true);
  std::exception_ptr failure;
  try {
    // The buy mode follows only a stored hold (the hold sets it): a failed one keeps the bill's own.
    auto holding = doHoldManualWeighingTransaction(false);
    co_await holding;
  } catch (...) {
    // Kept rather than handled here, because the loading state, the closing flag and the sheet
    // have to be reset after a failure just as after a success.
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (!failure) setIsBillStarted(false);
  setIsLoading(false);
  isClosingPagePrevented_ = false;
  emit heldSheetRequested(false);
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      qWarning().noquote() << "the hold failed:" << e.what();
    }
  }
}

QCoro::Task<> WeighingManualProductSearchController::refreshHoldBillList() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!shop_.isOfflineModeEnabled()) {
    // The fetch has to finish before the reload, which reads the shop's codes to decide which
    // copies to delete.
    auto fetching = shop_.fetchHoldBill();
    co_await fetching;
    if (!guard.alive()) co_return;
  }
  auto reloading = getAllReportFromVault();
  co_await reloading;
}

// Stores a copy of `target`, or of the bill on screen when none is given, then reloads the list.
// Backup mode writes the bill with its own customer and leaves the page as it is; otherwise the
// selected customer goes into the copy and the page is emptied after the write.
QCoro::Task<> WeighingManualProductSearchController::doHoldManualWeighingTransaction(bool backupMode, bool isNewBill,
                                                                                    std::optional<Report> target) {
  Report bill = target ? std::move(*target) : currentReport_;
  if (shop_.isOfflineModeEnabled() || !saving_.vault || !bill.id) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  std::exception_ptr failure;
  try {
    if (!backupMode) {
      // Taken from the page even when `target` is given, so a caller that switches bills must not
      // replace selectedCustomer_ before this point.
      bill.customer = std::make_shared<Customer>(selectedCustomer_);
      bill.customerDetail = selectedCustomer_.address.value_or(QString());
    }
    bill.calculateWeightAndPrice();
    // The record is taken now: the copy holds the bill as it stands.
    const ReportVault record = heldRecordOf(bill);
    if (!backupMode) {
      auto settling = sleepFor(kHoldWriteMs);
      co_await std::move(settling);
      if (!guard.alive()) co_return;
    }
    auto writing = saving_.vault->saveReport(record);
    co_await writing;
    if (!guard.alive()) co_return;
    if (!backupMode) {
      // Only a stored hold empties the page: a failed one leaves the bill with its own buy/sell mode.
      Report fresh;
      // Only a new bill starts in buy mode with a blank customer. A switch passes false, since it
      // has already set the mode of the bill to come and fills in the customer itself.
      if (isNewBill) {
        setSellingMode(false);
        fresh.reportType = QStringLiteral("BUY");
        selectedCustomer_ = Customer();
        selectedCustomer_.name = QString();
        emit customerChanged();
      }
      setCurrentReport(std::move(fresh));
      initSlidableController();
    }
  } catch (...) {
    // A handler cannot contain co_await, so the error is carried out of it. The list is then
    // reloaded in either case, and the error is rethrown at the end for the caller.
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  auto refreshing = refreshHoldBillList();
  co_await refreshing;
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> WeighingManualProductSearchController::_onDeleteReportItemConfirmButtonPressed(std::optional<qint64> billId) {
  if (!billId || !saving_.vault) co_return;
  // An id that is not among the loaded copies ends here, without a call to the vault. The list is
  // reloaded only after the vault reports the deletion as done.
  const bool held = std::any_of(holdBillReports_.begin(), holdBillReports_.end(),
                                [&](const ReportVault& r) { return r.id == billId; });
  if (!held) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  auto deleting = saving_.vault->deleteReport(*billId);
  const bool deleted = co_await deleting;
  if (!guard.alive() || !deleted) co_return;
  auto reloading = getAllReportFromVault();
  co_await reloading;
}

}  // namespace vantora
