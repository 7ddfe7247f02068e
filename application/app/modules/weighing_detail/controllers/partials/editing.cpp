// Editing a finished bill: edit mode behind the manager PIN, the local buy/sell change, the warning
// before a paid bill is saved, and the save of the whole bill in edit mode.
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QDebug>

namespace vantora {

namespace {

const QString kSaved = QStringLiteral(" บันทึกสำเร็จ");
// A refused type change that names no reason.
const QString kTypeChangeRefused = QStringLiteral("เปลี่ยนประเภทบิลไม่สำเร็จ กรุณาลองใหม่");
// A refused save: the edits are still on the screen, not on the server.
const QString kSaveRefused = QStringLiteral("บันทึกไม่สำเร็จ กรุณาลองใหม่");
}  // namespace

// Forgetting the recorded type makes the next toggle record the type the bill has now, not one
// left from an earlier edit. The fields are set directly rather than through setFlag, so that one
// signal covers them all. With the product highlighted, isShowHotMenu answers false until the
// highlight is cleared.
void WeighingDetailController::editBill() {
  originalTransactionType_.reset();
  editMode_ = true;
  hotMenuVisible_ = true;
  indexMenuVisible_ = false;
  productHighlighted_ = true;
  emit stateChanged();
}

void WeighingDetailController::tapEdit() {
  if (!isEditable()) return;
  if (isShowPin()) launch(showAskManagerPinDialogForEdit());
  else editBill();
}

// Changes only the local bill; the server learns of it in editWeighingTransaction. The first
// toggle records the starting type and later ones leave that record alone: BUY, SELL, BUY ends
// with the recorded type equal to the current one, so the save sends no type change. A missing
// type counts as BUY.
void WeighingDetailController::toggleTransactionTypeLocally() {
  const QString current = bill_->reportType.value_or(QStringLiteral("BUY"));
  if (!originalTransactionType_) originalTransactionType_ = current;
  bill_->reportType = current == QLatin1String("BUY") ? QStringLiteral("SELL") : QStringLiteral("BUY");
  refreshReport();
}

QCoro::Task<> WeighingDetailController::showAskManagerPinDialogForEdit() {
  if (!options_.dialogs || !options_.pins) co_return;
  // The page can close while a dialog or a request is pending. After each co_await the guard is
  // tested before a member is touched, because this object may be gone by then.
  const LifetimeGuard alive = lifetimeGuard();
  auto asking = MessageUtil::showAskManagerPinDialog(*options_.dialogs, isLandscapeImageEnabled());
  const std::optional<QString> pin = co_await asking;
  if (!alive) co_return;
  pinController_->clear();
  // A PIN that arrives while another operation holds busy_ is dropped. The PIN field has been
  // emptied by then, also after a cancel.
  if (!pin || busy_) co_return;
  busy_ = true;
  setFlag(loading_, true);
  closeDialogsAbove();
  // The PIN and the failure text stay out of the log.
  auto checking = options_.pins->checkManagerPin(*pin);
  const Result<ApiResponse> checked = co_await checking;
  if (!alive) co_return;
  setFlag(loading_, false);
  const std::optional<ApiResponse> answer = answeredPin(checked);
  if (answer && answer->statusCode == 200) {
    busy_ = false;
    editBill();
    co_return;
  }
  // No answer is no verdict on the PIN: the connection is named, not the PIN.
  const QString message = answer ? answer->message().value_or(QString()) : currentLocalizations().txtManagerPinNoAnswer();
  // A refusal with an empty message falls back to the wrong-PIN text. busy_ stays set until the
  // error dialog has finished.
  auto showing = showError(message.isEmpty() ? kWrongManagerPin : message);
  co_await showing;
  if (!alive) co_return;
  busy_ = false;
}

// Without a dialog service the answer is no, so saveEdits stops before it touches the payments of
// a paid bill.
QCoro::Task<bool> WeighingDetailController::confirmEditDialog() {
  if (!options_.dialogs) co_return false;
  ConfirmOptions o;
  o.title = QStringLiteral("คำเตือน! บิลนี้ออกใบจ่ายเงินแล้ว");
  o.message = QStringLiteral(
      "การแก้ไขจะทำให้การจ่ายเงินทั้งหมดถูกลบ (รวมถึงบิลที่จ่ายพร้อมกัน) ไม่สามารถกู้คืนได้ในภายหลัง และการจ่ายเงินสดจะถูกคืนในลิ้นชัก");
  o.cancelLabel = QStringLiteral("ยกเลิก");
  o.confirmLabel = QStringLiteral("ยืนยัน");
  o.confirmColor = MessageUtil::red();
  auto asking = showCustomConfirmDialog(*options_.dialogs, o);
  const ConfirmOutcome outcome = co_await asking;
  co_return outcome.confirmed;
}

QCoro::Task<> WeighingDetailController::editWeighingTransaction(bool withDialogs, bool isEditSignature) {
  const LifetimeGuard alive = lifetimeGuard();
  // This copy of the pointer keeps the report alive while the coroutine is suspended, even if the
  // controller goes away.
  const std::shared_ptr<Report> bill = bill_;
  prepareBill();
  setFlag(editMode_, false);
  if (!bill->code) co_return;

  // The type has its own request, which must succeed before the rest of the bill is sent. Recorded
  // BUY and current SELL sends SELL; recorded BUY and current BUY skips the block.
  if (originalTransactionType_ && *originalTransactionType_ != bill->reportType.value_or(QStringLiteral("BUY")) && bill->id) {
    std::optional<ApiResponse> changed;
    // An exception leaves changed empty, which is handled below like a refused change.
    try {
      auto changing = service_.changeTransactionType(*bill->id, bill->reportType.value_or(QStringLiteral("BUY")));
      changed = co_await changing;
    } catch (const std::exception& e) {
      qWarning().noquote() << "bill type change failed:" << e.what();
    }
    if (!alive) co_return;
    if (!changed || changed->statusCode != 200) {
      // The type goes back to the recorded one, so that the screen agrees with the server again,
      // and edit mode returns with the other edits still in place.
      bill->reportType = *originalTransactionType_;
      originalTransactionType_.reset();
      refreshReport();
      setFlag(editMode_, true);
      if (withDialogs && changed) {
        const QString message = changed->message().value_or(QString());
        auto showing = showMessage(message.trimmed().isEmpty() ? kTypeChangeRefused : message);
        co_await showing;
      }
      co_return;
    }
    // The server has the new type now. Without this reset, a retry after a refused save would ask
    // for the same change again.
    originalTransactionType_.reset();
  }

  // A refused cancellation is shown, but the save goes on. A signature save leaves this step out.
  if (!isEditSignature) {
    auto cancelling = service_.cancelKestrelPay(*bill->code);
    const std::optional<QString> refusal = co_await cancelling;
    if (!alive) co_return;
    if (refusal && withDialogs) {
      auto showing = showMessage(*refusal);
      co_await showing;
      if (!alive) co_return;
    }
  }

  auto saving = service_.editWeighingAllTransaction(*bill, false, true);
  const Result<ReportCreateResponse> answer = co_await saving;
  if (!alive) co_return;
  if (answer && answer.value().statusCode == 200 && answer.value().report) {
    copyAnswer(*answer.value().report);
    refreshReport();
    if (withDialogs && options_.dialogs) {
      const bool paid = bill->paymentTypeId || bill->paymentCode;
      // Not awaited: the menus come back at once, the page leaves only on OK.
      launch(showSavedThenLeave(paid));
    }
    // clearHighlight also hides the index menu, so the menus have to be switched on after it.
    clearHighlight();
    hotMenuVisible_ = true;
    indexMenuVisible_ = true;
    emit stateChanged();
    co_return;
  }
  // Refused: the screen stays in edit mode with the edits, and says why, so that a retry can send them.
  if (isEditSignature || !withDialogs) co_return;
  setFlag(editMode_, true);
  const QString message = writeMessageOf(answer);
  auto showing = showMessage(message.trimmed().isEmpty() ? kSaveRefused : message);
  co_await showing;
}

// Waits for the message to finish before leaving, and leaves only for a bill with a payment mark.
QCoro::Task<> WeighingDetailController::showSavedThenLeave(bool leave) {
  const LifetimeGuard alive = lifetimeGuard();
  auto showing = showMessage(kSaved);
  co_await showing;
  if (!alive || !leave) co_return;
  auto leaving = closePageWithConditions();
  co_await leaving;
}

// Runs the questions before anything is sent: the payment warning for a paid bill, then the deduct
// dialog, whose askAgain is passed on to summitBill. A no at either one leaves the edits on the
// screen.
QCoro::Task<> WeighingDetailController::saveEdits() {
  const LifetimeGuard alive = lifetimeGuard();
  if (bill_->paymentTypeId || bill_->paymentCode) {
    auto warning = confirmEditDialog();
    const bool confirmed = co_await warning;
    if (!alive || !confirmed) co_return;
  }
  auto checking = showDeductDialog();
  const DeductCheck check = co_await checking;
  if (!alive || !check.proceed) co_return;
  auto submitting = summitBill(check.askAgain);
  co_await submitting;
}

}  // namespace vantora
