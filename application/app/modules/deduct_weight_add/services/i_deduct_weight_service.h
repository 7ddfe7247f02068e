#pragma once
// The platform client of the shop's weight-deduction rules.
#include "app/middleware/api/api_response.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QCoro/QCoroTask>

namespace vantora {

class IDeductWeightService {
 public:
  virtual ~IDeductWeightService() = default;
  // Every failure is raised: no answer, a status outside 200-299, a body that is not a list, a rule
  // that does not read.
  virtual QCoro::Task<DeductWeightResponse> getDeductWeight() = 0;
  // Any answered status comes back as a response; no answer is raised as HttpError.
  virtual QCoro::Task<ApiResponse> addDeductWeight(DeductWeight deduction) = 0;  // sent without "id"
  virtual QCoro::Task<ApiResponse> editDeductWeight(DeductWeight deduction) = 0;
  virtual QCoro::Task<ApiResponse> deleteDeductWeight(qint64 id) = 0;
};

}  // namespace vantora
