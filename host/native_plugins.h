#pragma once
// Registers the native plugin rows with the application, in the table's order.
#include <QStringList>

namespace vantora {
class PluginRegistrar;
}

namespace vantora::host {

using PluginRegistrarLookup = vantora::PluginRegistrar* (*)(const char* pluginName);

// For each row: get the registrar by the row's name and register its backend. Returns the names of the
// rows that registered one, in order.
QStringList registerNativePlugins(PluginRegistrarLookup lookup);

}  // namespace vantora::host
