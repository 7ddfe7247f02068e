#pragma once
// One page of a customer search, with its own paging records and the shop's bank fields beside
// "content". The offline copy of the customer list is such a page, written.
#include "app/modules/customer_add/models/customer.h"

#include <QList>

#include <optional>

namespace vantora {

struct CustomerSearchResponse {
  struct Sort {
    std::optional<bool> sorted;
    std::optional<bool> unsorted;
    std::optional<bool> empty;
    static Sort fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const Sort&) const = default;
  };
  struct Pageable {
    using SortType = Sort;
    std::optional<Sort> sort;
    std::optional<qint64> pageSize;
    std::optional<qint64> pageNumber;
    std::optional<qint64> offset;
    std::optional<bool> paged;
    std::optional<bool> unpaged;
    static Pageable fromJson(const Json& json);
    Json toJson() const;  // "sort" only when set
    bool operator==(const Pageable&) const = default;
  };

  std::optional<QList<Customer>> content;  // none when the JSON has no "content" (not an empty list)
  std::optional<Pageable> pageable;
  std::optional<qint64> totalPages;
  std::optional<bool> last;
  std::optional<qint64> totalElements;
  std::optional<Sort> sort;
  std::optional<qint64> numberOfElements;
  std::optional<bool> first;
  std::optional<qint64> size;
  std::optional<qint64> number;
  std::optional<bool> empty;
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
