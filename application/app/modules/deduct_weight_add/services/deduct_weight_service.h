#pragma once
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

// Sets only "Authorization": the calls go to whatever branch the client was last given.
class DeductWeightService : public IDeductWeightService {
 public:
  static constexpr char kAllPath[] = "/kivra/deduction/getAllDeduction";
  static constexpr char kAddPath[] = "/kivra/deduction/addDeductionRequest";
  static constexpr char kUpdatePath[] = "/kivra/deduction/updateDeductionRequest";
  static constexpr char kDeductionPath[] = "/kivra/deduction/";  // + id

  // `tokens` and `client` must outlive the service.
  DeductWeightService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<DeductWeightResponse>> getDeductWeight() override;
  QCoro::Task<Result<ApiResponse>> addDeductWeight(DeductWeight deduction) override;
  QCoro::Task<Result<ApiResponse>> editDeductWeight(DeductWeight deduction) override;
  QCoro::Task<Result<ApiResponse>> deleteDeductWeight(qint64 id) override;

 private:
  void authorize();
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
