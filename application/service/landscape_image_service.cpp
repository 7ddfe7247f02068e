/*
 * Keeps one boolean in the default key-value container and reads it anew on each call, so there is
 * no cached copy to refresh.
 */
#include "service/landscape_image_service.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

bool LandscapeImageService::getCurrentLandscapeImageEnabled() {
  const auto stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kKey));
  // A value of another type, such as the text "false", also counts as on.
  if (!stored || !stored->is_boolean()) return true;
  return stored->get<bool>();
}

void LandscapeImageService::changeLandscapeImageEnabled(bool enabled) {
  auto write = KeyValueContainer::defaultContainer().write(QString::fromLatin1(kKey), Json(enabled));
}

}  // namespace vantora
