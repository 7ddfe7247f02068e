#include "main.h"

#include <QQuickView>
#include <QStringList>
#include <QUrl>

extern "C" vantora::PluginRegistrar* vantora_plugin_registrar(const char*) { return nullptr; }

extern "C" int vantora_app_main(QQuickView* view, const QStringList*) {
  view->setSource(QUrl(QStringLiteral("qrc:/Vantora/Main.qml")));
  return view->status() == QQuickView::Error ? 1 : 0;
}
