#pragma once
// The shop's summary for one day.
#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vantora {

struct UserKivra {
  std::optional<qint64> allTransaction;
  std::optional<double> allWeight;  // a JSON real only; a whole number without a point is refused
  std::optional<QString> date;
  std::optional<QString> branch;

  // Raises JsonFormatError for a value of another kind, or when `json` is not an object.
  static UserKivra fromJson(const Json& json);
  // The four keys in order, absent fields as null.
  Json toJson() const;

  bool operator==(const UserKivra&) const = default;
};

}  // namespace vantora
