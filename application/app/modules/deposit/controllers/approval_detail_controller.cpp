/*
 * Carries out the decision on one withdrawal request and feeds the texts of its detail screen. The
 * constructor unpacks the request and the read-only mark, and onInit then fetches the member's
 * balance. approve() and reject() start free coroutines that take copies of the request and the
 * services, plus guarded pointers to both controllers, so they can finish after the screen has
 * closed. Both coordinate through the busy flag of DepositController, which also blocks back(). A
 * read-only detail refuses both decisions and only prints.
 */
#include "app/modules/deposit/controllers/approval_detail_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/deposit/controllers/approval_controller.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/deposit/views/deposit_slip_receipt.h"
#include "app/widget/manager_passcode.h"
#include "app/widget/message_util.h"

#include <QByteArray>
#include <QImage>

namespace vantora {

namespace {

// The guarded pointer turns null once the deposit controller is destroyed, so a call that comes
// late, after a wait, does nothing.
void setBusy(const QPointer<DepositController>& deposit, bool value) {
  if (deposit) deposit->setIsBusy(value);
}

// The request as approved today, when it is no longer pending; none when it still waits, is not found or
// the lists cannot be read.
QCoro::Task<std::optional<DepositTransaction>> approvedMeanwhile(IDepositService& deposits, qint64 id) {
  // The queue is read first: a request still in it is undecided, and the approved pages need not
  // be read at all.
  auto pending = deposits.getPending();
  const Result<QList<DepositTransaction>> waiting = co_await pending;
  if (!waiting) co_return std::nullopt;
  for (const DepositTransaction& t : waiting.value())
    if (t.id == id) co_return std::nullopt;
  const QDate today = Clock::instance().now().date();
  // At most 20 pages, 0 to 19, are searched, and the last page ends the search sooner. A page that
  // cannot be read also ends it, which the caller sees as not found.
  for (int page = 0; page < 20; ++page) {
    auto reading = deposits.getApproved(today, page);
    const Result<DepositTransactionPage> approved = co_await reading;
    if (!approved) break;
    for (const DepositTransaction& t : approved.value().items)
      if (t.id == id) co_return t;
    if (!approved.value().hasMore) break;
  }
  co_return std::nullopt;
}

QCoro::Task<> showFailure(IDialogs& dialogs, QString title, QString message) {
  MessageUtil::ErrorOptions options;
  options.title = std::move(title);
  auto showing = MessageUtil::showErrorMessage(dialogs, std::move(message), options);
  co_await showing;
}

// Runs outside the detail's lifetime: the busy flag belongs to the deposit controller and must end even
// when the detail is gone before the answer.
QCoro::Task<> approving(QPointer<ApprovalDetailController> self, QPointer<DepositController> deposit,
                        ApprovalDetailServices s, DepositTransaction tx) {
  // The busy flag alone would not stop a second tap while the passcode dialog is open, so the
  // asking flag is tested too, and it is raised below before the first wait.
  if (!deposit || deposit->isAskingPasscode() || deposit->isBusy()) co_return;
  deposit->setIsAskingPasscode(true);
  std::optional<QString> passcode;
  try {
    // This coroutine only ever lowers the busy flag itself; raising it is left to the callback
    // handed to the dialog.
    auto asking = showManagerPasscodeDialog(s.dialogs, s.pins, [deposit](bool value) { setBusy(deposit, value); },
                                            s.landscape);
    passcode = co_await asking;
  } catch (...) {
    // Both flags must fall before the exception goes on, or the guard at the top would refuse
    // every later approval.
    if (deposit) deposit->setIsAskingPasscode(false);
    setBusy(deposit, false);
    throw;
  }
  if (deposit) deposit->setIsAskingPasscode(false);
  // Without a passcode nothing is sent, and the busy flag is lowered in case the dialog had raised
  // it.
  if (!passcode || !deposit) {
    setBusy(deposit, false);
    co_return;
  }
  auto sending = deposit->approve(tx.id, *passcode);
  passcode.reset();  // used once
  const Result<DepositTransaction> answer = co_await sending;
  bool refused = !answer;
  DepositTransaction approved = answer.valueOr({});
  if (refused) {
    // A refusal may answer Qt's resend of an approval whose first answer was lost: if the request has
    // left the queue and stands approved, it went through.
    auto checking = approvedMeanwhile(s.deposits, tx.id);
    const std::optional<DepositTransaction> done = co_await checking;
    if (done) {
      approved = *done;
      refused = false;
    }
  }
  // Lowered only after the second look at the lists, so the outcome is settled before another
  // decision can start.
  setBusy(deposit, false);
  if (!self) co_return;
  if (refused) {
    // The message is that of the first answer; the second look at the lists adds no text of its
    // own.
    auto telling = showFailure(s.dialogs, QStringLiteral("อนุมัติ"), answer.message());
    co_await telling;
    co_return;
  }
  // The slip is built from the request as it was opened; only the reference number comes from the
  // approved record, with "-" when it is missing or empty.
  DepositSlipReceipt slip = depositSlipOf(tx, QString(), QDateTime());
  slip.signature = depositSignatureBytes(tx.memberSignature);
  slip.refNum = approved.refNum && !approved.refNum->isEmpty() ? *approved.refNum : QStringLiteral("-");
  slip.date = QDateTime();  // the dialog's moment
  if (deposit) {
    auto showing = deposit->showDepositSlipDialog(std::move(slip));
    co_await showing;
  }
  // The slip dialog may stay open for long, so the detail is tested again before navigating;
  // otherwise back() could leave some other screen.
  if (self) s.navigator.back();
}

QCoro::Task<> rejecting(QPointer<ApprovalDetailController> self, QPointer<DepositController> deposit,
                        ApprovalDetailServices s, DepositTransaction tx) {
  if (!deposit || deposit->isBusy()) co_return;
  const QVariantMap arguments{
      {QStringLiteral("title"), QStringLiteral("ไม่อนุมัติคำขอถอน")},
      {QStringLiteral("detail"), tx.customerName + QStringLiteral("  ฿ ") + approvalMoney(tx.amount)},
      {QStringLiteral("hint"), QStringLiteral("เหตุผล (ไม่บังคับ) — สมาชิกจะเห็นข้อความนี้")},
      {QStringLiteral("maxLength"), 255},
      {QStringLiteral("cancelText"), QStringLiteral("ยกเลิก")},
      {QStringLiteral("confirmText"), QStringLiteral("ยืนยันไม่อนุมัติ")},
      {QStringLiteral("landscape"), s.landscape}};
  auto asking = s.dialogs.open(QStringLiteral("QcRequestReason"), arguments);
  const QVariant answer = co_await asking;
  // An invalid or null answer sends nothing. The busy flag is not held while the reason is typed,
  // so it is tested again here, along with both controllers.
  if (!answer.isValid() || answer.isNull() || !self || !deposit || deposit->isBusy()) co_return;
  // Trimmed first, then cut to the 255 characters the dialog is given as its limit: a
  // 300-character reason keeps its first 255. One of blanks only becomes empty and is sent as no
  // note.
  const QString reason = answer.toMap().value(QStringLiteral("reason")).toString().trimmed().left(255);
  deposit->setIsBusy(true);
  const std::optional<QString> note = reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
  auto sending = deposit->reject(tx.id, note);
  const Result<Done> rejected = co_await sending;
  setBusy(deposit, false);
  if (!rejected) {
    if (!self) co_return;
    auto telling = showFailure(s.dialogs, QStringLiteral("ไม่อนุมัติ"), rejected.message());
    co_await telling;
    co_return;
  }
  if (self) s.navigator.back();
  // Either branch shows the same two lines, as showSnack joins title and message with a line
  // break.
  if (deposit)
    deposit->showSnack(QStringLiteral("ไม่อนุมัติ"), QStringLiteral("ปฏิเสธคำขอแล้ว"));
  else
    s.dialogs.snack(QStringLiteral("ไม่อนุมัติ\nปฏิเสธคำขอแล้ว"));
}

}  // namespace

// The decoded bytes serve only as a test; the source carries the original text, trimmed.
QString signatureImageSource(const std::optional<QString>& base64) {
  if (depositSignatureBytes(base64).isEmpty()) return {};
  return QStringLiteral("data:image/png;base64,") + base64->trimmed();
}

// Missing keys leave a default transaction and readOnly false, so the caller must pass both. The
// busy signal of the deposit controller is passed on as this one's, since busy() reads its flag.
ApprovalDetailController::ApprovalDetailController(ApprovalDetailServices services, const QVariant& arguments,
                                                   QObject* parent)
    : Controller(parent), s_(services), deposit_(&services.deposit) {
  const QVariantMap map = arguments.toMap();
  tx_ = map.value(QStringLiteral("transaction")).value<DepositTransaction>();
  readOnly_ = map.value(QStringLiteral("readOnly")).toBool();
  connect(deposit_.data(), &DepositController::isBusyChanged, this, &ApprovalDetailController::busyChanged);
}

QVariantMap ApprovalDetailController::texts() {
  return {{QStringLiteral("title"), QStringLiteral("รายละเอียดการขออนุมัติถอน")},
          {QStringLiteral("balance"), QStringLiteral("ยอดเงินคงเหลือ")},
          {QStringLiteral("amount"), QStringLiteral("จำนวนเงินที่ถอน")},
          {QStringLiteral("signature"), QStringLiteral("ลายเซ็นสมาชิก")},
          {QStringLiteral("noSignature"), QStringLiteral("—")},
          {QStringLiteral("note"), QStringLiteral("หมายเหตุสมาชิก")},
          {QStringLiteral("staffNote"), QStringLiteral("หมายเหตุเจ้าหน้าที่")},
          {QStringLiteral("print"), QStringLiteral("พิมพ์")},
          {QStringLiteral("approve"), QStringLiteral("อนุมัติ")},
          {QStringLiteral("reject"), QStringLiteral("ไม่อนุมัติ")}};
}

void ApprovalDetailController::onInit() { launch(loadBalance()); }

ControllerTask<> ApprovalDetailController::loadBalance() {
  auto reading = s_.deposits.getBalance(tx_.customerId);
  const Result<double> answer = co_await std::move(reading);
  // A failure shows "-"; the decision stays possible.
  balance_ = answer ? std::optional<double>(answer.value()) : std::nullopt;
  // Set after success and failure alike, and after the balance, so the single signal shows both
  // changes together.
  loadingBalance_ = false;
  emit stateChanged();
}

// An amount of 1234.5 reads "1,234.50 บาท".
QString ApprovalDetailController::amountText() const { return approvalMoney(tx_.amount) + QStringLiteral(" บาท"); }

// "-" stands both before the answer and after a failure; loadingBalance tells the two apart.
QString ApprovalDetailController::balanceText() const {
  return balance_ ? approvalMoney(*balance_) + QStringLiteral(" บาท") : QStringLiteral("-");
}

bool ApprovalDetailController::busy() const { return deposit_ && deposit_->isBusy(); }

// The qualified launch picks the free function, not the controller's own, because the approval has
// to outlive this object.
void ApprovalDetailController::approve() {
  if (readOnly_) return;
  vantora::launch(approving(this, deposit_, s_, tx_), "ApprovalDetailApprove");
}

void ApprovalDetailController::reject() {
  if (readOnly_ || busy()) return;
  vantora::launch(rejecting(this, deposit_, s_, tx_), "ApprovalDetailReject");
}

// A reprint carries the present moment as its date, not that of the approval.
void ApprovalDetailController::print() {
  if (!readOnly_ || !deposit_) return;
  launch(deposit_->showDepositSlipDialog(depositSlipOf(tx_, QString(), Clock::instance().now())));
}

void ApprovalDetailController::back() {
  if (busy()) return;
  s_.navigator.back();
}

}  // namespace vantora
