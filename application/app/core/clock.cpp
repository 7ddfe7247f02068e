/*
 * Supplies wall time, monotonic time and single-shot timers, either from Qt's event loop or from a
 * virtual clock moved by hand. Callers reach whichever clock is current through one static
 * pointer. In virtual time a timer is an entry shared by the clock's list and the caller's handle,
 * and moving time forward runs the due entries on the caller's own stack.
 */
#include "app/core/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace vantora {

namespace {
SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}
Clock* installed = nullptr;

class QtTimer final : public ClockTimer {
 public:
  QtTimer(qint64 ms, std::function<void()> fire, QObject* context) : hasContext_(context != nullptr), context_(context) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this, fire = std::move(fire)] {
      // A null QPointer alone cannot tell a destroyed context from one that was never given, hence
      // the flag.
      if (hasContext_ && context_.isNull()) return;
      fire();
    });
    // QTimer takes an int, so a negative delay becomes 0 and one above 2147483647 ms (about 24.8
    // days) is cut to that.
    timer_.start(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
  }
  void cancel() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  bool hasContext_;
  QPointer<QObject> context_;
};
}  // namespace

Clock& Clock::instance() { return installed ? *installed : systemClock(); }
void Clock::install(Clock* clock) { installed = clock; }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::monotonicMs() const {
  // Starts at the first call, so readings count from then; only differences between them mean
  // anything.
  static const QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return started.elapsed();
}

std::unique_ptr<ClockTimer> SystemClock::startTimer(qint64 ms, std::function<void()> fire, QObject* context) {
  return std::make_unique<QtTimer>(ms, std::move(fire), context);
}

struct FakeClock::Entry {
  QDateTime due;
  qint64 sequence = 0;
  std::function<void()> fire;
  bool hasContext = false;
  QPointer<QObject> context;
  bool active = true;
};

namespace {
class FakeTimer final : public ClockTimer {
 public:
  explicit FakeTimer(std::shared_ptr<FakeClock::Entry> entry) : entry_(std::move(entry)) {}
  // Dropping the handle cancels the timer, so a caller must keep it until it fires. Only the flag
  // changes here; setNow erases the entry later.
  ~FakeTimer() override { cancel(); }
  void cancel() override { entry_->active = false; }
  bool isActive() const override { return entry_->active; }

 private:
  std::shared_ptr<FakeClock::Entry> entry_;
};
}  // namespace

FakeClock::FakeClock(QDateTime start)
    : start_(start), now_(std::move(start)), entries_(std::make_shared<std::vector<std::shared_ptr<Entry>>>()) {}

FakeClock::~FakeClock() {
  for (auto& e : *entries_) e->active = false;
}

std::unique_ptr<ClockTimer> FakeClock::startTimer(qint64 ms, std::function<void()> fire, QObject* context) {
  auto entry = std::make_shared<Entry>();
  entry->due = now_.addMSecs(std::max<qint64>(ms, 0));
  entry->sequence = ++sequence_;
  entry->fire = std::move(fire);
  entry->hasContext = context != nullptr;
  entry->context = context;
  entries_->push_back(entry);
  return std::make_unique<FakeTimer>(entry);
}

void FakeClock::setNow(const QDateTime& when) {
  if (when <= now_) return;
  const QDateTime target = when;
  // Fire due timers one at a time, earliest first; a fired callback may start new timers.
  for (;;) {
    // The list is searched afresh on each pass because a callback may cancel or start timers. With
    // a target of 100 ms, a timer due at 30 that starts another of 50 sees that one fire at 80, in
    // the same call.
    std::erase_if(*entries_, [](const auto& e) { return !e->active; });
    auto next = std::min_element(entries_->begin(), entries_->end(), [](const auto& a, const auto& b) {
      return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    if (next == entries_->end() || (*next)->due > target) break;
    auto entry = *next;
    // Cleared before the call, so the handle already reads inactive inside the callback and a
    // nested advance() cannot fire this entry again.
    entry->active = false;
    if (entry->due > now_) now_ = entry->due;
    if (!(entry->hasContext && entry->context.isNull())) entry->fire();
  }
  now_ = target;
}

void FakeClock::advance(qint64 ms) { setNow(now_.addMSecs(ms)); }

int FakeClock::pendingTimers() const {
  return static_cast<int>(std::count_if(entries_->begin(), entries_->end(), [](const auto& e) { return e->active; }));
}

}  // namespace vantora
