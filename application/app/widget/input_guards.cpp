#include "app/widget/input_guards.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>

#include <map>

#include "app/core/router.h"
#include "app/widget/dialog_host.h"

namespace vantora {

namespace {

bool isTextEditor(const QQuickItem* item) {
  return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool insidePopup(const QQuickItem* item) {
  for (const QQuickItem* i = item; i; i = i->parentItem()) {
    if (i->inherits("QQuickPopupItem")) return true;
  }
  return false;
}

// Takes the keyboard focus away from a text field. Giving it to the root would hand it straight back
// (focus scopes keep their focused child), so the field and its scopes let go instead.
void releaseFocus(QQuickWindow* window, QQuickItem* focused) {
  for (QQuickItem* i = focused; i && i != window->contentItem() && focused->hasActiveFocus(); i = i->parentItem()) {
    if (i->hasFocus()) i->setFocus(false);
  }
}

class PointerGuard final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin: {
        auto* pointer = static_cast<QPointerEvent*>(event);
        if (pointer->pointCount() > 0 && pointer->point(0).scenePosition() == QPointF(0, 0)) {
          cancelled_ = true;
          return true;
        }
        if (cancelled_) return true;
        return deliverAndUnfocus(watched, pointer);
      }
      case QEvent::MouseMove:
      case QEvent::TouchUpdate:
        return cancelled_;
      case QEvent::MouseButtonRelease:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel: {
        const bool swallow = cancelled_;
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
          cancelled_ = false;
        return swallow;
      }
      default:
        return false;
    }
  }

 private:
  // Delivers the press itself; when no item took it, a focused text field lets go of the focus.
  static bool deliverAndUnfocus(QObject* watched, QPointerEvent* press) {
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window || !isTextEditor(window->activeFocusItem()) || insidePopup(window->activeFocusItem())) return false;
    QPointer<QQuickItem> focused = window->activeFocusItem();
    static_cast<QObject*>(window)->event(press);  // delivered here, so the grab can be read after it
    // Pages and panes take every press so that nothing behind them sees it; that is no control taking it.
    QObject* grabber = press->pointCount() > 0 ? press->exclusiveGrabber(press->point(0)) : nullptr;
    const bool taken = grabber && !grabber->inherits("QQuickPane") && grabber != window->contentItem();
    if (!taken && focused && focused == window->activeFocusItem()) releaseFocus(window, focused);
    return true;
  }

  bool cancelled_ = false;
};

class EscapeFilter final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
    return EscapeBackUtil::handleKeyEvent(watched, static_cast<QKeyEvent*>(event));
  }
};

std::map<int, EscapeBackUtil::Interceptor>& interceptors() {
  static std::map<int, EscapeBackUtil::Interceptor> list;
  return list;
}

}  // namespace

void installZeroOffsetPointerGuard() {
  static bool installed = false;
  if (installed || !QGuiApplication::instance()) return;
  installed = true;
  QGuiApplication::instance()->installEventFilter(new PointerGuard);
}

void EscapeBackUtil::install() {
  static bool installed = false;
  if (installed || !QGuiApplication::instance()) return;
  installed = true;
  QGuiApplication::instance()->installEventFilter(new EscapeFilter);
}

bool EscapeBackUtil::handleKeyEvent(QObject* watched, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress || event->isAutoRepeat()) return false;
  if (event->key() != Qt::Key_Escape) return false;
  auto* window = qobject_cast<QQuickWindow*>(watched);
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  // A dialog or pop-up deals with Escape itself.
  if (DialogHost::instance().openDialogs() > 0 || insidePopup(focused)) return false;
  if (isTextEditor(focused)) {
    releaseFocus(window, focused);
    return true;
  }
  back();
  return true;
}

void EscapeBackUtil::back() {
  for (auto it = interceptors().rbegin(); it != interceptors().rend(); ++it) {
    if (it->second && it->second()) return;
  }
  const QVariantList pages = Router::instance().pages();
  if (!pages.isEmpty()) {
    if (QObject* page = pages.last().value<QObject*>()) {
      const QVariant allowed = page->property("allowsBack");
      if (allowed.isValid() && !allowed.toBool()) return;
      // A page that handles back itself (ScreenPage.handlesBack) is asked instead of popped.
      if (page->property("handlesBack").toBool()) {
        QMetaObject::invokeMethod(page, "backRequested");
        return;
      }
    }
  }
  Router::instance().back();
}

int EscapeBackUtil::addInterceptor(Interceptor interceptor) {
  static int next = 0;
  interceptors()[++next] = std::move(interceptor);
  return next;
}

void EscapeBackUtil::removeInterceptor(int id) { interceptors().erase(id); }

}  // namespace vantora
