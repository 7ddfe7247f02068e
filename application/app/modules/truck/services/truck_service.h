#pragma once
#include "app/modules/truck/services/i_truck_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class TruckService : public ITruckService {
 public:
  static constexpr char kListPath[] = "/v1/truck/vanto/";  // + member id
  static constexpr char kCreatePath[] = "/v1/truck/kivra/createTruck";
  static constexpr char kUpdatePath[] = "/v1/truck/kivra/updateTruck";
  static constexpr char kImagePath[] = "/v1/truck/image";
  // Shown when a failed list read carries no message of its own.
  static QString defaultFailureText();

  // `tokens` and `client` must outlive the service.
  TruckService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<QList<TruckResultModel>>> getTruckList(qint64 vantoId) override;
  QCoro::Task<Result<ApiResponse>> createTruck(TruckRequestModel request) override;
  QCoro::Task<Result<ApiResponse>> editTruck(TruckRequestModel request) override;
  QCoro::Task<Result<ImageResultModel>> uploadTruckImage(QString filePath) override;

 private:
  void authorize();
  QCoro::Task<Result<ApiResponse>> send(QByteArray method, QString path, Json body);
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
