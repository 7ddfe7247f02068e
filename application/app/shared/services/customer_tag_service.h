#pragma once
// Coloured customer labels: the tags the shop may use, and replacing one customer's tags.
#include "app/core/json.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

class ApiClient;
class ITokenSource;

struct CustomerTag {
  qint64 id = 0;
  QString name;
  QString scope = QStringLiteral("SHOP");
  std::optional<QString> description;
  std::optional<QString> colorHex;

  // A present key of another kind (an "id" that is not an integer) raises JsonTypeError.
  static CustomerTag fromJson(const Json& map);
  // One tag per object element of an array, in order; anything else gives an empty list.
  static std::vector<CustomerTag> listFrom(const Json& value);

  bool isGlobal() const { return scope == QLatin1String("GLOBAL"); }
  // Trimmed, its first "#" removed, then exactly 6 hexadecimal digits: an opaque colour; else none.
  std::optional<QColor> color() const;
  bool operator==(const CustomerTag& other) const { return id == other.id; }
};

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
