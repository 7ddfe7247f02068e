/*
 * Converts an upload answer between JSON and a struct of optional fields, so an incomplete answer
 * can still be read and then judged by `hasUrl`.
 */
#include "app/modules/truck/models/image_result_model.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using namespace json_read;

ImageResultModel ImageResultModel::fromJson(const Json& json) {
  requireObject(json, "image");
  ImageResultModel m;
  m.id = optionalInteger(json, "id");
  m.uid = optionalText(json, "uid");
  m.name = optionalText(json, "name");
  m.filename = optionalText(json, "filename");
  m.status = optionalText(json, "status");
  m.url = optionalText(json, "url");
  m.createdAt = optionalInteger(json, "createdAt");
  m.updatedAt = optionalInteger(json, "updatedAt");
  return m;
}

// Each key is written even when its field is empty, so the object has the same eight keys whatever
// the answer held.
Json ImageResultModel::toJson() const {
  Json j = Json::object();
  j["id"] = orNull(id);
  j["uid"] = orNull(uid);
  j["name"] = orNull(name);
  j["filename"] = orNull(filename);
  j["status"] = orNull(status);
  j["url"] = orNull(url);
  j["createdAt"] = orNull(createdAt);
  j["updatedAt"] = orNull(updatedAt);
  return j;
}

}  // namespace vantora
