/*
 * Turns enum values into their declared names and back by walking Qt's meta-enum, on behalf of the
 * typed templates in the header.
 */
#include "app/shared/enum/enum_names.h"

#include <QMetaEnum>
#include <QMetaObject>

namespace vantora::detail {

namespace {
// An unknown enumName gives an invalid meta-enum with no keys, so both walks below end without a
// match.
QMetaEnum metaEnum(const QMetaObject& meta, const char* enumName) {
  return meta.enumerator(meta.indexOfEnumerator(enumName));
}
}  // namespace

QString metaEnumName(const QMetaObject& meta, const char* enumName, int value) {
  const QMetaEnum e = metaEnum(meta, enumName);
  for (int i = 0; i < e.keyCount(); ++i) {
    // If two keys shared a value, the first declared would win.
    if (e.value(i) == value) return QString::fromLatin1(e.key(i));
  }
  return {};
}

std::optional<int> metaEnumParse(const QMetaObject& meta, const char* enumName, QStringView text) {
  // Not QMetaEnum::keyToValue: it also takes scoped forms ("ReportWeighType::IN") and ORed keys.
  if (text.isEmpty()) return std::nullopt;
  const QMetaEnum e = metaEnum(meta, enumName);
  for (int i = 0; i < e.keyCount(); ++i) {
    if (text == QLatin1String(e.key(i))) return e.value(i);
  }
  return std::nullopt;
}

}  // namespace vantora::detail
