#pragma once
// The server's check of a manager's PIN, as the PIN gate of protected actions asks it. The user
// service answers it; the gate itself knows nothing else of that service.
#include "app/middleware/api/api_response.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace vantora {

class IManagerPinCheck {
 public:
  virtual ~IManagerPinCheck() = default;
  // Status 200: `pin` is a manager's PIN of the shop. No answer raises HttpError.
  virtual QCoro::Task<ApiResponse> checkManagerPin(QString pin) = 0;
};

}  // namespace vantora
