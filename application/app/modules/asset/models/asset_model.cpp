/*
 * Converts one asset between the server's JSON and the model. fromJson() fills gaps with defaults
 * but throws on a purchase date it cannot read, so a caller gets either a complete record or an
 * exception. toJson() writes the same keys back.
 */
#include "app/modules/asset/models/asset_model.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// ISO 8601 as the server writes it: a date, or a date-time with or without fraction and zone.
QDateTime parseIsoDateTime(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    // A bare day becomes the first moment of that day in local time.
    if (day.isValid()) parsed = day.startOfDay();
  }
  if (!parsed.isValid()) throw JsonFormatError("purchaseDate is not a date: " + text.toStdString());
  return parsed;
}

}  // namespace

AssetModel AssetModel::fromJson(const Json& json) {
  const Json& object = json_read::requireObject(json, "asset");
  AssetModel m;
  m.id = json_read::optionalInteger(object, "id").value_or(0);
  m.name = json_read::optionalText(object, "name").value_or(QStringLiteral("Unknown"));
  m.picture = json_read::optionalText(object, "picture").value_or(QString());
  const std::optional<QString> date = json_read::optionalText(object, "purchaseDate");
  // The clock stands in only for an absent date; one that is present but unreadable throws
  // instead.
  m.purchaseDate = date ? parseIsoDateTime(*date) : Clock::instance().now();
  m.purchaseValue = json_read::optionalNumber(object, "purchaseValue").value_or(0);
  m.accumulated = json_read::optionalNumber(object, "accumulated").value_or(0);
  m.remaining = json_read::optionalNumber(object, "remaining").value_or(0);
  m.salvageValue = json_read::optionalNumber(object, "salvageValue").value_or(0);
  m.remainingUsefulLife = json_read::optionalInteger(object, "remainingUsefulLife").value_or(0);
  return m;
}

Json AssetModel::toJson() const {
  Json out = Json::object();
  out["id"] = id;
  // Inside this member the bare name toJson would find the member itself, so the free function
  // needs its namespace.
  out["name"] = vantora::toJson(name);
  out["picture"] = vantora::toJson(picture);
  // A local time is written without an offset, a UTC time with a trailing Z.
  out["purchaseDate"] = vantora::toJson(purchaseDate.toString(Qt::ISODateWithMs));
  out["purchaseValue"] = purchaseValue;
  out["accumulated"] = accumulated;
  out["remaining"] = remaining;
  out["salvageValue"] = salvageValue;
  out["remainingUsefulLife"] = remainingUsefulLife;
  return out;
}

}  // namespace vantora
