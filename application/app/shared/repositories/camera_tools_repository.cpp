#include "app/shared/repositories/camera_tools_repository.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

std::vector<Json> CameraToolsRepository::getCameras() const {
  const auto stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kCamerasKey));
  std::vector<Json> list;
  if (!stored || !stored->is_array()) return list;
  for (const auto& entry : *stored) list.push_back(entry);
  return list;
}

}  // namespace vantora
