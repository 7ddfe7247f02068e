#include "app_library.h"

#include <QFile>

#include <dlfcn.h>

namespace vantora::host {

bool AppLibrary::load(const QString& path) {
  dlerror();
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = QStringLiteral("cannot load the application library %1: %2").arg(path, QString::fromLocal8Bit(why ? why : "unknown error"));
    return false;
  }
  appMain_ = reinterpret_cast<AppMain>(dlsym(handle_, "vantora_app_main"));
  pluginRegistrar_ = reinterpret_cast<RegistrarLookup>(dlsym(handle_, "vantora_plugin_registrar"));
  if (!appMain_ || !pluginRegistrar_) {
    error_ = QStringLiteral("the application library %1 lacks the entry %2")
                 .arg(path, QLatin1String(!appMain_ ? "vantora_app_main" : "vantora_plugin_registrar"));
    return false;
  }
  return true;
}

}  // namespace vantora::host
