#include "app/middleware/api/upload_image_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {
Json textOrNull(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }
Json integerOrNull(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }
}  // namespace

UploadImageResponse UploadImageResponse::fromJson(const HttpAnswer& answer) {
  if (!answer.body || answer.bodyIsText) throw JsonFormatError("the upload answer has no JSON object body");
  const Json& body = json_read::requireObject(*answer.body, "the upload answer");
  using namespace json_read;
  UploadImageResponse response;
  response.statusCode = answer.statusCode;
  response.message_ = optionalText(body, "message");
  response.id = optionalInteger(body, "id");
  response.uid = optionalText(body, "uid");
  response.name = optionalText(body, "name");
  response.filename = optionalText(body, "filename");
  response.status = optionalText(body, "status");
  response.url = optionalText(body, "url");
  response.createdAt = optionalInteger(body, "createdAt");
  response.updatedAt = optionalInteger(body, "updatedAt");
  return response;
}

Json UploadImageResponse::toJson() const {
  Json json = Json::object();
  json["id"] = integerOrNull(id);
  json["uid"] = textOrNull(uid);
  json["name"] = textOrNull(name);
  json["filename"] = textOrNull(filename);
  json["status"] = textOrNull(status);
  json["url"] = textOrNull(url);
  json["createdAt"] = integerOrNull(createdAt);
  json["updatedAt"] = integerOrNull(updatedAt);
  return json;
}

}  // namespace vantora
