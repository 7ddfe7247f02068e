#pragma once
// The platform client of the shop's customer cars.
#include "app/middleware/api/api_response.h"
#include "app/modules/car_add/models/car_search_response.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

class ICarService {
 public:
  virtual ~ICarService() = default;
  // Every failure is raised: no answer, a status outside 200-299, a body that is not an object, a car
  // that does not read.
  virtual QCoro::Task<CarSearchResponse> searchCar(QString keyword, qint64 size, std::optional<qint64> page = {}) = 0;
  // Any answered status comes back as a response; no answer is raised as HttpError.
  virtual QCoro::Task<ApiResponse> addCar(Car car) = 0;  // sent without "id"
  virtual QCoro::Task<ApiResponse> editCar(Car car) = 0;
  virtual QCoro::Task<ApiResponse> deleteCar(qint64 id) = 0;
};

}  // namespace vantora
