#pragma once
// The shop's customer groups on the platform: list them, and create one with the manager's passcode.
#include "app/modules/customer_add/models/customer_group.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>
#include <vector>

namespace vantora {

class ApiClient;
class ITokenSource;

// A refusal that came with a success status: its text is the server's "message", or the standard one.
class CustomerGroupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ICustomerGroupService {
 public:
  static constexpr char kPath[] = "/kivra/customer-group/kivra";
  static inline const QString kCreateFailed = QStringLiteral("สร้างกลุ่มไม่สำเร็จ");
  virtual ~ICustomerGroupService() = default;
  // The groups in the server's order; any failure gives an empty list.
  virtual QCoro::Task<std::vector<CustomerGroup>> getGroups() = 0;
  // The created group. A success without "id" raises CustomerGroupError; an error status or no answer
  // raises the client's HttpError.
  virtual QCoro::Task<CustomerGroup> createGroup(QString name, QString passcode) = 0;
};

class CustomerGroupService final : public ICustomerGroupService {
 public:
  CustomerGroupService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}
  QCoro::Task<std::vector<CustomerGroup>> getGroups() override;
  QCoro::Task<CustomerGroup> createGroup(QString name, QString passcode) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
