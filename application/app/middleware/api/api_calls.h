#pragma once
// The ways the platform services turn a direct call of the client into a result.
#include "app/middleware/api/api_response.h"
#include "app/middleware/api/http_client.h"

#include <QCoro/QCoroTask>

namespace vantora {

// Any answer, 4xx and 5xx included, becomes its ApiResponse; no answer at all is raised as HttpError.
QCoro::Task<ApiResponse> sendForResponse(HttpClient& http, HttpRequest request);

// A request with the method and path set.
HttpRequest apiRequest(const QByteArray& method, const QString& path);

}  // namespace vantora
