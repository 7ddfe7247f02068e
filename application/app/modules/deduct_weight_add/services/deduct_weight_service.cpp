#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

DeductWeightService::DeductWeightService(const ITokenSource& tokens, ApiClient& client)
    : tokens_(tokens), client_(client) {}

void DeductWeightService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<DeductWeightResponse> DeductWeightService::getDeductWeight() {
  authorize();
  const HttpAnswer answer = co_await client_.http().send(apiRequest("GET", QString::fromLatin1(kAllPath)));
  if (!answer.body || answer.bodyIsText || !answer.body->is_array())
    throw JsonFormatError("the deductions answered no list");
  co_return DeductWeightResponse::fromJson(*answer.body);
}

QCoro::Task<ApiResponse> DeductWeightService::addDeductWeight(DeductWeight deduction) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  Json body = deduction.toJson();
  body.erase("id");
  request.setJsonBody(body);
  return sendForResponse(client_.http(), std::move(request));
}

QCoro::Task<ApiResponse> DeductWeightService::editDeductWeight(DeductWeight deduction) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kUpdatePath));
  request.setJsonBody(deduction.toJson());
  return sendForResponse(client_.http(), std::move(request));
}

QCoro::Task<ApiResponse> DeductWeightService::deleteDeductWeight(qint64 id) {
  authorize();
  return sendForResponse(client_.http(),
                         apiRequest("DELETE", QString::fromLatin1(kDeductionPath) + QString::number(id)));
}

}  // namespace vantora
