#pragma once
// Which update overlay lies over every screen: the forced one whenever the last answer forces an update
// (also after "Later"), the soft one for a newer version until "Later" was pressed in this run.
#include "app/shared/services/force_update/force_update_response.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

namespace UpdateOverlayNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(UpdateOverlay)
enum class UpdateOverlay { None, Forced, Soft };
Q_ENUM_NS(UpdateOverlay)
}  // namespace UpdateOverlayNs
using UpdateOverlayNs::UpdateOverlay;

// `_shouldSoftUpdate` of the root view: not forced, not dismissed, and the answer reports a soft update.
bool shouldSoftUpdate(const std::optional<ForceUpdateResponse>& response, bool softUpdateDismissed);
UpdateOverlay updateOverlayFor(const std::optional<ForceUpdateResponse>& response, bool softUpdateDismissed);

}  // namespace vantora
