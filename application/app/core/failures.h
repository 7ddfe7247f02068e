#pragma once
// Where the framework reports what must not pass silently: a service a binding requires that nobody
// registered, an exception that reached the edge of a controller's async work. The application sends
// these to the crash log; the test entry turns a missing service into a test failure.
#include <QString>

#include <functional>

namespace vantora {

enum class FailureKind {
  MissingDependency,    // require<T>() found nothing: a wiring fault
  UnhandledException,   // caught at the edge (launch, a binding); the app goes on
};

using FailureReporter = std::function<void(FailureKind kind, const QString& text)>;

// Installs `reporter` (empty: back to logging only) and gives the previous one.
FailureReporter setFailureReporter(FailureReporter reporter);
bool hasFailureReporter();
// Logs `text` as critical, then hands it to the installed reporter. Never throws.
void reportFailure(FailureKind kind, const QString& text) noexcept;

// What the user sees of a failure that ended an open controller's work: the app installs the standard
// error message; without a notice nothing is shown (the report above still happens).
using FailureNotice = std::function<void(const QString& text)>;
FailureNotice setFailureNotice(FailureNotice notice);
void noticeFailure(const QString& text) noexcept;

}  // namespace vantora
