#pragma once
// The customer record as far as the offline report list and the held bills read it.
#include "app/core/json.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantora {

struct Customer {
  static constexpr char kUnnamed[] = "ไม่ระบุลูกค้า";
  static constexpr char kGeneral[] = "ลูกค้าทั่วไป";

  std::optional<qint64> id;
  std::optional<QString> name;
  std::shared_ptr<const Json> json;  // the map it was read from

  // "id" (integer or none) and "name": a missing or null name, the text "null" or "ลูกค้าทั่วไป" reads
  // "ไม่ระบุลูกค้า". A present key of another kind raises JsonTypeError.
  static Customer fromJson(const Json& map);
};

}  // namespace vantora
