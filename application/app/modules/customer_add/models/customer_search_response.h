#pragma once
// One page of a customer search: its customers, the shared paging members and the shop's bank fields beside
// "content". The offline copy of the customer list is such a page, written.
#include "app/modules/customer_add/models/customer.h"
#include "app/shared/models/search_page.h"

#include <QList>

#include <optional>

namespace vantora {

struct CustomerSearchResponse : SearchPage {
  std::optional<QList<Customer>> content;  // none when the JSON has no "content" (not an empty list)
  std::optional<QString> bankAccount;
  std::optional<QString> bankName;
  std::optional<QString> bankNumber;

  // Raises JsonFormatError for a member of another kind or an element of "content" that is not an object.
  static CustomerSearchResponse fromJson(const Json& json);
  // "content", "pageable" and "sort" only when set; every other member, null when absent.
  Json toJson() const;

  bool operator==(const CustomerSearchResponse&) const = default;
};

}  // namespace vantora
