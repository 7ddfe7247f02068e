/*
 * Keeps which backend serves each plugin, in registration order. A caller fetches a registrar by
 * plugin name, and its registerBackend call ends in the private add, whose list the queries
 * search. Fetching a registrar records nothing by itself: a known plugin stays unregistered until
 * a backend is given.
 */
#include "app/core/plugin_registry.h"

#include <map>
#include <memory>

namespace vantora {

// Binds one plugin name to the registry, so its holder registers under that name alone. The
// registry is held by reference and must outlive it.
class NamedRegistrar final : public PluginRegistrar {
 public:
  NamedRegistrar(PluginRegistry& registry, QString name) : registry_(registry), name_(std::move(name)) {}
  QString pluginName() const override { return name_; }
  void registerBackend(const QString& backend) override { registry_.add(name_, backend); }

 private:
  PluginRegistry& registry_;
  QString name_;
};

PluginRegistry& PluginRegistry::instance() {
  static PluginRegistry registry;
  return registry;
}

const QStringList& PluginRegistry::knownPlugins() {
  static const QStringList names = {
      QStringLiteral("audio_player"),       QStringLiteral("device_cameras"),   QStringLiteral("network_connectivity"),
      QStringLiteral("file_saver"),         QStringLiteral("file_selector"),    QStringLiteral("cloud_sdk_core"),
      QStringLiteral("usb_printer"),        QStringLiteral("object_database"),  QStringLiteral("media_playback"),
      QStringLiteral("media_video_output"), QStringLiteral("network_information"), QStringLiteral("permissions"),
      QStringLiteral("vector_animation"),   QStringLiteral("share_sheet"),      QStringLiteral("ble"),
      QStringLiteral("url_launcher"),
  };
  return names;
}

PluginRegistrar* PluginRegistry::registrarFor(const QString& pluginName) {
  static std::map<QString, std::unique_ptr<NamedRegistrar>> registrars;
  // Checked before the map, whose operator[] would add an empty slot for an unknown name.
  if (!knownPlugins().contains(pluginName)) return nullptr;
  auto& slot = registrars[pluginName];
  if (!slot) slot = std::make_unique<NamedRegistrar>(*this, pluginName);
  // The map keeps ownership; later calls for the same name return the same pointer.
  return slot.get();
}

void PluginRegistry::add(const QString& plugin, const QString& backend) {
  for (auto& r : registrations_) {
    if (r.plugin == plugin) {  // a second registration replaces the backend, keeps the place
      r.backend = backend;
      return;
    }
  }
  registrations_.append({plugin, backend});
}

bool PluginRegistry::isRegistered(const QString& pluginName) const {
  for (const auto& r : registrations_)
    if (r.plugin == pluginName) return true;
  return false;
}

// Empty when nothing is registered; isRegistered tells that apart from an empty backend.
QString PluginRegistry::backendOf(const QString& pluginName) const {
  for (const auto& r : registrations_)
    if (r.plugin == pluginName) return r.backend;
  return {};
}

}  // namespace vantora
