#pragma once
// The shop's bill setting as the receipt header and footer editor loads and saves it: the eight texts,
// the copy mode and the two switches, each none when the server holds nothing. No defaults.
#include "app/core/json_type.h"

#include <QString>

#include <optional>

namespace vantora {

struct BillSetting {
  std::optional<qint64> id;
  std::optional<bool> nameAndLogo;
  std::optional<QString> topBillOneTimeBuyer;
  std::optional<QString> bottomBillOneTimeBuyer;
  std::optional<QString> topBillOneTimeSeller;
  std::optional<QString> bottomBillOneTimeSeller;
  std::optional<QString> topBillInOutBuyer;
  std::optional<QString> bottomBillInOutBuyer;
  std::optional<QString> topBillInOutSeller;
  std::optional<QString> bottomBillInOutSeller;
  std::optional<QString> countPrint;
  std::optional<bool> qrtracking;

  // JsonFormatError for a body that is no object or a member of another kind ("branch" and "kivrauser"
  // must be integers, "kivrauserName" a text; none of the three is kept).
  static BillSetting fromJson(const Json& json);
  // "id", "nameAndLogo", "qrtracking", "countPrint", then the eight texts; null where none.
  Json toJson() const;
  bool operator==(const BillSetting&) const = default;
};

}  // namespace vantora
