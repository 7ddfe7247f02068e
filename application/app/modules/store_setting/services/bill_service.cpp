#include "app/modules/store_setting/services/bill_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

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
  // Named awaitables: GCC 12 destroys by-value argument temporaries of a co_await expression twice.
  auto sending = client_.http().send(std::move(request));
  const HttpAnswer answer = co_await sending;
  co_return BillResponse::fromJson(answer.body ? *answer.body : Json());
}

QCoro::Task<ApiResponse> BillService::addBill(Bill bill) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  request.setJsonBody(bill.toAddJson());
  auto sending = sendForResponse(client_.http(), std::move(request));
  co_return co_await sending;
}

QCoro::Task<ApiResponse> BillService::editBill(Bill bill) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kEditPath));
  request.setJsonBody(bill.toEditJson());
  auto sending = sendForResponse(client_.http(), std::move(request));
  co_return co_await sending;
}

}  // namespace vantora
