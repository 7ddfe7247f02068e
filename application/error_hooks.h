#pragma once
// The run's error hooks: exceptions that nobody handled (work launched by a controller, a binding) go
// to the crash log as fatal, and the run goes on; one that ended an open controller's work also shows the
// standard error message; warnings of the views (QML) are logged as warnings.
#include <QList>
#include <QString>

class QQmlEngine;
class QQmlError;

namespace vantora {

// Installs the uncaught-error hook once per process (a reporter installed before it still hears every
// failure after it) and, when `engine` is given, the engine's warning hook, once per engine.
void installErrorHooks(QQmlEngine* engine);
bool errorHooksInstalled();
// Takes the process hooks out again and puts back the reporter that was there before.
void uninstallErrorHooks();

// The hooks themselves. The notice shows the standard error message with `text` over the current screen
// (when the app's dialogs are registered).
void recordUncaughtError(const QString& text);
void showFailureNotice(const QString& text);
void recordViewWarnings(const QList<QQmlError>& warnings);

}  // namespace vantora
