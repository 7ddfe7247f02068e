#pragma once
// The injectable clock. Every time-out, watchdog, countdown, debounce and tick goes through it, so that
// tests run in virtual time (FakeClock) and never sleep for real.
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vantora {

// A pending single-shot timer of a clock. Destroying the handle (or cancel()) stops it.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
  virtual void cancel() = 0;
  virtual bool isActive() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // The process-wide clock: the system clock unless a test installed another.
  static Clock& instance();
  // Installs a clock (not owned); nullptr restores the system clock.
  static void install(Clock* clock);

  virtual QDateTime now() const = 0;  // local time
  QDateTime nowUtc() const { return now().toUTC(); }
  qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
  // Milliseconds on a clock that only moves forward, from an arbitrary start: for deadlines, which must
  // not stretch or shrink when someone sets the wall clock.
  virtual qint64 monotonicMs() const = 0;

  // Runs `fire` once on the GUI thread after `ms` of this clock's time. `context`, when given, bounds the
  // callback's lifetime: it never fires after the context is destroyed.
  virtual std::unique_ptr<ClockTimer> startTimer(qint64 ms, std::function<void()> fire,
                                                 QObject* context = nullptr) = 0;
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  qint64 monotonicMs() const override;
  std::unique_ptr<ClockTimer> startTimer(qint64 ms, std::function<void()> fire, QObject* context) override;
};

// Virtual time for tests: now() moves only with advance()/setNow(), which fire due timers in order.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  ~FakeClock() override;

  QDateTime now() const override { return now_; }
  // The virtual time that has passed since the clock was made.
  qint64 monotonicMs() const override { return start_.msecsTo(now_); }
  std::unique_ptr<ClockTimer> startTimer(qint64 ms, std::function<void()> fire, QObject* context) override;

  void advance(qint64 ms);
  void setNow(const QDateTime& when);  // only forwards; never moves time back
  int pendingTimers() const;

  struct Entry;

 private:
  QDateTime start_;
  QDateTime now_;
  qint64 sequence_ = 0;
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries_;
};

// Installs a FakeClock for a scope (tests).
class ScopedFakeClock {
 public:
  explicit ScopedFakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(9, 0))) : clock_(start) {
    Clock::install(&clock_);
  }
  ~ScopedFakeClock() { Clock::install(nullptr); }
  FakeClock& operator*() { return clock_; }
  FakeClock* operator->() { return &clock_; }

 private:
  FakeClock clock_;
};

}  // namespace vantora
