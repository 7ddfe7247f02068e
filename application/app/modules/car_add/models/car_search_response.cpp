/*
 * Reads and writes one page of cars, leaving the paging members to the base type's helpers.
 */
#include "app/modules/car_add/models/car_search_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

CarSearchResponse CarSearchResponse::fromJson(const Json& json) {
  CarSearchResponse page;
  if (const Json* content = contentOf(json)) {
    // Created before the loop, so an empty array gives an empty list and not none.
    page.content.emplace();
    page.content->reserve(static_cast<qsizetype>(content->size()));
    // One car that does not read fails the whole page; no row is skipped.
    for (const Json& element : *content) page.content->append(Car::fromJson(json_read::requireObject(element, "car")));
  }
  page.readPageMembers(json);
  return page;
}

Json CarSearchResponse::toJson() const {
  Json json = Json::object();
  if (content) {
    Json list = Json::array();
    for (const Car& car : *content) list.push_back(car.toJson());
    json["content"] = std::move(list);
  }
  writePageMembers(json);
  return json;
}

}  // namespace vantora
