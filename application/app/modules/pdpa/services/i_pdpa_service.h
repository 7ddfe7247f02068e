#pragma once
// The privacy notice of the platform and its acceptance by the signed-in account.
#include "app/middleware/api/api_response.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

class IPdpaService {
 public:
  virtual ~IPdpaService() = default;
  // The notices (a JSON array), or none for any other answer.
  virtual QCoro::Task<std::optional<Json>> getPdpaInfo() = 0;
  // The answer of the acceptance; a failure without an answer gives a response without status.
  virtual QCoro::Task<ApiResponse> acceptPdpa() = 0;
};

}  // namespace vantora
