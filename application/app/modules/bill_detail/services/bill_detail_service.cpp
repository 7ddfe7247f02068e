#include "app/modules/bill_detail/services/bill_detail_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

BillDetailService::BillDetailService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void BillDetailService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<BillSetting> BillDetailService::getBillSetting(qint64 branchId) {
  authorize();
  client_.setBranchId(branchId);
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kGetPath));
  request.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(branchId)});
  auto sending = client_.http().send(std::move(request));
  const HttpAnswer answer = co_await sending;
  // An empty body is no object: a branch without a setting fails here.
  co_return BillSetting::fromJson(answer.body ? *answer.body : Json());
}

QCoro::Task<ApiResponse> BillDetailService::editBillSetting(BillSetting setting) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kEditPath));
  request.setJsonBody(setting.toJson());
  auto sending = sendForResponse(client_.http(), std::move(request));
  co_return co_await sending;
}

}  // namespace vantora
