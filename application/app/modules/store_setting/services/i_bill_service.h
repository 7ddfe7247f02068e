#pragma once
// The shop's bill setting on the platform server.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/store_setting/models/bill.h"

#include <QCoro/QCoroTask>

namespace vantora {

class IBillService {
 public:
  static constexpr char kGetPath[] = "/kivra/bill/getBillSetting";
  static constexpr char kAddPath[] = "/kivra/bill/addBillSetting";
  static constexpr char kEditPath[] = "/kivra/bill/updateBillSetting";

  virtual ~IBillService() = default;
  // The setting of `branchId`; an empty body gives a Bill without id. No answer, an error status or a
  // body that does not read fail with their status and the server's text.
  virtual QCoro::Task<Result<BillResponse>> getBill(qint64 branchId) = 0;
  // A 2xx answer is the value; the others fail as getBill does.
  virtual QCoro::Task<Result<ApiResponse>> addBill(Bill bill) = 0;
  virtual QCoro::Task<Result<ApiResponse>> editBill(Bill bill) = 0;
};

}  // namespace vantora
