#include "app/core/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace vantora {

Q_LOGGING_CATEGORY(lcFonts, "vantora.app.fonts")

QString applicationLibraryFolder() {
#ifdef Q_OS_UNIX
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&applicationLibraryFolder), &info) != 0 && info.dli_fname) {
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
  }
#endif
  return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

int loadApplicationFonts(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) {
    qCWarning(lcFonts).noquote() << "font folder" << folder << "is missing; using the system font";
    return 0;
  }
  const QStringList files = dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) qCWarning(lcFonts).noquote() << "no .ttf fonts in" << folder << "; using the system font";
  int loaded = 0;
  for (const QString& file : files) {
    const QString path = dir.filePath(file);
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
      qCWarning(lcFonts).noquote() << "font" << path << "could not be loaded";
      continue;
    }
    ++loaded;
    qCDebug(lcFonts).noquote() << "font" << file << QFontDatabase::applicationFontFamilies(id).join(QStringLiteral(", "));
  }
  return loaded;
}

}  // namespace vantora
