#pragma once
// The member behind a scanned member code: the platform's record of an app user, as it answers it.
#include "app/core/json_type.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <memory>

namespace vantora {

class ApiClient;
class ITokenSource;

class IScanCustomerQrcodeService {
 public:
  static constexpr char kAppUserPath[] = "/kivra/customer/getDataAppUser/";  // + the id in decimal
  virtual ~IScanCustomerQrcodeService() = default;
  // The answer's body when it is a JSON object; none for every failure (no answer, an error status, any
  // other body).
  virtual QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64 appUserId) = 0;
};

class ScanCustomerQrcodeService final : public IScanCustomerQrcodeService {
 public:
  ScanCustomerQrcodeService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}
  QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64 appUserId) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
