#pragma once
// The application library (data/app.so), loaded at run time. It is never unloaded: QML types and
// resources it registered stay in use until the process ends.
#include <QString>
#include <QStringList>

#include <thread>

class QQmlEngine;
class QQuickView;

namespace vantora {
class PluginRegistrar;
}

namespace vantora::host {

class AppLibrary {
 public:
  using AppMain = int (*)(QQuickView*, const QStringList*);
  using AppPrepare = void (*)(QQmlEngine*);
  using RegistrarLookup = vantora::PluginRegistrar* (*)(const char*);

  AppLibrary() = default;
  ~AppLibrary();
  AppLibrary(const AppLibrary&) = delete;
  AppLibrary& operator=(const AppLibrary&) = delete;

  // Starts opening `path` on a thread of its own: mapping the library and the ones it needs, binding their
  // symbols and running its static initialisers go on while the window is made.
  void startLoading(const QString& path);
  // False with error() set when the file cannot be loaded or lacks an entry. Waits for a loading that
  // startLoading began for the same path.
  bool load(const QString& path);
  QString error() const { return error_; }
  AppMain appMain() const { return appMain_; }
  // Null for a library without it.
  AppPrepare appPrepare() const { return appPrepare_; }
  RegistrarLookup pluginRegistrar() const { return pluginRegistrar_; }

 private:
  std::thread opening_;
  QString openingPath_;
  QString openError_;
  void* handle_ = nullptr;
  AppMain appMain_ = nullptr;
  AppPrepare appPrepare_ = nullptr;
  RegistrarLookup pluginRegistrar_ = nullptr;
  QString error_;
};

}  // namespace vantora::host
