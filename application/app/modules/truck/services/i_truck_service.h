#pragma once
// The member side of the platform: the trucks of a platform member.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/truck/models/image_result_model.h"
#include "app/modules/truck/models/truck_request_model.h"
#include "app/modules/truck/models/truck_result_model.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace vantora {

// The service opens no dialog: a caller on a screen shows a failure's message once.
class ITruckService {
 public:
  virtual ~ITruckService() = default;
  // A failure's message is the text to show: the server's "message" (also from a text body that holds
  // one), else the service's default text. A list that does not read is such a failure too.
  virtual QCoro::Task<Result<QList<TruckResultModel>>> getTruckList(qint64 vantoId) = 0;
  // A 2xx answer is its response; a refusal carries the server's own text as its server message.
  virtual QCoro::Task<Result<ApiResponse>> createTruck(TruckRequestModel request) = 0;
  virtual QCoro::Task<Result<ApiResponse>> editTruck(TruckRequestModel request) = 0;
  // The photo's record of a 2xx answer (which may still lack a url); a file that cannot be read, a
  // refusal or an answer that is no record fail.
  virtual QCoro::Task<Result<ImageResultModel>> uploadTruckImage(QString filePath) = 0;
};

}  // namespace vantora
