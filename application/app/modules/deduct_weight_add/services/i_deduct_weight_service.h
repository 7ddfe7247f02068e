#pragma once
// The platform client of the shop's weight-deduction rules.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QCoro/QCoroTask>

namespace vantora {

class IDeductWeightService {
 public:
  virtual ~IDeductWeightService() = default;
  // The rules. Fails with no answer, a status outside 200-299 (with the server's message), a body that is
  // not a list or a rule that does not read.
  virtual QCoro::Task<Result<DeductWeightResponse>> getDeductWeight() = 0;
  // A 2xx answer is the value (its status and message); another status fails with its code and the
  // server's message, no answer and a "message" that is not a text fail too.
  virtual QCoro::Task<Result<ApiResponse>> addDeductWeight(DeductWeight deduction) = 0;  // sent without "id"
  virtual QCoro::Task<Result<ApiResponse>> editDeductWeight(DeductWeight deduction) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deleteDeductWeight(qint64 id) = 0;
};

}  // namespace vantora
