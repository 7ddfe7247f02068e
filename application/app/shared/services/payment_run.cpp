/*
 * Pays a bill's chosen methods in sequence and stops at the first one that is refused, not issued
 * or left without an answer. Progress is written to the shared PaymentRunState as each method
 * settles, so calling again with the same state skips what is paid and goes on from there. The
 * attempt counter and the unknown-outcome map together decide which idempotency key a request
 * carries. Whether an answer means success is judged by the payment_answer and payment_service
 * helpers.
 */
#include "app/shared/services/payment_run.h"

#include "app/core/money.h"
#include "app/shared/utils/payment_answer.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

QString paymentIdempotencyKey(const QString& reference, qint64 methodId, int attempt) {
  return reference + QLatin1Char('-') + QString::number(methodId) + QLatin1Char('-') + QString::number(attempt);
}

namespace {

// Rounds both sides to two digits first, so that a sum such as 0.1 + 0.2 still equals a recorded
// 0.30.
bool sameAmount(double a, double b) { return roundScaled(a, 2) == roundScaled(b, 2); }

// Also lifts the unknown-outcome mark, since the method is settled now.
void markPaid(PaymentRunState& state, const PaymentChoice& choice) {
  state.paidPayments[choice.id] = choice.amount;
  state.paymentMethodId = choice.id;
  state.unknownOutcome.erase(choice.id);
}

}  // namespace

QCoro::Task<PaymentRunResult> payChosenMethods(IPaymentService& service, PaymentBill bill,
                                               std::vector<PaymentChoice> choices,
                                               std::shared_ptr<PaymentRunState> state, qint64 startedMs,
                                               RecordedPaymentsReader readRecorded) {
  for (const PaymentChoice& choice : choices) {
    if (state->paidPayments.count(choice.id)) {
      state->paymentMethodId = choice.id;
      continue;
    }
    // Starts at 0 for a new method, so its first request is attempt 1: reference "B7" and method 3
    // give the key "B7-3-1". The reference stays valid across the awaits below because std::map
    // does not move its entries on insertion.
    int& attempt = state->attempts[choice.id];
    if (state->unknownOutcome.count(choice.id)) {
      // The last request may have been paid: look before sending again, with the same key.
      if (readRecorded) {
        auto reading = readRecorded(bill.reference);
        const std::optional<std::vector<RecordedPayment>> recorded = co_await reading;
        // Without the list it cannot be told whether the money was taken, so nothing is sent and
        // the mark stays for the next run.
        if (!recorded) co_return PaymentRunResult{PaymentRunEnd::Unknown, std::nullopt};
        bool found = false;
        for (const RecordedPayment& p : *recorded)
          found = found || (p.paymentTypeId == choice.id && p.reference == bill.reference && sameAmount(p.amount, choice.amount));
        if (found) {
          markPaid(*state, choice);
          continue;
        }
      }
    } else {
      // Raised only when no unknown outcome is pending; a resend after silence must repeat the old
      // key.
      ++attempt;
    }

    PaymentRequest request;
    request.paymentTypeId = choice.id;
    request.amount = choice.amount;
    request.note = choice.voucher ? bill.reference : bill.note;
    request.category = bill.category;
    request.refNums = bill.references.isEmpty() ? QStringList{bill.reference} : bill.references;
    request.checked = bill.checked;
    request.idempotencyKey = paymentIdempotencyKey(bill.reference, choice.id, attempt);
    auto sending = service.sendPayment(std::move(request), choice.voucher);
    const PaymentAnswer sent = co_await sending;
    const std::optional<Json> answer = sent.body ? std::optional<Json>(*sent.body) : std::nullopt;
    if (!sent.answered) {
      // The earlier methods of this run stay in paidPayments, so a retry starts again at this one.
      state->unknownOutcome[choice.id] = attempt;
      co_return PaymentRunResult{PaymentRunEnd::Unknown, std::nullopt};
    }
    if (choice.voucher) {
      if (!isVoucherIssued(answer)) co_return PaymentRunResult{PaymentRunEnd::NotIssued, payRejectionMessage(answer)};
      markPaid(*state, choice);
      // An answer without a code leaves an earlier code in place.
      if (const auto code = voucherCodeOf(*answer)) state->paymentVoucherCode = *code;
      state->paymentVoucherIssueAt = paymentIssuedAt(*answer, startedMs);
      state->paymentVoucherAmount = voucherAmountOf(*answer, state->paymentVoucherAmount);
      // Computed from the issue time, which therefore has to be stored first.
      state->paymentVoucherExpiredDate = voucherExpiry(state->paymentVoucherIssueAt);
      continue;
    }
    if (!isPaymentAccepted(answer)) co_return PaymentRunResult{PaymentRunEnd::Refused, payRejectionMessage(answer)};
    markPaid(*state, choice);
    if (const auto balance = cashDrawerBalanceOf(*answer)) state->recordedCashDrawerBalance = *balance;
    state->paymentVoucherIssueAt = paymentIssuedAt(*answer, startedMs);
  }
  // Reached when each choice is paid, and also for an empty list; the default result is AllPaid.
  co_return PaymentRunResult{};
}

}  // namespace vantora
