#pragma once
// Paying the methods a cashier chose for one bill: one request at a time, in the order given, a method
// paid earlier in the same submission never sent again. A request that got no answer is an unknown
// outcome: before that method is sent again the bill's recorded payments are read, and one with this
// reference, method and amount counts as paid.
#include "app/shared/services/payment_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

struct PaymentChoice {
  qint64 id = 0;
  QString name;
  bool voucher = false;  // issued as a voucher instead of recorded as a payment
  double amount = 0;
};

struct PaymentBill {
  QString category;
  QString reference;  // "ref_num", and the voucher's note
  QString note;       // the note of an ordinary payment
  std::vector<PayCheckedRequest> checked;
  QStringList references;  // several bills paid at once: their codes as "ref_num"; empty: `reference`
};

// A payment the platform recorded for a bill.
struct RecordedPayment {
  qint64 paymentTypeId = 0;
  QString reference;
  double amount = 0;
};

// What the payments of one submission have left; it lives as long as the submission.
struct PaymentRunState {
  std::optional<qint64> paymentMethodId;
  std::optional<QString> paymentVoucherCode;
  std::optional<qint64> paymentVoucherIssueAt;      // milliseconds since the epoch
  std::optional<qint64> paymentVoucherExpiredDate;  // milliseconds since the epoch
  std::optional<double> paymentVoucherAmount;
  std::optional<double> recordedCashDrawerBalance;
  std::map<qint64, double> paidPayments;
  // Methods whose last request got no answer, with the attempt its key was made for.
  std::map<qint64, int> unknownOutcome;
  std::map<qint64, int> attempts;
};

enum class PaymentRunEnd { AllPaid, Refused, NotIssued, Unknown };

struct PaymentRunResult {
  PaymentRunEnd end = PaymentRunEnd::AllPaid;
  std::optional<QString> rejection;  // the platform's reason of a refusal
};

// The bill's payments as the platform lists them now; none when they could not be read.
using RecordedPaymentsReader = std::function<QCoro::Task<std::optional<std::vector<RecordedPayment>>>(QString reference)>;

// The key that makes a repeated request answer the stored payment instead of paying twice: the same for
// every resend of one attempt, a new one after a definite refusal.
QString paymentIdempotencyKey(const QString& reference, qint64 methodId, int attempt);

// `startedMs` stands for an answer without its own time. The state is shared so that the caller may go
// while a request is out.
QCoro::Task<PaymentRunResult> payChosenMethods(IPaymentService& service, PaymentBill bill,
                                               std::vector<PaymentChoice> choices,
                                               std::shared_ptr<PaymentRunState> state, qint64 startedMs,
                                               RecordedPaymentsReader readRecorded = {});

}  // namespace vantora
