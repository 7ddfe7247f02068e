#include "app/modules/car_add/models/car_search_response.h"

#include "app/shared/models/paging_json.h"

namespace vantora {

CarSearchResponse::Sort CarSearchResponse::Sort::fromJson(const Json& json) {
  json_read::requireObject(json, "sort");
  return paging::readSort<Sort>(json);
}
Json CarSearchResponse::Sort::toJson() const { return paging::writeSort(*this); }

CarSearchResponse::Pageable CarSearchResponse::Pageable::fromJson(const Json& json) {
  return paging::readPageable<Pageable>(json);
}
Json CarSearchResponse::Pageable::toJson() const { return paging::writePageable(*this); }

CarSearchResponse CarSearchResponse::fromJson(const Json& json) {
  using namespace json_read;
  CarSearchResponse page;
  if (const Json* content = paging::presentMember(json, "content")) {
    if (!content->is_array()) throw JsonFormatError("\"content\" must be a list");
    page.content.emplace();
    page.content->reserve(static_cast<qsizetype>(content->size()));
    for (const Json& element : *content) page.content->append(Car::fromJson(requireObject(element, "car")));
  }
  paging::readPageMembers(json, page);
  return page;
}

Json CarSearchResponse::toJson() const {
  Json json = Json::object();
  if (content) {
    Json list = Json::array();
    for (const Car& car : *content) list.push_back(car.toJson());
    json["content"] = std::move(list);
  }
  paging::writePageMembers(*this, json);
  return json;
}

}  // namespace vantora
