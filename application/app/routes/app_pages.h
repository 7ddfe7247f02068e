#pragma once
#include <vector>

#include "app/core/router.h"

namespace vantora {

// The one route table of the application.
std::vector<Route> appPages();

}  // namespace vantora
