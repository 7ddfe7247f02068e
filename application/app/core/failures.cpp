/*
 * Holds one reporter and one notice for the whole process and shields callers from exceptions they
 * throw.
 */
#include "app/core/failures.h"

#include <QLoggingCategory>

namespace vantora {

Q_LOGGING_CATEGORY(lcFailures, "vantora.core.failures")

namespace {
// A static inside the function is built at first use, so a reporter can be installed even during
// static initialisation.
FailureReporter& installed() {
  static FailureReporter reporter;
  return reporter;
}
FailureNotice& installedNotice() {
  static FailureNotice notice;
  return notice;
}
}  // namespace

FailureNotice setFailureNotice(FailureNotice notice) { return std::exchange(installedNotice(), std::move(notice)); }

void noticeFailure(const QString& text) noexcept {
  try {
    if (installedNotice()) installedNotice()(text);
  } catch (...) {
    qCCritical(lcFailures) << "the failure notice failed";
  }
}

FailureReporter setFailureReporter(FailureReporter reporter) {
  return std::exchange(installed(), std::move(reporter));
}

bool hasFailureReporter() { return static_cast<bool>(installed()); }

void reportFailure(FailureKind kind, const QString& text) noexcept {
  qCCritical(lcFailures).noquote() << text;
  try {
    // Calling an empty std::function would throw, hence the test; anything escaping this noexcept
    // function would end the process.
    if (installed()) installed()(kind, text);
  } catch (...) {
    qCCritical(lcFailures) << "the failure reporter failed";
  }
}

}  // namespace vantora
