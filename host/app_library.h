#pragma once
// The application library (data/app.so), loaded at run time. It is never unloaded: QML types and
// resources it registered stay in use until the process ends.
#include <QString>
#include <QStringList>

class QQuickView;

namespace vantora {
class PluginRegistrar;
}

namespace vantora::host {

class AppLibrary {
 public:
  using AppMain = int (*)(QQuickView*, const QStringList*);
  using RegistrarLookup = vantora::PluginRegistrar* (*)(const char*);

  // False with error() set when the file cannot be loaded or lacks an entry.
  bool load(const QString& path);
  QString error() const { return error_; }
  AppMain appMain() const { return appMain_; }
  RegistrarLookup pluginRegistrar() const { return pluginRegistrar_; }

 private:
  void* handle_ = nullptr;
  AppMain appMain_ = nullptr;
  RegistrarLookup pluginRegistrar_ = nullptr;
  QString error_;
};

}  // namespace vantora::host
