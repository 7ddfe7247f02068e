#pragma once
// The one JSON layer for the wire and stored files. Keeps key order as written and integer apart from
// real, unlike Qt's JSON classes (which sort keys and print 12.0 as 12).
#include "app/core/json_type.h"

#include <optional>
#include <stdexcept>
#include <string>

class QString;
class QByteArray;

namespace vantora {

// A field that is missing or holds another type than its reader wants.
class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses text; nullopt (never an exception) when it is not JSON or nested deeper than 512 levels. Whole
// numbers beyond the signed 64-bit range read as reals, so that no integer read takes them.
std::optional<Json> parseJson(const QByteArray& bytes);
std::optional<Json> parseJson(const std::string& text);
// Compact UTF-8 text; reals always keep a decimal point or exponent ("12.0", never "12").
std::string dumpJson(const Json& value);
QByteArray dumpJsonBytes(const Json& value);

QString jsonToQString(const Json& value);  // a string value as text, else its dump
Json toJson(const QString& text);

}  // namespace vantora
