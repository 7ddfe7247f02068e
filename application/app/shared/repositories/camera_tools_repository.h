#pragma once
// The saved cameras: the list under "cameras" in the default container, in the order they were added.
#include "app/core/json.h"

#include <vector>

namespace vantora {

inline constexpr char kCamerasKey[] = "cameras";

class CameraToolsRepository {
 public:
  std::vector<Json> getCameras() const;  // an empty list when nothing (or no list) is stored
};

}  // namespace vantora
