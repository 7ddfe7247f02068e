/*
 * Runs the application in a real QQuickView and lets a test find, click, wait for and photograph
 * what it shows. A message handler, installed for the harness's lifetime, turns QML warnings into
 * test failures. The waits rest on frameSwapped or on Qt's polling helpers, both of which keep the
 * event loop turning. open() must come before the calls that use the window, and one harness must
 * be gone before the next is made, because the handler's state is global. An optional frame log
 * counts what each window drew.
 */
#include "support/ui_harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <map>
#include <set>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "main.h"
#include "support/layout_audit.h"

namespace vantora::test {

namespace {
// Upper bound in milliseconds for a single wait, so that a window that stops drawing ends in a
// failed wait and not in a hang.
constexpr int kSafetyLimitMs = 15000;

// Guards the warning list, since Qt may call the message handler from any thread, the render
// thread included.
QMutex warningsMutex;
// Points into the living harness's list, and is null while there is none.
QStringList* activeWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

// Decides by category first; a message in the default category counts only if its text points to
// QML. A plain qWarning("disk full") therefore passes, while one naming Home.qml does not. Debug
// and info messages never count.
bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return false;
  const QString category = QString::fromLatin1(context.category ? context.category : "default");
  if (category == QLatin1String("qml") || category == QLatin1String("js") ||
      category.startsWith(QLatin1String("qt.qml")) || category.startsWith(QLatin1String("qt.quick")) ||
      category == QLatin1String("vantora.core.router")) {
    return true;
  }
  return category == QLatin1String("default") &&
         (message.contains(QLatin1String(".qml")) || message.contains(QLatin1String("QML")) ||
          message.contains(QLatin1String("qrc:/")));
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isQmlWarning(type, context, message)) {
    QMutexLocker lock(&warningsMutex);
    if (activeWarnings) {
      activeWarnings->append(message);
      ADD_FAILURE() << "QML warning: " << message.toStdString();
    }
  }
  // Passed on after the lock is released, so that a slow or logging handler does not run under the
  // mutex.
  if (previousHandler) previousHandler(type, context, message);
}

// Lists a parent before its children, so a search that takes the first match gets the outermost
// one.
void collectItems(QQuickItem* item, std::vector<QQuickItem*>& out) {
  if (!item) return;
  out.push_back(item);
  for (QQuickItem* child : item->childItems()) collectItems(child, out);
}
}  // namespace

// With VANTORA_FRAME_LOG=<file>, each case appends the frames its window drew, how many of them the harness
// asked for, and (VANTORA_FRAME_LOG_RUNNING=1) which objects had `running` set while frames were drawn.
struct FrameLog {
  QString path = qEnvironmentVariable("VANTORA_FRAME_LOG");
  bool running = qEnvironmentVariableIntValue("VANTORA_FRAME_LOG_RUNNING") != 0;
  // Atomic because the render thread may raise it while the GUI thread reads it.
  std::atomic<int> frames{0};
  int asked = 0;
  int grabs = 0;
  QElapsedTimer clock;
  std::map<QString, int> seenRunning;
  QStringList timeline;
};

// Builds a label such as "QQuickItem#panel Home.qml visible". An object that is no item, an
// animation for instance, takes its visibility from the nearest item among its parents, which
// shows when something runs inside a hidden panel.
QString describe(QObject* object) {
  QString text = QString::fromLatin1(object->metaObject()->className());
  if (!object->objectName().isEmpty()) text += QLatin1Char('#') + object->objectName();
  if (QQmlContext* context = QQmlEngine::contextForObject(object)) text += QLatin1Char(' ') + context->baseUrl().fileName();
  QQuickItem* item = qobject_cast<QQuickItem*>(object);
  for (QObject* up = object->parent(); !item && up; up = up->parent()) item = qobject_cast<QQuickItem*>(up);
  if (item) text += item->isVisible() ? QStringLiteral(" visible") : QStringLiteral(" hidden");
  if (item && item->opacity() == 0) text += QStringLiteral(" transparent");
  return text;
}

// Walks both trees, since visual children and QObject children differ: an animation is in the
// second only, and a reparented item may be far from its QObject parent. The set of seen objects
// keeps one reached by both ways from counting twice.
void noteRunning(QQuickView& view, FrameLog& log) {
  std::set<QObject*> seen;
  std::vector<QQuickItem*> items;
  collectItems(view.contentItem(), items);
  QList<QObject*> all = view.contentItem()->findChildren<QObject*>();
  for (QQuickItem* item : items) all += item, all += item->findChildren<QObject*>();
  bool any = false;
  QStringList now;
  for (QObject* object : all) {
    if (!seen.insert(object).second) continue;
    const QByteArray type = object->metaObject()->className();
    auto* item = qobject_cast<QQuickItem*>(object);
    // These are noted by class name for merely being on screen, a text input only with focus, when
    // its cursor blinks. One that also has `running` set is entered again below, under its label
    // without "shown".
    if (item && item->isVisible() &&
        (type.contains("BusyIndicator") || type.contains("Ripple") || type.contains("ProgressBar") ||
         (type.contains("TextInput") && item->hasActiveFocus()))) {
      any = true;
      ++log.seenRunning[QStringLiteral("shown ") + describe(object)];
      now << QStringLiteral("shown ") + describe(object);
    }
    const int index = object->metaObject()->indexOfProperty("running");
    if (index < 0 || !object->metaObject()->property(index).read(object).toBool()) continue;
    any = true;
    ++log.seenRunning[describe(object)];
    now << describe(object);
  }
  // Counts the frames for which neither test found a cause.
  if (!any) ++log.seenRunning[QStringLiteral("(nothing)")];
  // A value of 1 gives totals only; 2 or more also keeps one timeline entry per noted frame, with
  // the milliseconds, frames drawn and frames asked for so far.
  if (qEnvironmentVariableIntValue("VANTORA_FRAME_LOG_RUNNING") > 1)
    log.timeline << QStringLiteral("%1 f%2 a%3: %4").arg(log.clock.elapsed()).arg(log.frames.load()).arg(log.asked).arg(now.join(QStringLiteral(", ")));
}

struct UiHarness::Private {
  QStringList warnings;
  std::unique_ptr<QQuickView> view;
  QString screenshotDir;
  std::unique_ptr<FrameLog> frameLog;
  void writeFrameLog();
};

// Appends one tab-separated line for the window, then the indented details, and drops the log so
// that a later call writes nothing twice. Without a log it does nothing.
void UiHarness::Private::writeFrameLog() {
  if (!frameLog) return;
  QFile file(frameLog->path);
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The columns are suite and case, frames drawn, frames asked for, pictures grabbed and seconds.
  // Both names go into one arg() call, so a percent sign in the first cannot be taken for a
  // placeholder.
  QString line = QStringLiteral("%1.%2\t%3\t%4\t%5\t%6\n")
                     .arg(QString::fromUtf8(info ? info->test_suite_name() : "?"), QString::fromUtf8(info ? info->name() : "?"))
                     .arg(frameLog->frames.load())
                     .arg(frameLog->asked)
                     .arg(frameLog->grabs)
                     .arg(frameLog->clock.elapsed() / 1000.0, 0, 'f', 1);
  for (const auto& [what, count] : frameLog->seenRunning) line += QStringLiteral("\t\t%1 %2\n").arg(count).arg(what);
  for (const QString& step : frameLog->timeline) line += QStringLiteral("\t\t\t") + step + QLatin1Char('\n');
  file.write(line.toUtf8());
  frameLog.reset();
}

UiHarness::UiHarness() : d(std::make_unique<Private>()) {
  d->screenshotDir = qEnvironmentVariable("VANTORA_SCREENSHOT_DIR");
  if (d->screenshotDir.isEmpty()) d->screenshotDir = QDir::temp().filePath(QStringLiteral("vantora-screenshots"));
  QDir().mkpath(d->screenshotDir);
  QMutexLocker lock(&warningsMutex);
  // The list is set before the handler goes in, so the first message already has a place to go.
  activeWarnings = &d->warnings;
  previousHandler = qInstallMessageHandler(watchMessages);
}

UiHarness::~UiHarness() {
  // Routes close while the engine that built their pages still exists.
  Router::instance().closeAll();
  // The controllers and services go after the routes that use them and before the window.
  Dependencies::instance().reset();
  // No event loop runs here, so objects handed to deleteLater() would stay alive unless their
  // deletion is delivered by hand. It happens again below for what the window's end leaves behind.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  d->writeFrameLog();
  d->view.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QMutexLocker lock(&warningsMutex);
  // Taken out last, so that warnings during the teardown still fail the test. The pointer is
  // cleared before the list it points to is destroyed with the harness.
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
  activeWarnings = nullptr;
}

bool UiHarness::open(const QString& screenName, int width, int height) {
  // As the program's window: placed and sized, its native window made before the app loads into it.
  d->view = std::make_unique<QQuickView>();
  d->view->setGeometry(10, 10, width, height);
  d->view->create();
  // When the same harness opens a second window, the first is already destroyed and its counts are
  // final, so they are written before a new log starts.
  d->writeFrameLog();
  if (!qEnvironmentVariableIsEmpty("VANTORA_FRAME_LOG")) {
    d->frameLog = std::make_unique<FrameLog>();
    d->frameLog->clock.start();
    FrameLog* log = d->frameLog.get();
    // A direct connection counts on the thread that swaps the frame, at that moment, even if the
    // GUI thread is busy.
    QObject::connect(d->view.get(), &QQuickWindow::frameSwapped, d->view.get(), [log] { ++log->frames; },
                     Qt::DirectConnection);
    if (log->running) {
      QQuickView* view = d->view.get();
      // Queued, unlike the counter: reading items and their properties belongs on the GUI thread.
      // The note may thus come slightly after its frame.
      QObject::connect(view, &QQuickWindow::frameSwapped, view, [view, log] { noteRunning(*view, *log); },
                       Qt::QueuedConnection);
    }
  }
  const QStringList arguments;
  if (vantora_app_main(d->view.get(), &arguments) != 0) {
    ADD_FAILURE() << "vantora_app_main failed";
    return false;
  }
  // The spy starts before show(), because the first frame may be drawn while the waits for
  // exposure and activation still run.
  QSignalSpy frames(d->view.get(), &QQuickWindow::frameSwapped);
  d->view->show();
  if (!QTest::qWaitForWindowExposed(d->view.get(), kSafetyLimitMs)) {
    ADD_FAILURE() << "the window was never exposed";
    return false;
  }
  // Keys reach a Qt Quick window only while it is the active one; a later window of the same process is
  // not made active by being shown.
  d->view->requestActivate();
  if (!QTest::qWaitForWindowActive(d->view.get(), kSafetyLimitMs)) {
    ADD_FAILURE() << "the window never became active";
    return false;
  }
  // wait() returns only for a new signal, so a frame already recorded must be checked first, or a
  // still screen would run into the limit.
  if (frames.isEmpty() && !frames.wait(kSafetyLimitMs)) {
    ADD_FAILURE() << "no frame was drawn";
    return false;
  }
  capture(screenName);
  return true;
}

// Needs a window, so it must not be called before open().
QQuickView& UiHarness::view() { return *d->view; }


// A still scene draws nothing by itself, hence the update(). The spy is set up first so that the
// frame cannot slip past it. False means no frame came within the safety limit.
bool UiHarness::waitForFrame() {
  if (d->frameLog) ++d->frameLog->asked;
  QSignalSpy frames(d->view.get(), &QQuickWindow::frameSwapped);
  d->view->update();
  return frames.wait(kSafetyLimitMs);
}

// Takes the outermost StackView, the first in parent-before-child order, and polls its `busy`
// flag. Without a StackView, one frame is all it waits for.
bool UiHarness::waitUntilSettled() {
  QQuickItem* stack = nullptr;
  std::vector<QQuickItem*> items;
  collectItems(d->view->rootObject(), items);
  for (QQuickItem* item : items) {
    if (item->inherits("QQuickStackView")) {
      stack = item;
      break;
    }
  }
  if (stack && !QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, kSafetyLimitMs)) {
    return false;
  }
  return waitForFrame();
}

bool UiHarness::waitUntilStill(QQuickItem* item) {
  if (!item) return false;
  // Measured in scene coordinates, so an item also counts as moving when only a parent slides or
  // scales.
  const auto place = [item] { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  // Still means unmoved over three frames in a row: an animation on a loaded machine can skip a frame.
  QRectF was = place();
  int unmoved = 0;
  // The frame limit ends the wait for something that never rests. A single move sets the count
  // back to 0, so places A, B, B, B, B end it on the last.
  for (int frame = 0; frame < 200; ++frame) {
    if (!waitForFrame()) return false;
    const QRectF now = place();
    unmoved = now == was ? unmoved + 1 : 0;
    if (unmoved >= 3) return true;
    was = now;
  }
  return false;
}

QString UiHarness::screenshotPath(const QString& name) const {
  return QDir(d->screenshotDir).filePath(name + QStringLiteral(".png"));
}

// A failed grab or save marks the test as failed but does not stop it; the caller still gets the
// image, which is null if the grab failed.
QImage UiHarness::capture(const QString& name) {
  // Pop-ups first finish opening (or closing), so that the picture shows what stays on screen, and every
  // picture runs the layout audit (layout_audit.h: each fault fails the test). A frame may start another
  // pop-up (a loading dialog), and a tap just before the picture leaves its layouts to the next frame's
  // polish (grabWindow polishes first): both get more frames. A fault still there after them is real.
  for (int round = 0; round < 8; ++round) {
    if (!popupsSettled(*d->view)) {
      EXPECT_TRUE(waitForPopupsSettled(*d->view)) << "a pop-up was still opening or closing at " << name.toStdString();
      waitForFrame();
    }
    if (layoutFaults(*d->view).isEmpty()) break;
    waitForFrame();
  }
  // Runs however the loop ended, and is what reports the faults; the loop only looks for them to
  // decide whether more frames may help.
  auditLayout(*d->view, name);
  if (d->frameLog) ++d->frameLog->grabs;
  QImage image = d->view->grabWindow();
  EXPECT_FALSE(image.isNull()) << "grabbing " << name.toStdString();
  if (!image.isNull()) {
    EXPECT_TRUE(image.save(screenshotPath(name))) << "saving " << screenshotPath(name).toStdString();
  }
  return image;
}

// The match is exact and case-sensitive, so part of a label finds nothing. Items under a hidden
// parent are passed over, as isVisible() takes the parents into account. Before open() the answer
// is null.
QQuickItem* UiHarness::findText(const QString& text) const {
  std::vector<QQuickItem*> items;
  // The content item holds the root view and the overlay of popups.
  collectItems(d->view ? d->view->contentItem() : nullptr, items);
  for (QQuickItem* item : items) {
    if (item->isVisible() && item->property("text").toString() == text) return item;
  }
  return nullptr;
}

QQuickItem* UiHarness::findObject(const QString& objectName) const {
  // The content item holds the root view and the overlay of popups (dialogs).
  std::vector<QQuickItem*> items;
  collectItems(d->view ? d->view->contentItem() : nullptr, items);
  for (QQuickItem* item : items) {
    if (item->objectName() == objectName) return item;
  }
  return nullptr;
}

// Accepts null, so the result of a search can be passed straight in. The click goes to a point in
// the window, not to the item: whatever lies on top there, a dialog for instance, receives it.
bool UiHarness::click(QQuickItem* item) {
  if (!item) {
    ADD_FAILURE() << "nothing to click";
    return false;
  }
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(d->view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  return waitForFrame();
}

QStringList UiHarness::qmlWarnings() const {
  QMutexLocker lock(&warningsMutex);
  return d->warnings;
}

// Samples the picture at 160 x 100 without smoothing, so scaling mixes no new colours in, and asks
// for at least three. A plain fill with text in a single flat colour, two in all, does not pass.
bool hasContent(const QImage& image) {
  if (image.isNull()) return false;
  const QImage scaled = image.scaled(160, 100).convertToFormat(QImage::Format_RGB32);
  std::set<QRgb> colours;
  for (int y = 0; y < scaled.height(); ++y) {
    for (int x = 0; x < scaled.width(); ++x) colours.insert(scaled.pixel(x, y));
  }
  return colours.size() > 2;
}

// Keeps overwriting the match while it walks, so the last one in tree order wins; a hidden item
// ends the walk for its whole branch.
QQuickItem* UiHarness::lastShown(const QString& objectName) const {
  QQuickItem* found = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    if (item->objectName() == objectName) found = item;
    for (QQuickItem* c : item->childItems()) walk(c);
  };
  walk(d->view->contentItem());
  return found;
}

// Searches afresh on each poll, since the item may not have been created when the wait begins.
QQuickItem* UiHarness::waitShown(const QString& objectName, int ms) {
  QQuickItem* item = nullptr;
  if (!QTest::qWaitFor([&] { return (item = lastShown(objectName)) != nullptr; }, ms)) return nullptr;
  return item;
}

// The extra frame comes even after a timeout, so that a following picture shows the current state;
// its own outcome does not change the result.
bool UiHarness::waitUntil(const std::function<bool()>& done, int ms) {
  const bool ok = QTest::qWaitFor(done, ms);
  waitForFrame();
  return ok;
}

}  // namespace vantora::test
