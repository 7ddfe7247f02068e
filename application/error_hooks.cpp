/*
 * Sends unhandled failures to the crash log and the screen, and view warnings to both logs.
 * Installing swaps the process-wide reporter and notice and keeps the earlier ones, which
 * uninstalling puts back. `installed` guards both directions; engines are marked one by one and
 * stay connected after an uninstall.
 */
#include "error_hooks.h"

#include <QQmlEngine>
#include <QQmlError>

#include <utility>

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/widget/message_util.h"

namespace vantora {

namespace {
bool installed = false;
FailureReporter& reporterBefore() {
  static FailureReporter before;
  return before;
}
FailureNotice& noticeBefore() {
  static FailureNotice before;
  return before;
}
}  // namespace

void showFailureNotice(const QString& text) {
  Dependencies& registry = Dependencies::instance();
  if (!registry.isRegistered<IDialogs>()) return;
  launch(MessageUtil::showErrorMessage(*registry.find<IDialogs>(), text), "the failure notice");
}

void recordUncaughtError(const QString& text) {
  (void)CrashReportService::recordError(text, {}, true);
}

void recordViewWarnings(const QList<QQmlError>& warnings) {
  for (const QQmlError& warning : warnings) {
    const QString text = warning.toString();
    logger().w(text);
    (void)CrashReportService::log(QStringLiteral("WARNING: ") + text);
  }
}

void installErrorHooks(QQmlEngine* engine) {
  if (!installed) {
    installed = true;
    // Setting a reporter returns the one it replaces, so an empty one goes in first to obtain the
    // earlier reporter that the lambda has to call.
    FailureReporter previous = setFailureReporter({});
    reporterBefore() = previous;
    setFailureReporter([previous](FailureKind kind, const QString& text) {
      recordUncaughtError(text);
      if (previous) previous(kind, text);
    });
    // The earlier notice is only kept for the uninstall; unlike the reporter, it is not called
    // meanwhile.
    noticeBefore() = setFailureNotice(&showFailureNotice);
  }
  // Once per engine: a lambda cannot be a unique connection.
  if (engine && !engine->property("vantoraErrorHook").toBool()) {
    // The mark lives on the engine itself, so a later engine starts unmarked and gets its own
    // connection.
    engine->setProperty("vantoraErrorHook", true);
    QObject::connect(engine, &QQmlEngine::warnings, engine, &recordViewWarnings);
  }
}

bool errorHooksInstalled() { return installed; }

void uninstallErrorHooks() {
  if (!installed) return;
  installed = false;
  setFailureReporter(std::exchange(reporterBefore(), {}));
  setFailureNotice(std::exchange(noticeBefore(), {}));
}

}  // namespace vantora
