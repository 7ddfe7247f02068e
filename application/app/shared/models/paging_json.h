/*
 * Converts sort, pageable and page records to and from JSON through templates, so records of
 * different types with the same member names share one mapping. readPageMembers() and
 * writePageMembers() handle the page level and call the pageable functions, which call the sort
 * functions in turn. A sort can appear twice, inside the pageable and on the page itself, and the
 * two are kept apart. Nested records are left out when absent, while absent plain values go
 * through orNull().
 */
#pragma once
// The JSON of the paging records that several searches carry (each search has its own Pageable and Sort
// types of the same shape). For .cpp files only: it brings the JSON library.
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora::paging {

template <class Sort>
Sort readSort(const Json& json) {
  using namespace json_read;
  Sort sort;
  sort.sorted = optionalBoolean(json, "sorted");
  sort.unsorted = optionalBoolean(json, "unsorted");
  sort.empty = optionalBoolean(json, "empty");
  return sort;
}

template <class Sort>
Json writeSort(const Sort& sort) {
  using json_read::orNull;
  Json json = Json::object();
  json["sorted"] = orNull(sort.sorted);
  json["unsorted"] = orNull(sort.unsorted);
  json["empty"] = orNull(sort.empty);
  return json;
}

// Folds two cases into one null pointer: the key is absent or its value is null. The pointer leads
// into json and lives no longer than it does.
inline const Json* presentMember(const Json& json, const char* key) {
  // find() on a non-object returns end(), so without this check a wrong shape would pass as an
  // absent member.
  json_read::requireObject(json, "page");
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

template <class Pageable>
Pageable readPageable(const Json& json) {
  using namespace json_read;
  Pageable pageable;
  // The record's own SortType picks the type to build; without a sort the field keeps its initial
  // state.
  if (const Json* sort = presentMember(json, "sort")) pageable.sort = readSort<typename Pageable::SortType>(*sort);
  pageable.pageSize = optionalInteger(json, "pageSize");
  pageable.pageNumber = optionalInteger(json, "pageNumber");
  pageable.offset = optionalInteger(json, "offset");
  pageable.paged = optionalBoolean(json, "paged");
  pageable.unpaged = optionalBoolean(json, "unpaged");
  return pageable;
}

template <class Pageable>
Json writePageable(const Pageable& pageable) {
  using json_read::orNull;
  Json json = Json::object();
  // The key is omitted here rather than written as null; presentMember() treats both alike on the
  // way back.
  if (pageable.sort) json["sort"] = writeSort(*pageable.sort);
  json["pageSize"] = orNull(pageable.pageSize);
  json["pageNumber"] = orNull(pageable.pageNumber);
  json["offset"] = orNull(pageable.offset);
  json["paged"] = orNull(pageable.paged);
  json["unpaged"] = orNull(pageable.unpaged);
  return json;
}

// The members of a page after "content" and "pageable", read and written in the order of the page.
template <class Page>
void readPageMembers(const Json& json, Page& page) {
  using namespace json_read;
  if (const Json* pageable = presentMember(json, "pageable"))
    page.pageable = readPageable<typename Page::Pageable>(*pageable);
  page.totalPages = optionalInteger(json, "totalPages");
  page.last = optionalBoolean(json, "last");
  page.totalElements = optionalInteger(json, "totalElements");
  if (const Json* sort = presentMember(json, "sort")) page.sort = readSort<typename Page::Sort>(*sort);
  page.numberOfElements = optionalInteger(json, "numberOfElements");
  page.first = optionalBoolean(json, "first");
  page.size = optionalInteger(json, "size");
  page.number = optionalInteger(json, "number");
  page.empty = optionalBoolean(json, "empty");
}

// Adds to the caller's object instead of building one, so members with other keys stay as they
// are.
template <class Page>
void writePageMembers(const Page& page, Json& json) {
  using json_read::orNull;
  if (page.pageable) json["pageable"] = writePageable(*page.pageable);
  json["totalPages"] = orNull(page.totalPages);
  json["last"] = orNull(page.last);
  json["totalElements"] = orNull(page.totalElements);
  if (page.sort) json["sort"] = writeSort(*page.sort);
  json["numberOfElements"] = orNull(page.numberOfElements);
  json["first"] = orNull(page.first);
  json["size"] = orNull(page.size);
  json["number"] = orNull(page.number);
  json["empty"] = orNull(page.empty);
}

}  // namespace vantora::paging
