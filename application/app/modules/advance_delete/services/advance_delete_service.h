#pragma once
// The day's bills of the deletion screen: GET "/kivra/weighing/getAllTransaction" with the day as both
// ends. No answer, an error status or an unreadable body give none; a 401 is not told apart.
#include <QCoro/QCoroFwd>
#include <QDate>

#include <optional>

#include "app/modules/advance_delete/models/transaction_list_response_model.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class IAdvanceDeleteService {
 public:
  virtual ~IAdvanceDeleteService() = default;
  virtual QCoro::Task<std::optional<advance_delete::TransactionListResponseModel>> getAllTransaction(qint64 branchId,
                                                                                                  QDate date) = 0;
};

class AdvanceDeleteService final : public IAdvanceDeleteService {
 public:
  AdvanceDeleteService(const ITokenSource& tokens, ApiClient& client);
  QCoro::Task<std::optional<advance_delete::TransactionListResponseModel>> getAllTransaction(qint64 branchId,
                                                                                          QDate date) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
