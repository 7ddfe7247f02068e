#include "window_picture.h"

#include "app/core/router.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

namespace vantora {

namespace {

struct PictureWatch {
  QString path;
  QString route;
  QImage last;
  int sameInARow = 0;
  bool done = false;
  bool pending = false;
};

// A look at the window after a frame: once the route is current, each grab is compared with the one
// before; a picture that held for three frames is saved. Until then another frame is asked for, so a
// window that stopped changing is still looked at again.
void lookAgain(QPointer<QQuickWindow> window, const std::shared_ptr<PictureWatch>& watch) {
  watch->pending = false;
  if (!window || watch->done) return;
  if (Router::instance().currentRoute() != watch->route || !window->isVisible()) return;
  const QImage now = window->grabWindow();
  if (now.isNull()) return;
  watch->sameInARow = !watch->last.isNull() && now == watch->last ? watch->sameInARow + 1 : 0;
  watch->last = now;
  if (watch->sameInARow < 2) {
    window->update();
    return;
  }
  watch->done = true;
  const QString part = watch->path + QStringLiteral(".part.png");
  QDir().mkpath(QFileInfo(watch->path).absolutePath());
  if (now.save(part, "PNG")) {
    QFile::remove(watch->path);
    QFile::rename(part, watch->path);
  }
}

}  // namespace

void saveWindowPictureWhenAsked(QQuickWindow* window) {
#if defined(Q_OS_WIN)
  Q_UNUSED(window);
#else
  const QString path = qEnvironmentVariable(kWindowPictureVariable);
  if (!window || path.isEmpty()) return;
  auto watch = std::make_shared<PictureWatch>();
  watch->path = path;
  watch->route = qEnvironmentVariable(kWindowPictureRouteVariable, QStringLiteral("/login"));
  QPointer<QQuickWindow> guarded(window);
  auto schedule = [guarded, watch] {
    if (watch->done || watch->pending) return;
    watch->pending = true;
    // After the frame is out, on the GUI thread: grabbing renders the scene once more.
    QMetaObject::invokeMethod(guarded, [guarded, watch] { lookAgain(guarded, watch); }, Qt::QueuedConnection);
  };
  QObject::connect(window, &QQuickWindow::frameSwapped, window, schedule, Qt::QueuedConnection);
  QObject::connect(&Router::instance(), &Router::currentRouteChanged, window, [guarded] {
    if (guarded) guarded->update();
  });
#endif
}

}  // namespace vantora
