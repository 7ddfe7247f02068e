#include "app/middleware/worker/background_call.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vantora {

void resumeOnGuiThread(std::coroutine_handle<> handle) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    // No event loop to return to (a tool without an application object): go on where we are.
    handle.resume();
    return;
  }
  QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace vantora
