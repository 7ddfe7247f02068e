/*
 * Converts an upload answer into a typed record and that record back into JSON. The body's shape
 * is checked first, then the members are read one by one, so a wrong kind raises before a
 * half-filled record can reach the caller.
 */
#include "app/middleware/api/upload_image_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

UploadImageResponse UploadImageResponse::fromJson(const HttpAnswer& answer) {
  // A body kept as text is refused here, ahead of the object check, so both cases share one
  // message.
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

// An absent value is written as null, so the eight keys are present even for an empty record;
// `fromJson` reads those nulls back as absent.
Json UploadImageResponse::toJson() const {
  Json json = Json::object();
  json["id"] = json_read::orNull(id);
  json["uid"] = json_read::orNull(uid);
  json["name"] = json_read::orNull(name);
  json["filename"] = json_read::orNull(filename);
  json["status"] = json_read::orNull(status);
  json["url"] = json_read::orNull(url);
  json["createdAt"] = json_read::orNull(createdAt);
  json["updatedAt"] = json_read::orNull(updatedAt);
  return json;
}

}  // namespace vantora
