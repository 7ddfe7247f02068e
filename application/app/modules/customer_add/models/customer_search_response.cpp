/*
 * Converts a page of customers between JSON and its value. The paging members are left to the
 * SearchPage base; the customers and bank fields are handled here.
 */
#include "app/modules/customer_add/models/customer_search_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

CustomerSearchResponse CustomerSearchResponse::fromJson(const Json& json) {
  using namespace json_read;
  CustomerSearchResponse page;
  if (const Json* content = contentOf(json)) {
    // Set before the loop, so an empty "content" list stays different from a missing one.
    page.content.emplace();
    page.content->reserve(static_cast<qsizetype>(content->size()));
    // One element that is not an object raises an error and fails the whole page.
    for (const Json& element : *content) page.content->append(Customer::fromJson(requireObject(element, "customer")));
  }
  page.readPageMembers(json);
  page.bankAccount = optionalText(json, "bankAccount");
  page.bankName = optionalText(json, "bankName");
  page.bankNumber = optionalText(json, "bankNumber");
  return page;
}

Json CustomerSearchResponse::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  if (content) {
    Json list = Json::array();
    // Customer::toJson leaves out tags and customerNumber, so a page written and read back has
    // lost them.
    for (const Customer& customer : *content) list.push_back(customer.toJson());
    json["content"] = std::move(list);
  }
  writePageMembers(json);
  json["bankAccount"] = orNull(bankAccount);
  json["bankName"] = orNull(bankName);
  json["bankNumber"] = orNull(bankNumber);
  return json;
}

}  // namespace vantora
