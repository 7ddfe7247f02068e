#pragma once
// The shop's bill setting for the receipt header and footer editor.
#include "app/core/result.h"
#include "app/modules/bill_detail/models/bill_setting.h"

#include <QCoro/QCoroTask>

namespace vantora {

class IBillDetailService {
 public:
  static constexpr char kGetPath[] = "/kivra/bill/getBillSetting";
  static constexpr char kEditPath[] = "/kivra/bill/updateBillSetting";

  virtual ~IBillDetailService() = default;
  // The setting of `branchId`. No answer, an error status, an empty body (no setting yet) or a body that
  // is no setting fails: the editor does not open then.
  virtual QCoro::Task<Result<BillSetting>> getBillSetting(qint64 branchId) = 0;
  // Fails with the status and the server's message for an answer outside 200-299, or for none.
  virtual QCoro::Task<Result<Done>> editBillSetting(BillSetting setting) = 0;
};

}  // namespace vantora
