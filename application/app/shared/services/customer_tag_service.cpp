#include "app/shared/services/customer_tag_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/user/services/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

CustomerTag CustomerTag::fromJson(const Json& map) {
  json_read::requireObject(map, "customer tag");
  const auto id = json_read::optionalInteger(map, "id");
  if (!id) throw JsonFormatError("\"id\" is required");
  CustomerTag tag;
  tag.id = *id;
  tag.name = json_read::optionalText(map, "name").value_or(QString());
  tag.scope = json_read::optionalText(map, "scope").value_or(QStringLiteral("SHOP"));
  tag.description = json_read::optionalText(map, "description");
  tag.colorHex = json_read::optionalText(map, "colorHex");
  return tag;
}

std::vector<CustomerTag> CustomerTag::listFrom(const Json& value) {
  std::vector<CustomerTag> tags;
  if (!value.is_array()) return tags;
  for (const Json& element : value) {
    if (element.is_object()) tags.push_back(fromJson(element));
  }
  return tags;
}

std::optional<QColor> CustomerTag::color() const {
  if (!colorHex) return std::nullopt;
  QString hex = colorHex->trimmed();
  const qsizetype hash = hex.indexOf(QLatin1Char('#'));
  if (hash >= 0) hex.remove(hash, 1);
  if (hex.size() != 6) return std::nullopt;
  bool ok = false;
  const uint rgb = hex.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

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
