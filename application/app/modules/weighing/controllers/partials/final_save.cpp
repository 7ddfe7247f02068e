// The final save of a submitted bill and the screen that follows it, chosen by the weigh type; the
// payment made meanwhile travels to that screen in its route arguments.
#include "app/core/async.h"
#include "app/core/i_navigator.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/core/clock.h"
#include "app/core/money.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/mixins/cash_drawer_aware_mixin.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/services/payment_run.h"
#include "app/shared/utils/payment_answer.h"
#include "app/shared/services/payment_offer.h"
#include "app/shared/widgets/payment/payment_selection.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QDateTime>
#include <QDebug>
#include <QQmlEngine>

#include <exception>

namespace vantora {

namespace {

constexpr qint64 kFinalSaveSettleMs = 500;
constexpr qint64 kWeighInLeaveMs = 1000;
const QString& kSummaryRoute = routes::kWeighingSummary;
const QString& kDetailRoute = routes::kWeighingDetail;
const QString& kInOutRoute = routes::kWeighingInOut;
const QString& kPreviousRoute = routes::kWeighing;

QVariant dateArgument(const std::optional<qint64>& ms) {
  return ms ? QVariant(QDateTime::fromMSecsSinceEpoch(*ms)) : QVariant();
}

void putIfSet(QVariantMap& map, const QString& key, const QVariant& value) {
  if (value.isValid() && !value.isNull()) map.insert(key, value);
}

}  // namespace

Report WeighingController::plainCopy(const Report& bill) {
  Report copy = bill.copyWith();
  copy.customer = std::make_shared<Customer>(*bill.customer);
  if (bill.weighing) {
    auto lines = std::make_shared<WeighingList>();
    for (const auto& line : *bill.weighing) lines->append(std::make_shared<Weighing>(line->copyWith()));
    copy.weighing = lines;
  }
  return copy;
}

// The home's flag follows the offline store; without a home the store itself answers.
bool WeighingController::isOfflineModeEnabled() const {
  IShopSession* home = main();
  return home ? home->isOfflineModeEnabled() : offlineRepositoryEnabled();
}

bool WeighingController::isQcPendingOnAnyLine(const Report& bill) const {
  if (!bill.weighing) return false;
  for (const auto& line : *bill.weighing)
    if (isQcStatus(line->qcStatus, "PENDING")) return true;
  return false;
}

void WeighingController::replaceWeighingRoute(const QString& route, const QVariantMap& arguments) {
  navigator().replace(route, arguments);
}

void WeighingController::pushClearingToHome(const QString& route, const QVariantMap& arguments) {
  navigator().removeUntilAndPush({routes::kMain, routes::kRoot}, route, arguments);
}

namespace {

// The payable total is what the platform stores: the sum of the lines' amounts as saved.
Satang billTotalOf(const Report& bill) {
  double sum = 0;
  if (bill.weighing)
    for (const auto& line : *bill.weighing) sum += line->totalPrice.value_or(0.0);
  return roundScaled(sum, 2);
}

// The bill's payments as the platform lists them, found by its code.
RecordedPaymentsReader recordedPaymentsOf(IWeighingService* service, std::optional<qint64> branch) {
  return [service, branch](QString reference) -> QCoro::Task<std::optional<std::vector<RecordedPayment>>> {
    if (!service || !branch) co_return std::nullopt;
    auto reading = service->getAllWeighingTransaction(reference, *branch, false, {}, 0);
    const ReportSearchResponse page = co_await reading;
    if (!page.days) co_return std::nullopt;
    std::vector<RecordedPayment> out;
    for (const auto& day : *page.days)
      for (const Report& bill : day.reports) {
        if (bill.code != reference || !bill.paymentList) continue;
        for (const PaymentList& p : *bill.paymentList)
          out.push_back({p.paymentTypeId.value_or(0), p.refNum.value_or(QString()), p.amount ? p.amount->value : 0.0});
      }
    co_return out;
  };
}

// What the payment dialog's confirm and skip work with; each run holds its own copy.
struct PaymentDialogStep {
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
  PaymentSelection& selection = *step.selection;
  if (!step.service || selection.busy()) co_return;
  std::vector<PaymentChoice> choices;
  for (int i : selection.split().tickOrder()) {
    const PaymentMethod& method = selection.methods().at(static_cast<std::size_t>(i));
    choices.push_back({method.id(), paymentMethodName(method), isVoucherPaymentMethod(method),
                       double(selection.split().amount(i)) / 100.0});
  }
  selection.setBusy(true);
  auto paying = payChosenMethods(*step.service, step.bill, choices, step.run, Clock::instance().msecsSinceEpoch(), step.reader);
  const PaymentRunResult result = co_await paying;
  if (!step.guard.alive()) co_return;
  selection.setBusy(false);
  selection.setPaid(step.run->paidPayments);
  step.hand(std::nullopt);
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
  if (split.skipNeedsConfirmation() && step.dialogs) {
    auto asking = MessageUtil::showSkipPartialPaymentDialog(*step.dialogs, PaymentSplit::formatAmount(split.outstanding()),
                                                            PaymentSplit::formatAmount(split.paidTotal()),
                                                            PaymentSplit::formatAmount(split.payableTotal()));
    const bool confirmed = co_await asking;
    if (!step.guard.alive() || !confirmed) co_return;
    outstanding = double(split.outstanding()) / 100.0;
  }
  split.skip();
  step.hand(outstanding);
  selection.finish();
}

}  // namespace

QCoro::Task<> WeighingController::_selectPaymentMethods() {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  if (!home || !dialogs() || !home->isPaymentFeatureEnabled() || isOfflineModeEnabled() || isSellingMode()) co_return;
  std::shared_ptr<PaymentRepository> repository = PaymentRepository::getCurrentRepository();
  if (!repository) {
    const auto account = home->accountId();
    if (!account) co_return;
    repository = PaymentRepository::instance(QString::number(*account));
  }
  auto preparing = repository->setAsCurrentRepository();
  co_await preparing;
  if (!guard.alive()) co_return;
  auto fetching = home->fetchPayment();
  co_await fetching;
  if (!guard.alive() || !(home = main())) co_return;
  const std::vector<PaymentMethod> offered =
      offeredPaymentMethods(home->selectablePaymentMethods(), home->kivraUserPaymentMethods(), repository->enabledList());
  if (offered.empty()) co_return;

  // The dialog's state lives as long as this step; the payments it makes go into the submission's state.
  std::vector<QString> reasons;
  const std::optional<Customer> customer = isCustomerSelected() ? std::optional<Customer>(selectedCustomer()) : std::nullopt;
  for (const PaymentMethod& method : offered) reasons.push_back(home->paymentMethodLockReason(method, customer).value_or(QString()));
  // The same rounding choice the bill was saved with.
  const bool rounded = saving_.roundedTotal ? saving_.roundedTotal().value_or(false) : false;
  auto selection = std::make_shared<PaymentSelection>(offered, reasons, billTotalOf(currentReport_), rounded,
                                                      tr3(QStringLiteral("th"), QStringLiteral("en"), QStringLiteral("my")),
                                                      home->isLandscapeImageEnabled());
  QQmlEngine::setObjectOwnership(selection.get(), QQmlEngine::CppOwnership);
  auto run = std::make_shared<PaymentRunState>();
  if (submissionPayment_) {
    run->paidPayments = submissionPayment_->paidPayments;
    selection->setPaid(run->paidPayments);
  }
  IWeighingService* service = weighingService();
  std::shared_ptr<CashDrawerAwareMixin> drawer;
  if (service) {
    drawer = std::make_shared<CashDrawerAwareMixin>(*service, [selection] { return selection->selectedMethods(); });
    drawer->setBalanceChangedHandler([selection, d = std::weak_ptr<CashDrawerAwareMixin>(drawer)] {
      if (const auto alive = d.lock()) selection->setCashDrawerBalance(alive->cashDrawerBalance());
    });
    launch(drawer->fetchCashDrawerBalance(), [drawer] {});
  }

  PaymentBill bill;
  bill.category = enumName(weighingType());
  bill.reference = paymentReferenceCode(currentReport_.code, Clock::instance().now());
  bill.note = currentReport_.comment.value_or(QString());
  bill.checked = {{currentReport_.code.value_or(QString()), currentReport_.updatedAt}};
  const RecordedPaymentsReader reader = recordedPaymentsOf(service, home->currentBranchId());
  IDialogs* shown = dialogs();

  auto hand = [this, selection, run](std::optional<double> outstanding) {
    SubmissionPaymentState& state = submissionPayment_ ? *submissionPayment_ : submissionPayment_.emplace();
    state.paymentMethodId = run->paymentMethodId;
    state.paymentVoucherCode = run->paymentVoucherCode;
    state.paymentVoucherIssueAt = run->paymentVoucherIssueAt;
    state.paymentVoucherExpiredDate = run->paymentVoucherExpiredDate;
    state.paymentVoucherAmount = run->paymentVoucherAmount;
    state.paidPayments = run->paidPayments;
    state.recordedCashDrawerBalance = run->recordedCashDrawerBalance;
    if (outstanding) state.paymentOutstandingAmount = outstanding;
    state.selectedPayments.clear();
    for (const auto& [name, amount] : selection->split().amountsByName()) state.selectedPayments.insert(name, double(amount) / 100.0);
    state.paymentMethodIds.clear();
    for (const PaymentMethod& method : selection->selectedMethods()) state.paymentMethodIds.append(method.id());
  };
  PaymentDialogStep step{guard, selection, run, bill, reader, shown, service, hand,
                         LocalizationService::local().txtPaymentOutcomeUnknown(), LocalizationService::local().txtOfflineSorry()};
  QObject::connect(selection.get(), &PaymentSelection::confirmRequested, this, [this, step] { launch(payInDialog(step)); });
  QObject::connect(selection.get(), &PaymentSelection::skipRequested, this, [this, step] { launch(skipInDialog(step)); });

  QVariantMap arguments{{QStringLiteral("selection"), QVariant::fromValue<QObject*>(selection.get())},
                        {QStringLiteral("landscape"), home->isLandscapeImageEnabled()}};
  auto showing = shown->open(QStringLiteral("Payment"), arguments);
  co_await showing;
  if (!guard.alive()) co_return;
  QObject::disconnect(selection.get(), nullptr, this, nullptr);
}

QVariantMap WeighingController::paymentArguments(bool withVoucherDetail, bool withSelection) const {
  QVariantMap a;
  const SubmissionPaymentState state = submissionPayment_.value_or(SubmissionPaymentState{});
  if (state.paymentMethodId) a.insert(QStringLiteral("paymentMethodId"), *state.paymentMethodId);
  if (state.paymentVoucherCode) a.insert(QStringLiteral("paymentVoucherCode"), *state.paymentVoucherCode);
  if (withVoucherDetail) {
    putIfSet(a, QStringLiteral("paymentVoucherExpiredDate"), dateArgument(state.paymentVoucherExpiredDate));
    putIfSet(a, QStringLiteral("paymentVoucherIssueAt"), dateArgument(state.paymentVoucherIssueAt));
    if (state.paymentVoucherAmount) a.insert(QStringLiteral("paymentVoucherAmount"), *state.paymentVoucherAmount);
  }
  if (const auto balance = cashDrawerBalanceForSummary()) a.insert(QStringLiteral("cashDrawerBalance"), *balance);
  if (withSelection) {
    a.insert(QStringLiteral("selectedPayments"), selectedPaymentsArgument());
    if (state.paymentOutstandingAmount) a.insert(QStringLiteral("paymentOutstandingAmount"), *state.paymentOutstandingAmount);
    a.insert(QStringLiteral("paymentMethodIds"), selectedPaymentMethodIds());
  }
  return a;
}

QVariantMap WeighingController::summaryArguments(const Report& bill) const {
  QVariantMap a = paymentArguments(true, true);
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("report"), QVariant::fromValue(bill));
  a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::ONE_TIME));
  if (isOfflineModeEnabled()) {
    const auto createdAt = offlineWeighingTransactionCreatedAt();
    a.insert(QStringLiteral("overrideWeighingTransactionCreatedAt"), createdAt ? QVariant(*createdAt) : QVariant());
  }
  return a;
}

QVariantMap WeighingController::inOutArguments(const Report& bill) const {
  QVariantMap a = paymentArguments(false, true);
  Report paid = plainCopy(bill);
  paid.success = true;
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("report"), QVariant::fromValue(paid));
  a.insert(QStringLiteral("previousRoute"), kPreviousRoute);
  a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::IN_OUT));
  a.insert(QStringLiteral("isContinuous"), false);
  a.insert(QStringLiteral("needPaymentBillSubmission"), a.contains(QStringLiteral("paymentMethodId")));
  a.insert(QStringLiteral("isKestrelPayPaymentMethod"), false);
  return a;
}

QVariantMap WeighingController::weighOutArguments(const Report& bill) const {
  QVariantMap a = paymentArguments(false, true);
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("report"), QVariant::fromValue(bill));
  a.insert(QStringLiteral("previousRoute"), kPreviousRoute);
  a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::IN_OUT));
  a.insert(QStringLiteral("isContinuous"), true);
  a.insert(QStringLiteral("isShowPin"), false);
  a.insert(QStringLiteral("needPaymentBillSubmission"), a.contains(QStringLiteral("paymentMethodId")));
  a.insert(QStringLiteral("isKestrelPayPaymentMethod"), false);
  const auto comment = _currentQcComment();
  a.insert(QStringLiteral("qcComment"), comment ? QVariant(*comment) : QVariant());
  const auto urls = _currentQcImageUrls();
  a.insert(QStringLiteral("qcImageUrls"), urls ? QVariant(QStringList(*urls)) : QVariant());
  return a;
}

QVariantMap WeighingController::generalArguments(const Report& bill) const {
  QVariantMap a = paymentArguments(true, false);
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("report"), QVariant::fromValue(bill));
  a.insert(QStringLiteral("previousRoute"), kPreviousRoute);
  if (weighingType() == ReportWeighType::MANUAL)
    a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::MANUAL));
  return a;
}

QCoro::Task<> WeighingController::resetForNewBill() {
  preventClosingPage();
  hasSavedWeighingItem_ = false;
  setIsSellingMode(false);
  update();
  launch(resetData(), [this] { allowClosingPage(); });
  co_return;
}

QCoro::Task<> WeighingController::_submitWeighingProcess(bool finalize, bool isQcPending) {
  const LifetimeGuard guard = lifetimeGuard();

  // Save phase.
  if (!finalize && currentReport_.weighingType == QLatin1String("ONE_TIME")) {
    auto fetching = doEditingOneTimedWeighingTransactionFetch(isQcPending);
    co_await fetching;
    if (!guard.alive()) co_return;
  }
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  double weight = weighingTypeContinuous() ? (current && current->weighingOut ? *current->weighingOut : weighingOutArgument_)
                                           : weightScaleValue_;
  if (isInputWeightValid()) weight = userInputWeight_;
  if (!finalize && weight <= 0.0) {
    if (dialogs()) {
      auto telling = MessageUtil::showErrorMessageDialog(
          *dialogs(), tr3(QStringLiteral("ไม่สามารถบันทึกรายการได้ เนื่องจากน้ำหนักต้องมากกว่า 0"),
                          QStringLiteral("Cannot save the item because the weight must be greater than 0"),
                          QStringLiteral("အလေးချိန်သည် 0 ထက် ကြီးရမည်ဖြစ်သောကြောင့် ပစ္စည်းကို သိမ်းဆည်း၍ မရပါ")));
      co_await telling;
    }
    co_return;
  }
  const bool countsDown = current && current->unit == QLatin1String("KG");
  if (!finalize && (countsDown || weighingTypeInOut() || weighingTypeContinuous())) {
    auto counting = showCountdownWeighing();
    const bool stable = co_await counting;
    if (!guard.alive()) co_return;
    if (!stable) {
      auto telling = showCountdownWeighingError();
      co_await telling;
      co_return;
    }
  }
  auto settling = sleepFor(kFinalSaveSettleMs);
  co_await std::move(settling);
  if (!guard.alive()) co_return;
  if (weight < 0.0) weight = 0.0;
  auto checking = showOfflineModeDialogIfNoInternet();
  const bool offered = co_await checking;
  if (!guard.alive() || offered) co_return;

  setIsProcessing(true);
  setIsLoading(true);
  bool saved = false;
  QString raised;
  try {
    if (weighingItemCount() == 1) {
      auto creating = _createWeighingTransaction(weight);
      saved = co_await creating;
    } else {
      auto editing = _editWeighingTransaction(weight, finalize, isQcPending);
      saved = co_await editing;
    }
  } catch (const std::exception& e) {
    raised = QString::fromUtf8(e.what());
    if (raised.isEmpty()) raised = QStringLiteral("save failed");
  }
  if (!guard.alive()) co_return;
  if (!raised.isEmpty()) {
    qDebug().noquote() << "final save failed:" << raised;
    isError_ = true;
    setIsLoading(false);
    setIsProcessing(false);
    if (dialogs()) {
      auto telling = MessageUtil::showErrorMessage(*dialogs(), QStringLiteral("บันทึกข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
      co_await telling;
      if (!guard.alive()) co_return;
    }
    isError_ = false;
    unitPrices_->setIsPinCheckInProgress(false);
    update();
    co_return;
  }
  if (isError_ || !saved) {
    setIsLoading(false);
    setIsProcessing(false);
    co_return;
  }

  // Completion phase.
  setIsProcessing(false);
  playSaveSuccess();
  submissionPayment_ = SubmissionPaymentState{};

  if (currentReport_.weighing) {
    WeighingList kept;
    for (const auto& line : *currentReport_.weighing) {
      if (!line->transactionItemId && !line->id) continue;  // never saved
      line->calculateWeightAndPrice();
      kept.append(line);
    }
    currentReport_.weighing = std::make_shared<WeighingList>(kept);
  }
  const auto* answers = qcTransaction_ && qcTransaction_->data && qcTransaction_->data->weighingItemResponseList
                            ? &*qcTransaction_->data->weighingItemResponseList
                            : nullptr;
  if (answers && currentReport_.weighing) {
    for (const auto& line : *currentReport_.weighing) {
      for (const WeighingItemResponse& a : *answers) {
        if (!a.id || (a.id != line->transactionItemId && a.id != line->id)) continue;
        if (isQcStatus(a.qcStatus, "COMPLETE") && isQcStatus(line->qcStatus, "PENDING")) {
          line->qcStatus = a.qcStatus;
          line->qcResultStatus = a.qcResultStatus;
          line->qcComment = a.qcComment;
          line->inspector = a.inspector;
        }
        break;
      }
    }
  }
  refreshCurrentReport();
  const bool pending = isQcPendingOnAnyLine(currentReport_);
  clearRecordedCashDrawerBalance();

  auto withCurrentQc = [this] { return _reportWithCurrentQc(_cachedReportForPrintingBill_ ? *_cachedReportForPrintingBill_ : currentReport_); };
  auto pay = [this]() -> QCoro::Task<> {
    auto selecting = _selectPaymentMethods();
    co_await selecting;
  };

  const ReportWeighType type = weighingType();
  switch (type) {
    case ReportWeighType::ONE_TIME: {
      if (pending) {
        auto resetting = resetForNewBill();
        co_await resetting;
        break;
      }
      auto paying = pay();
      co_await paying;
      if (!guard.alive()) co_return;
      if (!isQcPendingOnAnyLine(withCurrentQc())) {
        auto refreshing = getQcTransactionByCode(currentReport_.code.value_or(QString()));
        co_await refreshing;
        if (!guard.alive()) co_return;
      }
      replaceWeighingRoute(kSummaryRoute, summaryArguments(withCurrentQc()));
      break;
    }
    case ReportWeighType::IN_OUT_ONLY: {
      if (pending) {
        const Report plain = plainCopy(currentReport_);
        auto asking = showQcPendingDialog(
            [this]() -> QCoro::Task<> {
              allowClosingPage();  // the bill is saved: the page may go
              auto leaving = exitPage();
              co_await leaving;
            },
            [this, plain]() -> QCoro::Task<> {
              pushWeighingPreload({{QStringLiteral("report"), QVariant::fromValue(plain)}, {QStringLiteral("qcContinuous"), true}});
              co_return;
            });
        co_await asking;
        break;
      }
      auto paying = pay();
      co_await paying;
      if (!guard.alive()) co_return;
      pushClearingToHome(kDetailRoute, inOutArguments(currentReport_));
      break;
    }
    case ReportWeighType::IN: {
      auto leavingPause = sleepFor(kWeighInLeaveMs);
      co_await std::move(leavingPause);
      if (!guard.alive()) co_return;
      pushClearingToHome(kInOutRoute, {});
      break;
    }
    case ReportWeighType::OUT: {
      if (pending && currentReport_.reportType != QLatin1String("SELL")) {
        const Report withQc = withCurrentQc();
        auto asking = showQcPendingDialog(
            [this]() -> QCoro::Task<> {
              allowClosingPage();
              auto leaving = exitPage();
              co_await leaving;
            },
            [this, withQc]() -> QCoro::Task<> {
              pushWeighingPreload({{QStringLiteral("report"), QVariant::fromValue(withQc)}, {QStringLiteral("qcContinuous"), true}});
              co_return;
            });
        co_await asking;
        break;
      }
      if (!pending) {
        auto paying = pay();
        co_await paying;
        if (!guard.alive()) co_return;
      }
      pushClearingToHome(kDetailRoute, weighOutArguments(withCurrentQc()));
      break;
    }
    default: {
      if (pending) {
        auto resetting = resetForNewBill();
        co_await resetting;
        break;
      }
      auto paying = pay();
      co_await paying;
      if (!guard.alive()) co_return;
      currentReport_.success = true;
      if (_cachedReportForPrintingBill_) _cachedReportForPrintingBill_->success = true;
      replaceWeighingRoute(kDetailRoute, generalArguments(withCurrentQc()));
      break;
    }
  }
  if (guard.alive()) submissionPayment_.reset();
}

}  // namespace vantora
