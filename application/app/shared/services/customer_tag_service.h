#pragma once
// Coloured customer labels: the tags the shop may use, and replacing one customer's tags.
#include "app/core/json.h"
#include "app/shared/models/customer_tag.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

class ApiClient;
class ITokenSource;

struct CustomerTagSetResult {
  std::optional<std::vector<CustomerTag>> tags;
  std::optional<QString> data;
  std::optional<QString> message;
  bool succeeded() const { return !data && tags; }
};

class ICustomerTagService {
 public:
  static constexpr char kTagsPath[] = "/kivra/customer-tag";
  virtual ~ICustomerTagService() = default;
  // Any failure gives an empty list.
  virtual QCoro::Task<std::vector<CustomerTag>> getUsableTags() = 0;
  // PUT "/kivra/customer/{id}/tags" {"tagIds": [...]}.
  virtual QCoro::Task<CustomerTagSetResult> setTagsOfCustomer(qint64 customerId, std::vector<qint64> tagIds) = 0;
};

class CustomerTagService : public ICustomerTagService {
 public:
  static constexpr char kUnreachable[] = "เชื่อมต่อไม่สำเร็จ";
  explicit CustomerTagService(const ITokenSource& tokens);
  CustomerTagService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<std::vector<CustomerTag>> getUsableTags() override;
  QCoro::Task<CustomerTagSetResult> setTagsOfCustomer(qint64 customerId, std::vector<qint64> tagIds) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
