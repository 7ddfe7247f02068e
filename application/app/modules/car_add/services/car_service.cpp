#include "app/modules/car_add/services/car_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

CarService::CarService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void CarService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

namespace {
CarSearchResponse readCarPage(const HttpAnswer& answer) {
  if (!answer.body || answer.bodyIsText || !answer.body->is_object())
    throw JsonFormatError("the car search answered no object");
  return CarSearchResponse::fromJson(*answer.body);
}
ApiResponse readCarAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
}  // namespace

QCoro::Task<Result<CarSearchResponse>> CarService::searchCar(QString keyword, qint64 size, std::optional<qint64> page) {
  authorize();
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kSearchPath));
  request.query = {{QStringLiteral("keyword"), keyword}, {QStringLiteral("size"), QString::number(size)}};
  if (page && *page != 0) request.query.append({QStringLiteral("page"), QString::number(*page)});
  auto sending = sendForResult<CarSearchResponse>(client_.http(), std::move(request), &readCarPage);
  co_return co_await sending;
}

QCoro::Task<Result<ApiResponse>> CarService::addCar(Car car) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  Json body = car.toJson();
  body.erase("id");
  request.setJsonBody(body);
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readCarAnswer);
}

QCoro::Task<Result<ApiResponse>> CarService::editCar(Car car) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kUpdatePath));
  request.setJsonBody(car.toJson());
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readCarAnswer);
}

QCoro::Task<Result<ApiResponse>> CarService::deleteCar(qint64 id) {
  authorize();
  return sendForResult<ApiResponse>(client_.http(), apiRequest("DELETE", QString::fromLatin1(kCarPath) + QString::number(id)),
                                    &readCarAnswer);
}

}  // namespace vantora
