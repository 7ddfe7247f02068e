#pragma once
// Coloured customer labels: the tags the shop may use, and replacing one customer's tags.
#include "app/core/json.h"
#include "app/core/result.h"
#include "app/shared/models/customer_tag.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

class ApiClient;
class ITokenSource;

class ICustomerTagService {
 public:
  static constexpr char kTagsPath[] = "/kivra/customer-tag";
  virtual ~ICustomerTagService() = default;
  // The tags of a 2xx answer (a body that is no list holds none); a tag of the wrong shape fails as BadBody.
  virtual QCoro::Task<Result<std::vector<CustomerTag>>> getUsableTags() = 0;
  // PUT "/kivra/customer/{id}/tags" {"tagIds": [...]}: the customer's tags as the server now has them.
  // A failure's message is the text to show: the server's words of a refusal in an object (empty when
  // it sent none: the screen says it in its own), "เชื่อมต่อไม่สำเร็จ" for no answer or another refusal.
  virtual QCoro::Task<Result<std::vector<CustomerTag>>> setTagsOfCustomer(qint64 customerId, std::vector<qint64> tagIds) = 0;
};

class CustomerTagService : public ICustomerTagService {
 public:
  static constexpr char kUnreachable[] = "เชื่อมต่อไม่สำเร็จ";
  explicit CustomerTagService(const ITokenSource& tokens);
  CustomerTagService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<std::vector<CustomerTag>>> getUsableTags() override;
  QCoro::Task<Result<std::vector<CustomerTag>>> setTagsOfCustomer(qint64 customerId, std::vector<qint64> tagIds) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
