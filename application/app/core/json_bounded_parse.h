#pragma once
// The parse behind every JSON read (app and simulator). nlohmann's parser itself does not recurse, but
// copying, comparing and printing a value do: a text nested 100,000 deep parses and then overflows the
// stack. A value nested deeper than kMaxJsonDepth is refused as malformed instead.
//
// Whole numbers beyond the signed 64-bit range are kept as reals (as nlohmann does beyond 2^64 already):
// every integer read is a qint64, and 18446744073709551615 must not read as -1.
#include "json_type.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace vantora {

inline constexpr std::size_t kMaxJsonDepth = 512;

namespace json_detail {

class BoundedDomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  explicit BoundedDomBuilder(Json& root) : Base(root, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t elements) { return ++depth_ <= kMaxJsonDepth && Base::start_object(elements); }
  bool end_object() { --depth_; return Base::end_object(); }
  bool start_array(std::size_t elements) { return ++depth_ <= kMaxJsonDepth && Base::start_array(elements); }
  bool end_array() { --depth_; return Base::end_array(); }

  bool number_unsigned(Json::number_unsigned_t value) {
    constexpr auto kMax = static_cast<Json::number_unsigned_t>(std::numeric_limits<Json::number_integer_t>::max());
    if (value > kMax) return Base::number_float(static_cast<Json::number_float_t>(value), {});
    return Base::number_unsigned(value);
  }

 private:
  std::size_t depth_ = 0;
};

}  // namespace json_detail

// The whole text as one JSON value; none when it is not JSON, is nested too deep, or has trailing text.
inline std::optional<Json> parseBoundedJson(const char* first, const char* last) {
  Json value;
  json_detail::BoundedDomBuilder builder(value);
  if (!Json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, /*strict=*/true)) return std::nullopt;
  return value;
}

}  // namespace vantora
