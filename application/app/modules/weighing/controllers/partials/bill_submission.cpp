// Issuing the bill: the checks in their fixed order, the prompts, the confirmation with the activity and the
// note, and the start of the final save. Every guard set here is cleared on every way out.
#include "app/core/async.h"
#include "app/core/json_bounded_parse.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/connectivity.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/support_contact_setting.h"
#include "app/shared/utils/share_file_util.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QDebug>

#include <exception>

namespace vantora {

namespace {

// Takes a bill from the issue request to the start of its save as a chain of coroutines. issueBill
// launches submitBill, which runs the checks and then either saves a weigh-in directly or goes
// through _showPopUpSummitWeighing and _showConfirmationDialog to _doSubmit. Along the way
// isSubmitting_ keeps a second run out, submitCompleter_ marks a save in progress and
// isPreventClosingPage_ holds the page. A LifetimeGuard is asked after a wait before the
// controller is touched again, since it may be gone by then. Exceptions are kept, the flags are
// reset, and the rethrown error ends in issueBill as one message. resetData prepares the
// controller for the next bill.
constexpr int kNoteMaxLength = 50;
// Shared by two waits: _doSubmit before it fetches the QC state again, and resetData before it
// replaces the issued bill.
constexpr qint64 kSubmitSettleMs = 500;
const QString kSaveFailed = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง");

// A preset list from its store; a list stored in a form the store refuses offers no chips.
QStringList presets(QStringList (PrintHelperService::*read)(), const char* what) {
  try {
    // The getter comes in as a member pointer, so the three preset lists share one failure path.
    // Building the store inside the try means a failing constructor also ends in an empty list.
    PrintHelperService store;
    return (store.*read)();
  } catch (const std::exception& e) {
    qWarning().noquote() << "The" << what << "presets could not be read:" << e.what();
    return {};
  }
}

}  // namespace

QStringList WeighingController::billRemarks() const { return presets(&PrintHelperService::getBillRemark, "bill remark"); }

QStringList WeighingController::qcRemarks() const { return presets(&PrintHelperService::getQcRemark, "QC remark"); }

QStringList WeighingController::deductionPresets() const {
  return presets(&PrintHelperService::getDeductWeight, "deduction");
}

QCoro::Task<bool> WeighingController::confirmNoInternet() {
  IShopSession* home = main();
  // A missing session counts as no connection, so a null home gives true.
  co_return !(home && home->hasInternetConnection());
}

void WeighingController::issueBill(bool finalize) {
  // The lambda captures nothing and takes self and finalize as parameters: the coroutine outlives
  // the lambda object, and parameters are kept in the coroutine's own frame while captures would
  // die with the lambda.
  auto running = [](WeighingController* self, bool finalize) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    // co_await is not allowed inside a catch handler, so the handlers only note the text and the
    // dialog is awaited after them.
    QString failure;
    try {
      auto submitting = self->submitBill(finalize);
      co_await submitting;
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    } catch (...) {
      failure = QStringLiteral("an unknown error");
    }
    // The guard is asked before self is used again; if the controller went away during the
    // submission, the failure is dropped without a message.
    if (failure.isEmpty() || !guard.alive()) co_return;
    auto telling = self->showSubmissionError(failure);
    co_await telling;
  }(this, finalize);
  launch(std::move(running));
}

// The raw error text goes to the log and the crash report, while the cashier sees the fixed
// kSaveFailed sentence. The text is taken by value because the coroutine may outlive the caller's
// string.
QCoro::Task<> WeighingController::showSubmissionError(QString what) {
  qWarning().noquote() << "issuing the bill failed:" << what;
  [[maybe_unused]] auto entry = CrashReportService::recordError(what, {}, false, QStringLiteral("submission"));  // not awaited
  if (!dialogs()) co_return;
  auto telling = MessageUtil::showErrorMessage(*dialogs(), kSaveFailed);
  co_await telling;
}

QString WeighingController::confirmationTitle() const {
  if (weighingType() != ReportWeighType::ONE_TIME)
    return tr3(QStringLiteral("ยืนยันข้อมูล"), QStringLiteral("Confirm information"), QStringLiteral("အချက်အလက်ကို အတည်ပြုပါ"));
  // With four items the title counts three; with an empty list the subtraction gives -1 and the
  // lower bound turns it into 0.
  const int count = std::max(0, weighingItemCount() - 1);  // the last item is the open one under the scale
  return tr3(QStringLiteral("ยืนยันออกบิล"), QStringLiteral("Confirm to generate bill"), QStringLiteral("ဘောင်ချာထုတ်ရန် အတည်ပြုပါ")) +
         QStringLiteral(" %1 ").arg(count) + tr3(QStringLiteral("รายการ"), QStringLiteral("Item"), QStringLiteral("ခု"));
}

QCoro::Task<> WeighingController::submitBill(bool finalize) {
  // A second call during a running submission leaves without touching the flags, which belong to
  // the first one.
  if (isSubmitting_) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  isSubmitting_ = true;
  isPreventClosingPage_ = true;
  // Both flags fall together on the ways out that end here. It writes to members, so it may run
  // only after the guard has been found alive.
  auto release = [this] {
    isSubmitting_ = false;
    isPreventClosingPage_ = false;
  };
  std::exception_ptr failure;
  try {
    // A finalizing call skips the validation; the checks from connectivity onwards run for both
    // kinds.
    if (!finalize) {
      auto validating = validateForSubmission();
      const bool valid = co_await validating;
      if (!guard.alive()) co_return;
      if (!valid) {
        release();
        co_return;
      }
    }

    // Judged by the last known status; the fresh check only refreshes it for the next time.
    const ConnectivityKind known = connectionStatus_;
    launch(initConnectivity());
    // Two conditions must agree before the bill is stopped: the last known status is None and the
    // session also reports no connection. With the offline repository enabled neither matters, and
    // the submission goes on.
    if (known == ConnectivityKind::None && !offlineRepositoryEnabled()) {
      auto confirming = confirmNoInternet();
      const bool noConnection = co_await confirming;
      if (!guard.alive()) co_return;
      if (noConnection) {
        auto telling = showCheckInternetConnectionDialog();
        co_await telling;
        if (!guard.alive()) co_return;
        release();
        co_return;
      }
    }

    // Awaited, unlike the connectivity refresh: the confirmation dialog later reads activities_
    // for its rows and its first selection.
    auto loadingActivities = checkActivity();
    co_await loadingActivities;
    if (!guard.alive()) co_return;

    // A report without a list is treated as one with no items. The copied list still points at the
    // same Weighing objects as the report.
    const QList<std::shared_ptr<Weighing>> items = currentReport_.weighing ? *currentReport_.weighing : WeighingList{};
    const QList<MismatchedPrice> mismatched = findMismatchedPriceProducts(items, branchPricingType(), customerGrade(), isSellingMode_);
    if (!mismatched.isEmpty()) {
      auto warning = showMismatchedPriceWarningModal(mismatched);
      const bool goOn = co_await warning;
      if (!guard.alive()) co_return;
      // Declining the price warning ends the submission here, before any save has started; the
      // bill itself is not changed by this step.
      if (!goOn) {
        release();
        co_return;
      }
    }

    // Only a weigh-in that is not being finalized skips this branch. For example, type IN with
    // finalize false goes on to the direct save below, while IN with finalize true is confirmed by
    // dialog.
    if (finalize || weighingType() != ReportWeighType::IN) {
      auto confirming = _showPopUpSummitWeighing(finalize);
      co_await confirming;
      if (!guard.alive()) co_return;
      // Only this flag is left to clear: _showPopUpSummitWeighing has already let go of the page
      // on its own way out.
      isSubmitting_ = false;
      co_return;
    }

    // The weigh-in of an in/out weighing: no confirmation dialog.
    if (submitCompleter_) {
      release();
      co_return;
    }
    // From here until the save ends, _doSubmit returns at once and Confirm in the dialog does
    // nothing.
    submitCompleter_ = true;
    std::exception_ptr saving;
    try {
      if (isQcRequired_) {
        // The save is handed over as a callback for the QC dialog to start, with true as its
        // second argument; without QC the save starts directly with false.
        auto asking = _showQcConfirmedDialog([this, finalize](QString) { return _submitWeighingProcess(finalize, true); });
        co_await asking;
      } else {
        auto submitting = _submitWeighingProcess(finalize, false);
        co_await submitting;
      }
    } catch (...) {
      // The error is kept so that the flags can be cleared once for success and failure alike. It
      // is then rethrown into the outer handler, whose second clearing changes nothing.
      saving = std::current_exception();
    }
    if (!guard.alive()) co_return;
    submitCompleter_ = false;
    release();
    if (saving) std::rethrow_exception(saving);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Covers exceptions thrown by a check or a prompt before the normal release was reached. Without
  // it isSubmitting_ would stay set and later calls would return at the first line.
  if (guard.alive()) {
    submitCompleter_ = false;
    release();
  }
  // Rethrown even when the controller is gone; issueBill asks its own guard and then stays silent.
  std::rethrow_exception(failure);
}

QCoro::Task<> WeighingController::_showPopUpSummitWeighing(bool finalize) {
  const LifetimeGuard guard = lifetimeGuard();
  isPreventClosingPage_ = true;
  std::exception_ptr failure;
  try {
    const std::shared_ptr<Weighing> current = currentWeighingItem();
    // A continuous weighing compares the stored weigh-out, or 0 if there is none; otherwise the
    // live scale value counts. A valid typed weight replaces either one on the next line.
    double present = weighingTypeContinuous() ? (current ? current->weighingOut.value_or(0.0) : 0.0) : weightScaleValue_;
    if (isInputWeightValid()) present = userInputWeight_;
    const bool sale = currentReport_.reportType == QLatin1String("SELL");
    // On a buying bill the load is expected to weigh less on the way out. With 800 in and 950 out
    // the cashier is asked first; with 950 in and 800 out, or with no weigh-in stored, this
    // question is skipped.
    if (current && current->weighingIn && present > *current->weighingIn && !sale && !isSellingMode_) {
      auto prompting = _showChangeToSellingModal(finalize);
      // This branch comes before the QC one, so a bill that meets both conditions gets the weight
      // question and goes from there to the confirmation without the QC dialog.
      co_await prompting;
    } else if (isQcRequired_ && !isQcStatusFixed_) {
      // The confirmation dialog takes the submission guard itself: the QC dialog must not hold it over it.
      auto asking = _showQcConfirmedDialog([this, finalize](QString) { return _showConfirmationDialog(finalize); }, false);
      co_await asking;
    } else {
      auto confirming = _showConfirmationDialog(finalize);
      co_await confirming;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  // The page is released on success and on failure alike, before the error travels on to
  // submitBill.
  isPreventClosingPage_ = false;
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> WeighingController::_showChangeToSellingModal(bool finalize) {
  // Without a dialog host nothing can be confirmed, so the chain ends here and no save starts.
  if (!dialogs()) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  ConfirmOptions options;
  options.message = QStringLiteral("น้ำหนักชั่งออก มากกว่า ชั่งเข้า \n ยืนยันการทำรายการต่อ ?");
  options.cancelLabel = QStringLiteral("ยกเลิก");
  options.confirmLabel = QStringLiteral("ยืนยัน");
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  // A refusal simply returns; the callers above then clear the page hold and the submission flag.
  if (!guard.alive() || !outcome.confirmed) co_return;
  refreshCurrentReport();  // neither the bill's type nor the selling mode changes
  auto confirming = _showConfirmationDialog(finalize);
  co_await confirming;
}

std::optional<QString> WeighingController::supportContactAddress() const { return SupportContactSetting::configured(); }

// The chat opens in the application the system gives for the address; the confirmation stays open.
void WeighingController::openSupportContact() {
  const std::optional<QString> address = supportContactAddress();
  // A missing address does nothing at all, and a failed launch is only logged, so neither
  // interrupts the open confirmation.
  if (address && !UrlLauncherUtil::launchExternalApp(*address)) qDebug() << "the support chat could not be opened";
}

QCoro::Task<> WeighingController::_showConfirmationDialog(bool finalize) {
  if (!dialogs()) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  // Only a customer with an app user id can join an activity. For others the activities are still
  // listed, but under a different heading and not selectable.
  const bool member = selectedCustomer().appUserId.has_value();
  // A member starts with the first activity chosen; -1 means none. This stands before the loop, so
  // a later choice survives when the dialog is shown again.
  setSelectedActivityIndex(!activities_.isEmpty() && member ? 0 : -1);
  IShopSession* home = main();
  const bool landscape = home && home->isLandscapeImageEnabled();
  // Each round builds the dialog anew from the controller's state. Opening the support chat or
  // refusing the double check leads to another round, so the note and the choice must be stored
  // before continuing.
  for (;;) {
    QVariantList rows;
    for (const ActivityResultModel& a : activities_) {
      rows << QVariantMap{{QStringLiteral("name"), a.activityName.value_or(QStringLiteral("-"))},
                          {QStringLiteral("image"), a.image.value_or(QString())},
                          {QStringLiteral("logo"), a.logo.value_or(QString())}};
    }
    QVariantMap arguments{
        {QStringLiteral("landscape"), landscape},
        {QStringLiteral("activities"), rows},
        {QStringLiteral("activitiesSelectable"), member},
        {QStringLiteral("selectedIndex"), selectedActivityIndex()},
        {QStringLiteral("activityHeading"),
         member ? tr3(QStringLiteral("กิจกรรมที่ผู้ขายเข้าร่วม"), QStringLiteral("Events joined by the seller"),
                      QStringLiteral("ရောင်းသူ ပါဝင်သော ပွဲများ"))
                : tr3(QStringLiteral("ลูกค้าและคุณอาจพลาดรางวัลกิจกรรม"), QStringLiteral("You and your customers may miss event rewards"),
                      QStringLiteral("သင်နှင့် သင့်ဖောက်သည်များ ပွဲဆုလာဘ်များ လွတ်သွားနိုင်သည်"))},
        {QStringLiteral("sponsorText"), tr3(QStringLiteral("สนับสนุนภารกิจ โดย"), QStringLiteral("Mission supported by"),
                                            QStringLiteral("မစ်ရှင်ကို ပံ့ပိုးသူ"))},
        {QStringLiteral("contactText"), supportContactAddress()
                                            ? tr3(QStringLiteral("ติดต่อ แอดมิน"), QStringLiteral("Contact admin"),
                                                  QStringLiteral("အက်ဒမင်ကို ဆက်သွယ်ပါ"))
                                            : QString()},
        {QStringLiteral("title"), confirmationTitle()},
        {QStringLiteral("remarks"), billRemarks()},
        {QStringLiteral("comment"), commentController_->text()},
        {QStringLiteral("noteLabel"), tr3(QStringLiteral("หมายเหตุ(ถ้ามี)"), QStringLiteral("Note (if any)"),
                                          QStringLiteral("မှတ်ချက် (ရှိလျှင်)"))},
        {QStringLiteral("maxLength"), kNoteMaxLength},
        {QStringLiteral("noteLines"), landscape ? 5 : 3},
        {QStringLiteral("cancelText"), tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"))},
        {QStringLiteral("confirmText"), tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုပါ"))},
    };
    auto asking = dialogs()->ask(QStringLiteral("SubmitConfirmation"), arguments);
    const DialogOutcome outcome = co_await asking;
    if (!guard.alive()) co_return;
    if (outcome.reason == DismissReason::Cancel) {
      // No step holds the submission guard over this dialog, so a guard present now is a running
      // submission's own and stays.
      commentController_->clear();
      // Cancel drops the note and the page hold. Closing the dialog in another way leaves the note
      // as it was.
      isPreventClosingPage_ = false;
      co_return;
    }
    if (outcome.answer.metaType() != QMetaType::fromType<QVariantMap>()) co_return;  // a tap beside it only closes it
    const QVariantMap answer = outcome.answer.toMap();
    // The limit is applied again to the returned text, so a note of 60 characters is kept as its
    // first 50 whatever the dialog let through.
    commentController_->setText(answer.value(QStringLiteral("comment")).toString().left(kNoteMaxLength));
    const int index = answer.value(QStringLiteral("selectedIndex"), -1).toInt();
    // An index outside the list becomes -1: with three activities, 2 is kept and 3 is not. This
    // keeps the lookup of the chosen name below in range.
    if (member) setSelectedActivityIndex(index >= 0 && index < activities_.size() ? index : -1);
    const QString action = answer.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("contact")) {
      openSupportContact();
      continue;
    }
    if (action != QLatin1String("confirm")) co_return;
    if (submitCompleter_) continue;  // a submission runs: Confirm does nothing
    // Without activities there is nothing to check twice and the save starts straight away. When
    // there are some, a missing name makes the second dialog say that no event is joined.
    if (!activities_.isEmpty()) {
      const int chosen = selectedActivityIndex();
      const std::optional<QString> name = chosen >= 0 ? activities_[chosen].activityName : std::nullopt;
      auto checking = showBillDoubleCheckModal(name);
      const bool sure = co_await checking;
      if (!guard.alive()) co_return;
      if (!sure) continue;  // stays open, unchanged
    }
    auto submitting = _doSubmit(finalize);
    co_await submitting;
    co_return;
  }
}

QCoro::Task<> WeighingController::_doSubmit(bool finalize) {
  // Nothing lies between this test and the assignment below that could suspend, so two
  // confirmations cannot both pass it.
  if (submitCompleter_) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  submitCompleter_ = true;
  setIsBillSubmitted(true);
  setIsLoading(true);
  std::exception_ptr failure;
  try {
    auto settling = sleepFor(kSubmitSettleMs);
    co_await std::move(settling);
    if (!guard.alive()) co_return;
    // The QC state is fetched again just before saving, so that inspections finished while the
    // bill was open are taken into it below.
    auto refreshing = getQcTransactionByCode(currentReport_.code.value_or(QString()), false);
    co_await refreshing;
    if (!guard.alive()) co_return;

    // Points into the fetched transaction rather than copying it, and is null if any level is
    // absent. It is used only before the next co_await, while the transaction stays in place.
    const auto* answers = qcTransaction() && qcTransaction()->data && qcTransaction()->data->weighingItemResponseList
                              ? &*qcTransaction()->data->weighingItemResponseList
                              : nullptr;
    if (answers && currentReport_.weighing) {
      for (const auto& item : *currentReport_.weighing) {
        for (const WeighingItemResponse& a : *answers) {
          // An answer belongs to a line if its id equals either the line's transactionItemId or
          // its id; an answer without an id is passed over.
          if (!a.id || (a.id != item->transactionItemId && a.id != item->id)) continue;
          // Only a finished inspection may replace a pending one. A line already COMPLETE on this
          // side keeps its own result and deduction, even if the answer differs.
          if (isQcStatus(a.qcStatus, "COMPLETE") && isQcStatus(item->qcStatus, "PENDING")) {
            item->qcStatus = a.qcStatus;
            item->qcResultStatus = a.qcResultStatus;
            item->qcComment = a.qcComment;
            item->inspector = a.inspector;
            item->deductVolume = a.deductVolume;
            item->deductName = a.deductName;
          }
          // The first answer with a matching id settles the line, whether or not it was copied.
          break;
        }
      }
      refreshCurrentReport();
    }

    bool waits = false;
    // One-time bills, and bills without any answers, are judged by their own lines after the merge
    // above. The others are judged by the answers: COMPLETE and PENDING together give waits as
    // true.
    if (currentReport_.weighingType == QLatin1String("ONE_TIME") || !answers) {
      waits = isQcPendingOnAnyLine(currentReport_);
    } else {
      for (const WeighingItemResponse& a : *answers) waits = waits || isQcStatus(a.qcStatus, "PENDING");
    }
    // IN_OUT bills and sales are saved without this question even when an inspection is pending.
    if (waits && currentReport_.weighingType != QLatin1String("IN_OUT") && currentReport_.reportType != QLatin1String("SELL")) {
      auto asking = showQcPendingDialog([this, finalize] { return _submitWeighingProcess(finalize, true); },
                                        [] { return []() -> QCoro::Task<> { co_return; }(); });  // the bill stays open
      co_await asking;
    } else {
      auto submitting = _submitWeighingProcess(finalize, false);
      co_await submitting;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  // Reached on success and failure alike, so the bill can be submitted again after an error.
  submitCompleter_ = false;
  setIsBillSubmitted(false);
  setIsLoading(false);
  if (!failure) {
    isPreventClosingPage_ = false;
    refreshCurrentReport();
  }
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> WeighingController::showMismatchedPriceWarningModal(QList<MismatchedPrice> entries) {
  // No dialog host counts as a refusal, which makes submitBill stop instead of saving unconfirmed
  // prices.
  if (!dialogs()) co_return false;
  QVariantList rows;
  for (const MismatchedPrice& m : entries)
    rows << QVariantMap{{QStringLiteral("name"), m.name}, {QStringLiteral("line"), mismatchedPriceLine(m.prices)}};
  IShopSession* home = main();
  auto warning = dialogs()->open(QStringLiteral("MismatchedPriceWarning"),
                                 {{QStringLiteral("landscape"), home && home->isLandscapeImageEnabled()},
                                  {QStringLiteral("title"), QStringLiteral("พบราคาสินค้าต่างกัน ต้องการดำเนินการต่อหรือไม่?")},
                                  {QStringLiteral("entries"), rows},
                                  {QStringLiteral("cancelText"), QStringLiteral("ยกเลิก")},
                                  {QStringLiteral("confirmText"), QStringLiteral("ยืนยัน")}});
  const QVariant answer = co_await warning;
  // Only an explicit boolean true goes on; a dialog closed without an answer gives no boolean and
  // counts as a refusal.
  co_return answer.metaType() == QMetaType::fromType<bool>() && answer.toBool();
}

QCoro::Task<bool> WeighingController::showBillDoubleCheckModal(std::optional<QString> name) {
  if (!dialogs()) co_return false;
  IShopSession* home = main();
  QVariantMap check{
      {QStringLiteral("landscape"), home && home->isLandscapeImageEnabled()},
      {QStringLiteral("question"), tr3(QStringLiteral("ยืนยันการออกบิลใช่หรือไม่?"), QStringLiteral("Confirm issuing this bill?"),
                                       QStringLiteral("ဤဘောင်ချာကို ထုတ်ရန် အတည်ပြုပါသလား?"))},
      {QStringLiteral("joined"), name.has_value()},
      {QStringLiteral("activityText"),
       name ? tr3(QStringLiteral("เข้าร่วมกิจกรรม: "), QStringLiteral("Joining event: "), QStringLiteral("ပါဝင်သည့်ပွဲ: ")) + *name
            : tr3(QStringLiteral("ไม่เข้าร่วมกิจกรรม"), QStringLiteral("Not joining any event"), QStringLiteral("မည်သည့်ပွဲမှ မပါဝင်ပါ"))},
      {QStringLiteral("cancelText"), tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"))},
      {QStringLiteral("confirmText"), tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုပါ"))},
  };
  auto checking = dialogs()->open(QStringLiteral("BillDoubleCheck"), check);
  const QVariant sure = co_await checking;
  // Read as strictly as the price warning: anything but a boolean true sends the cashier back to
  // the confirmation dialog.
  co_return sure.metaType() == QMetaType::fromType<bool>() && sure.toBool();
}

QCoro::Task<> WeighingController::showCheckInternetConnectionDialog() {
  if (!dialogs()) co_return;
  IShopSession* home = main();
  auto showing = dialogs()->open(QStringLiteral("CheckInternetConnection"),
                                 {{QStringLiteral("landscape"), home && home->isLandscapeImageEnabled()},
                                  {QStringLiteral("title"), QStringLiteral("บันทึกล้มเหลว")},
                                  {QStringLiteral("message"), QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ")}});
  co_await showing;
}

QCoro::Task<> WeighingController::resetData() {
  // A report without an id is left as it is, together with its customer and note.
  if (!currentReport_.id) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  std::exception_ptr failure;
  try {
    auto settling = sleepFor(kSubmitSettleMs);
    co_await std::move(settling);
    if (!guard.alive()) co_return;
    Report fresh;
    // The new report starts with one blank item rather than an empty list, so there is an open
    // item for the next weighing.
    fresh.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
    setCurrentReport(std::move(fresh));
    // The queue rows belong to the bill just issued: the next bill is a new one in the queue too.
    clearOfflineWeighingTransaction();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  // Taken after the replacement, so the index follows the new report's item count and not that of
  // the issued bill.
  setCurrentWeighingItemIndex(weighingItemCount());
  auto reloading = heldBills_->reload();
  co_await reloading;
  if (!guard.alive()) co_return;
  // The held bills are reloaded even after a failure, but the customer and the notes are cleared
  // only once the report has really been replaced.
  if (failure) std::rethrow_exception(failure);
  setIsCurrentlyOneTimedEditingMode(false);
  unsetCustomer();
  // The note and the QC reason belong to the bill just issued, not to the next one.
  commentController_->clear();
  qcCommentController_->clear();
  setIsLoading(false);
}

}  // namespace vantora
