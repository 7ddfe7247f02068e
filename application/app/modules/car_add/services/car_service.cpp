#include "app/modules/car_add/services/car_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

CarService::CarService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void CarService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<CarSearchResponse> CarService::searchCar(QString keyword, qint64 size, std::optional<qint64> page) {
  authorize();
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kSearchPath));
  request.query = {{QStringLiteral("keyword"), keyword}, {QStringLiteral("size"), QString::number(size)}};
  if (page && *page != 0) request.query.append({QStringLiteral("page"), QString::number(*page)});
  const HttpAnswer answer = co_await client_.http().send(std::move(request));
  if (!answer.body || answer.bodyIsText || !answer.body->is_object())
    throw JsonFormatError("the car search answered no object");
  co_return CarSearchResponse::fromJson(*answer.body);
}

QCoro::Task<ApiResponse> CarService::addCar(Car car) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  Json body = car.toJson();
  body.erase("id");
  request.setJsonBody(body);
  return sendForResponse(client_.http(), std::move(request));
}

QCoro::Task<ApiResponse> CarService::editCar(Car car) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kUpdatePath));
  request.setJsonBody(car.toJson());
  return sendForResponse(client_.http(), std::move(request));
}

QCoro::Task<ApiResponse> CarService::deleteCar(qint64 id) {
  authorize();
  return sendForResponse(client_.http(), apiRequest("DELETE", QString::fromLatin1(kCarPath) + QString::number(id)));
}

}  // namespace vantora
