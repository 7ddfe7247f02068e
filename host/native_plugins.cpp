#include "native_plugins.h"

#include "app/core/plugin_registry.h"
#include "platform/native_plugin_table.h"

namespace vantora::host {

QStringList registerNativePlugins(PluginRegistrarLookup lookup) {
  QStringList registered;
  if (!lookup) return registered;
  for (const NativePlugin& plugin : kNativePlugins) {
    PluginRegistrar* registrar = lookup(plugin.registrationName);
    if (!registrar || !plugin.backend) continue;  // unknown to the app, or a row without a backend
    registrar->registerBackend(QString::fromUtf8(plugin.backend));
    registered << QString::fromUtf8(plugin.registrationName);
  }
  return registered;
}

}  // namespace vantora::host
