#pragma once
// The paging members that the car and the customer search pages share: "pageable" (with its "sort"),
// the counts and flags, and the page's own "sort". Each page adds its "content" before them.
#include "app/core/json.h"

#include <QtGlobal>

#include <optional>

namespace vantora {

struct PageSort {
  std::optional<bool> sorted;
  std::optional<bool> unsorted;
  std::optional<bool> empty;
  static PageSort fromJson(const Json& json);
  Json toJson() const;  // every key, null when absent
  bool operator==(const PageSort&) const = default;
};

struct PagePageable {
  std::optional<PageSort> sort;
  std::optional<qint64> pageSize;
  std::optional<qint64> pageNumber;
  std::optional<qint64> offset;
  std::optional<bool> paged;
  std::optional<bool> unpaged;
  static PagePageable fromJson(const Json& json);
  Json toJson() const;  // "sort" only when set
  bool operator==(const PagePageable&) const = default;
};

struct SearchPage {
  using Sort = PageSort;
  using Pageable = PagePageable;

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

  bool operator==(const SearchPage&) const = default;

 protected:
  // The page must be an object. A present, non-null "content" must be a list: it is returned (else null).
  static const Json* contentOf(const Json& json);
  // The members after "content", read and written in the order of the page; "pageable" and "sort" only
  // when set.
  void readPageMembers(const Json& json);
  void writePageMembers(Json& json) const;
};

}  // namespace vantora
