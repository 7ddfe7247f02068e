/*
 * Carries the deduction rules between the app and the platform over HTTP. Each call first puts the
 * session token on the client, then hands sendForResult() a request and the function that turns
 * the answer into a value. Reading the rules uses a strict list reader, while adding, changing and
 * deleting share one that reads the general answer.
 */
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

DeductWeightService::DeductWeightService(const ITokenSource& tokens, ApiClient& client)
    : tokens_(tokens), client_(client) {}

// The token is looked up anew for every call, so a changed session counts from the next request
// on; without a token an empty string is set.
void DeductWeightService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

namespace {
DeductWeightResponse readDeductionList(const HttpAnswer& answer) {
  // The body is tested for presence before it is dereferenced. An empty array passes as a list
  // without rules, but an absent body, text or an object throws.
  if (!answer.body || answer.bodyIsText || !answer.body->is_array())
    throw JsonFormatError("the deductions answered no list");
  return DeductWeightResponse::fromJson(*answer.body);
}
ApiResponse readDeductionAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
}  // namespace

QCoro::Task<Result<DeductWeightResponse>> DeductWeightService::getDeductWeight() {
  authorize();
  auto sending = sendForResult<DeductWeightResponse>(client_.http(), apiRequest("GET", QString::fromLatin1(kAllPath)),
                                                     &readDeductionList);
  co_return co_await sending;
}

QCoro::Task<Result<ApiResponse>> DeductWeightService::addDeductWeight(DeductWeight deduction) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  Json body = deduction.toJson();
  // The id is dropped from the JSON only; the rule itself is a copy, so the caller's stays as it
  // was.
  body.erase("id");
  request.setJsonBody(body);
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readDeductionAnswer);
}

QCoro::Task<Result<ApiResponse>> DeductWeightService::editDeductWeight(DeductWeight deduction) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kUpdatePath));
  request.setJsonBody(deduction.toJson());
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readDeductionAnswer);
}

QCoro::Task<Result<ApiResponse>> DeductWeightService::deleteDeductWeight(qint64 id) {
  authorize();
  return sendForResult<ApiResponse>(client_.http(),
                                    apiRequest("DELETE", QString::fromLatin1(kDeductionPath) + QString::number(id)),
                                    &readDeductionAnswer);
}

}  // namespace vantora
