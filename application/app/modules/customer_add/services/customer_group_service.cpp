/*
 * Lists and creates customer groups through one path of the shared API client, setting the current
 * session token before each request. The two calls treat failure differently: listing swallows it
 * and answers an empty list, creating lets it reach the awaiting caller.
 */
#include "app/modules/customer_add/services/customer_group_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

QCoro::Task<std::vector<CustomerGroup>> CustomerGroupService::getGroups() {
  std::vector<CustomerGroup> groups;
  try {
    client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
    HttpRequest request;
    request.path = QString::fromLatin1(kPath);
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    // No body, a text body or JSON other than an array counts as no groups.
    if (!answer.body || answer.bodyIsText || !answer.body->is_array()) co_return groups;
    // Elements that are not objects are skipped, but one object that fails to read drops the whole
    // list: if the third raises, the first two are lost too.
    for (const Json& element : *answer.body)
      if (element.is_object()) groups.push_back(CustomerGroup::fromJson(element));
  } catch (const std::exception&) {
    // An error status, no answer or a record that does not read: no groups.
    co_return std::vector<CustomerGroup>{};
  }
  co_return groups;
}

QCoro::Task<CustomerGroup> CustomerGroupService::createGroup(QString name, QString passcode) {
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request;
  request.method = "POST";
  request.path = QString::fromLatin1(kPath);
  Json body = Json::object();
  body["name"] = name.toStdString();
  body["passcode"] = passcode.toStdString();
  request.setJsonBody(body);
  auto sending = client_.http().send(std::move(request));
  const HttpAnswer answer = co_await sending;
  if (answer.body && !answer.bodyIsText && answer.body->is_object()) {
    const Json& object = *answer.body;
    // A non-null "id" is the sign of success. The presence test must come first, because indexing
    // a const object needs an existing key.
    if (object.contains("id") && !object["id"].is_null()) co_return CustomerGroup::fromJson(object);
    // Without a "message" the refusal still says what failed.
    const QString message = json_read::optionalText(object, "message").value_or(kCreateFailed);
    throw CustomerGroupError(message.toStdString());
  }
  // Reached when the body is missing, text or not an object, so there is no "message" to quote.
  throw CustomerGroupError(kCreateFailed.toStdString());
}

}  // namespace vantora
