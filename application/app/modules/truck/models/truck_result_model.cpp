/*
 * Reads trucks, with their nested owner and the owner's locations, from JSON and writes them back.
 * Parsing runs top down, the truck calling the owner's reader and that one the locations', so a
 * format error in a nested part fails the whole truck. Absent values mostly stay empty optionals
 * and are written as null; the weight, the covers and the nested parts follow their own rules.
 */
#include "app/modules/truck/models/truck_result_model.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using namespace json_read;

LocationList LocationList::fromJson(const Json& json) {
  requireObject(json, "location");
  LocationList l;
  l.locationId = optionalInteger(json, "locationId");
  l.lat = optionalNumber(json, "lat");
  l.lng = optionalNumber(json, "lng");
  l.address = optionalText(json, "address");
  l.image = optionalText(json, "image");
  return l;
}

Json LocationList::toJson() const {
  Json j = Json::object();
  j["locationId"] = orNull(locationId);
  j["lat"] = orNull(lat);
  j["lng"] = orNull(lng);
  j["address"] = orNull(address);
  j["image"] = orNull(image);
  return j;
}

Vanto Vanto::fromJson(const Json& json) {
  requireObject(json, "vanto");
  Vanto v;
  v.firstName = optionalText(json, "firstName");
  v.lastName = optionalText(json, "lastName");
  v.idCard = optionalText(json, "idCard");
  v.province = optionalText(json, "province");
  v.vantoType = optionalText(json, "vantoType");
  v.lineId = optionalText(json, "lineId");
  const auto locations = json.find("locationList");
  // Absent and null both leave the optional unset, while `[]` gives a set but empty list; `toJson`
  // keeps the two apart.
  if (locations != json.end() && !locations->is_null()) {
    if (!locations->is_array()) throw JsonFormatError("locationList is not a list");
    QList<LocationList> list;
    // One bad element rejects the whole list, as `LocationList::fromJson` requires an object.
    for (const Json& item : *locations) list << LocationList::fromJson(item);
    v.locationList = list;
  }
  v.imageUrl = optionalText(json, "imageUrl");
  v.name = optionalText(json, "name");
  v.tel = optionalText(json, "tel");
  v.id = optionalInteger(json, "id");
  v.maxLocation = optionalInteger(json, "maxLocation");
  v.email = optionalText(json, "email");
  v.status = optionalText(json, "status");
  const auto covers = json.find("covers");
  // `covers` is a plain list, so absent, null and `[]` all end up as an empty one.
  if (covers != json.end() && !covers->is_null()) {
    if (!covers->is_array()) throw JsonFormatError("covers is not a list");
    for (const Json& item : *covers) {
      // Checked by hand so that a wrong element raises `JsonFormatError` like the other format
      // faults, not the JSON library's own type error from `get`.
      if (!item.is_string()) throw JsonFormatError("a cover is not a text");
      v.covers << QString::fromStdString(item.get<std::string>());
    }
  }
  v.configByVanto = optionalBoolean(json, "configByVanto");
  v.active = optionalBoolean(json, "active");
  return v;
}

Json Vanto::toJson() const {
  Json j = Json::object();
  j["firstName"] = orNull(firstName);
  j["lastName"] = orNull(lastName);
  j["idCard"] = orNull(idCard);
  j["province"] = orNull(province);
  j["vantoType"] = orNull(vantoType);
  j["lineId"] = orNull(lineId);
  // The key is left out when no list was read, unlike the text and number fields, which are
  // written as null.
  if (locationList) {
    Json list = Json::array();
    for (const LocationList& l : *locationList) list.push_back(l.toJson());
    j["locationList"] = std::move(list);
  }
  j["imageUrl"] = orNull(imageUrl);
  j["name"] = orNull(name);
  j["tel"] = orNull(tel);
  j["id"] = orNull(id);
  j["maxLocation"] = orNull(maxLocation);
  j["email"] = orNull(email);
  j["status"] = orNull(status);
  // Written in any case: an owner read without "covers" comes back with `[]`.
  Json list = Json::array();
  for (const QString& c : covers) list.push_back(c.toStdString());
  j["covers"] = std::move(list);
  j["configByVanto"] = orNull(configByVanto);
  j["active"] = orNull(active);
  return j;
}

TruckResultModel TruckResultModel::fromJson(const Json& json) {
  requireObject(json, "truck");
  TruckResultModel t;
  t.id = optionalInteger(json, "id");
  t.name = optionalText(json, "name");
  t.type = optionalText(json, "type");
  t.fullLicense = optionalText(json, "fullLicense");
  t.firstLicense = optionalText(json, "firstLicense");
  t.lastLicense = optionalText(json, "lastLicense");
  t.tel = optionalText(json, "tel");
  t.province = optionalText(json, "province");
  t.createdAt = optionalInteger(json, "createdAt");
  t.updatedAt = optionalInteger(json, "updatedAt");
  t.imageId = optionalInteger(json, "imageId");
  t.imageUrl = optionalText(json, "imageUrl");
  // The weight is not optional: a truck without one reads as 0.0 and is written back as that
  // number, so "none" and zero cannot be told apart afterwards.
  t.weight = optionalNumber(json, "weight").value_or(0.0);
  const auto owner = json.find("vanto");
  // A missing or null owner leaves `vanto` unset; any other value goes to the owner's reader,
  // which demands an object.
  if (owner != json.end() && !owner->is_null()) t.vanto = Vanto::fromJson(*owner);
  t.poLink = optionalBoolean(json, "poLink");
  return t;
}

Json TruckResultModel::toJson() const {
  Json j = Json::object();
  j["id"] = orNull(id);
  j["name"] = orNull(name);
  j["type"] = orNull(type);
  j["fullLicense"] = orNull(fullLicense);
  j["firstLicense"] = orNull(firstLicense);
  j["lastLicense"] = orNull(lastLicense);
  j["tel"] = orNull(tel);
  j["weight"] = weight;
  j["province"] = orNull(province);
  j["createdAt"] = orNull(createdAt);
  j["updatedAt"] = orNull(updatedAt);
  j["imageId"] = orNull(imageId);
  j["imageUrl"] = orNull(imageUrl);
  // Without an owner the key is omitted, not null; reading the result back gives the same unset
  // owner.
  if (vanto) j["vanto"] = vanto->toJson();
  j["poLink"] = orNull(poLink);
  return j;
}

}  // namespace vantora
