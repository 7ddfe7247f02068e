#pragma once
// A print's status with its countdown on the Clock: a start sets status 1 and 10 s, then a tick a second
// takes one second off; a tick that finds less than one second left sets status 4 (timed out) and ends the
// ticks. A print that ends stops the ticks; its status and the seconds left stay.
#include <QObject>

#include <memory>

namespace vantora {

class ClockTimer;

class PrintCountdown final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStartSeconds = 10;

  explicit PrintCountdown(QObject* parent = nullptr);
  ~PrintCountdown() override;

  // 0 idle or failed, 1 started, 2 connected and sending, 3 printed, 4 timed out.
  int status() const { return status_; }
  void setStatus(int status);
  int seconds() const { return seconds_; }
  bool isRunning() const { return static_cast<bool>(timer_); }

  // Status 1 and 10 s, a running countdown dropped, then the ticks.
  void start();
  void stop();
  // Status 1 and 10 s without ticks.
  void reset();

 signals:
  void changed();

 private:
  void tick();

  int status_ = 1;
  int seconds_ = kStartSeconds;
  std::unique_ptr<ClockTimer> timer_, firedTimer_;
};

}  // namespace vantora
