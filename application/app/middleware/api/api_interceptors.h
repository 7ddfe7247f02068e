#pragma once
// The one interceptor of the platform client: request, answer and failure pass through it unchanged.
// It is the place to hook cross-cutting handling later without touching the services.
#include "app/middleware/api/http_client.h"

namespace vantora {

class ApiInterceptors {
 public:
  virtual ~ApiInterceptors() = default;
  virtual HttpRequest onRequest(HttpRequest request) { return request; }
  virtual HttpAnswer onResponse(HttpAnswer answer) { return answer; }
  virtual HttpError onError(HttpError error) { return error; }
};

}  // namespace vantora
