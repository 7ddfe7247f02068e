#pragma once
// Shared rules of the enumerations: a value's wire name is its identifier, its index is its place in the
// declaration, and parsing walks the values in index order comparing names exactly (case-sensitive, no
// trimming). Every enumeration is a Q_ENUM_NS, so one pair over its meta-enum serves them all, and views
// reach the values by name (ReportWeighType.IN_OUT):
//   enumName(ReportWeighType::IN_OUT) == "IN_OUT";  parseEnum<ReportWeighType>(u"IN_OUT")
#include <QString>
#include <QStringView>
#include <QtCore/qobjectdefs.h>

#include <array>
#include <optional>
#include <type_traits>

namespace vantora {

namespace detail {
// The untyped part, over the meta-enum `enumName` of `meta` (enum_names.cpp).
QString metaEnumName(const QMetaObject& meta, const char* enumName, int value);
std::optional<int> metaEnumParse(const QMetaObject& meta, const char* enumName, QStringView text);
}  // namespace detail

template <class E>
constexpr int enumIndex(E value) {
  return static_cast<int>(value);
}

// The wire name; empty for a value that is not declared.
template <class E, typename = std::enable_if_t<std::is_enum_v<E>>>
QString enumName(E value) {
  return detail::metaEnumName(*qt_getEnumMetaObject(value), qt_getEnumName(value), static_cast<int>(value));
}

// The first value (in index order) whose name equals `text` exactly, or none.
template <class E>
std::optional<E> parseEnum(QStringView text) {
  const auto found = detail::metaEnumParse(*qt_getEnumMetaObject(E{}), qt_getEnumName(E{}), text);
  if (!found) return std::nullopt;
  return static_cast<E>(*found);
}

}  // namespace vantora
