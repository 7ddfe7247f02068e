#pragma once
// The simulator speaks the same JSON as the application (ordered keys, reals kept apart from integers)
// without linking the application: the same alias, declared over nlohmann's forward header.
#include <nlohmann/json_fwd.hpp>

namespace vantora {
using Json = nlohmann::ordered_json;
}
