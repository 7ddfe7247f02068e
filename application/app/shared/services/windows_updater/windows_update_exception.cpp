#include "app/shared/services/windows_updater/windows_update_exception.h"

namespace vantora {

namespace {

QString exceptionText(WindowsUpdateFailure failure, const QString& detail) {
  return QStringLiteral("WindowsUpdateException(WindowsUpdateFailure.") + windowsUpdateFailureName(failure) +
         QStringLiteral(", ") + detail + QLatin1Char(')');
}

}  // namespace

QString windowsUpdateFailureName(WindowsUpdateFailure failure) {
  switch (failure) {
    case WindowsUpdateFailure::download: return QStringLiteral("download");
    case WindowsUpdateFailure::verify: return QStringLiteral("verify");
    case WindowsUpdateFailure::launch: return QStringLiteral("launch");
  }
  return QStringLiteral("download");
}

WindowsUpdateException::WindowsUpdateException(WindowsUpdateFailure failure, const QString& detail)
    : std::runtime_error(exceptionText(failure, detail).toStdString()), failure_(failure), detail_(detail) {}

QString WindowsUpdateException::text() const { return exceptionText(failure_, detail_); }

}  // namespace vantora
