/*
 * Turns the paging part of a search result from JSON into optional fields and back. contentOf
 * checks that the page is an object and hands out its list, while readPageMembers fills in the
 * rest. The nested sort objects are parsed only when they hold a value.
 */
#include "app/shared/models/search_page.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A missing key and a null value both give nullptr. The pointer refers into json, so json must
// outlive it unchanged.
const Json* presentMember(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

PageSort PageSort::fromJson(const Json& json) {
  using namespace json_read;
  requireObject(json, "sort");
  PageSort sort;
  sort.sorted = optionalBoolean(json, "sorted");
  sort.unsorted = optionalBoolean(json, "unsorted");
  sort.empty = optionalBoolean(json, "empty");
  return sort;
}

Json PageSort::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  json["sorted"] = orNull(sorted);
  json["unsorted"] = orNull(unsorted);
  json["empty"] = orNull(empty);
  return json;
}

PagePageable PagePageable::fromJson(const Json& json) {
  using namespace json_read;
  requireObject(json, "pageable");
  PagePageable pageable;
  // A null "sort" must not reach PageSort::fromJson, which requires an object.
  if (const Json* sort = presentMember(json, "sort")) pageable.sort = PageSort::fromJson(*sort);
  pageable.pageSize = optionalInteger(json, "pageSize");
  pageable.pageNumber = optionalInteger(json, "pageNumber");
  pageable.offset = optionalInteger(json, "offset");
  pageable.paged = optionalBoolean(json, "paged");
  pageable.unpaged = optionalBoolean(json, "unpaged");
  return pageable;
}

Json PagePageable::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  // An input with "sort": null is read as unset, so it is written back without the key, while an
  // unset number comes back as null.
  if (sort) json["sort"] = sort->toJson();
  json["pageSize"] = orNull(pageSize);
  json["pageNumber"] = orNull(pageNumber);
  json["offset"] = orNull(offset);
  json["paged"] = orNull(paged);
  json["unpaged"] = orNull(unpaged);
  return json;
}

// A null result covers both a missing and a null "content"; an empty list still gives a pointer.
const Json* SearchPage::contentOf(const Json& json) {
  json_read::requireObject(json, "page");
  const Json* content = presentMember(json, "content");
  if (content && !content->is_array()) throw JsonFormatError("\"content\" must be a list");
  return content;
}

// Meant for a freshly made page: when "pageable" or "sort" is absent, the old value of that field
// stays.
void SearchPage::readPageMembers(const Json& json) {
  using namespace json_read;
  if (const Json* member = presentMember(json, "pageable")) pageable = PagePageable::fromJson(*member);
  totalPages = optionalInteger(json, "totalPages");
  last = optionalBoolean(json, "last");
  totalElements = optionalInteger(json, "totalElements");
  if (const Json* member = presentMember(json, "sort")) sort = PageSort::fromJson(*member);
  numberOfElements = optionalInteger(json, "numberOfElements");
  first = optionalBoolean(json, "first");
  size = optionalInteger(json, "size");
  number = optionalInteger(json, "number");
  empty = optionalBoolean(json, "empty");
}

// Adds to the caller's json instead of replacing it, so members set before the call are kept.
void SearchPage::writePageMembers(Json& json) const {
  using json_read::orNull;
  if (pageable) json["pageable"] = pageable->toJson();
  json["totalPages"] = orNull(totalPages);
  json["last"] = orNull(last);
  json["totalElements"] = orNull(totalElements);
  if (sort) json["sort"] = sort->toJson();
  json["numberOfElements"] = orNull(numberOfElements);
  json["first"] = orNull(first);
  json["size"] = orNull(size);
  json["number"] = orNull(number);
  json["empty"] = orNull(empty);
}

}  // namespace vantora
