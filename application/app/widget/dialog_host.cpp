#include "app/widget/dialog_host.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QLoggingCategory>
#include <QPointerEvent>
#include <QQuickItem>
#include <QQmlEngine>
#include <QRegularExpression>

#include <vector>

#include "app/core/async.h"
#include "app/core/clock.h"

namespace vantora {

Q_LOGGING_CATEGORY(lcDialogs, "vantora.widget.dialogs")

struct DialogHost::Pending {
  detail::Latch latch;
  QVariant result;
  DismissReason reason = DismissReason::Other;
};

namespace {

// Where the last press went down, in scene coordinates. Qt's overlay also reports presses that land on
// an open dialog under load, so an outside tap is judged by this point.
class PressTracker final : public QObject {
 public:
  QPointF last;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched->isWindowType() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
      auto* pointer = static_cast<QPointerEvent*>(event);
      if (pointer->pointCount() > 0) last = pointer->point(0).scenePosition();
    }
    return false;
  }
};

PressTracker* pressTracker() {
  static PressTracker* tracker = [] {
    auto* t = new PressTracker;
    if (QGuiApplication::instance()) QGuiApplication::instance()->installEventFilter(t);
    return t;
  }();
  return tracker;
}

}  // namespace

DialogHost::DialogHost() = default;

bool DialogHost::lastPressInside(QQuickItem* item) const {
  if (!item) return false;
  const QPointF local = item->mapFromScene(pressTracker()->last);
  return local.x() >= 0 && local.y() >= 0 && local.x() < item->width() && local.y() < item->height();
}

DialogHost::~DialogHost() { completeAll(); }

DialogHost& DialogHost::instance() {
  static DialogHost* host = new DialogHost;  // lives for the process; QML does not own it
  return *host;
}

DialogHost* DialogHost::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

QUrl DialogHost::dialogUrl(const QString& name) {
  // The name becomes part of a resource path: plain identifiers only.
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
  if (!plain.match(name).hasMatch()) return {};
  return QUrl(QStringLiteral("qrc:/Vantora/app/widget/dialogs/%1.qml").arg(name));
}

QCoro::Task<QVariant> DialogHost::open(QString name, QVariantMap arguments) {
  DialogOutcome outcome = co_await ask(std::move(name), std::move(arguments));
  co_return outcome.answer;
}

QCoro::Task<DialogOutcome> DialogHost::ask(QString name, QVariantMap arguments) {
  const QUrl source = dialogUrl(name);
  if (source.isEmpty()) {
    qCWarning(lcDialogs).noquote() << "no dialog can be named" << name;
    co_return DialogOutcome{};
  }
  if (!layer_) {
    qCWarning(lcDialogs).noquote() << "dialog" << name << "asked for while no root view shows dialogs";
    co_return DialogOutcome{};
  }
  auto pending = std::make_shared<Pending>();
  const int id = ++nextId_;
  pending_[id] = pending;
  emit openRequested(id, source, arguments);
  co_await pending->latch;
  co_return DialogOutcome{pending->result, pending->reason};
}

void DialogHost::complete(int id, const QVariant& result, const QString& reason) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;  // completed already (the layer went first)
  auto pending = it->second;
  pending_.erase(it);
  // A JS undefined or null arrives as an invalid or null variant: both are "no answer". A JS object or
  // array arrives wrapped as a QJSValue: unwrapped here, callers read plain maps and lists.
  const QVariant plain = result.metaType() == QMetaType::fromType<QJSValue>() ? result.value<QJSValue>().toVariant() : result;
  pending->result = plain.isValid() && !plain.isNull() ? plain : QVariant();
  pending->reason = dismissReasonFromName(reason, pending->result);
  pending->latch.set();
}

void DialogHost::completeAll() {
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : pending) p->latch.set();
}

void DialogHost::attach(QObject* layer) {
  (void)pressTracker();
  if (layer_ == layer) return;
  if (layer_) disconnect(layer_, nullptr, this, nullptr);
  completeAll();
  // A new root view starts without the messages the one before it was showing.
  snackTimer_.reset();
  if (!snackText_.isEmpty() || !snackTitle_.isEmpty()) {
    snackTitle_.clear();
    snackText_.clear();
    emit snackTextChanged();
  }
  layer_ = layer;
  if (layer) connect(layer, &QObject::destroyed, this, &DialogHost::completeAll);
}

void DialogHost::closeAll() {
  if (!layer_) {
    completeAll();
    return;
  }
  // Each dialog completes its own task when its closing ends.
  std::vector<int> ids;
  for (const auto& [id, pending] : pending_) ids.push_back(id);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) emit closeRequested(*it);
}

void DialogHost::snack(const QString& message) { showMessage({}, message); }

void DialogHost::notice(const QString& title, const QString& message) { showMessage(title, message); }

// One message at a time: a new one replaces the one on screen and starts its own 5 s.
void DialogHost::showMessage(const QString& title, const QString& message) {
  snackTitle_ = title;
  snackText_ = message;
  emit snackTextChanged();
  snackTimer_ = Clock::instance().startTimer(kSnackMs, [this] {
    snackTitle_.clear();
    snackText_.clear();
    emit snackTextChanged();
  }, this);
}

QCoro::Task<QVariant> QmlDialogs::open(const QString& name, const QVariantMap& arguments) {
  return DialogHost::instance().open(name, arguments);
}

QCoro::Task<DialogOutcome> QmlDialogs::ask(const QString& name, const QVariantMap& arguments) {
  return DialogHost::instance().ask(name, arguments);
}

void QmlDialogs::snack(const QString& message) { DialogHost::instance().snack(message); }

void QmlDialogs::notice(const QString& title, const QString& message) { DialogHost::instance().notice(title, message); }

void QmlDialogs::closeAll() { DialogHost::instance().closeAll(); }

}  // namespace vantora
