#pragma once
// A saved scale travels to the scale editor as its route argument "data".
#include "app/shared/models/weighing_tool.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(vantora::WeighingTool)
