/*
 * Two calls to the tag service, both authorised with the current session token and both answered
 * as a Result. Reading the usable tags leaves sending and error mapping to sendForResult.
 * Replacing a customer's tags does these steps itself, because the message of its failure depends
 * on the kind of body a refusal came with. Both read a good answer through readTags.
 */
#include "app/shared/services/customer_tag_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

CustomerTagService::CustomerTagService(const ITokenSource& tokens) : CustomerTagService(tokens, ApiClient::instance()) {}
CustomerTagService::CustomerTagService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

namespace {
using Tags = Result<std::vector<CustomerTag>>;

// The tags of an answer's body; no body, or one that is no list, holds none. A tag of the wrong shape
// raises JsonTypeError.
std::vector<CustomerTag> readTags(const HttpAnswer& answer) {
  return answer.body && !answer.bodyIsText ? CustomerTag::listFrom(*answer.body) : std::vector<CustomerTag>{};
}
}  // namespace

QCoro::Task<Result<std::vector<CustomerTag>>> CustomerTagService::getUsableTags() {
  // The token is read again for each call, so the request goes out with the session as it is now,
  // and it must be set before the request is sent.
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request;
  request.path = QString::fromLatin1(kTagsPath);
  auto sending = sendForResult<std::vector<CustomerTag>>(client_.http(), std::move(request), &readTags);
  co_return co_await sending;
}

QCoro::Task<Result<std::vector<CustomerTag>>> CustomerTagService::setTagsOfCustomer(qint64 customerId, std::vector<qint64> tagIds) {
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request;
  request.method = "PUT";
  request.path = QStringLiteral("/kivra/customer/%1/tags").arg(customerId);
  Json body = Json::object();
  body["tagIds"] = Json(tagIds);
  request.setJsonBody(body);
  std::optional<HttpAnswer> answer;
  std::optional<HttpAnswer> refused;
  std::exception_ptr error;
  try {
    auto sending = client_.http().send(std::move(request));
    answer = co_await sending;
  } catch (const HttpError& e) {
    // Kept beyond the handler, since the choice of message below looks at the refusal's body
    // itself.
    refused = e.answer();
    error = std::current_exception();
  }
  if (answer) {
    try {
      co_return Tags::success(readTags(*answer), answer->statusCode);
    } catch (const JsonTypeError&) {
      // Saved, maybe, but the answer does not say which tags the customer has: the screen's own words.
      co_return Tags::failure(ResultStatus::BadBody, answer->statusCode, QString());
    }
  }
  // Reached only after an HttpError, so `error` is set here: every path with an answer has
  // returned above.
  const ServiceFault fault = serviceFaultOf(error);
  // A refusal with a JSON object gives the server's message, or an empty one if it has none; a
  // plain text page or a list gives kUnreachable.
  const bool inWords = refused && refused->body && !refused->bodyIsText && refused->body->is_object();
  co_return Tags::failure(fault.status, fault.statusCode,
                          inWords ? fault.serverMessage.value_or(QString()) : QString::fromUtf8(kUnreachable),
                          fault.serverMessage);
}

}  // namespace vantora
