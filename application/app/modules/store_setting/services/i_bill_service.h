#pragma once
// The shop's bill setting on the platform server.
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
  // The setting of `branchId`; an empty body gives a Bill without id. No answer or an error status raises.
  virtual QCoro::Task<BillResponse> getBill(qint64 branchId) = 0;
  // Any answered status comes back as a response; no answer raises HttpError.
  virtual QCoro::Task<ApiResponse> addBill(Bill bill) = 0;
  virtual QCoro::Task<ApiResponse> editBill(Bill bill) = 0;
};

}  // namespace vantora
