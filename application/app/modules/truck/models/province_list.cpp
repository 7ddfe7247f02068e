/*
 * Reads a JSON array of provinces into a plain list of names, keeping file order and duplicates.
 */
#include "app/modules/truck/models/province_list.h"

#include "app/core/json.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace vantora {

QStringList readProvinceNames(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const std::optional<Json> parsed = parseJson(file.readAll());
  QStringList names;
  // Unparsable text and a non-array end like an unreadable file: an empty list, no error.
  if (!parsed || !parsed->is_array()) return names;
  for (const Json& item : *parsed) {
    if (!item.is_object()) continue;
    const auto name = item.find("name_th");
    if (name != item.end() && name->is_string()) names << QString::fromStdString(name->get<std::string>());
  }
  return names;
}

}  // namespace vantora
