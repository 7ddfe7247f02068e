/*
 * Turns camera and saved-photo flags into the short names and colours that the view shows. The
 * functions keep no state; each result depends on the arguments alone, and the order of the tests
 * decides which flag wins.
 */
#include "app/widget/camera_box_rules.h"

#include "app/shared/services/secondary_camera_service.h"

namespace vantora {

// The UVC flag beats the device flag, and a device camera never falls through to RTSP: without
// connectionStateTool it gives "prompt" even when an RTSP player exists.
QString CameraBoxRules::previewKind(bool isUvcCamera, bool isDeviceCamera, bool connectionStateTool, bool hasRtspPlayer) {
  if (isUvcCamera) return QStringLiteral("uvc");
  if (isDeviceCamera) return connectionStateTool ? QStringLiteral("device") : QStringLiteral("prompt");
  if (!hasRtspPlayer) return QStringLiteral("prompt");
  return QStringLiteral("rtsp");
}

QString CameraBoxRules::deviceStage(bool initialized, bool hasController, bool hasPreview) {
  if (!initialized) return QStringLiteral("spinner");
  if (!hasController) return QStringLiteral("permission");
  if (!hasPreview) return QStringLiteral("spinner");
  return QStringLiteral("preview");
}

QString CameraBoxRules::rtspOverlay(bool isConnecting, bool isCameraConnected) {
  if (isConnecting) return QStringLiteral("spinner");
  if (!isCameraConnected) return QStringLiteral("prompt");
  return QStringLiteral("none");
}

// A value that has no text form converts to an empty string and so counts as no photo.
bool CameraBoxRules::hasSavedPhoto(const QVariant& savedImage) {
  if (!savedImage.isValid() || savedImage.isNull()) return false;
  const QString text = savedImage.toString();
  return !text.isEmpty() && text != QLatin1String("null");
}

QString CameraBoxRules::savedLayer(bool isEditingSavedItem, const QVariant& savedImage) {
  if (hasSavedPhoto(savedImage)) return QStringLiteral("photo");
  return isEditingSavedItem ? QStringLiteral("noPhoto") : QStringLiteral("none");
}

// True exactly when savedLayer() gives something other than "none"; change the two together.
bool CameraBoxRules::showsSavedImage(bool isEditingSavedItem, const QVariant& savedImage) {
  return isEditingSavedItem || hasSavedPhoto(savedImage);
}

QColor CameraBoxRules::statusDotColor(int status) {
  using Status = SecondaryCameraSlot::Status;
  switch (static_cast<Status>(status)) {
    case Status::ready: return QColor(0x4C, 0xAF, 0x50);
    case Status::connecting:
    case Status::arming: return QColor(0xFF, 0xB3, 0x00);
    case Status::failed: return QColor(0xE5, 0x39, 0x35);
    case Status::parked: return QColor(0x9E, 0x9E, 0x9E);
  }
  // Reached when the number matches no named status; it looks the same as parked.
  return QColor(0x9E, 0x9E, 0x9E);
}

}  // namespace vantora
