/*
 * Sends the car requests to the platform and turns answers and failures into Results. Every call
 * first puts the session token on the client, then builds its request. The search reads its page
 * itself, large ones on a worker thread, while add, edit and delete share sendForResult and one
 * reader.
 */
#include "app/modules/car_add/services/car_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/worker/background_call.h"
#include "app/middleware/worker/worker.h"

#include <nlohmann/json.hpp>

namespace vantora {

CarService::CarService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// The token is asked for before each request, so one that changed since the last call is picked
// up.
void CarService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

namespace {
// Pages from this many cars on are read on a worker thread (the home load asks for 2,000 at once).
constexpr size_t kBackgroundReadCars = 200;

ApiResponse readCarAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
}  // namespace

QCoro::Task<Result<CarSearchResponse>> CarService::searchCar(QString keyword, qint64 size, std::optional<qint64> page) {
  authorize();
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kSearchPath));
  request.query = {{QStringLiteral("keyword"), keyword}, {QStringLiteral("size"), QString::number(size)}};
  // Page 0 is sent like no page at all, with keyword and size only; page 2 adds "page=2".
  if (page && *page != 0) request.query.append({QStringLiteral("page"), QString::number(*page)});
  // Filled in the catch block and converted at the end, so a transport error, a wrong body and an
  // unreadable car all reach the caller as a failed Result and not as an exception.
  std::exception_ptr error;
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    if (!answer.body || answer.bodyIsText || !answer.body->is_object())
      throw JsonFormatError("the car search answered no object");
    const auto contentIt = answer.body->find("content");
    // 199 cars are read right here, 200 go to the worker. A missing or non-array "content" also
    // stays here and is left to fromJson to judge.
    if (contentIt == answer.body->end() || !contentIt->is_array() || contentIt->size() < kBackgroundReadCars)
      co_return Result<CarSearchResponse>::success(CarSearchResponse::fromJson(*answer.body), answer.statusCode);
    // The body is shared with the job, never copied; the page comes back moved.
    BackgroundCall<CarSearchResponse> reading(&WorkerPool::startInBackground,
                                              [body = answer.body] { return CarSearchResponse::fromJson(*body); });
    CarSearchResponse read = co_await reading;
    co_return Result<CarSearchResponse>::success(std::move(read), answer.statusCode);
  } catch (...) {
    error = std::current_exception();
  }
  co_return failedResult<CarSearchResponse>(serviceFaultOf(error));
}

QCoro::Task<Result<ApiResponse>> CarService::addCar(Car car) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  Json body = car.toJson();
  // toJson serves edits too and lists "id", so the key is taken out for a new car; erase does
  // nothing when it is absent.
  body.erase("id");
  request.setJsonBody(body);
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readCarAnswer);
}

QCoro::Task<Result<ApiResponse>> CarService::editCar(Car car) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kUpdatePath));
  // Keeps "id": the update path does not carry it, so the body alone tells which car is meant.
  request.setJsonBody(car.toJson());
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readCarAnswer);
}

QCoro::Task<Result<ApiResponse>> CarService::deleteCar(qint64 id) {
  authorize();
  return sendForResult<ApiResponse>(client_.http(), apiRequest("DELETE", QString::fromLatin1(kCarPath) + QString::number(id)),
                                    &readCarAnswer);
}

}  // namespace vantora
