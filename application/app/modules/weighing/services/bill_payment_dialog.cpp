/*
 * Lets the cashier pay an issued bill in a dialog. The entry coroutine checks that payment
 * applies, readies the payment repository, gathers the offered methods and opens the dialog on a
 * shared selection. The selection's confirm and skip signals each launch a coroutine with its own
 * copy of the step, and these share one run state, so payments made by one confirm are known to
 * the next. Results reach the caller through the hand-over callback, and the lifetime guard is
 * tested after waiting and before that callback is used.
 */
#include "app/modules/weighing/services/bill_payment_dialog.h"

#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/mixins/cash_drawer_aware_mixin.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/services/payment_offer.h"
#include "app/shared/utils/payment_answer.h"
#include "app/shared/widgets/payment/payment_selection.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QQmlEngine>

namespace vantora {

namespace {

// The bill's payments as the platform lists them, found by its code.
RecordedPaymentsReader recordedPaymentsOf(IWeighingService* service, std::optional<qint64> branch) {
  // The captures live in the lambda object, not in the coroutine's frame, so the reader must
  // outlive the tasks it returns.
  return [service, branch](QString reference) -> QCoro::Task<std::optional<std::vector<RecordedPayment>>> {
    // No value means the payments could not be read; an empty vector means the reading worked and
    // found none. The two must stay apart.
    if (!service || !branch) co_return std::nullopt;
    auto reading = service->getAllWeighingTransaction(reference, *branch, false, {}, 0);
    const ReportSearchResponse page = co_await reading;
    if (!page.days) co_return std::nullopt;
    std::vector<RecordedPayment> out;
    for (const auto& day : *page.days)
      for (const Report& bill : day.reports) {
        // The search result is narrowed to an exact match of the code, so payments of other listed
        // bills are not counted.
        if (bill.code != reference || !bill.paymentList) continue;
        for (const PaymentList& p : *bill.paymentList)
          out.push_back({p.paymentTypeId.value_or(0), p.refNum.value_or(QString()), p.amount ? p.amount->value : 0.0});
      }
    co_return out;
  };
}

// What the payment dialog's confirm and skip work with; each run holds its own copy.
struct PaymentDialogStep {
  // Tells after a wait whether the owner still exists; once it is gone, neither the selection nor
  // the callback is touched.
  LifetimeGuard guard;
  std::shared_ptr<PaymentSelection> selection;
  std::shared_ptr<PaymentRunState> run;
  PaymentBill bill;
  RecordedPaymentsReader reader;
  IDialogs* dialogs = nullptr;
  IPaymentService* service = nullptr;
  std::function<void(std::optional<double>)> hand;  // the state into the submission; the outstanding rest
  QString unknownText;
  QString sorryText;
};

// Confirm: the ticked methods in tick order, one request at a time under the busy overlay.
QCoro::Task<> payInDialog(PaymentDialogStep step) {
  // The step is a by-value parameter, so its shared pointer in the coroutine's frame keeps this
  // reference valid across the waits.
  PaymentSelection& selection = *step.selection;
  if (!step.service || selection.busy()) co_return;
  std::vector<PaymentChoice> choices;
  for (int i : selection.split().tickOrder()) {
    const PaymentMethod& method = selection.methods().at(static_cast<std::size_t>(i));
    // The split counts in hundredths and the request takes whole units with decimals: 12550
    // becomes 125.5.
    choices.push_back({method.id(), paymentMethodName(method), isVoucherPaymentMethod(method),
                       double(selection.split().amount(i)) / 100.0});
  }
  // Set before the first wait, so a second confirm or a skip arriving meanwhile returns at its
  // busy test.
  selection.setBusy(true);
  auto paying = payChosenMethods(*step.service, step.bill, choices, step.run, Clock::instance().msecsSinceEpoch(), step.reader);
  const PaymentRunResult result = co_await paying;
  if (!step.guard.alive()) co_return;
  selection.setBusy(false);
  // Done for every outcome, because methods paid before a refusal stay paid. The caller receives
  // the state before finish is called or an error is shown.
  selection.setPaid(step.run->paidPayments);
  step.hand(std::nullopt);
  // Only a fully paid run finishes the selection; after another outcome it stays unfinished and no
  // longer busy, so confirm or skip can follow.
  if (result.end == PaymentRunEnd::AllPaid) {
    selection.finish();
    co_return;
  }
  if (!step.dialogs) co_return;
  // A refusal and a voucher not issued show the platform's reason or the standard text; no answer at all
  // says that the outcome is unknown.
  const QString text = result.end == PaymentRunEnd::Unknown ? step.unknownText : result.rejection.value_or(step.sorryText);
  auto telling = MessageUtil::showErrorMessage(*step.dialogs, text);
  co_await telling;
}

// Skip: with a payment made and a rest left, the cashier confirms leaving the rest outstanding first.
QCoro::Task<> skipInDialog(PaymentDialogStep step) {
  PaymentSelection& selection = *step.selection;
  if (selection.busy()) co_return;
  PaymentSplit& split = selection.split();
  std::optional<double> outstanding;
  // With 500.00 payable and 300.00 paid, the question names 200.00 as the rest, and 200.0 is
  // handed over if confirmed. When no confirmation is needed, the hand-over carries no outstanding
  // amount.
  if (split.skipNeedsConfirmation() && step.dialogs) {
    auto asking = MessageUtil::showSkipPartialPaymentDialog(*step.dialogs, PaymentSplit::formatAmount(split.outstanding()),
                                                            PaymentSplit::formatAmount(split.paidTotal()),
                                                            PaymentSplit::formatAmount(split.payableTotal()));
    const bool confirmed = co_await asking;
    if (!step.guard.alive() || !confirmed) co_return;
    // Read before skip() changes the split.
    outstanding = double(split.outstanding()) / 100.0;
  }
  split.skip();
  step.hand(outstanding);
  selection.finish();
}

}  // namespace

Satang savedLinesTotal(const Report& bill) {
  double sum = 0;
  if (bill.weighing)
    for (const auto& line : *bill.weighing) sum += line->totalPrice.value_or(0.0);
  // Rounded once on the sum, not per line: 10.10 and 20.25 give 3035 hundredths. Lines without a
  // price count as 0.
  return roundScaled(sum, 2);
}

QCoro::Task<> runBillPaymentDialog(BillPaymentRequest request, LifetimeGuard guard,
                                   std::function<void(QCoro::Task<>)> launch,
                                   std::function<void(const BillPaymentHandOver&)> hand) {
  // The session is obtained through a function and asked for again after each preparing wait,
  // since the earlier pointer may no longer be valid. The early returns below end without calling
  // the hand-over.
  IShopSession* home = request.home ? request.home() : nullptr;
  if (!home || !request.dialogs || !request.bill || !home->isPaymentFeatureEnabled() || request.offline ||
      request.sellingMode)
    co_return;
  std::shared_ptr<PaymentRepository> repository = PaymentRepository::getCurrentRepository();
  if (!repository) {
    const auto account = home->accountId();
    if (!account) co_return;
    repository = PaymentRepository::instance(QString::number(*account));
  }
  auto preparing = repository->setAsCurrentRepository();
  // Must finish before enabledList() is read from the repository further down.
  co_await preparing;
  if (!guard.alive() || !(home = request.home())) co_return;
  auto fetching = home->fetchPayment();
  co_await fetching;
  if (!guard.alive() || !(home = request.home())) co_return;
  const std::vector<PaymentMethod> offered =
      offeredPaymentMethods(home->selectablePaymentMethods(), home->kivraUserPaymentMethods(), repository->enabledList());
  if (offered.empty()) co_return;

  // The dialog's state lives as long as this step; the payments it makes go to the caller through `hand`.
  std::vector<QString> reasons;
  // Reasons run parallel to the offered methods, one entry each, with an empty text where no lock
  // reason is given.
  for (const PaymentMethod& method : offered)
    reasons.push_back(home->paymentMethodLockReason(method, request.customer).value_or(QString()));
  auto selection = std::make_shared<PaymentSelection>(offered, reasons, request.billTotal, request.roundedTotal,
                                                      request.language, home->isLandscapeImageEnabled());
  // The shared pointer owns the selection; without this the QML engine could claim the parentless
  // object and delete it a second time.
  QQmlEngine::setObjectOwnership(selection.get(), QQmlEngine::CppOwnership);
  auto run = std::make_shared<PaymentRunState>();
  // Starts the run from the payments already made on this bill, so that they are part of what is
  // handed over.
  run->paidPayments = request.paidBefore;
  if (!run->paidPayments.empty()) selection->setPaid(run->paidPayments);
  IWeighingService* service = request.service;
  std::shared_ptr<CashDrawerAwareMixin> drawer;
  if (service) {
    drawer = std::make_shared<CashDrawerAwareMixin>(*service, [selection] { return selection->selectedMethods(); });
    // The handler is stored in the drawer itself, so a strong pointer to the drawer would form a
    // cycle and it would never be freed.
    drawer->setBalanceChangedHandler([selection, d = std::weak_ptr<CashDrawerAwareMixin>(drawer)] {
      if (const auto alive = d.lock()) selection->setCashDrawerBalance(alive->cashDrawerBalance());
    });
    // The drawer is passed as a parameter because parameters are copied into the coroutine's
    // frame, while captures would vanish with this temporary lambda. The dialog opens without
    // waiting for the balance.
    launch([](std::shared_ptr<CashDrawerAwareMixin> d) -> QCoro::Task<> {
      auto fetching = d->fetchCashDrawerBalance();
      co_await fetching;
    }(drawer));
  }

  const Report& issued = *request.bill;
  PaymentBill bill;
  bill.category = request.category;
  // Made once per dialog from the code and the current time, so repeated confirms in the same
  // dialog use the same reference.
  bill.reference = paymentReferenceCode(issued.code, Clock::instance().now());
  bill.note = issued.comment.value_or(QString());
  bill.checked = {{issued.code.value_or(QString()), issued.updatedAt}};
  const RecordedPaymentsReader reader = recordedPaymentsOf(service, home->currentBranchId());
  IDialogs* shown = request.dialogs;

  // Copies the run state at the moment of the call, so later payments do not alter what the caller
  // was given.
  auto handOver = [hand, selection, run](std::optional<double> outstanding) {
    QVariantMap byName;
    for (const auto& [name, amount] : selection->split().amountsByName()) byName.insert(name, double(amount) / 100.0);
    QVariantList ids;
    for (const PaymentMethod& method : selection->selectedMethods()) ids.append(method.id());
    hand(BillPaymentHandOver{*run, outstanding, byName, ids});
  };
  PaymentDialogStep step{guard, selection, run, bill, reader, shown, service, handOver,
                         LocalizationService::local().txtPaymentOutcomeUnknown(), LocalizationService::local().txtOfflineSorry()};
  // Ties both connections to this coroutine's frame. Their lambdas hold the selection that emits
  // the signals, so without the disconnect at the end the selection would keep itself alive.
  QObject context;
  QObject::connect(selection.get(), &PaymentSelection::confirmRequested, &context, [launch, step] { launch(payInDialog(step)); });
  QObject::connect(selection.get(), &PaymentSelection::skipRequested, &context, [launch, step] { launch(skipInDialog(step)); });

  // The dialog gets a bare pointer; the selection stays alive because this frame holds it until
  // the open task completes.
  QVariantMap arguments{{QStringLiteral("selection"), QVariant::fromValue<QObject*>(selection.get())},
                        {QStringLiteral("landscape"), home->isLandscapeImageEnabled()}};
  auto showing = shown->open(QStringLiteral("Payment"), arguments);
  co_await showing;
}

}  // namespace vantora
