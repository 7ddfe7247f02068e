#pragma once
// The platform client of the shop's customers.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/modules/customer_add/models/customer_search_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

struct CustomerSearchOptions {
  std::optional<qint64> size;   // 1000 when not given
  std::optional<qint64> page;   // sent only when given and not 0
  std::optional<QString> grade;  // sent only when not empty
  std::optional<QString> type;   // sent only when not empty
  std::optional<QList<qint64>> tagIds;  // sent joined by "," when not empty
};

class ICustomerService {
 public:
  virtual ~ICustomerService() = default;

  // One page of the search. Fails with no answer, a status outside 200-299 (with the server's message), a
  // body that is not an object or a record that does not read.
  virtual QCoro::Task<Result<CustomerSearchResponse>> searchCustomer(QString keyword, CustomerSearchOptions options = {}) = 0;
  // A 2xx answer is the value (its status and message); another status fails with its code and the
  // server's message, no answer and a "message" that is not a text fail too.
  virtual QCoro::Task<Result<ApiResponse>> addCustomer(Customer customer) = 0;  // sent without "id"
  virtual QCoro::Task<Result<ApiResponse>> editCustomer(Customer customer) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deleteCustomer(qint64 id) = 0;
  // A 2xx answer is the value; no answer, an error status or a body that does not read fail with their
  // status and the server's text. A file that cannot be read raises FileReadError.
  virtual QCoro::Task<Result<UploadImageResponse>> uploadCustomerImage(QString filePath) = 0;
  // Never raises for the call itself: no answer gives a response without status, any other error one
  // with status 500 and the error's text. A file that cannot be read raises FileReadError.
  virtual QCoro::Task<ApiResponse> scanIdCard(QString filePath) = 0;
  // The member's data for a 2xx object body; null for anything else (logged, never raised).
  virtual QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64 appUserId) = 0;
};

}  // namespace vantora
