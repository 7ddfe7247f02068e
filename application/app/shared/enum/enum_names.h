#pragma once
// Shared rules of the enumerations: a value's wire name is its identifier, its index is its place in the
// declaration, and parsing walks the values in index order comparing names exactly (case-sensitive, no
// trimming).
#include <QStringView>

#include <array>
#include <optional>

namespace vantora {

template <class E>
constexpr int enumIndex(E value) {
  return static_cast<int>(value);
}

// The first value whose enumName() equals `text`, or none.
template <class E, std::size_t N>
std::optional<E> parseByName(const std::array<E, N>& values, QStringView text) {
  for (E value : values) {
    if (enumName(value) == text) return value;
  }
  return std::nullopt;
}

}  // namespace vantora
