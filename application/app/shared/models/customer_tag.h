#pragma once
// A coloured label the shop gives its customers.
#include "app/core/json_type.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

struct CustomerTag {
  qint64 id = 0;
  QString name;
  QString scope = QStringLiteral("SHOP");
  std::optional<QString> description;
  std::optional<QString> colorHex;

  // A present key of another kind (an "id" that is not an integer) raises JsonTypeError.
  static CustomerTag fromJson(const Json& map);
  // One tag per object element of an array, in order; anything else gives an empty list.
  static std::vector<CustomerTag> listFrom(const Json& value);

  bool isGlobal() const { return scope == QLatin1String("GLOBAL"); }
  // Trimmed, its first "#" removed, then exactly 6 hexadecimal digits: an opaque colour; else none.
  std::optional<QColor> color() const;
  bool operator==(const CustomerTag& other) const { return id == other.id; }
};

}  // namespace vantora
