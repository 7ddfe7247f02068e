/*
 * Asks Qt for the app's local data path without creating it.
 */
#include "app/core/paths.h"

#include <QStandardPaths>

namespace vantora {

QString applicationSupportFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

}  // namespace vantora
