#pragma once
// The shop's bill setting on the platform server: copy mode, name-and-logo and QR switches, and the eight
// receipt header and footer texts.
#include "app/core/json_type.h"

#include <QString>

#include <optional>

namespace vantora {

struct Bill {
  std::optional<qint64> id;  // none while the shop has no setting
  std::optional<QString> countPrint;  // a BillCountPrintType name
  bool nameAndLogo = true;
  bool qrtracking = true;
  std::optional<QString> kivrauser;
  std::optional<QString> branch;
  QString topBillOneTimeBuyer;     // "" when absent
  QString bottomBillOneTimeBuyer;  // "" when absent
  std::optional<QString> topBillOneTimeSeller;
  std::optional<QString> bottomBillOneTimeSeller;
  QString topBillInOutBuyer;  // "" when absent
  std::optional<QString> bottomBillInOutBuyer;
  std::optional<QString> topBillInOutSeller;
  std::optional<QString> bottomBillInOutSeller;

  // JsonFormatError for a member of another kind or a value that is not an object.
  static Bill fromJson(const Json& json);
  // Every key, "id" first (null when none).
  Json toJson() const;
  // The creation body: no "id", the keys the platform takes on creation.
  Json toAddJson() const;
  // The update body: "id" and the eight texts.
  Json toEditJson() const;

  bool operator==(const Bill&) const = default;
};

struct BillResponse {
  Bill bill;
  // An empty text (or null) gives an empty Bill without id.
  static BillResponse fromJson(const Json& data);
  Json toOfflineModeJson() const;  // the bill's JSON
};

}  // namespace vantora
