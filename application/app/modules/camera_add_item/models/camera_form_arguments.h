#pragma once
// A saved camera travels to the camera form as its route argument "data".
#include "app/shared/models/camera.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(vantora::Camera)

namespace vantora::routes {
// The camera form's and the LAN search's routes.
inline const QString kCameraAddItem = QStringLiteral("/camera-add-item");
inline const QString kCameraSearch = QStringLiteral("/camera-search");
}  // namespace vantora::routes
