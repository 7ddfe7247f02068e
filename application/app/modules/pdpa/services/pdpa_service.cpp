/*
 * Fetches the privacy notices and sends the account's acceptance through the shared API client.
 * Both calls build a request and leave sending and error handling to sendForResult, giving it only
 * the step that turns an answer into a value.
 */
#include "app/modules/pdpa/services/pdpa_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/service_result.h"
#include "app/modules/user/services/session_token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

PdpaService::PdpaService() : PdpaService(SessionTokenSource::instance(), ApiClient::instance()) {}

PdpaService::PdpaService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QCoro::Task<Result<Json>> PdpaService::getPdpaInfo() {
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kNoticePath));
  return sendForResult<Json>(client_.http(), std::move(request), [](const HttpAnswer& answer) {
    // A missing body, plain text or JSON other than an array is rejected, so callers can take the
    // value as a list; it may be empty.
    if (!answer.body || answer.bodyIsText || !answer.body->is_array())
      throw JsonTypeError("the privacy notices are no list");
    return *answer.body;
  });
}

QCoro::Task<Result<Done>> PdpaService::acceptPdpa() {
  // Set on the client before the request is sent; without a session token the authorization is an
  // empty string.
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kAcceptPath));
  return sendForResult<Done>(client_.http(), std::move(request), [](const HttpAnswer&) { return Done{}; });
}

}  // namespace vantora
