/*
 * Opens the application library with dlopen, on a helper thread or the caller's, and looks up its
 * entry points by name. The helper writes the handle and error text without a lock, so load()
 * joins it before reading either.
 */
#include "app_library.h"

#include <QFile>

#include <dlfcn.h>

namespace vantora::host {

namespace {

// dlerror() belongs to the calling thread: the text is taken where dlopen ran.
void* open(const QByteArray& file, QString* error) {
  // Clears any older error, so the text read below belongs to this dlopen.
  dlerror();
  void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    *error = QString::fromLocal8Bit(why ? why : "unknown error");
  }
  return handle;
}

}  // namespace

AppLibrary::~AppLibrary() {
  // Destroying a std::thread that is still joinable would call std::terminate.
  if (opening_.joinable()) opening_.join();
}

void AppLibrary::startLoading(const QString& path) {
  if (opening_.joinable() || handle_) return;
  openingPath_ = path;
  opening_ = std::thread([this, file = QFile::encodeName(path)] { handle_ = open(file, &openError_); });
}

bool AppLibrary::load(const QString& path) {
  if (opening_.joinable()) opening_.join();
  // True when nothing was started or another path was. A failed opening of the same path is not
  // retried; its stored error is reported.
  if (openingPath_ != path) {
    openingPath_ = path;
    handle_ = open(QFile::encodeName(path), &openError_);
  }
  if (!handle_) {
    error_ = QStringLiteral("cannot load the application library %1: %2").arg(path, openError_);
    return false;
  }
  appMain_ = reinterpret_cast<AppMain>(dlsym(handle_, "vantora_app_main"));
  appPrepare_ = reinterpret_cast<AppPrepare>(dlsym(handle_, "vantora_app_prepare"));
  pluginRegistrar_ = reinterpret_cast<RegistrarLookup>(dlsym(handle_, "vantora_plugin_registrar"));
  if (!appMain_ || !pluginRegistrar_) {
    error_ = QStringLiteral("the application library %1 lacks the entry %2")
                 .arg(path, QLatin1String(!appMain_ ? "vantora_app_main" : "vantora_plugin_registrar"));
    return false;
  }
  return true;
}

}  // namespace vantora::host
