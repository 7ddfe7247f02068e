/*
 * Finds the folder of the application's library, registers its fonts with Qt and warms up the Thai
 * word-break dictionary. The three functions share no state.
 */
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
  // dladdr names the binary that contains this function's own address, which is the shared library
  // when the code was loaded from one, not the executable that loaded it.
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
  // Sorted by name, so the fonts load in the same order on each run.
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

void readThaiWordBreaks() {
#ifdef Q_OS_UNIX
  // The library and entry Qt resolves for Thai line breaks; it is left open, as Qt leaves it.
  void* thai = dlopen("libthai.so.0", RTLD_LAZY | RTLD_LOCAL);
  // Without the library or its entry there is nothing to warm up, and the function ends silently.
  if (!thai) return;
  using Breaks = int (*)(const unsigned char*, int*, size_t);
  const auto breaks = reinterpret_cast<Breaks>(dlsym(thai, "th_brk"));
  if (!breaks) return;
  // "การบันทึก" in TIS-620: the first break reads the shared dictionary.
  static const unsigned char kWord[] = {0xA1, 0xD2, 0xC3, 0xBA, 0xD1, 0xB9, 0xB7, 0xD6, 0xA1, 0};
  int positions[8];
  // The result is discarded; the call matters for the dictionary it loads. The last argument must
  // not exceed the size of positions, as it limits what is written there.
  breaks(kWord, positions, 8);
#endif
}

}  // namespace vantora
