#pragma once
// One page of a car search, with the car search's own paging records. The offline car snapshot is such
// a page, written.
#include "app/modules/car_add/models/car.h"

#include <QList>

#include <optional>

namespace vantora {

struct CarSearchResponse {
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

  std::optional<QList<Car>> content;  // none when "content" is absent or null (not an empty list)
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

  // Raises JsonFormatError for a member of another kind, or a car that does not read.
  static CarSearchResponse fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const CarSearchResponse&) const = default;
};

}  // namespace vantora
