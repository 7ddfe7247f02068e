#pragma once
// The member side of the platform: the trucks of a platform member.
#include "app/middleware/api/api_response.h"
#include "app/modules/truck/models/image_result_model.h"
#include "app/modules/truck/models/truck_request_model.h"
#include "app/modules/truck/models/truck_result_model.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace vantora {

// A truck list read. The service opens no dialog: a caller on a screen shows `failureText` once.
struct TruckListResult {
  QList<TruckResultModel> trucks;        // empty on every failure
  std::optional<QString> failureText;    // set when the request failed on the way (an error status, no answer)
};

class ITruckService {
 public:
  virtual ~ITruckService() = default;
  // Never raises.
  virtual QCoro::Task<TruckListResult> getTruckList(qint64 vantoId) = 0;
  // Never raise: an answer of any status is its response, no answer a response without status.
  virtual QCoro::Task<ApiResponse> createTruck(TruckRequestModel request) = 0;
  virtual QCoro::Task<ApiResponse> editTruck(TruckRequestModel request) = 0;
  // Any answer whose body is an object (an error's too, which then has no url); none otherwise.
  virtual QCoro::Task<std::optional<ImageResultModel>> uploadTruckImage(QString filePath) = 0;
};

}  // namespace vantora
