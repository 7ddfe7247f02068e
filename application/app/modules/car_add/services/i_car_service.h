#pragma once
// The platform client of the shop's customer cars.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/car_add/models/car_search_response.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

class ICarService {
 public:
  virtual ~ICarService() = default;
  // One page. Fails with no answer, a status outside 200-299 (with the server's message), a body that is
  // not an object or a car that does not read.
  virtual QCoro::Task<Result<CarSearchResponse>> searchCar(QString keyword, qint64 size, std::optional<qint64> page = {}) = 0;
  // A 2xx answer is the value (its status and message); another status fails with its code and the
  // server's message, no answer and a "message" that is not a text fail too.
  virtual QCoro::Task<Result<ApiResponse>> addCar(Car car) = 0;  // sent without "id"
  virtual QCoro::Task<Result<ApiResponse>> editCar(Car car) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deleteCar(qint64 id) = 0;
};

}  // namespace vantora
