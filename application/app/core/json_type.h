#pragma once
// The JSON value type of the app and of the simulator: members in the order written, found by hash;
// integers kept apart from reals. Light enough for headers (the full nlohmann header is not included).
#include <nlohmann/json_fwd.hpp>

#include "json_object_map.h"

namespace vantora {

using Json = nlohmann::basic_json<json_detail::JsonObjectMap>;

}  // namespace vantora
