#pragma once
// The server's check of a manager's PIN, as the PIN gate of protected actions asks it. The user
// service answers it; the gate itself knows nothing else of that service.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class IManagerPinCheck {
 public:
  virtual ~IManagerPinCheck() = default;
  // Status 200: `pin` is a manager's PIN of the shop. A refused PIN fails with the error status and the
  // server's text (serverMessage()); no answer, or one that does not read, fails with its own status.
  virtual QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) = 0;
};

// A check's answer as a record for callers that read the status and text: the value, or the refusal's
// status with the server's own text; none when nothing (readable) came back.
inline std::optional<ApiResponse> answeredPin(const Result<ApiResponse>& checked) {
  if (checked) return checked.value();
  if (checked.status() == ResultStatus::HttpStatus) return ApiResponse(checked.statusCode(), checked.serverMessage());
  return std::nullopt;
}

}  // namespace vantora
