#include "app/shared/utils/uvc_camera_platform.h"

namespace vantora {

QString UvcCameraPlatform::methodChannelName(int viewId) {
  return QStringLiteral("com.moravel.divizorod/uvc_camera/") + QString::number(viewId);
}

QCoro::Task<std::optional<QString>> UvcCameraPlatform::captureImage(int viewId) {
  // The call would carry {"width": 640, "height": 480}; the host program registers no handler for it.
  throw MissingPluginError(("No implementation found for method captureImage on channel " + methodChannelName(viewId))
                               .toStdString());
  co_return std::nullopt;
}

}  // namespace vantora
