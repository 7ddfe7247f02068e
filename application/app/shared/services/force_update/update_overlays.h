#pragma once
// Where the root view finds the version check's monitor: the start-up sequence hands it over with the
// start-up check's answer, and the root view's overlay layer binds to `monitor`. Until then (and in
// routes opened without a start-up) there is no overlay.
#include "app/shared/services/force_update/force_update_monitor.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace vantora {

class UpdateOverlays : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(vantora::ForceUpdateMonitor* monitor READ monitor NOTIFY monitorChanged)

 public:
  static UpdateOverlays& instance();
  static UpdateOverlays* create(QQmlEngine*, QJSEngine*);

  ForceUpdateMonitor* monitor() const { return monitor_.get(); }
  // Takes the monitor (replacing any former one); null removes it.
  void present(std::unique_ptr<ForceUpdateMonitor> monitor);

 signals:
  void monitorChanged();

 private:
  UpdateOverlays() = default;
  std::unique_ptr<ForceUpdateMonitor> monitor_;
};

}  // namespace vantora
