#pragma once
// Forced into every C++ unit before anything else (top CMakeLists.txt). nlohmann's own checks, among them
// the one a const operator[] makes for a missing key, are plain asserts that NDEBUG removes: the lookup then
// reads past the map. Here a failed check throws json::out_of_range (403) instead.
#ifdef __cplusplus
#include <nlohmann/json_fwd.hpp>

#include <string>

NLOHMANN_JSON_NAMESPACE_BEGIN
namespace detail {
class out_of_range;
}
NLOHMANN_JSON_NAMESPACE_END

namespace vantora::json_check {
// A template: the exception class is not yet declared where nlohmann's headers first use the check, so it is
// looked up only at instantiation, at the end of the unit.
template <class Error = ::nlohmann::detail::out_of_range>
[[noreturn]] void failed(const char* check) {
  throw Error::create(403, std::string("key not found (failed check: ") + check + ")", nullptr);
}
}  // namespace vantora::json_check

#define JSON_ASSERT(x) (static_cast<bool>(x) ? static_cast<void>(0) : ::vantora::json_check::failed(#x))
#endif
