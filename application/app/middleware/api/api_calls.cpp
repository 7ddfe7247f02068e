/*
 * Builds requests and folds an error status back into an ordinary ApiResponse.
 */
#include "app/middleware/api/api_calls.h"

namespace vantora {

QCoro::Task<ApiResponse> sendForResponse(HttpClient& http, HttpRequest request) {
  std::optional<HttpAnswer> answer;
  try {
    answer = co_await http.send(std::move(request));
  } catch (const HttpError& error) {
    // Without an answer there is no status to report, so the error goes on to the caller.
    if (!error.answer()) throw;
    answer = error.answer();
  }
  co_return ApiResponse::fromJson(*answer);
}

HttpRequest apiRequest(const QByteArray& method, const QString& path) {
  HttpRequest request;
  request.method = method;
  request.path = path;
  return request;
}

}  // namespace vantora
