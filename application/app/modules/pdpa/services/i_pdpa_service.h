#pragma once
// The privacy notice of the platform and its acceptance by the signed-in account.
#include "app/core/json.h"
#include "app/core/result.h"

#include <QCoro/QCoroTask>

namespace vantora {

class IPdpaService {
 public:
  virtual ~IPdpaService() = default;
  // The notices (a JSON array); any other answer, or none, is a failed result.
  virtual QCoro::Task<Result<Json>> getPdpaInfo() = 0;
  // The acceptance; an error status or no answer is a failed result.
  virtual QCoro::Task<Result<Done>> acceptPdpa() = 0;
};

}  // namespace vantora
