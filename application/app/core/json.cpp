#include "app/core/json.h"

#include "app/core/json_bounded_parse.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

namespace vantora {

std::optional<Json> parseJson(const std::string& text) { return parseBoundedJson(text.data(), text.data() + text.size()); }

std::optional<Json> parseJson(const QByteArray& bytes) {
  return parseBoundedJson(bytes.constData(), bytes.constData() + bytes.size());
}

std::string dumpJson(const Json& value) {
  // Invalid UTF-8 in a string is replaced rather than thrown on: a stored file must never fail to write.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QByteArray dumpJsonBytes(const Json& value) {
  const std::string text = dumpJson(value);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString jsonToQString(const Json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(dumpJson(value));
}

Json toJson(const QString& text) { return Json(text.toStdString()); }

}  // namespace vantora
