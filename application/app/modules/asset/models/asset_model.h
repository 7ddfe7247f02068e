#pragma once
// One fixed asset as the server keeps it, with its depreciation figures. Reading is strict about kinds:
// a member of the wrong kind, or a purchase date that is not a date, fails the whole record.
#include <QDateTime>
#include <QString>

#include "app/core/json_type.h"

namespace vantora {

struct AssetModel {
  qint64 id = 0;
  QString name = QStringLiteral("Unknown");
  QString picture;  // address of the picture on the server; empty for none
  QDateTime purchaseDate;
  double purchaseValue = 0;
  double accumulated = 0;  // accumulated depreciation
  double remaining = 0;    // book value
  double salvageValue = 0;
  qint64 remainingUsefulLife = 0;  // months

  // Missing or null members take their defaults (the purchase date: now). Raises JsonFormatError.
  static AssetModel fromJson(const Json& json);
  // The same nine keys; the date as ISO 8601 text, the amounts as reals.
  Json toJson() const;

  bool operator==(const AssetModel&) const = default;
};

}  // namespace vantora
