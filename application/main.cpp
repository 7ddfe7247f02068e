#include "main.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QStringList>
#include <QUrl>

#include "app/core/async.h"
#include "app/core/fonts.h"
#include "app/core/plugin_registry.h"
#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/core/router.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/routes/app_pages.h"
#include "app/shared/utils/data_protection.h"
#include "initialize_bindings.h"
#include "app/widget/optimized_network_image.h"

Q_LOGGING_CATEGORY(lcAppMain, "vantora.app")

namespace {

// The data key's keyring look-up may take seconds: it runs on a worker thread from start-up on.
vantora::detail::Detached startDataKeyPreparation() { co_await vantora::DataProtection::prepareForCurrentUser(); }

}  // namespace

extern "C" vantora::PluginRegistrar* vantora_plugin_registrar(const char* pluginName) {
  if (!pluginName) return nullptr;
  return vantora::PluginRegistry::instance().registrarFor(QString::fromUtf8(pluginName));
}

extern "C" int vantora_app_main(QQuickView* view, const QStringList*) {
  if (!view) return 1;
  // Before the first QML load: the style is fixed once Qt Quick Controls are imported.
  QQuickStyle::setStyle(QStringLiteral("Material"));
  static const bool fontsLoaded = [] {
    const int count = vantora::loadApplicationFonts(vantora::applicationLibraryFolder() + QStringLiteral("/assets/fonts"));
    qCInfo(lcAppMain) << count << "application fonts loaded";
    return true;
  }();
  Q_UNUSED(fontsLoaded);

  // Wiring faults and exceptions caught at a controller's edge go to the crash log, unless a test
  // entry already turns them into failures.
  if (!vantora::hasFailureReporter()) {
    vantora::setFailureReporter([](vantora::FailureKind, const QString& text) {
      (void)vantora::CrashReportService::recordError(text);
    });
  }
  startDataKeyPreparation();
  vantora::initializeBindings(vantora::Dependencies::instance());
  vantora::Router::instance().addRoutes(vantora::appPages());

  QQmlEngine* engine = view->engine();
  engine->addImportPath(QStringLiteral("qrc:/"));
  vantora::Router::instance().attachView(engine, view);
  // Network pictures: Image { source: "image://network/" + encodeURIComponent(url) }.
  if (!engine->imageProvider(vantora::OptimizedNetworkImageProvider::providerName))
    engine->addImageProvider(vantora::OptimizedNetworkImageProvider::providerName, new vantora::OptimizedNetworkImageProvider);

  view->setResizeMode(QQuickView::SizeRootObjectToView);
  view->setSource(QUrl(QStringLiteral("qrc:/Vantora/Main.qml")));
  if (view->status() == QQuickView::Error) {
    for (const auto& error : view->errors()) qCCritical(lcAppMain).noquote() << error.toString();
    return 1;
  }
  return 0;
}
