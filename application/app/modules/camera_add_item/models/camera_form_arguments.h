#pragma once
// A saved camera travels to the camera form as its route argument "data".
#include "app/core/route_names.h"
#include "app/shared/models/camera.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(vantora::Camera)
