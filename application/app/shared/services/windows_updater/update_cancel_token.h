#pragma once
// Stops a running update download: the control cancels it when it goes away or "Later" is pressed.
#include <QObject>

namespace vantora {

class UpdateCancelToken : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  bool isCancelled() const { return cancelled_; }
  // Idempotent; the first call emits cancelled().
  void cancel();

 signals:
  void cancelled();

 private:
  bool cancelled_ = false;
};

}  // namespace vantora
