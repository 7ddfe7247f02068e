#include "app/shared/services/customer_tag_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

CustomerTagService::CustomerTagService(const ITokenSource& tokens) : CustomerTagService(tokens, ApiClient::instance()) {}
CustomerTagService::CustomerTagService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QCoro::Task<std::vector<CustomerTag>> CustomerTagService::getUsableTags() {
  std::optional<HttpAnswer> answer;
  try {
    client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
    HttpRequest request;
    request.path = QString::fromLatin1(kTagsPath);
    answer = co_await client_.http().send(std::move(request));
  } catch (const HttpError&) {
    co_return std::vector<CustomerTag>{};
  }
  if (!answer->body || answer->bodyIsText) co_return std::vector<CustomerTag>{};
  co_return CustomerTag::listFrom(*answer->body);  // a tag of the wrong shape reaches the caller
}

QCoro::Task<CustomerTagSetResult> CustomerTagService::setTagsOfCustomer(qint64 customerId, std::vector<qint64> tagIds) {
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request;
  request.method = "PUT";
  request.path = QStringLiteral("/kivra/customer/%1/tags").arg(customerId);
  Json body = Json::object();
  body["tagIds"] = Json(tagIds);
  request.setJsonBody(body);
  std::optional<HttpAnswer> answer;
  std::optional<HttpAnswer> refused;
  try {
    answer = co_await client_.http().send(std::move(request));
  } catch (const HttpError& error) {
    refused = error.answer();
  }
  CustomerTagSetResult result;
  if (answer) {
    result.tags = answer->body && !answer->bodyIsText ? CustomerTag::listFrom(*answer->body) : std::vector<CustomerTag>{};
    co_return result;
  }
  if (refused && refused->body && !refused->bodyIsText && refused->body->is_object()) {
    result.data = json_read::optionalText(*refused->body, "data");
    result.message = json_read::optionalText(*refused->body, "message");
    co_return result;
  }
  result.message = QString::fromUtf8(kUnreachable);
  co_return result;
}

}  // namespace vantora
