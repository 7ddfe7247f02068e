/*
 * Implements the bill setting calls over an HTTP client it borrows, renewing the authorization
 * before each request.
 */
#pragma once
#include "app/modules/store_setting/services/i_bill_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class BillService : public IBillService {
 public:
  // `tokens` must outlive the service.
  BillService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<BillResponse>> getBill(qint64 branchId) override;
  QCoro::Task<Result<ApiResponse>> addBill(Bill bill) override;
  QCoro::Task<Result<ApiResponse>> editBill(Bill bill) override;

 private:
  void authorize();
  const ITokenSource& tokens_;
  // Kept by reference and changed by the calls, so it too must outlive the service.
  ApiClient& client_;
};

}  // namespace vantora
