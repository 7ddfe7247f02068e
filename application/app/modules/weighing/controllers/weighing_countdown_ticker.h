#pragma once
// The state of the steadiness countdown dialog: the ring's length and the whole seconds shown in its
// centre. The controller drives it on the Clock; the dialog binds it and closes when it is told the end.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class WeighingCountdownTicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the weighing controller owns it")
  Q_PROPERTY(int seconds READ seconds NOTIFY changed)
  Q_PROPERTY(int elapsed READ elapsed NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)

 public:
  using QObject::QObject;
  int seconds() const { return seconds_; }
  // Never below 1 nor above the length while the ring runs.
  int elapsed() const { return elapsed_; }
  bool running() const { return running_; }

  void start(int seconds);
  void tick();
  void finish(bool accepted);

 signals:
  void changed();
  void finished(bool accepted);

 private:
  int seconds_ = 0;
  int elapsed_ = 0;
  bool running_ = false;
};

}  // namespace vantora
