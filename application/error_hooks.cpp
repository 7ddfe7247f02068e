#include "error_hooks.h"

#include <QQmlEngine>
#include <QQmlError>

#include <utility>

#include "app/core/failures.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"

namespace vantora {

namespace {
bool installed = false;
FailureReporter& reporterBefore() {
  static FailureReporter before;
  return before;
}
}  // namespace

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
    FailureReporter previous = setFailureReporter({});
    reporterBefore() = previous;
    setFailureReporter([previous](FailureKind kind, const QString& text) {
      recordUncaughtError(text);
      if (previous) previous(kind, text);
    });
  }
  // Once per engine: a lambda cannot be a unique connection.
  if (engine && !engine->property("vantoraErrorHook").toBool()) {
    engine->setProperty("vantoraErrorHook", true);
    QObject::connect(engine, &QQmlEngine::warnings, engine, &recordViewWarnings);
  }
}

bool errorHooksInstalled() { return installed; }

void uninstallErrorHooks() {
  if (!installed) return;
  installed = false;
  setFailureReporter(std::exchange(reporterBefore(), {}));
}

}  // namespace vantora
