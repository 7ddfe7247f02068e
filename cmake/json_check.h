#pragma once
// Forced into every C++ unit before anything else (top CMakeLists.txt). nlohmann's const operator[] only
// asserts that the key is there, and NDEBUG removes the assert: the lookup then reads past the map. Here that
// one check throws json::out_of_range (403) instead: a compare of the iterator the find already made with
// end(), the branch a debug build of nlohmann takes anyway (a few instructions beside the hash and the key
// compare). nlohmann's other checks (in its constructors, iterators, parser and printer) stay its asserts, off
// under NDEBUG: thrown too, they cost parsing, printing, copying and iterating 7 to 40 % more instructions.
#ifdef __cplusplus
#include <nlohmann/json_fwd.hpp>

#include <cassert>
#include <string>
#include <string_view>

NLOHMANN_JSON_NAMESPACE_BEGIN
namespace detail {
class out_of_range;
}
NLOHMANN_JSON_NAMESPACE_END

namespace vantora::json_check {

// The check of a const operator[], by its text: "it != m_value.object->end()" (nlohmann 3.11.2) or
// "it != m_data.m_value.object->end()" (3.11.3). A spelling that matches neither leaves the check off, and
// JsonConstLookup fails.
consteval bool isKeyLookup(std::string_view check) {
  return check.starts_with("it != ") && check.ends_with(".object->end()");
}

// A template: the exception class is not yet declared where nlohmann's headers first use the check, so it is
// looked up only at instantiation, at the end of the unit.
template <class Error = ::nlohmann::detail::out_of_range>
[[noreturn]] void failed(const char* check) {
  throw Error::create(403, std::string("key not found (failed check: ") + check + ")", nullptr);
}

}  // namespace vantora::json_check

// The condition is a constant: every other check is nlohmann's own assert, nothing under NDEBUG.
#define JSON_ASSERT(x)                                                                                   \
  (::vantora::json_check::isKeyLookup(#x)                                                                \
       ? (static_cast<bool>(x) ? static_cast<void>(0) : ::vantora::json_check::failed(#x))                 \
       : assert(x))
#endif
