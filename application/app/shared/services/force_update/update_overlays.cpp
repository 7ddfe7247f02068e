/*
 * Holds the current monitor in one process-wide object, which C++ and QML reach as the same
 * instance.
 */
#include "app/shared/services/force_update/update_overlays.h"

#include <QQmlEngine>

namespace vantora {

UpdateOverlays& UpdateOverlays::instance() {
  static UpdateOverlays* overlays = [] {
    auto* created = new UpdateOverlays;
    QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
    return created;
  }();
  return *overlays;
}

UpdateOverlays* UpdateOverlays::create(QQmlEngine*, QJSEngine*) { return &instance(); }

void UpdateOverlays::present(std::unique_ptr<ForceUpdateMonitor> monitor) {
  if (monitor) QQmlEngine::setObjectOwnership(monitor.get(), QQmlEngine::CppOwnership);
  // The former monitor is kept alive until the signal has run, so bindings read the new one before
  // the old one is deleted.
  std::unique_ptr<ForceUpdateMonitor> former = std::move(monitor_);
  monitor_ = std::move(monitor);
  emit monitorChanged();
  if (former) former.release()->deleteLater();  // bindings let go of it first
}

}  // namespace vantora
