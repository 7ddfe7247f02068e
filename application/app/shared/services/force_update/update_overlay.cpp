/*
 * Picks the one overlay to show from the last answer and the dismissal flag; a forced update is
 * tested first, so a dismissal can hide only the soft one.
 */
#include "app/shared/services/force_update/update_overlay.h"

namespace vantora {

bool shouldSoftUpdate(const std::optional<ForceUpdateResponse>& response, bool softUpdateDismissed) {
  if (!response || response->forceUpdate || softUpdateDismissed) return false;
  return response->softUpdate;
}

UpdateOverlay updateOverlayFor(const std::optional<ForceUpdateResponse>& response, bool softUpdateDismissed) {
  if (response && response->forceUpdate) return UpdateOverlay::Forced;
  return shouldSoftUpdate(response, softUpdateDismissed) ? UpdateOverlay::Soft : UpdateOverlay::None;
}

}  // namespace vantora
