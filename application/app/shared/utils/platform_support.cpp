/*
 * Keeps one storage path for the whole process and derives the other folders from it. The path is
 * filled by initializeStorageDirectory or, if that has not run, by the first storageFolder call.
 */
#include "app/shared/utils/platform_support.h"

#include "app/core/paths.h"

#include <QDir>
#include <stdexcept>

namespace vantora {

namespace {
QString& storedFolder() {
  static QString folder;
  return folder;
}
}  // namespace

void PlatformSupportUtil::initializeStorageDirectory() {
  const QString folder = applicationSupportFolder();
  if (folder.isEmpty()) throw std::runtime_error("no application-support folder");
  if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create the application-support folder");
  // Stored only once the folder exists, so a throw above leaves the path empty on a first run and
  // the next storageFolder call tries again.
  storedFolder() = QDir::cleanPath(folder);
}

QString storageFolder() {
  // Start-up sets it first; a store opened earlier (tests, tools) sets it on the spot.
  if (storedFolder().isEmpty()) PlatformSupportUtil::initializeStorageDirectory();
  return storedFolder();
}

QString databasesFolder() {
  const QString folder = storageFolder() + QStringLiteral("/databases");
  // mkpath also succeeds on an existing folder, so repeating it per call is harmless.
  QDir().mkpath(folder);
  return folder;
}

QString fileSafeName(const QString& name) {
  QString safe = name;
  for (QChar& c : safe) {
    switch (c.unicode()) {
      case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
        c = QLatin1Char('-');
        break;
      default:
        break;
    }
  }
  return safe;
}

}  // namespace vantora
