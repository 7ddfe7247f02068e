#pragma once
// The payment calls of the platform API. An HTTP or JSON fault is a failed Result (see each call).
#include "app/core/json.h"
#include "app/core/result.h"
#include "app/shared/models/cash_drawer_status.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <optional>
#include <vector>

namespace vantora {

class ApiClient;
class ITokenSource;

// The bill a payment is meant for, as the paying screen last saw it.
struct PayCheckedRequest {
  QString code;                                // "" when the bill has none
  std::optional<qint64> weighingLastUpdatedAt;  // the bill's updatedAt
  Json toJson() const;                          // {"code", "weighingLastUpdatedAt"}
};

struct PaymentRequest {
  qint64 paymentTypeId = 0;
  double amount = 0;
  QString note;
  QString category;
  QStringList refNums;
  std::vector<PayCheckedRequest> checked;
  QString idempotencyKey;  // sent as "Idempotency-Key" when not empty
};

// A pay or voucher answer, and whether any answer came at all (none: the outcome is unknown).
struct PaymentAnswer {
  std::shared_ptr<const Json> body;  // the object of an exactly-200 answer; null otherwise
  bool answered = false;
  std::optional<Result<Done>> failure;  // the call's failure (an error status, none, a body that does not read)
};

class IPaymentService {
 public:
  static constexpr char kEnabledPath[] = "/kivra/payment/me";
  static constexpr char kAllPath[] = "/kivra/payment/all";
  static constexpr char kCashDrawerPath[] = "/kivra/cash-drawer/status";
  static constexpr char kPayPath[] = "/kivra/payment/pay";
  static constexpr char kVoucherPath[] = "/kivra/payment/kestrelPay/createVoucher";

  virtual ~IPaymentService() = default;
  // The body when exactly 200 and an array; another answer fails (a 2xx of another shape as BadBody).
  virtual QCoro::Task<Result<Json>> getEnabledPaymentMethods() = 0;
  virtual QCoro::Task<Result<Json>> getAllPaymentMethods() = 0;
  // Nothing is sent without a branch (no home controller, or no branch id yet): that fails as NoAnswer.
  // A 200 whose drawer does not read fails as BadBody.
  virtual QCoro::Task<Result<CashDrawerStatus>> getCashDrawerStatus() = 0;
  // The answer body when exactly 200 and an object; another answer fails.
  virtual QCoro::Task<Result<Json>> bindPayment(PaymentRequest payment) = 0;
  virtual QCoro::Task<Result<Json>> createKestrelPayVoucher(PaymentRequest payment) = 0;
  // The pay (or voucher) call telling a refusal from no answer. The default reads the call's Result:
  // only a failure without an answer is an unknown outcome.
  virtual QCoro::Task<PaymentAnswer> sendPayment(PaymentRequest payment, bool voucher);
};

// The branch the signed-in shop works in now; none before it is known (or without a home screen).
using BranchLookup = std::function<std::optional<qint64>()>;

class PaymentService : public IPaymentService {
 public:
  // `tokens` must outlive the service.
  PaymentService(const ITokenSource& tokens, BranchLookup branch);
  PaymentService(const ITokenSource& tokens, BranchLookup branch, ApiClient& client);

  QCoro::Task<Result<Json>> getEnabledPaymentMethods() override;
  QCoro::Task<Result<Json>> getAllPaymentMethods() override;
  QCoro::Task<Result<CashDrawerStatus>> getCashDrawerStatus() override;
  QCoro::Task<Result<Json>> bindPayment(PaymentRequest payment) override;
  QCoro::Task<Result<Json>> createKestrelPayVoucher(PaymentRequest payment) override;
  QCoro::Task<PaymentAnswer> sendPayment(PaymentRequest payment, bool voucher) override;

  // "paymentTypeId", "amount" (text with exactly two decimals), "note", "category", "ref_num",
  // "createPayCheckedRequest".
  static Json paymentBody(const PaymentRequest& payment);

 private:
  void authorize();
  QCoro::Task<Result<Json>> methods(const char* path);
  QCoro::Task<Result<Json>> pay(const char* path, PaymentRequest payment, bool logged);
  QCoro::Task<PaymentAnswer> send(const char* path, PaymentRequest payment, bool logged);

  const ITokenSource& tokens_;
  BranchLookup branch_;
  ApiClient& client_;
};

// The answer's "message" when it is a text, not blank and not exactly "success"; else none.
std::optional<QString> payRejectionMessage(const std::optional<Json>& answer);
// Accepted: "message" equals "success" or "result" is not null.
bool isPaymentAccepted(const std::optional<Json>& answer);

}  // namespace vantora
