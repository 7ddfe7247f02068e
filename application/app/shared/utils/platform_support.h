#pragma once
#include <QString>

namespace vantora {

// The folder every local store lives in (the per-user application-support folder), created on first use.
QString storageFolder();
// The SQLite database folder inside the storage folder, created on first use.
QString databasesFolder();
// `name` with each of < > : " / \ | ? * replaced by "-"; nothing else changes.
QString fileSafeName(const QString& name);

class PlatformSupportUtil {
 public:
  // Takes the application-support folder as the storage folder and creates it. Throws std::runtime_error
  // when the platform gives no such folder or it cannot be created.
  static void initializeStorageDirectory();
  static QString storageDirectory() { return storageFolder(); }
  static QString fileSafeName(const QString& name) { return vantora::fileSafeName(name); }
};

}  // namespace vantora
