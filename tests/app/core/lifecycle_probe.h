#pragma once
// A controller that writes its lifecycle into a shared log, for the registry and router tests.
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/core/controller.h"

namespace vantora::test {

using EventLog = std::shared_ptr<QStringList>;

class Probe : public Controller {
 public:
  Probe(QString name, EventLog log, std::function<void()> onInitHook = {})
      : name_(std::move(name)), log_(std::move(log)), hook_(std::move(onInitHook)) {}
  ~Probe() override { log_->append(name_ + QStringLiteral(".deleted")); }

  const QString& name() const { return name_; }

 protected:
  void onInit() override {
    log_->append(name_ + QStringLiteral(".init"));
    if (hook_) hook_();
  }
  void onReady() override { log_->append(name_ + QStringLiteral(".ready")); }
  void onClose() override { log_->append(name_ + QStringLiteral(".close")); }

 private:
  QString name_;
  EventLog log_;
  std::function<void()> hook_;
};

// Runs what the event loop has queued: deferred onReady calls and deleteLater.
inline void drainEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The log entries of one kind ("init", "ready", "close", "deleted").
inline QStringList only(const QStringList& log, const QString& kind) {
  QStringList picked;
  for (const QString& line : log) {
    if (line.endsWith(QLatin1Char('.') + kind)) picked << line;
  }
  return picked;
}

}  // namespace vantora::test
