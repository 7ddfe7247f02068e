#pragma once
// The body of a truck create or edit. The platform composes "fullLicense" itself, so it is never sent.
#include "app/core/json_type.h"

#include <QString>

#include <optional>

namespace vantora {

struct TruckRequestModel {
  std::optional<QString> firstLicense;
  qint64 imageId = 0;  // 0: the truck has no photo
  std::optional<QString> lastLicense;
  std::optional<QString> name;
  std::optional<qint64> id;  // an edit's only
  std::optional<QString> province;
  std::optional<QString> tel;
  std::optional<QString> type;
  std::optional<double> weight;  // none: null

  // "firstLicense", "imageId", "lastLicense", "name", "id", "province", "tel", "type", "weight".
  Json toJson() const;
  // As toJson without "id", "lastLicense" after "firstLicense".
  Json toJsonCreate() const;
  // "id" first, then as toJsonCreate.
  Json toJsonEdit() const;
  bool operator==(const TruckRequestModel&) const = default;
};

}  // namespace vantora
