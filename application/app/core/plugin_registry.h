#pragma once
// What the host registered of its native plugins: each plugin row asks for its registrar by name and
// registers the backend (the Qt module) that serves its kind. The app answers its platform channels
// only for plugins listed here.
#include <QList>
#include <QString>
#include <QStringList>

namespace vantora {

class PluginRegistrar {
 public:
  virtual ~PluginRegistrar() = default;
  virtual QString pluginName() const = 0;
  virtual void registerBackend(const QString& backend) = 0;
};

class PluginRegistry {
 public:
  struct Registration {
    QString plugin;
    QString backend;
    bool operator==(const Registration&) const = default;
  };

  static PluginRegistry& instance();

  // The registration names the app knows; registrarFor gives null for any other name.
  static const QStringList& knownPlugins();

  PluginRegistrar* registrarFor(const QString& pluginName);
  QList<Registration> registrations() const { return registrations_; }  // in registration order
  bool isRegistered(const QString& pluginName) const;
  QString backendOf(const QString& pluginName) const;

 private:
  friend class NamedRegistrar;
  void add(const QString& plugin, const QString& backend);
  QList<Registration> registrations_;
};

}  // namespace vantora
