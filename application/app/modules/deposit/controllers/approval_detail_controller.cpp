#include "app/modules/deposit/controllers/approval_detail_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/deposit/controllers/approval_controller.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/widget/manager_passcode.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QByteArray>
#include <QImage>

namespace vantora {

namespace {

void setBusy(const QPointer<DepositController>& deposit, bool value) {
  if (deposit) deposit->setIsBusy(value);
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
  if (!deposit || deposit->isAskingPasscode() || deposit->isBusy()) co_return;
  deposit->setIsAskingPasscode(true);
  std::optional<QString> passcode;
  try {
    auto asking = showManagerPasscodeDialog(s.dialogs, s.pins, [deposit](bool value) { setBusy(deposit, value); },
                                            s.landscape);
    passcode = co_await asking;
  } catch (...) {
    if (deposit) deposit->setIsAskingPasscode(false);
    setBusy(deposit, false);
    throw;
  }
  if (deposit) deposit->setIsAskingPasscode(false);
  if (!passcode || !deposit) {
    setBusy(deposit, false);
    co_return;
  }
  QString failure;
  DepositTransaction approved;
  try {
    auto sending = deposit->approve(tx.id, *passcode);
    passcode.reset();  // used once
    approved = co_await sending;
  } catch (const std::exception& error) {
    failure = depositErrorMessage(error);
  }
  passcode.reset();
  setBusy(deposit, false);
  if (!self) co_return;
  if (!failure.isEmpty()) {
    auto telling = showFailure(s.dialogs, QStringLiteral("อนุมัติ"), failure);
    co_await telling;
    co_return;
  }
  // The slip is not built yet: the reference goes in the notice instead.
  const QString reference = approved.refNum.value_or(QStringLiteral("-"));
  s.navigator.back();
  if (deposit) deposit->showSnack(QStringLiteral("อนุมัติ"), QStringLiteral("อนุมัติคำขอแล้ว เลขที่ ") + reference);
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
  if (!answer.isValid() || answer.isNull() || !self || !deposit || deposit->isBusy()) co_return;
  const QString reason = answer.toMap().value(QStringLiteral("reason")).toString().trimmed().left(255);
  deposit->setIsBusy(true);
  QString failure;
  try {
    const std::optional<QString> note = reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
    auto sending = deposit->reject(tx.id, note);
    co_await sending;
  } catch (const std::exception& error) {
    failure = depositErrorMessage(error);
  }
  setBusy(deposit, false);
  if (!failure.isEmpty()) {
    if (!self) co_return;
    auto telling = showFailure(s.dialogs, QStringLiteral("ไม่อนุมัติ"), failure);
    co_await telling;
    co_return;
  }
  if (self) s.navigator.back();
  if (deposit)
    deposit->showSnack(QStringLiteral("ไม่อนุมัติ"), QStringLiteral("ปฏิเสธคำขอแล้ว"));
  else
    s.dialogs.snack(QStringLiteral("ไม่อนุมัติ\nปฏิเสธคำขอแล้ว"));
}

}  // namespace

QString signatureImageSource(const std::optional<QString>& base64) {
  if (!base64 || base64->trimmed().isEmpty()) return {};
  const auto decoded = QByteArray::fromBase64Encoding(base64->trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return {};
  QImage image;
  if (!image.loadFromData(decoded.decoded)) return {};
  return QStringLiteral("data:image/png;base64,") + base64->trimmed();
}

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
  try {
    auto reading = s_.deposits.getBalance(tx_.customerId);
    balance_ = co_await std::move(reading);
  } catch (const std::exception&) {
    balance_.reset();  // shown as "-"; the decision stays possible
  }
  loadingBalance_ = false;
  emit stateChanged();
}

QString ApprovalDetailController::amountText() const { return approvalMoney(tx_.amount) + QStringLiteral(" บาท"); }

QString ApprovalDetailController::balanceText() const {
  return balance_ ? approvalMoney(*balance_) + QStringLiteral(" บาท") : QStringLiteral("-");
}

bool ApprovalDetailController::busy() const { return deposit_ && deposit_->isBusy(); }

void ApprovalDetailController::approve() {
  if (readOnly_) return;
  vantora::launch(approving(this, deposit_, s_, tx_), "ApprovalDetailApprove");
}

void ApprovalDetailController::reject() {
  if (readOnly_ || busy()) return;
  vantora::launch(rejecting(this, deposit_, s_, tx_), "ApprovalDetailReject");
}

void ApprovalDetailController::print() {
  // The slips and their printing are not built yet.
  launch(MessageUtil::info(s_.dialogs, LocalizationService::local().txtMenuNotAvailable()));
}

void ApprovalDetailController::back() {
  if (busy()) return;
  s_.navigator.back();
}

}  // namespace vantora
