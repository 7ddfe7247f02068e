/*
 * Runs a staff withdrawal from the member list to the printed-style slip shown at the end. The
 * list filters the loaded members, puts the manager's passcode before the form and loads again
 * once the form has closed. The form checks the amount against the balance it was opened with and
 * the minimum from the settings, then sends amount, signature and note under one idempotency key.
 * Its flags submitting_ and done_ keep a second payout from starting while one is under way or
 * after one has succeeded.
 */
#include "app/modules/deposit/controllers/withdraw_controllers.h"

#include "app/core/grouped_decimal.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/widget/manager_passcode.h"

#include <QRegularExpression>
#include <QUuid>

#include <cmath>

namespace vantora {

namespace {
const QString kTitle = QStringLiteral("ถอนเงิน");
}  // namespace

// The keys must match those read by the WithdrawFormController constructor. The balance is a
// snapshot: the form does all its checks against this value and does not fetch it again.
QVariantMap withdrawFormArguments(const DepositMember& member) {
  return {{QStringLiteral("customerId"), member.customerId},
          {QStringLiteral("customerName"), member.customerName},
          {QStringLiteral("balance"), member.balance}};
}

// The callable and the member are taken by value, so they live in the coroutine while the dialog
// waits; the dialogs and the pin check are references and must outlive it. True says only that the
// form was opened and closed, not that money was paid, since the form's result is dropped.
QCoro::Task<bool> withdrawBehindPasscode(IDialogs& dialogs, IManagerPinCheck& pins, OpenWithdrawForm open,
                                         QVariantMap member, bool landscape) {
  auto asking = showManagerPasscodeDialog(dialogs, pins, {}, landscape);
  std::optional<QString> passcode = co_await asking;
  if (!passcode) co_return false;
  passcode.reset();  // the withdrawal itself does not carry it
  auto opening = open(member);
  co_await opening;
  co_return true;
}

// The list.

WithdrawListController::WithdrawListController(IDepositService& deposits, IDialogs& dialogs, IManagerPinCheck& pins,
                                               OpenWithdrawForm open, bool landscape, QObject* parent)
    : DepositListController(parent), deposits_(deposits), dialogs_(dialogs), pins_(pins), open_(std::move(open)),
      landscape_(landscape) {}

void WithdrawListController::onInit() { reload(); }

QVariantMap WithdrawListController::texts() {
  return {{QStringLiteral("title"), kTitle},
          {QStringLiteral("members"), QStringLiteral("สมาชิกทั้งหมด")},
          {QStringLiteral("total"), QStringLiteral("ยอดเงินรวมในระบบ")},
          {QStringLiteral("search"), QStringLiteral("ค้นหาด้วยชื่อสมาชิก หรือ เบอร์โทร")},
          {QStringLiteral("none"), QStringLiteral("ไม่พบสมาชิก")},
          {QStringLiteral("withdraw"), kTitle},
          {QStringLiteral("retry"), QStringLiteral("ลองใหม่")}};
}

void WithdrawListController::reload() { launch(load()); }

ControllerTask<> WithdrawListController::load() {
  beginLoad();
  emit stateChanged();
  QString failure;
  auto reading = deposits_.getMembers();
  const Result<QList<DepositMember>> answer = co_await std::move(reading);
  if (answer)
    members_ = answer.value();
  else
    failure = answer.message();  // the totals keep the members loaded last
  // Runs after a failure too, so the rows are rebuilt from the members kept and with the search
  // text as it is now, which may have changed during the wait.
  filter();
  endLoad(failure);
  emit stateChanged();
}

// Fills shown_ and the rows in the same pass, so a row's index is also its index in shown_;
// withdraw() relies on that. The search is trimmed, so blanks alone show everybody, and it is
// case-sensitive. A member without a phone number can be found by name only.
void WithdrawListController::filter() {
  const QString q = query().trimmed();
  shown_.clear();
  std::vector<WithdrawRow> rows;
  for (const DepositMember& m : members_) {
    if (!q.isEmpty() && !m.customerName.contains(q) && !m.customerTel.value_or(QString()).contains(q)) continue;
    shown_.push_back(m);
    rows.push_back({m.customerName, depositMoney(m.balance) + QStringLiteral("B"), m.balance > 0});
  }
  rows_.setValues(std::move(rows));
}

// Sums all loaded members, not the filtered ones, so searching does not change the total.
QString WithdrawListController::totalText() const {
  double total = 0;
  for (const DepositMember& m : members_) total += m.balance;
  return depositMoney(total) + QStringLiteral(" บาท");
}

void WithdrawListController::withdraw(int index) {
  // The index comes from the view, so its range is checked before shown_ is read. A balance of 0
  // or less is refused here as well as being marked in the row.
  if (index < 0 || index >= shown_.size() || shown_.at(index).balance <= 0) return;
  launch(open(shown_.at(index)));
}

// Takes its own copy of the member, because a reload or a new search can replace shown_ while the
// passcode or the form is open. The list loads again after the form closes, whether or not a
// withdrawal was made.
ControllerTask<> WithdrawListController::open(DepositMember member) {
  auto asking = withdrawBehindPasscode(dialogs_, pins_, open_, withdrawFormArguments(member), landscape_);
  const bool opened = co_await std::move(asking);
  if (!opened) co_return;
  auto loading = load();
  co_await loading;
}

// The form.

WithdrawFormController::WithdrawFormController(IDepositService& deposits, IDialogs& dialogs, INavigator& navigator,
                                               DepositController& deposit, const QVariant& arguments, bool landscape,
                                               QObject* parent)
    : Controller(parent), deposits_(deposits), dialogs_(dialogs), navigator_(navigator), deposit_(&deposit),
      landscape_(landscape) {
  // Arguments that are missing or no map give customer 0, the name "-" and a balance of 0, and
  // with that balance every positive amount from 0.01 up counts as exceeding.
  const QVariantMap map = arguments.toMap();
  member_.customerId = map.value(QStringLiteral("customerId")).toLongLong();
  member_.customerName = map.value(QStringLiteral("customerName"), QStringLiteral("-")).toString();
  member_.balance = map.value(QStringLiteral("balance")).toDouble();
}

void WithdrawFormController::onInit() { launch(loadSetting()); }

QVariantMap WithdrawFormController::texts() {
  return {{QStringLiteral("title"), QStringLiteral("รายละเอียดการถอน")},
          {QStringLiteral("balance"), QStringLiteral("ยอดเงินคงเหลือ ")},
          {QStringLiteral("amount"), QStringLiteral("จำนวนเงินที่ถอน")},
          {QStringLiteral("unit"), QStringLiteral("บาท")},
          {QStringLiteral("exceeds"), QStringLiteral("ยอดเงินที่ถอนมากกว่ายอดคงเหลือ")},
          {QStringLiteral("signature"), QStringLiteral("ลายเซ็นผู้ถอน")},
          {QStringLiteral("clear"), QStringLiteral("↻ ล้างลายเซ็น")},
          {QStringLiteral("note"), QStringLiteral("หมายเหตุ")},
          {QStringLiteral("submit"), QStringLiteral("ยืนยันการถอน")}};
}

// canSubmit() stays false until this finishes, because minimum() reads as 0 while setting_ is
// empty.
ControllerTask<> WithdrawFormController::loadSetting() {
  auto reading = deposits_.getSetting();
  DepositSetting setting = co_await std::move(reading);
  setting_ = setting;
  loadingSetting_ = false;
  emit stateChanged();
}

QString WithdrawFormController::balanceText() const { return depositMoney(member_.balance) + QStringLiteral(" บาท"); }

bool WithdrawFormController::acceptAmount(const QString& text) {
  // Allows states met while typing, such as an empty field, "12." or ".5", and refuses "12.345"
  // and a tenth digit before the point.
  static const QRegularExpression pattern(QStringLiteral("^\\d{0,9}(\\.\\d{0,2})?$"));
  if (!pattern.match(text).hasMatch()) {
    emit stateChanged();  // the field goes back to the kept text
    return false;
  }
  if (assign(amount_, text)) {
    idempotencyKey_.clear();  // another amount is another submission
    emit stateChanged();
  }
  return true;
}

void WithdrawFormController::setNote(const QString& note) {
  // The limit counts UTF-16 units, so Thai vowel and tone marks use it up as well.
  const QString limited = note.left(300);
  if (!assign(note_, limited)) return;
  // The note is part of what is sent, so a changed note must not go out under the key of an
  // earlier try.
  idempotencyKey_.clear();
  emit stateChanged();
}

// An empty field or a lone "." does not parse and counts as 0, which submit() turns away.
double WithdrawFormController::enteredAmount() const {
  bool ok = false;
  const double value = amount_.trimmed().toDouble(&ok);  // "12." reads as 12
  return ok ? value : 0.0;
}

// Amounts are typed with two decimals while the balance is a double, so anything closer than half
// a hundredth counts as the whole balance: 100.00 against 100.004 does, 99.99 against 100 does
// not.
bool WithdrawFormController::isFullWithdraw() const {
  return member_.balance > 0 && std::abs(enteredAmount() - member_.balance) < 0.005;
}

bool WithdrawFormController::amountExceedsBalance() const {
  // The full withdrawal is ruled out first, since a rounded entry may lie just above the balance:
  // 100.00 against 99.996 is still allowed.
  return !isFullWithdraw() && enteredAmount() > member_.balance;
}

// With a minimum of 100 and a balance of 60, an entry of 50 is too low but 60 passes, because
// emptying the account is exempt. An entry of 0 is not flagged, so an untouched field shows no
// warning.
bool WithdrawFormController::amountBelowMin() const {
  const double amount = enteredAmount();
  return amount > 0 && amount < minimum() && !isFullWithdraw();
}

// A missing amount or signature does not switch the button off; submit() answers those with a
// message.
bool WithdrawFormController::canSubmit() const {
  return !submitting_ && !done_ && !loadingSetting_ && !amountBelowMin() && !amountExceedsBalance();
}

QString WithdrawFormController::minHint() const {
  const double min = minimum();
  if (min <= 0) return {};
  // With a minimum of 100, a balance of 250 gets the hint with both choices, while a balance of 60
  // can only be withdrawn whole and is told so.
  if (member_.balance >= min)
    return QStringLiteral("ถอนขั้นต่ำ ") + depositMoney(min) + QStringLiteral(" บาท หรือถอนทั้งหมดเพื่อปิดบัญชี");
  return QStringLiteral("เงินฝากไม่ถึงขั้นต่ำ ") + depositMoney(min) + QStringLiteral(" บาท ถอนได้เฉพาะทั้งหมด ") +
         depositMoney(member_.balance) + QStringLiteral(" บาท เพื่อปิดบัญชี");
}

void WithdrawFormController::warn(const QString& message) {
  // The QPointer turns null when the deposit controller is destroyed; the message then goes
  // through the dialogs.
  if (deposit_) deposit_->showSnack(kTitle, message);
  else dialogs_.snack(kTitle + QLatin1Char('\n') + message);
}

void WithdrawFormController::submit() {
  if (submitting_ || done_) return;
  const double entered = enteredAmount();
  if (entered <= 0) return warn(QStringLiteral("กรุณาระบุจำนวนเงินให้ถูกต้อง"));
  if (amountExceedsBalance()) return warn(QStringLiteral("ยอดเงินที่ถอนมากกว่ายอดคงเหลือ"));
  if (amountBelowMin())
    return warn(QStringLiteral("จำนวนเงินถอนขั้นต่ำคือ ") + depositMoney(minimum()) +
                QStringLiteral(" บาท (หรือถอนทั้งหมดเพื่อปิดบัญชี)"));
  // A full withdrawal sends the exact balance and not the typed figure, so no fraction is left
  // behind: 100.00 typed against 100.004 sends 100.004.
  const double amount = isFullWithdraw() ? member_.balance : entered;
  if (drawing_.isEmpty()) return warn(QStringLiteral("กรุณาเซ็นลายเซ็นผู้ถอน"));
  if (!deposit_) return;
  // Set before the send is launched, so a second tap is stopped by the check at the top.
  submitting_ = true;
  emit stateChanged();
  // The signature is encoded once here; the request and the slip use this same copy even if the
  // pad changes during the send.
  const QString signature = QString::fromLatin1(drawing_.toPngBytes().toBase64());
  // A key left from a failed try is used again, so a retry with the same amount and note counts as
  // the same submission; a new one is made only after an edit has cleared it.
  if (idempotencyKey_.isEmpty()) idempotencyKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  launch(send(amount, signature));
}

ControllerTask<> WithdrawFormController::send(double amount, QString signature) {
  auto sending = deposit_->staffWithdraw(member_.customerId, amount, signature, note_.trimmed(), idempotencyKey_);
  const Result<DepositTransaction> answer = co_await std::move(sending);
  if (!answer) warn(answer.message());  // everything typed and drawn stays for another try
  const std::optional<DepositTransaction> paid = answer ? std::optional<DepositTransaction>(answer.value()) : std::nullopt;
  // Both flags change before the signal, so after a payout the view does not see a moment in which
  // submitting is possible again.
  submitting_ = false;
  if (paid) done_ = true;
  emit stateChanged();
  if (!paid) co_return;
  // The slip of what was paid, then the form closes (the list below reloads).
  DepositSlipReceipt slip;
  slip.customerName = member_.customerName;
  slip.amount = amount;
  // A missing and an empty reference both show as "-".
  slip.refNum = paid->refNum && !paid->refNum->isEmpty() ? *paid->refNum : QStringLiteral("-");
  slip.signature = QByteArray::fromBase64(signature.toLatin1());
  // Checked again because the controller may have gone during the wait; the slip is then skipped,
  // but the form still closes.
  if (deposit_) {
    auto showing = deposit_->showDepositSlipDialog(std::move(slip));
    co_await showing;
  }
  navigator_.back(QStringLiteral("withdrawn"));
}

}  // namespace vantora
