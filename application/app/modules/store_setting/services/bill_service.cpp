#include "app/modules/store_setting/services/bill_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/user/services/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

BillService::BillService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void BillService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<BillResponse> BillService::getBill(qint64 branchId) {
  authorize();
  client_.setBranchId(branchId);
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kGetPath));
  request.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(branchId)});
  // send() raises for no answer and for a status outside 200-299.
  const HttpAnswer answer = co_await client_.http().send(std::move(request));
  co_return BillResponse::fromJson(answer.body ? *answer.body : Json());
}

QCoro::Task<ApiResponse> BillService::addBill(Bill bill) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  request.setJsonBody(bill.toAddJson());
  co_return co_await sendForResponse(client_.http(), std::move(request));
}

QCoro::Task<ApiResponse> BillService::editBill(Bill bill) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kEditPath));
  request.setJsonBody(bill.toEditJson());
  co_return co_await sendForResponse(client_.http(), std::move(request));
}

}  // namespace vantora
