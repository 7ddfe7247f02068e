/*
 * Declares the HTTP implementation of ICarService, which keeps no car data and works through a
 * token source and a client it does not own.
 */
#pragma once
#include "app/modules/car_add/services/i_car_service.h"

namespace vantora {

// Forward declarations are enough, as the class holds only references to these types.
class ApiClient;
class ITokenSource;

class CarService : public ICarService {
 public:
  static constexpr char kSearchPath[] = "/kivra/car/search";
  static constexpr char kAddPath[] = "/kivra/car/addCar";
  static constexpr char kUpdatePath[] = "/kivra/car/updateCar";
  // A prefix, not a full path: car 42 is deleted at "/kivra/car/42".
  static constexpr char kCarPath[] = "/kivra/car/";  // + id

  // `tokens` and `client` must outlive the service.
  CarService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<CarSearchResponse>> searchCar(QString keyword, qint64 size, std::optional<qint64> page = {}) override;
  QCoro::Task<Result<ApiResponse>> addCar(Car car) override;
  QCoro::Task<Result<ApiResponse>> editCar(Car car) override;
  QCoro::Task<Result<ApiResponse>> deleteCar(qint64 id) override;

 private:
  void authorize();
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
