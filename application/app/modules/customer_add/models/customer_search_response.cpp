#include "app/modules/customer_add/models/customer_search_response.h"

#include "app/shared/models/paging_json.h"

namespace vantora {

CustomerSearchResponse::Sort CustomerSearchResponse::Sort::fromJson(const Json& json) {
  json_read::requireObject(json, "sort");
  return paging::readSort<Sort>(json);
}
Json CustomerSearchResponse::Sort::toJson() const { return paging::writeSort(*this); }

CustomerSearchResponse::Pageable CustomerSearchResponse::Pageable::fromJson(const Json& json) {
  return paging::readPageable<Pageable>(json);
}
Json CustomerSearchResponse::Pageable::toJson() const { return paging::writePageable(*this); }

CustomerSearchResponse CustomerSearchResponse::fromJson(const Json& json) {
  using namespace json_read;
  CustomerSearchResponse page;
  if (const Json* content = paging::presentMember(json, "content")) {
    if (!content->is_array()) throw JsonFormatError("\"content\" must be a list");
    page.content.emplace();
    page.content->reserve(static_cast<qsizetype>(content->size()));
    for (const Json& element : *content) page.content->append(Customer::fromJson(requireObject(element, "customer")));
  }
  paging::readPageMembers(json, page);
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
    for (const Customer& customer : *content) list.push_back(customer.toJson());
    json["content"] = std::move(list);
  }
  paging::writePageMembers(*this, json);
  json["bankAccount"] = orNull(bankAccount);
  json["bankName"] = orNull(bankName);
  json["bankNumber"] = orNull(bankNumber);
  return json;
}

}  // namespace vantora
