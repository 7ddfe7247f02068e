#pragma once
// The seam between the host program and the application library. The host loads app.so from its
// data folder at run time (a second start never loads it) and calls these entries.
#include <QtGlobal>

class QQmlEngine;
class QQuickView;
#include <QStringList>

namespace vantora {
class PluginRegistrar;
}

extern "C" {
// The registrar through which a native plugin row registers its backend; null for an unknown name.
Q_DECL_EXPORT vantora::PluginRegistrar* vantora_plugin_registrar(const char* pluginName);
// Before the host makes its window: the style, the fonts and the start checks, and the root view compiled
// ahead. Optional: vantora_app_main does it for an engine that was not prepared.
Q_DECL_EXPORT void vantora_app_prepare(QQmlEngine* engine);
// Runs the application inside the host's engine view. Returns 0, or 1 when it cannot start.
Q_DECL_EXPORT int vantora_app_main(QQuickView* view, const QStringList* arguments);
}
