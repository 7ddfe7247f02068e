#include "main.h"

#include <QQuickView>
#include <QStringList>
#include <QUrl>

#include "app/core/plugin_registry.h"

extern "C" vantora::PluginRegistrar* vantora_plugin_registrar(const char* pluginName) {
  if (!pluginName) return nullptr;
  return vantora::PluginRegistry::instance().registrarFor(QString::fromUtf8(pluginName));
}

extern "C" int vantora_app_main(QQuickView* view, const QStringList*) {
  view->setSource(QUrl(QStringLiteral("qrc:/Vantora/Main.qml")));
  return view->status() == QQuickView::Error ? 1 : 0;
}
