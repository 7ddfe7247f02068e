#include "host_window.h"

#include "native_plugins.h"
#include "platform/host_constants.h"
#include "platform/window_theme.h"
#include "startup_trace.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlError>
#include <QStandardPaths>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <malloc.h>

#include <atomic>
#include <memory>
#include <thread>

namespace vantora::host {

EngineProject EngineProject::fromFolder(const QString& projectFolder) {
  EngineProject project;
  project.assetsPath = projectFolder + QLatin1Char('/') + QLatin1String(kAssetsFolder);
  project.icuDataPath = projectFolder + QLatin1Char('/') + QLatin1String(kIcuDataFile);
  project.appLibraryPath = projectFolder + QLatin1Char('/') + QLatin1String(kAppLibrary);
  return project;
}

HostWindow::HostWindow(EngineProject project, QObject* parent) : QObject(parent), project_(std::move(project)) {}

HostWindow::~HostWindow() {
  // The view, then the QML engine, go before the application library's objects are torn down.
  view_.reset();
  engine_.reset();
}

bool HostWindow::createScaled(const QString& title, LogicalPoint origin, LogicalSize size) {
  // The application library opens while the platform's GL is probed and the engine is made.
  library_.startLoading(project_.appLibraryPath);
  // The GL probe (loading the driver, a first context) is most of a window's making; a window's constructor
  // runs it and waits. Run on a thread of its own, it goes on while the application library starts its
  // engine and its start checks on this thread.
  std::atomic<bool> probed{false};
  QEventLoop probing;
  std::jthread probe([&] {
    QGuiApplicationPrivate::platformIntegration()->hasCapability(QPlatformIntegration::ThreadedOpenGL);
    probed = true;
    QMetaObject::invokeMethod(&probing, &QEventLoop::quit, Qt::QueuedConnection);
  });
  engine_ = std::make_unique<QQmlEngine>();
  const bool loaded = library_.load(project_.appLibraryPath);
  trace(QStringLiteral("application library loaded ms=%1").arg(millisecondsSinceStart()));
  if (loaded) {
    // Registered before the application starts, so that its platform channels to these plugins are answered.
    const QStringList plugins = registerNativePlugins(library_.pluginRegistrar());
    trace(QStringLiteral("plugins %1 ms=%2").arg(plugins.join(QLatin1Char(','))).arg(millisecondsSinceStart()));
    if (library_.appPrepare()) library_.appPrepare()(engine_.get());
  }
  if (!probed) probing.exec();  // the QML loader thread's imports need this thread's turns meanwhile
  probe.join();
  // The probe's thread allocated and freed in a malloc arena of its own, which no other thread reuses: what it
  // freed goes back to the system instead of staying resident beside the main heap (2.3 MB at the first frame).
  malloc_trim(0);

  view_ = std::make_unique<QQuickView>(engine_.get(), nullptr);
  view_->setTitle(title);
  // Qt scales logical units by the screen's device pixel ratio itself: at 150 % the window is created
  // at (15, 15) with 1920 x 1080 pixels and cannot shrink below 1536 x 900.
  view_->setGeometry(origin.x, origin.y, size.width, size.height);
  view_->setMinimumSize(QSize(kWindowMinimumSize.width, kWindowMinimumSize.height));
  view_->create();  // the native window exists, still hidden
  applyTheme();
  const QString gtkSettings =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/gtk-3.0/settings.ini");
  if (QFile::exists(gtkSettings)) themeWatcher_.addPath(gtkSettings);
  connect(&themeWatcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    applyTheme();
    if (!themeWatcher_.files().contains(path) && QFile::exists(path)) themeWatcher_.addPath(path);  // replaced file
  });

  {
    const qreal dpr = view_->devicePixelRatio();
    const QSize minimum = view_->minimumSize() * dpr;
    trace(QStringLiteral("window id=0x%1 dpr=%2 origin=%3,%4 size=%5x%6 minimum=%7x%8 ms=%9")
              .arg(QString::number(view_->winId(), 16))
              .arg(dpr)
              .arg(int(view_->x() * dpr))
              .arg(int(view_->y() * dpr))
              .arg(int(view_->width() * dpr))
              .arg(int(view_->height() * dpr))
              .arg(minimum.width())
              .arg(minimum.height())
              .arg(millisecondsSinceStart()));
  }

  if (!loaded) {
    error_ = library_.error();
    return false;
  }

  // Qt draws nothing for a hidden window, so "show on the first frame" becomes: show maximised when
  // the application's root object exists (status Ready), and report the first swapped frame.
  connect(view_.get(), &QQuickView::statusChanged, this, &HostWindow::onStatusChanged);
  // By the first frame's sync the GUI thread has made and freed 2.7 MB of its heap (the window, the page's
  // polish), which stays resident while the render thread's frame grows a heap of its own beside it; and the
  // first frame's shader compiles leave theirs before the second. Given back before each of the two, on the
  // render thread while the GUI thread waits for it.
  auto syncs = std::make_shared<std::atomic<int>>(0);
  connect(
      view_.get(), &QQuickWindow::beforeSynchronizing, view_.get(),
      [syncs] {
        if (syncs->fetch_add(1) < 2) malloc_trim(0);
      },
      Qt::DirectConnection);
  connect(
      view_.get(), &QQuickWindow::frameSwapped, this,
      [this] {
        if (frameLogged_) return;
        frameLogged_ = true;
        trace(QStringLiteral("first-frame ms=%1").arg(millisecondsSinceStart()));
        emit firstFrameDrawn();
      },
      Qt::QueuedConnection);  // the render thread emits it

  if (library_.appMain()(view_.get(), &project_.entryArguments) != 0) {
    error_ = QStringLiteral("vantora_app_main returned 1");
    const QString errors = viewErrors();
    if (!errors.isEmpty()) error_ += QLatin1Char('\n') + errors;
    return false;
  }
  switch (view_->status()) {
    case QQuickView::Error:
      error_ = QStringLiteral("the root view could not be created\n") + viewErrors();
      return false;
    case QQuickView::Ready:
      showMaximizedOnce();
      break;
    default:  // Null or Loading: the application sets or finishes its root later
      break;
  }
  return true;
}

void HostWindow::onStatusChanged(QQuickView::Status status) {
  if (shown_) return;
  if (status == QQuickView::Ready) {
    showMaximizedOnce();
  } else if (status == QQuickView::Error) {
    error_ = QStringLiteral("the root view could not be created\n") + viewErrors();
    emit startFailed(error_);
  }
}

void HostWindow::showMaximizedOnce() {
  if (shown_) return;
  shown_ = true;
  trace(QStringLiteral("root ready ms=%1").arg(millisecondsSinceStart()));
  view_->showMaximized();
}

void HostWindow::bringToFront() {
  if (!view_) return;
  const bool minimized = view_->windowStates().testFlag(Qt::WindowMinimized);
  trace(QStringLiteral("raise-request minimized=%1 visible=%2").arg(minimized ? 1 : 0).arg(view_->isVisible() ? 1 : 0));
  if (!view_->isVisible()) return;  // still hidden before its first frame: nothing to bring forward
  if (minimized) view_->setWindowStates(view_->windowStates() & ~Qt::WindowMinimized);
  view_->raise();
  view_->requestActivate();
}

void HostWindow::applyTheme() {
  if (!view_) return;
  const bool applied = applyWindowTheme(static_cast<std::uintptr_t>(view_->winId()));
  trace(QStringLiteral("title-bar %1").arg(applied ? QString::fromUtf8(gtkThemeVariant(systemTitleBarTheme()).data())
                                                   : QStringLiteral("default")));
}

QString HostWindow::viewErrors() const {
  QStringList lines;
  if (view_)
    for (const QQmlError& e : view_->errors()) lines << e.toString();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace vantora::host
