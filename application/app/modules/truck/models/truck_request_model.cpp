/*
 * Builds the JSON bodies for saving a truck, with one shared writer behind the create and edit
 * forms.
 */
#include "app/modules/truck/models/truck_request_model.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using json_read::orNull;

Json TruckRequestModel::toJson() const {
  Json j = Json::object();
  j["firstLicense"] = orNull(firstLicense);
  j["imageId"] = imageId;
  j["lastLicense"] = orNull(lastLicense);
  j["name"] = orNull(name);
  j["id"] = orNull(id);
  j["province"] = orNull(province);
  j["tel"] = orNull(tel);
  j["type"] = orNull(type);
  j["weight"] = orNull(weight);
  return j;
}

namespace {

// Writes what create and edit have in common, leaving "id" to the caller. `imageId` goes out as a
// plain number, so no photo is 0 and not null.
void writeBody(const TruckRequestModel& r, Json& j) {
  j["firstLicense"] = orNull(r.firstLicense);
  j["lastLicense"] = orNull(r.lastLicense);
  j["imageId"] = r.imageId;
  j["name"] = orNull(r.name);
  j["province"] = orNull(r.province);
  j["tel"] = orNull(r.tel);
  j["type"] = orNull(r.type);
  j["weight"] = orNull(r.weight);
}

}  // namespace

Json TruckRequestModel::toJsonCreate() const {
  Json j = Json::object();
  writeBody(*this, j);
  return j;
}

Json TruckRequestModel::toJsonEdit() const {
  Json j = Json::object();
  // Set before the shared fields so that "id" comes first; create never writes the key.
  j["id"] = orNull(id);
  writeBody(*this, j);
  return j;
}

}  // namespace vantora
