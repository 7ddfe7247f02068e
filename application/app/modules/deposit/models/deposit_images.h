#pragma once
// The address of a picture of the member-system screens.
#include <QLatin1String>
#include <QString>

namespace vantora {

inline QString depositImage(const char* name) {
  return QStringLiteral("qrc:/Vantora/assets/images/%1.svg").arg(QLatin1String(name));
}

}  // namespace vantora
