/*
 * Opens a module at run time and looks up one entry in it, after making the application library's
 * own symbols visible to it.
 */
#include "app/core/application_modules.h"

#include "app/core/fonts.h"

#include <QLibrary>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace vantora {

QFunctionPointer resolveApplicationModule(const QString& name, const char* entry, QString* error) {
#ifdef Q_OS_UNIX
  // RTLD_NOLOAD loads nothing: it finds the library already open and RTLD_GLOBAL widens its
  // visibility. The outcome, failure included, is kept for later calls.
  static const bool shared = [] {
    Dl_info info{};
    return dladdr(reinterpret_cast<const void*>(&resolveApplicationModule), &info) != 0 && info.dli_fname &&
           dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL) != nullptr;
  }();
  if (!shared) {
    *error = QStringLiteral("the application library is not open");
    return nullptr;
  }
#endif
  // Loading an open module again only finds it; the object going does not unload it.
  QLibrary module(applicationLibraryFolder() + QLatin1Char('/') + name);
  if (!module.load()) {
    *error = module.errorString();
    return nullptr;
  }
  const QFunctionPointer found = module.resolve(entry);
  // `error` is written only on failure, and must not be null.
  if (!found) *error = module.errorString();
  return found;
}

}  // namespace vantora
