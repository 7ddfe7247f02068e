#pragma once
// One page of a car search: its cars and the shared paging members. The offline car snapshot is such
// a page, written.
#include "app/modules/car_add/models/car.h"
#include "app/shared/models/search_page.h"

#include <QList>

#include <optional>

namespace vantora {

struct CarSearchResponse : SearchPage {
  std::optional<QList<Car>> content;  // none when "content" is absent or null (not an empty list)

  // Raises JsonFormatError for a member of another kind, or a car that does not read.
  static CarSearchResponse fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const CarSearchResponse&) const = default;
};

}  // namespace vantora
