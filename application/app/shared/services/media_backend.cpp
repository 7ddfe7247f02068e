/*
 * Opens the media module at the first request and keeps either its backend or the reason for the
 * failure for the rest of the process.
 */
#include "app/shared/services/media_backend.h"

#include "app/core/application_modules.h"
#include "app/middleware/log/logger.h"

namespace vantora {
namespace {

struct Opened {
  MediaBackend* backend = nullptr;
  QString error;
};

const Opened& opened() {
  // A static local is initialised once, even when threads race for it. A failure is kept as well,
  // so later calls do not try again.
  static const Opened module = [] {
    using Entry = MediaBackend* (*)();
    Opened result;
    // The module takes the temporary pictures' paths from the application library.
    const auto entry = reinterpret_cast<Entry>(
        resolveApplicationModule(QStringLiteral("media_qt"), "vantora_media_backend", &result.error));
    if (entry) result.backend = entry();
    if (!result.backend) logger().e(QStringLiteral("the media module cannot be opened: ") + result.error);
    return result;
  }();
  return module;
}

}  // namespace

MediaBackend* mediaBackend() { return opened().backend; }

QString mediaBackendError() { return opened().error; }

}  // namespace vantora
