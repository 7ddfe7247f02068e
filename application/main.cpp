#include "main.h"

#include <QLoggingCategory>
#include <QScreen>
#include <QSignalBlocker>
#include <QPointer>
#include <QQmlComponent>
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
#include "app/helper/size_helper.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/routes/app_pages.h"
#include "app/shared/utils/data_protection.h"
#include "initialize_bindings.h"
#include "app/widget/optimized_network_image.h"
#include "app/widget/resource_picture_provider.h"
#include "app/core/i_dialogs.h"
#include "app/shared/services/force_update/force_update_monitor.h"
#include "app/shared/services/force_update/force_update_service.h"
#include "app/shared/services/force_update/update_overlays.h"
#include "app/middleware/api/api_client.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"
#include "startup_sequence.h"
#include "window_picture.h"

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcAppMain, "vantora.app")

// app.so's relative relocations are packed (DT_RELR); glibc opens such a library only if it names the
// libc version that reads them. LLVM's linker 15 names it itself, 14 does not: this reference names it.
#if defined(__GLIBC__) && defined(__ELF__)
__asm__(".symver vantora_packed_relocations, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
extern "C" char vantora_packed_relocations;
extern "C" [[gnu::used]] const void* const vantora_packed_relocations_reference = &vantora_packed_relocations;
#endif

namespace {

// The data key's keyring look-up may take seconds: it runs on a worker thread from start-up on.
QCoro::Task<> startDataKeyPreparation() { co_await vantora::DataProtection::prepareForCurrentUser(); }

// A route that is not part of this build: the standard message instead of a blank page.
QCoro::Task<> refuseMissingRoute(QString name) {
  Q_UNUSED(name);
  auto* dialogs = vantora::Dependencies::instance().find<vantora::IDialogs>();
  if (!dialogs) co_return;
  co_await vantora::MessageUtil::warning(*dialogs, vantora::LocalizationService::local().txtRouteUnavailable());
}

// Runs the start-up sequence to its end in a local event loop: the window stays hidden until the root
// view's first frame, so nothing is shown meanwhile. False (with the error in `failure`) when a step failed.
bool runStartup(QQmlEngine* engine, vantora::IForceUpdateService& forceUpdate, vantora::StartupResult* result,
                QString* failure) {
  try {
    vantora::StartupSequence::Options options;
    options.forceUpdate = &forceUpdate;
    options.engine = engine;
    vantora::StartupSequence sequence(options);
    *result = QCoro::waitFor(sequence.run());
    return true;
  } catch (const std::exception& error) {
    *failure = QString::fromUtf8(error.what());
  } catch (...) {
    *failure = QStringLiteral("unknown error");
  }
  return false;
}

// Qt Quick's threaded render loop takes the swap to wait for the screen's refresh. Where it does not (software
// GL, a virtual machine's or a remote desktop's display), a render-thread animation (the style's
// BusyIndicator, an Animator) draws its frames back to back: a 1280 x 800 window of a spinner took a whole
// core at 250 frames a second. After a swap that came sooner than one refresh interval after the one before,
// the render thread waits out the rest, as a waiting swap would. Animations on the GUI thread step one
// refresh interval per frame whatever the rate, so they show the same frames; a waiting swap is not delayed.
void paceFramesToTheScreen(QQuickWindow* window) {
  using Clock = std::chrono::steady_clock;
  struct Pace {
    std::atomic<qint64> intervalNs{16'666'667};
    Clock::time_point last;  // render thread only
  };
  auto pace = std::make_shared<Pace>();
  const auto follow = [pace](QScreen* screen) {
    const qreal hz = screen ? screen->refreshRate() : 0;
    pace->intervalNs = hz >= 20 && hz <= 1000 ? qint64(1e9 / hz) : 16'666'667;
  };
  follow(window->screen());
  QObject::connect(window, &QWindow::screenChanged, window, follow);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [pace] {
        const Clock::time_point due = pace->last + std::chrono::nanoseconds(pace->intervalNs.load());
        Clock::time_point now = Clock::now();
        if (now < due) {
          std::this_thread::sleep_until(due);
          now = due;
        }
        pace->last = now;
      },
      Qt::DirectConnection);
}

}  // namespace

extern "C" vantora::PluginRegistrar* vantora_plugin_registrar(const char* pluginName) {
  if (!pluginName) return nullptr;
  return vantora::PluginRegistry::instance().registrarFor(QString::fromUtf8(pluginName));
}

namespace {

const QUrl kRootView(QStringLiteral("qrc:/Vantora/Main.qml"));

// What the start did before the host made its window (vantora_app_prepare), for vantora_app_main.
struct EarlyStart {
  QPointer<QQmlEngine> engine;
  bool ok = false;
  QString failure;
  vantora::StartupResult result;
  QPointer<QQmlComponent> rootView;  // compiled ahead, held until the view has taken it
  std::jthread thaiWordBreaks;
};

EarlyStart& earlyStart() {
  static EarlyStart early;
  return early;
}

vantora::ForceUpdateService& forceUpdateService() {
  static vantora::ForceUpdateService service(vantora::ApiClient::instance());
  return service;
}

}  // namespace

extern "C" void vantora_app_prepare(QQmlEngine* engine) {
  if (!engine) return;
  EarlyStart& early = earlyStart();
  if (early.engine == engine) return;
  if (early.thaiWordBreaks.joinable()) early.thaiWordBreaks.join();
  early = EarlyStart{};
  early.engine = engine;
  // Before the first QML load: the style is fixed once Qt Quick Controls are imported.
  static const bool styled = [] {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    return true;
  }();
  Q_UNUSED(styled);
  // Small pictures (icons, the style's indicators) share one texture atlas, which Qt sizes after the window
  // (2048 x 1024 pixels, 8 MB kept for the run, from the sign-in screen's first icon on). The screens' icons
  // fit one of 512 x 512; a larger picture gets a texture of its own. Read when the first frame is prepared.
  for (const char* side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
    if (!qEnvironmentVariableIsSet(side)) qputenv(side, QByteArrayLiteral("512"));
  if (!engine->importPathList().contains(QStringLiteral("qrc:/"))) engine->addImportPath(QStringLiteral("qrc:/"));
  // The QML loader thread reads the root view's imports and files while the fonts are added and the start
  // checks run (it needs this thread's turns for the imports' plugins: the checks' event loop gives them).
  early.rootView = new QQmlComponent(engine, kRootView, QQmlComponent::Asynchronous, engine);

  // Read while the fonts are added and the start checks run; joined before the root view's first Thai line.
  static std::once_flag thaiRead;
  std::call_once(thaiRead, [&] { early.thaiWordBreaks = std::jthread(vantora::readThaiWordBreaks); });
  static const bool fontsLoaded = [] {
    // No text exists yet. A changed font database makes the window drop its font cache and lay out every
    // text item again at its next frame: at the first frame that only repeated the screen's text layout.
    const QSignalBlocker quiet(QCoreApplication::instance());
    const int count = vantora::loadApplicationFonts(vantora::applicationLibraryFolder() + QStringLiteral("/assets/fonts"));
    qCInfo(lcAppMain) << count << "application fonts loaded";
    return true;
  }();
  Q_UNUSED(fontsLoaded);

  vantora::launch(startDataKeyPreparation(), "start-up (data key)");

  early.ok = runStartup(engine, forceUpdateService(), &early.result, &early.failure);
  if (!early.ok) return;
  qCInfo(lcAppMain) << "start-up checks done";
  vantora::Router& router = vantora::Router::instance();
  router.addRoutes(vantora::appPages());
  router.setMissingRouteHandler([](const QString& name) { vantora::launch(refuseMissingRoute(name), "Router (missing route)"); });
  router.compileAhead(engine, vantora::firstRoute(early.result.isLoggedIn, early.result.needsPdpa));
}

extern "C" int vantora_app_main(QQuickView* view, const QStringList*) {
  if (!view) return 1;
  vantora_app_prepare(view->engine());  // nothing more when the host prepared this engine
  EarlyStart& early = earlyStart();
  // Any error before the root view ends the start: it is kept in the crash log and the host exits with 1.
  if (!early.ok) {
    qCCritical(lcAppMain).noquote() << "start-up failed:" << early.failure;
    QCoro::waitFor(vantora::CrashReportService::recordError(early.failure, {}, true, QStringLiteral("start-up")));
    return 1;
  }
  const vantora::StartupResult& startup = early.result;
  vantora::Router& router = vantora::Router::instance();
  if (early.thaiWordBreaks.joinable()) early.thaiWordBreaks.join();
  QQmlEngine* engine = view->engine();
  router.attachView(engine, view);
  // The services go while the application object still exists, after the router closed its routes at quit
  // (connected after the router's own).
  vantora::Dependencies::instance().resetWhenApplicationQuits();

  // The update overlays follow this monitor from the first frame on (the root view's overlay layer).
  vantora::UpdateOverlays::instance().present(
      std::make_unique<vantora::ForceUpdateMonitor>(forceUpdateService(), startup.updateResponse));

  // Network pictures: Image { source: "image://network/" + encodeURIComponent(url) }.
  if (!engine->imageProvider(vantora::OptimizedNetworkImageProvider::providerName))
    engine->addImageProvider(vantora::OptimizedNetworkImageProvider::providerName, new vantora::OptimizedNetworkImageProvider);
  // The sign-in screen's pictures: read without listing every image format (ResourcePictureProvider).
  if (!engine->imageProvider(vantora::ResourcePictureProvider::providerName))
    engine->addImageProvider(vantora::ResourcePictureProvider::providerName, new vantora::ResourcePictureProvider);

  view->setResizeMode(QQuickView::SizeRootObjectToView);
  // The views' design units follow this window's logical size from the first binding on.
  vantora::SizeHelper::setWindow(view);
  qCInfo(lcAppMain) << "root view: loading";
  view->setSource(kRootView);
  qCInfo(lcAppMain) << "root view: created";
  delete early.rootView;
  if (view->status() == QQuickView::Error) {
    for (const auto& error : view->errors()) qCCritical(lcAppMain).noquote() << error.toString();
    return 1;
  }
  paceFramesToTheScreen(view);
  vantora::saveWindowPictureWhenAsked(view);
  // The first route, once the root view follows the router (a refused one shows its message there).
  if (router.depth() == 0) router.push(vantora::firstRoute(startup.isLoggedIn, startup.needsPdpa));
  qCInfo(lcAppMain) << "first route pushed";
  return 0;
}
