/*
 * Loads and saves a bill setting over HTTP; both calls first run authorize(), which sets the
 * current session token, or an empty text without one, on the client.
 */
#pragma once
#include "app/modules/bill_detail/services/i_bill_detail_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class BillDetailService : public IBillDetailService {
 public:
  // `tokens` must outlive the service.
  BillDetailService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<BillSetting>> getBillSetting(qint64 branchId) override;
  QCoro::Task<Result<Done>> editBillSetting(BillSetting setting) override;

 private:
  void authorize();
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
