/*
 * Presents one member from two sources: first the fields handed in by the caller, then the full
 * record fetched by its id. onInit and reload launch loadMember, which gives a good answer to
 * setMember to replace member_ and the sale rows. The text getters format member_ at each read, so
 * a change to it needs a stateChanged after it. A withdrawal runs through the withdraw_ callback
 * and then loads the member again.
 */
#include "app/modules/deposit/controllers/member_detail_controller.h"

#include "app/core/grouped_decimal.h"
#include "app/modules/deposit/controllers/withdraw_controllers.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/shared/utils/date_format.h"

namespace vantora {

namespace {
QString amountText(double value) { return depositMoney(value); }
}  // namespace

MemberDetailController::MemberDetailController(IDepositService& deposits, IDialogs& dialogs, const QVariant& arguments,
                                               bool landscape, QObject* parent)
    : Controller(parent), deposits_(deposits), dialogs_(dialogs), landscape_(landscape) {
  const QVariantMap map = arguments.toMap();
  // The id is what the load asks for; the other fields only fill the screen until setMember
  // replaces them.
  member_.customerId = map.value(QStringLiteral("customerId")).toLongLong();
  member_.customerName = map.value(QStringLiteral("customerName"), QStringLiteral("-")).toString();
  const QString tel = map.value(QStringLiteral("customerTel")).toString();
  // The member list passes an empty string for a member without a phone; leaving the field unset
  // makes telText show "-" instead of a blank.
  if (!tel.isEmpty()) member_.customerTel = tel;
  member_.balance = map.value(QStringLiteral("balance")).toDouble();
}

void MemberDetailController::onInit() { reload(); }

void MemberDetailController::reload() { launch(loadMember()); }

ControllerTask<> MemberDetailController::loadMember() {
  loading_ = true;
  error_.clear();
  emit stateChanged();
  auto loading = deposits_.getMemberDetail(member_.customerId);
  Result<DepositMember> answer = co_await std::move(loading);
  // A failed load leaves member_ and the sale rows alone, so the earlier figures stay beside the
  // error.
  if (answer)
    setMember(std::move(answer).value());
  else
    error_ = answer.message();
  loading_ = false;
  emit stateChanged();
}

// Emits nothing itself: loadMember signals once, after the loading flag has been cleared too.
void MemberDetailController::setMember(DepositMember member) {
  member_ = std::move(member);
  std::vector<SaleRow> rows;
  for (const DepositRecentSale& sale : member_.recentSales.value_or(QList<DepositRecentSale>{})) {
    SaleRow row;
    row.dateText = sale.saleDate ? formatBuddhistDate(sale.saleDate->date(), u"d MMMM yyyy", QStringLiteral("th"))
                                 : QStringLiteral("-");
    row.code = sale.code;
    row.amountText = amountText(sale.amount) + QStringLiteral(" บาท");
    rows.push_back(std::move(row));
  }
  sales_.setValues(std::move(rows));
}

QString MemberDetailController::telText() const {
  return QStringLiteral("เบอร์ติดต่อ : ") + member_.customerTel.value_or(QStringLiteral("-"));
}

QString MemberDetailController::balanceText() const { return amountText(member_.balance) + QStringLiteral(" บาท"); }

QString MemberDetailController::volumeText() const {
  // Only an unset volume gives "-"; a volume of zero is shown as a number.
  return member_.salesVolumeKg ? amountText(*member_.salesVolumeKg) + QStringLiteral(" กิโลกรัม") : QStringLiteral("-");
}

QString MemberDetailController::buyText() const {
  return member_.totalBuyAmount ? QStringLiteral("฿ ") + amountText(*member_.totalBuyAmount) : QStringLiteral("-");
}

void MemberDetailController::withdraw() {
  // The balance is tested again here because QML can call this whatever the button shows, and
  // calling an empty withdraw_ would throw.
  if (!canWithdraw() || !withdraw_) return;
  launch(withdrawMember());
}

ControllerTask<> MemberDetailController::withdrawMember() {
  auto withdrawing = withdraw_(withdrawFormArguments(member_));
  const bool opened = co_await std::move(withdrawing);
  // False means the passcode was not given, so nothing can have changed. True reloads even if the
  // form was closed without a withdrawal.
  if (!opened) co_return;
  auto loading = loadMember();  // the balance has changed
  co_await loading;
}

}  // namespace vantora
