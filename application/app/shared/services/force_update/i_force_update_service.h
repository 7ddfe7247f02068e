#pragma once
// Asks the platform whether a newer version exists and whether it must be installed.
#include "app/shared/services/force_update/force_update_response.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

class IForceUpdateService {
 public:
  virtual ~IForceUpdateService() = default;
  // The answer, or none when there is no usable one (time-out, no answer, a status other than 200, a body
  // of another shape). Never raises.
  virtual QCoro::Task<std::optional<ForceUpdateResponse>> check() = 0;
};

}  // namespace vantora
