/*
 * Pays several bills in one go. onInit takes the bills from the route's argument, and getPayment
 * builds a PaymentSelection over their total, which the screen ticks and splits. submitPayment
 * then sends one payment per ticked method and gathers what they leave in an Outcome, from which
 * summaryArguments fills the next screen. The rows, the total and the bill references all come
 * from sumsByCode, so they agree on which bills count. A reload swaps in a whole new selection, so
 * code that waits must hold its own pointer to the one it works on.
 */
#include "app/modules/merging_bill/controllers/merging_bill_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/merging_bill_arguments.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/services/payment_offer.h"
#include "app/shared/services/payment_run.h"
#include "app/shared/services/payment_service.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <map>

namespace vantora {

namespace {

constexpr qint64 kNoPaymentMethodId = 100;

// The bills that count, once per code ("-" for a bill without one), a later bill replacing an earlier.
std::vector<std::pair<QString, double>> sumsByCode(const QList<Report>& bills) {
  // A vector with a linear search keeps the codes in the order they first appear. Bills A 100, B
  // 50, A 120 give A 120, B 50: the second A replaces the sum but keeps the place. A bill without
  // a total is skipped, and bills without a code all share the "-" entry.
  std::vector<std::pair<QString, double>> out;
  for (const Report& bill : bills) {
    if (!bill.totalPrice) continue;
    const QString code = bill.code.value_or(QStringLiteral("-"));
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == code; });
    if (it == out.end())
      out.emplace_back(code, *bill.totalPrice);
    else
      it->second = *bill.totalPrice;
  }
  return out;
}

// The offered methods in the order of the shop's own list.
std::vector<PaymentMethod> inShopOrder(std::vector<PaymentMethod> offered, const std::vector<PaymentMethodStatus>& shopList) {
  // A method missing from the shop's list ranks after the last entry, and the stable sort leaves
  // such methods in their offered order. With shop list 5, 2, 9, the offered 2, 7, 5 become 5, 2,
  // 7.
  auto rank = [&](const PaymentMethod& m) {
    for (std::size_t i = 0; i < shopList.size(); ++i)
      if (shopList[i].paymentTypeId() == m.id()) return i;
    return shopList.size();
  };
  std::stable_sort(offered.begin(), offered.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  return offered;
}

}  // namespace

// What the payments of one submission left for the hand-over.
struct MergingBillController::Outcome {
  // One state shared by all payments of the submission, so the drawer balance and voucher details
  // they record are still there when the summary is built.
  std::shared_ptr<PaymentRunState> run = std::make_shared<PaymentRunState>();
  QVariantMap selectedPayments;
  QVariantList paymentMethodIds;
};

MergingBillController::MergingBillController(MergingBillServices services, QVariant arguments, QObject* parent)
    : Controller(parent), services_(std::move(services)), arguments_(std::move(arguments)) {
  if (services_.payments) {
    // The balance request may end after the screen closed: the drawer lives as long as it, and its
    // handlers reach the screen only while it is there.
    const QPointer<MergingBillController> self(this);
    drawer_ = std::make_shared<CashDrawerAwareMixin>(*services_.payments, [self] {
      return self && self->selection_ ? self->selection_->selectedMethods() : std::vector<PaymentMethod>{};
    });
    drawer_->setBalanceChangedHandler([self] {
      if (self && self->selection_ && self->drawer_) self->selection_->setCashDrawerBalance(self->drawer_->cashDrawerBalance());
    });
  }
}

MergingBillController::~MergingBillController() = default;

void MergingBillController::onInit() {
  // An argument that can't be read leaves the list empty, and the total is then zero.
  if (const auto given = MergingBillArguments::fromVariant(arguments_)) reports_ = given->selectedReports;
}

void MergingBillController::onReady() { launch(getPayment()); }

bool MergingBillController::isLandscapeImageEnabled() const {
  return services_.main && services_.main->isLandscapeImageEnabled();
}

QVariantList MergingBillController::billRows() const {
  QVariantList rows;
  // Each row is rounded to two decimals on its own, while the total is rounded only after adding.
  for (const auto& [code, sum] : sumsByCode(reports_))
    rows.append(QVariantMap{{QStringLiteral("code"), code},
                            {QStringLiteral("amount"), PaymentSplit::formatAmount(roundScaled(sum, 2))}});
  return rows;
}

// The result is in hundredths: sums of 120 and 50 give 17000. Callers that need the plain amount
// divide by 100.
Satang MergingBillController::calculateTotalPrice() const {
  double total = 0;
  for (const auto& entry : sumsByCode(reports_)) total += entry.second;
  return roundScaled(total, 2);
}

QString MergingBillController::totalText() const { return PaymentSplit::formatAmount(calculateTotalPrice()); }

std::vector<PaymentMethod> MergingBillController::paymentMethods() const {
  return selection_ ? selection_->methods() : std::vector<PaymentMethod>{};
}

std::optional<QString> MergingBillController::paymentMethodLockReason(const PaymentMethod& method) const {
  // Without a session or bills no method counts as locked. The customer of the first bill stands
  // for them all, and one without an id is passed on as no customer.
  if (!services_.main || reports_.isEmpty()) return std::nullopt;
  const Customer& customer = *reports_.first().customer;
  return services_.main->paymentMethodLockReason(method, customer.id ? std::optional<Customer>(customer) : std::nullopt);
}

void MergingBillController::setSelectedPrintingMethod(int value) {
  // Values outside 0 to 2 are ignored, and setting the current value again sends no signal. 0 is
  // the "FULL" mode.
  if (value < 0 || value > 2 || value == selectedPrintingMethod_) return;
  selectedPrintingMethod_ = value;
  emit changed();
}

QString MergingBillController::printingModeArgument() const {
  if (selectedPrintingMethod_ == 1) return QStringLiteral("ONLY_PAYMENT");
  if (selectedPrintingMethod_ == 2) return QStringLiteral("MERGED");
  return QStringLiteral("FULL");
}

ControllerTask<> MergingBillController::getPayment() {
  IShopSession* home = services_.main;
  if (!home) co_return;
  // The balance request runs beside the loading and is not awaited. Its completion callback holds
  // the drawer, which keeps it alive if the screen closes first.
  if (drawer_) launch(drawer_->fetchCashDrawerBalance(), [drawer = drawer_] {});
  std::shared_ptr<PaymentRepository> repository = PaymentRepository::getCurrentRepository();
  // Falls back to the store of the signed-in account, or to the one with an empty scope id when no
  // account is known.
  if (!repository) {
    const auto account = home->accountId();
    repository = PaymentRepository::instance(account ? QString::number(*account) : QString());
  }
  auto ready = repository->waitUntilReady();
  co_await ready;
  launch(repository->setAsCurrentRepository());
  // Must finish before the method lists are read below, as they are taken from the session.
  auto fetching = home->fetchPayment();
  co_await fetching;

  const std::vector<PaymentMethod> offered = inShopOrder(
      offeredPaymentMethods(home->selectablePaymentMethods(), home->kivraUserPaymentMethods(), repository->enabledList()),
      home->kivraUserPaymentMethods());
  // Runs parallel to the offered methods: reasons[i] belongs to offered[i], and an empty text
  // means unlocked.
  std::vector<QString> reasons;
  for (const PaymentMethod& method : offered) reasons.push_back(paymentMethodLockReason(method).value_or(QString()));
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (!reasons[i].isEmpty()) continue;
    selectedPaymentMethod_ = offered[i];
    break;
  }
  // A reload keeps the ticks of the methods still offered, in their tick order.
  std::vector<qint64> ticked;
  if (selection_)
    for (const PaymentMethod& method : selection_->selectedMethods()) ticked.push_back(method.id());
  auto next = std::make_shared<PaymentSelection>(offered, reasons, calculateTotalPrice(), false,
                                                 services_.languageCode ? services_.languageCode() : QStringLiteral("th"),
                                                 isLandscapeImageEnabled());
  // The selection has no parent and belongs to the shared pointer; without this the QML engine
  // could take it for its own and delete it.
  QQmlEngine::setObjectOwnership(next.get(), QQmlEngine::CppOwnership);
  // The ticked ids form the outer loop so that the toggles repeat the old tick order. With 7 then
  // 2 ticked and 2, 5, 7 offered, index 2 is toggled first, then index 0. An id no longer offered
  // matches nothing and drops out.
  for (qint64 id : ticked)
    for (int i = 0; i < int(offered.size()); ++i)
      if (offered[std::size_t(i)].id() == id) next->toggle(i);
  // The balance may have arrived before this selection existed, when the drawer's handler could
  // not reach it, so the known value is copied in.
  if (drawer_) next->setCashDrawerBalance(drawer_->cashDrawerBalance());
  connect(next.get(), &PaymentSelection::changed, this, &MergingBillController::changed);
  // The old selection may live on in a running submission; once disconnected, its changes no
  // longer reach this screen.
  if (selection_) disconnect(selection_.get(), nullptr, this, nullptr);
  selection_ = std::move(next);
  // A reload does not set this back to true, so the previous selection stays on show until the
  // swap.
  isLoading_ = false;
  emit changed();
}

void MergingBillController::openPaymentSettings() {
  // Refused during a submission, since coming back would replace the selection that is being paid.
  if (!services_.navigator || isSubmitting_) return;
  launch(reloadAfterSettings());
}

ControllerTask<> MergingBillController::reloadAfterSettings() {
  auto settings = services_.navigator->toNamed(routes::kPayment);
  co_await settings;
  // The methods load again however the settings screen was left, as its result is not looked at.
  auto loading = getPayment();
  co_await loading;
}

void MergingBillController::back() {
  if (services_.navigator && !isSubmitting_) services_.navigator->back();
}

void MergingBillController::submit() {
  // Turns away a second tap while payments are running, which would otherwise send them twice.
  if (isSubmitting_ || !isSubmitButtonEnabled()) return;
  launch(submitPayment());
}

ControllerTask<> MergingBillController::submitPayment() {
  if (!services_.payments) co_return;
  // The local pointers keep this selection and outcome alive across the waits, even if the members
  // are replaced meanwhile.
  std::shared_ptr<PaymentSelection> selection = selection_;
  auto outcome = std::make_shared<Outcome>();
  outcome_ = outcome;

  // One payment per ticked method covers every bill; each bill's code once.
  PaymentBill bill;
  for (const auto& entry : sumsByCode(reports_)) bill.references.append(entry.first);
  bill.reference = bill.references.join(QLatin1Char(','));
  bill.note = bill.reference;
  bill.category = reports_.isEmpty() ? QString() : reports_.first().reportType.value_or(QString());
  // Unlike the references, this takes every bill, including one without a total or with a repeated
  // code, with the time of its last update (0 when unknown).
  for (const Report& r : reports_) bill.checked.push_back({r.code.value_or(QString()), r.updatedAt.value_or(0)});
  // Taken once before the loop, so all payments of the submission carry the same start time.
  const qint64 startedMs = Clock::instance().msecsSinceEpoch();

  isSubmitting_ = true;
  selection->setBusy(true);
  emit changed();
  bool failed = false;
  std::optional<QString> message;
  // Every ticked method is sent, also after one failed: what was paid stays paid.
  for (int i : selection->split().tickOrder()) {
    const PaymentMethod& method = selection->methods().at(std::size_t(i));
    // The split counts in hundredths, so 12550 is sent as 125.5.
    PaymentChoice choice{method.id(), paymentMethodName(method), isVoucherPaymentMethod(method),
                         double(selection->split().amount(i)) / 100.0};
    auto paying = payChosenMethods(*services_.payments, bill, {choice}, outcome->run, startedMs);
    const PaymentRunResult result = co_await paying;
    // Only the first failure sets the message; later ones do not overwrite it. A refusal brings
    // its own text, and other ends leave it empty so that the general text is shown.
    if (result.end != PaymentRunEnd::AllPaid && !failed) {
      failed = true;
      if (result.end == PaymentRunEnd::Refused) message = result.rejection;
    }
  }
  // Read only after the loop and covers all ticked methods, whether or not their payment went
  // through; the summary opens only when none failed.
  for (const auto& [name, amount] : selection->split().amountsByName())
    outcome->selectedPayments.insert(name, double(amount) / 100.0);
  for (const PaymentMethod& method : selection->selectedMethods()) outcome->paymentMethodIds.append(method.id());
  isSubmitting_ = false;
  selection->setBusy(false);
  emit changed();

  if (!failed) {
    if (services_.navigator) services_.navigator->replace(routes::kWeighingSummary, summaryArguments());
    co_return;
  }
  if (services_.dialogs) {
    const AppLocalizations& l = LocalizationService::local();
    MessageUtil::ErrorOptions options;
    options.title = l.txtMergingPaymentFailedTitle();
    auto telling = MessageUtil::showErrorMessage(*services_.dialogs, message.value_or(l.txtMergingPaymentFailedMessage()), options);
    // Awaited so that the screen does not close before the message has been dealt with.
    co_await telling;
  }
  if (services_.navigator) services_.navigator->back(QStringLiteral("refresh"));
}

QVariantMap MergingBillController::summaryArguments() const {
  QVariantMap a;
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("mergingBillMode"), true);
  a.insert(QStringLiteral("mergingBillReportList"), QVariant::fromValue(reports_));
  a.insert(QStringLiteral("mergingBillPrintingMode"), printingModeArgument());
  a.insert(QStringLiteral("paymentMethodId"), selectedPaymentMethod_ ? selectedPaymentMethod_->id() : kNoPaymentMethodId);
  // Before any submission an empty outcome stands in, giving empty payment lists and none of the
  // optional keys below.
  const std::shared_ptr<Outcome> outcome = outcome_ ? outcome_ : std::make_shared<Outcome>();
  a.insert(QStringLiteral("paymentMethodIds"), outcome->paymentMethodIds);
  const PaymentRunState& run = *outcome->run;
  // These keys are left out when the payments recorded no such value, so a reader must test for
  // them.
  if (run.recordedCashDrawerBalance) a.insert(QStringLiteral("cashDrawerBalance"), *run.recordedCashDrawerBalance);
  if (run.paymentVoucherCode) a.insert(QStringLiteral("paymentVoucherCode"), *run.paymentVoucherCode);
  if (run.paymentVoucherExpiredDate)
    a.insert(QStringLiteral("paymentVoucherExpiredDate"), QDateTime::fromMSecsSinceEpoch(*run.paymentVoucherExpiredDate));
  if (run.paymentVoucherIssueAt)
    a.insert(QStringLiteral("paymentVoucherIssueAt"), QDateTime::fromMSecsSinceEpoch(*run.paymentVoucherIssueAt));
  // Back from hundredths to the plain amount: 17000 becomes 170.0.
  a.insert(QStringLiteral("paymentVoucherAmount"), double(calculateTotalPrice()) / 100.0);
  a.insert(QStringLiteral("selectedPayments"), outcome->selectedPayments);
  return a;
}

}  // namespace vantora
