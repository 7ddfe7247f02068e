// The final save of a submitted bill and the screen that follows it, chosen by the weigh type; the
// payment made meanwhile travels to that screen in its route arguments.
#include "app/core/async.h"
#include "app/core/i_navigator.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/core/route_names.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/core/clock.h"
#include "app/core/money.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/mixins/cash_drawer_aware_mixin.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/weighing/services/bill_payment_dialog.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/services/payment_run.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QDateTime>
#include <QDebug>

#include <exception>

namespace vantora {

namespace {

// Waited on each save that passes the weight checks, final or not, before the connection check and
// the save itself.
constexpr qint64 kFinalSaveSettleMs = 500;
// Used by the IN branch alone, which asks for no payment and shows no dialog before it leaves the
// screen.
constexpr qint64 kWeighInLeaveMs = 1000;
const QString& kSummaryRoute = routes::kWeighingSummary;
const QString& kDetailRoute = routes::kWeighingDetail;
const QString& kInOutRoute = routes::kWeighingInOut;
const QString& kPreviousRoute = routes::kWeighing;

// An unset time becomes an invalid QVariant, which putIfSet then drops. Only the presence of the
// value is tested, so 0 still gives a real date, the start of the epoch.
QVariant dateArgument(const std::optional<qint64>& ms) {
  return ms ? QVariant(QDateTime::fromMSecsSinceEpoch(*ms)) : QVariant();
}

// An invalid or null value leaves its key out of the map, so the receiving screen sees a missing
// key and not a null one.
void putIfSet(QVariantMap& map, const QString& key, const QVariant& value) {
  if (value.isValid() && !value.isNull()) map.insert(key, value);
}

}  // namespace

// Copies the customer and each line into new objects, so later changes to them in the source bill
// don't show in the copy. The bill must have a customer, because the pointer is dereferenced; the
// list of lines may be null.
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

// One pending line is enough for true, and a bill without a list of lines counts as not pending.
// The completion phase uses the answer to choose between payment and the QC path.
bool WeighingController::isQcPendingOnAnyLine(const Report& bill) const {
  if (!bill.weighing) return false;
  for (const auto& line : *bill.weighing)
    if (isQcStatus(line->qcStatus, "PENDING")) return true;
  return false;
}

void WeighingController::replaceWeighingRoute(const QString& route, const QVariantMap& arguments) {
  navigator().replace(route, arguments);
}

// Home and root are the routes at which the removal stops, so the weighing screens above them are
// gone before the new one is pushed.
void WeighingController::pushClearingToHome(const QString& route, const QVariantMap& arguments) {
  navigator().removeUntilAndPush({routes::kMain, routes::kRoot}, route, arguments);
}

// Builds the request from the bill as saved and runs the payment dialog. Nothing is returned: the
// result reaches submissionPayment_ through the hand callback, and paymentArguments reads it from
// there. The caller must check its own guard after the await.
QCoro::Task<> WeighingController::_selectPaymentMethods() {
  const LifetimeGuard guard = lifetimeGuard();
  BillPaymentRequest request;
  // Passed as a function, so the home is looked up at the time of use and not fixed when the
  // dialog opens.
  request.home = [this] { return main(); };
  request.dialogs = dialogs();
  request.service = weighingService();
  // A pointer to the member, not a copy: the dialog works on the live bill, which therefore has to
  // stay in place until the dialog ends.
  request.bill = &currentReport_;
  request.billTotal = savedLinesTotal(currentReport_);
  // The same rounding choice the bill was saved with.
  request.roundedTotal = saving_.roundedTotal ? saving_.roundedTotal().value_or(false) : false;
  if (isCustomerSelected()) request.customer = selectedCustomer();
  request.category = enumName(weighingType());
  request.offline = isOfflineModeEnabled();
  request.sellingMode = isSellingMode();
  if (submissionPayment_) request.paidBefore = submissionPayment_->paidPayments;
  // tr3 picks one of its three arguments by the current language, so handing it the codes
  // themselves yields the code of that language.
  request.language = tr3(QStringLiteral("th"), QStringLiteral("en"), QStringLiteral("my"));
  auto hand = [this](const BillPaymentHandOver& out) {
    // Creates the state if there is none, so a hand-over is kept even when no submission has
    // prepared it.
    SubmissionPaymentState& state = submissionPayment_ ? *submissionPayment_ : submissionPayment_.emplace();
    const PaymentRunState& run = out.run;
    state.paymentMethodId = run.paymentMethodId;
    state.paymentVoucherCode = run.paymentVoucherCode;
    state.paymentVoucherIssueAt = run.paymentVoucherIssueAt;
    state.paymentVoucherExpiredDate = run.paymentVoucherExpiredDate;
    state.paymentVoucherAmount = run.paymentVoucherAmount;
    state.paidPayments = run.paidPayments;
    state.recordedCashDrawerBalance = run.recordedCashDrawerBalance;
    // Unlike the fields around it, this one is overwritten only when a new amount arrives; a
    // hand-over without one keeps the earlier amount.
    if (out.outstanding) state.paymentOutstandingAmount = out.outstanding;
    state.selectedPayments = out.selectedPayments;
    state.paymentMethodIds = out.paymentMethodIds;
  };
  auto paying = runBillPaymentDialog(std::move(request), guard, [this](QCoro::Task<> task) { launch(std::move(task)); }, hand);
  co_await paying;
}

// The shared base of the four argument builders below. Values that are unset leave their key out,
// and the two flags choose the voucher's dates and amount and the chosen payments. The summary
// asks for both, the two in-out screens for the selection only, the general screen for the voucher
// detail only.
QVariantMap WeighingController::paymentArguments(bool withVoucherDetail, bool withSelection) const {
  QVariantMap a;
  // Falls back to an empty state, so the builders also work when no submission is under way.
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
    // The selected payments and the method ids are inserted even when there are none; the
    // outstanding amount between them appears only when it is set.
    a.insert(QStringLiteral("selectedPayments"), selectedPaymentsArgument());
    if (state.paymentOutstandingAmount) a.insert(QStringLiteral("paymentOutstandingAmount"), *state.paymentOutstandingAmount);
    a.insert(QStringLiteral("paymentMethodIds"), selectedPaymentMethodIds());
  }
  return a;
}

// Arguments for the ONE_TIME summary screen, which gets the voucher detail as well as the payment
// selection.
QVariantMap WeighingController::summaryArguments(const Report& bill) const {
  QVariantMap a = paymentArguments(true, true);
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("report"), QVariant::fromValue(bill));
  a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::ONE_TIME));
  if (isOfflineModeEnabled()) {
    const auto createdAt = offlineWeighingTransactionCreatedAt();
    // When offline the key is present even without a time, holding an invalid QVariant; when
    // online the key is missing.
    a.insert(QStringLiteral("overrideWeighingTransactionCreatedAt"), createdAt ? QVariant(*createdAt) : QVariant());
  }
  return a;
}

QVariantMap WeighingController::inOutArguments(const Report& bill) const {
  QVariantMap a = paymentArguments(false, true);
  // Works on a copy, so marking the bill as successful for the next screen leaves currentReport_
  // unchanged.
  Report paid = plainCopy(bill);
  paid.success = true;
  a.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  a.insert(QStringLiteral("report"), QVariant::fromValue(paid));
  a.insert(QStringLiteral("previousRoute"), kPreviousRoute);
  a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::IN_OUT));
  a.insert(QStringLiteral("isContinuous"), false);
  // Derived from the map itself, so paymentArguments has to fill it first. With a payment method
  // id in the state the key exists and this is true; without one it is false.
  a.insert(QStringLiteral("needPaymentBillSubmission"), a.contains(QStringLiteral("paymentMethodId")));
  a.insert(QStringLiteral("isKestrelPayPaymentMethod"), false);
  return a;
}

// Differs from inOutArguments in passing the bill as given, without setting success, in marking it
// as continuous, and in adding the QC comment and pictures.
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
  // The two QC keys are present in each case; an invalid QVariant stands for no comment or no
  // pictures.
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
  // The opening mode is passed for manual weighing only; for other types the receiving screen
  // finds no such key.
  if (weighingType() == ReportWeighType::MANUAL)
    a.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::MANUAL));
  return a;
}

// Clears the flags and starts the reset without awaiting it, so this can return while resetData is
// still running. The page stays barred from closing until the callback given to launch lifts the
// bar.
QCoro::Task<> WeighingController::resetForNewBill() {
  preventClosingPage();
  hasSavedWeighingItem_ = false;
  setIsSellingMode(false);
  launch(resetData(), [this] { allowClosingPage(); });
  co_return;
}

// Runs in two phases. The save phase can stop at a weight check, the countdown, the offline dialog
// or a failed save; the completion phase then tidies the lines, merges QC answers, takes payment
// and opens the next screen. The controller can be destroyed during an await, so members may be
// touched afterwards only if the guard is still alive.
QCoro::Task<> WeighingController::_submitWeighingProcess(bool finalize, bool isQcPending) {
  const LifetimeGuard guard = lifetimeGuard();

  // Save phase.
  if (!finalize && currentReport_.weighingType == QLatin1String("ONE_TIME")) {
    // Awaited before the current line and the weight are read below, so both are taken as they
    // stand after the edit has been sent.
    auto fetching = doEditingOneTimedWeighingTransactionFetch(isQcPending);
    co_await fetching;
    if (!guard.alive()) co_return;
  }
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  // A continuous bill takes the current line's weigh-out value, or the passed argument if the line
  // has none; other types take the scale. A valid typed weight overrides either: with 120.5 on the
  // line and 118 typed, 118 is saved.
  double weight = weighingTypeContinuous() ? (current && current->weighingOut ? *current->weighingOut : weighingOutArgument_)
                                           : weightScaleValue_;
  if (isInputWeightValid()) weight = userInputWeight_;
  // Zero is refused as well as a negative weight. A finalizing call is let through, since it may
  // close a bill with no new weight.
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
  // The countdown applies to lines in KG and to in-out and continuous bills, whatever their unit.
  // A finalizing call skips it.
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
  // Only a finalizing call can still carry a negative weight here, for instance -0.4 from the
  // scale, which is saved as 0.
  if (weight < 0.0) weight = 0.0;
  auto checking = showOfflineModeDialogIfNoInternet();
  const bool offered = co_await checking;
  // A true answer from the offline check ends the submission before the busy flags are set, so
  // there is nothing to undo.
  if (!guard.alive() || offered) co_return;

  // From here on both flags are set, and the failure paths below have to clear both before they
  // return.
  setIsProcessing(true);
  setIsLoading(true);
  bool saved = false;
  // Keeps the error text past the catch block, because C++ does not allow co_await inside a
  // handler and the message has to be awaited.
  QString raised;
  try {
    // A bill with a single line is created, one with more lines is edited. The finalize and QC
    // flags matter to the edit alone.
    if (weighingItemCount() == 1) {
      auto creating = _createWeighingTransaction(weight);
      saved = co_await creating;
    } else {
      auto editing = _editWeighingTransaction(weight, finalize, isQcPending);
      saved = co_await editing;
    }
  } catch (const std::exception& e) {
    raised = QString::fromUtf8(e.what());
    // The check below takes an empty text to mean that nothing was thrown, so an exception without
    // a message needs a substitute.
    if (raised.isEmpty()) raised = QStringLiteral("save failed");
  }
  if (!guard.alive()) co_return;
  if (!raised.isEmpty()) {
    qDebug().noquote() << "final save failed:" << raised;
    // Set only while the failure message is up; it is cleared once the message has been dismissed.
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
    co_return;
  }
  // Covers a save that failed without throwing. No message is shown from here.
  if (isError_ || !saved) {
    setIsLoading(false);
    setIsProcessing(false);
    co_return;
  }

  // Completion phase.
  setIsProcessing(false);
  playSaveSuccess();
  // Starts the payment state afresh before the dialog can fill it, so nothing from an earlier
  // submission reaches the next screen's arguments.
  submissionPayment_ = SubmissionPaymentState{};

  if (currentReport_.weighing) {
    WeighingList kept;
    for (const auto& line : *currentReport_.weighing) {
      // With three lines of which the last has neither id, two are kept. The list is new but the
      // line objects are the same ones, recalculated in place.
      if (!line->transactionItemId && !line->id) continue;  // never saved
      line->calculateWeightAndPrice();
      kept.append(line);
    }
    currentReport_.weighing = std::make_shared<WeighingList>(kept);
  }
  // Points into data owned by the QC transaction, so it must not be used after an await that could
  // replace that data; the loop below finishes before the next one.
  const auto* answers = qcTransaction() && qcTransaction()->data && qcTransaction()->data->weighingItemResponseList
                            ? &*qcTransaction()->data->weighingItemResponseList
                            : nullptr;
  if (answers && currentReport_.weighing) {
    for (const auto& line : *currentReport_.weighing) {
      for (const WeighingItemResponse& a : *answers) {
        // An answer without an id is skipped first, since two unset optionals compare equal and it
        // would otherwise match a line that lacks an id.
        if (!a.id || (a.id != line->transactionItemId && a.id != line->id)) continue;
        // Only a step from pending to complete is taken over; a line in another state keeps its
        // own QC values.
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
  // Read after the merge above, so a line completed meanwhile no longer holds up the payment. The
  // branches below rely on this one value.
  const bool pending = isQcPendingOnAnyLine(currentReport_);
  clearRecordedCashDrawerBalance();

  // Prefers the cached printing copy when there is one. It is evaluated at each call, so a call
  // after the payment or the QC fetch picks up what those changed.
  auto withCurrentQc = [this] { return _reportWithCurrentQc(_cachedReportForPrintingBill_ ? *_cachedReportForPrintingBill_ : currentReport_); };
  auto pay = [this]() -> QCoro::Task<> {
    auto selecting = _selectPaymentMethods();
    co_await selecting;
  };

  const ReportWeighType type = weighingType();
  switch (type) {
    case ReportWeighType::ONE_TIME: {
      // A bill still waiting for QC is not paid now; the screen is cleared for the next bill
      // instead.
      if (pending) {
        auto resetting = resetForNewBill();
        co_await resetting;
        break;
      }
      auto paying = pay();
      co_await paying;
      if (!guard.alive()) co_return;
      // Fetches the QC result again once nothing is pending, before the arguments are built, so
      // that the summary is given the fetched values.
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
        // Copied by value for the second callback, which can run after currentReport_ has changed.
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
    // The first weighing of an in-out bill: there is no payment and QC is not looked at. The next
    // screen is opened without arguments.
    case ReportWeighType::IN: {
      auto leavingPause = sleepFor(kWeighInLeaveMs);
      co_await std::move(leavingPause);
      if (!guard.alive()) co_return;
      pushClearingToHome(kInOutRoute, {});
      break;
    }
    case ReportWeighType::OUT: {
      // Three cases: a pending bill that is not a sale gets the QC dialog; a pending sale goes
      // straight to the detail screen without payment; a bill with nothing pending is paid first.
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
    // Takes the types without a case of their own, manual weighing among them.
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
      // withCurrentQc uses the cached copy when it exists, so the mark has to be set there too or
      // the next screen would miss it.
      if (_cachedReportForPrintingBill_) _cachedReportForPrintingBill_->success = true;
      replaceWeighingRoute(kDetailRoute, generalArguments(withCurrentQc()));
      break;
    }
  }
  // The QC dialog branches arrive here without a check after their await, so the guard is tested
  // before the member is touched.
  if (guard.alive()) submissionPayment_.reset();
}

}  // namespace vantora
