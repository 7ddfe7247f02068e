/*
 * Builds customer tags from JSON and turns their colour text into a QColor. The colour is parsed
 * on demand, so a malformed one does not stop a tag from loading.
 */
#include "app/shared/models/customer_tag.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

CustomerTag CustomerTag::fromJson(const Json& map) {
  json_read::requireObject(map, "customer tag");
  const auto id = json_read::optionalInteger(map, "id");
  // The id is the one field without a fallback, because tags are compared by it alone.
  if (!id) throw JsonFormatError("\"id\" is required");
  CustomerTag tag;
  tag.id = *id;
  tag.name = json_read::optionalText(map, "name").value_or(QString());
  tag.scope = json_read::optionalText(map, "scope").value_or(QStringLiteral("SHOP"));
  tag.description = json_read::optionalText(map, "description");
  tag.colorHex = json_read::optionalText(map, "colorHex");
  return tag;
}

std::vector<CustomerTag> CustomerTag::listFrom(const Json& value) {
  std::vector<CustomerTag> tags;
  if (!value.is_array()) return tags;
  for (const Json& element : value) {
    // Elements that are not objects are skipped, but an object without an id throws and ends the
    // whole list.
    if (element.is_object()) tags.push_back(fromJson(element));
  }
  return tags;
}

std::optional<QColor> CustomerTag::color() const {
  if (!colorHex) return std::nullopt;
  QString hex = colorHex->trimmed();
  const qsizetype hash = hex.indexOf(QLatin1Char('#'));
  if (hash >= 0) hex.remove(hash, 1);
  if (hex.size() != 6) return std::nullopt;
  bool ok = false;
  const uint rgb = hex.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // "#FF8000" becomes 0xFF8000 and splits into red 255, green 128 and blue 0.
  return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

}  // namespace vantora
