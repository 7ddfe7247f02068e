#pragma once
// The one JSON layer for the wire and stored files. Keeps key order as written and integer apart from
// real, unlike Qt's JSON classes (which sort keys and print 12.0 as 12).
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

class QString;
class QByteArray;

namespace vantora {

using Json = nlohmann::ordered_json;

// Parses text; nullopt (never an exception) when it is not JSON.
std::optional<Json> parseJson(const QByteArray& bytes);
std::optional<Json> parseJson(const std::string& text);
// Compact UTF-8 text; reals always keep a decimal point or exponent ("12.0", never "12").
std::string dumpJson(const Json& value);
QByteArray dumpJsonBytes(const Json& value);

QString jsonToQString(const Json& value);  // a string value as text, else its dump
Json toJson(const QString& text);

}  // namespace vantora
