#pragma once
// A manager-PIN check's answer as the user service gives it, for fakes: a 2xx status is the value, any
// other status a failure with the server's text (if any), no status no answer.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"

#include <optional>

namespace vantora::test {

inline Result<ApiResponse> pinAnswer(std::optional<int> status, std::optional<QString> message = std::nullopt) {
  if (!status) return Result<ApiResponse>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("no answer"));
  if (*status >= 200 && *status < 300) return Result<ApiResponse>::success(ApiResponse(*status, message), *status);
  const QString text = message.value_or(QStringLiteral("The server answered %1").arg(*status));
  return Result<ApiResponse>::failure(ResultStatus::HttpStatus, *status, text, message);
}

}  // namespace vantora::test
