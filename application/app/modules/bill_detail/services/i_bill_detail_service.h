#pragma once
// The shop's bill setting for the receipt header and footer editor.
#include "app/middleware/api/api_response.h"
#include "app/modules/bill_detail/models/bill_setting.h"

#include <QCoro/QCoroTask>

namespace vantora {

class IBillDetailService {
 public:
  static constexpr char kGetPath[] = "/kivra/bill/getBillSetting";
  static constexpr char kEditPath[] = "/kivra/bill/updateBillSetting";

  virtual ~IBillDetailService() = default;
  // The setting of `branchId`. No answer, an error status, an empty body (no setting yet) or a body that
  // is no setting raises: the editor does not open then.
  virtual QCoro::Task<BillSetting> getBillSetting(qint64 branchId) = 0;
  // Any answered status comes back as a response; no answer raises HttpError.
  virtual QCoro::Task<ApiResponse> editBillSetting(BillSetting setting) = 0;
};

}  // namespace vantora
