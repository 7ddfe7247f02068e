#include "app/modules/bill_detail/services/bill_detail_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

BillDetailService::BillDetailService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void BillDetailService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<Result<BillSetting>> BillDetailService::getBillSetting(qint64 branchId) {
  authorize();
  // On this request only: the shared client keeps the home's branch (a -1 here must not reach other calls).
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kGetPath));
  request.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(branchId)});
  // An empty body is no object: a branch without a setting fails here.
  return sendForResult<BillSetting>(client_.http(), std::move(request), [](const HttpAnswer& answer) {
    return BillSetting::fromJson(answer.body ? *answer.body : Json());
  });
}

QCoro::Task<Result<Done>> BillDetailService::editBillSetting(BillSetting setting) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kEditPath));
  request.setJsonBody(setting.toJson());
  return sendForResult<Done>(client_.http(), std::move(request), [](const HttpAnswer&) { return Done{}; });
}

}  // namespace vantora
