#pragma once
// One branch of the shop.
#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vantora {

struct Branch {
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> billName;
  std::optional<QString> no;
  std::optional<QString> pricingType;
  std::optional<QString> email;
  std::optional<QString> taxId;
  std::optional<QString> tel;
  std::optional<QString> address;
  std::optional<QString> status;
  std::optional<QString> logo;
  std::optional<bool> active;
  std::optional<QString> bottomBill;
  std::optional<bool> enableQC;
  std::optional<bool> enableQCDeduction;

  // Reads all fifteen keys; JsonFormatError for a value of another kind.
  static Branch fromJson(const Json& json);
  // Fourteen keys, never "billName" (the offline store adds its own when it saves a branch).
  Json toJson() const;

  bool operator==(const Branch&) const = default;
};

}  // namespace vantora
