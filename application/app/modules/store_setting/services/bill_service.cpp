/*
 * Turns the three bill setting operations into HTTP requests and their answers into typed results.
 * Each call first puts the current session token on the client, then builds its request and hands
 * it to sendForResult() with the matching reader. The client is shared state: the token and branch
 * set here stay on it after the call.
 */
#include "app/modules/store_setting/services/bill_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {
// An answer without a body is passed on as JSON null, which BillResponse reads as no setting
// instead of failing.
BillResponse readBillSetting(const HttpAnswer& answer) { return BillResponse::fromJson(answer.body ? *answer.body : Json()); }
ApiResponse readBillAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
}  // namespace

BillService::BillService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// Reads the token anew for each request, so a changed session is picked up. Without a token the
// authorization is set to empty, replacing whatever the client held before.
void BillService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<Result<BillResponse>> BillService::getBill(qint64 branchId) {
  authorize();
  client_.setBranchId(branchId);
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kGetPath));
  // The branch travels as a header of this request, in addition to being set on the client.
  request.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(branchId)});
  return sendForResult<BillResponse>(client_.http(), std::move(request), &readBillSetting);
}

QCoro::Task<Result<ApiResponse>> BillService::addBill(Bill bill) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  // The creation body has no id, even if the Bill passed in carries one.
  request.setJsonBody(bill.toAddJson());
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readBillAnswer);
}

QCoro::Task<Result<ApiResponse>> BillService::editBill(Bill bill) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kEditPath));
  request.setJsonBody(bill.toEditJson());
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readBillAnswer);
}

}  // namespace vantora
