#pragma once
// Turns a call of the API client into a Result (app/core/result.h): an error status, no answer and a body
// that does not read become a failure with the server's message; any other exception is a programming
// fault and passes on.
#include "app/core/result.h"
#include "app/middleware/api/http_client.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace vantora {

struct ServiceFault {
  ResultStatus status;
  std::optional<int> statusCode;
  QString message;
  std::optional<QString> serverMessage;  // the body's "message" text, only when the server sent one
};

// The fault an exception of the client or of a JSON reader stands for; rethrows any other exception.
// The message is the body's "message" text when the server sent one, else the client's own text.
ServiceFault serviceFaultOf(std::exception_ptr error);
ServiceFault serviceFaultOf(const HttpError& error);

template <typename T>
Result<T> failedResult(const ServiceFault& fault) {
  return Result<T>::failure(fault.status, fault.statusCode, fault.message, fault.serverMessage);
}

// Sends `request` and reads a 2xx answer with `read` (HttpAnswer -> T).
template <typename T, typename Read>
QCoro::Task<Result<T>> sendForResult(HttpClient& http, HttpRequest request, Read read) {
  // An error status is an expected answer here: taken as a value, not raised and caught.
  auto sending = http.exchange(std::move(request));
  const HttpOutcome outcome = co_await sending;
  if (outcome.error) co_return failedResult<T>(serviceFaultOf(*outcome.error));
  std::exception_ptr error;
  try {
    co_return Result<T>::success(read(*outcome.answer), outcome.answer->statusCode);
  } catch (...) {
    error = std::current_exception();
  }
  co_return failedResult<T>(serviceFaultOf(error));
}

}  // namespace vantora
