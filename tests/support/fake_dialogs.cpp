/*
 * Answers each open from the queue scripted for its name, or parks it on a latch in one line
 * shared by every name. finish() releases the front of that line whatever its dialog: with A and
 * then B waiting, the first call answers A.
 */
#include "support/fake_dialogs.h"

#include "app/core/async.h"

namespace vantora::test {

struct FakeDialogs::Waiting {
  detail::Latch latch;
  DialogOutcome outcome;
};

FakeDialogs::FakeDialogs() = default;

FakeDialogs::~FakeDialogs() {
  // Whoever still waits resumes with no answer.
  while (finish(QVariant())) {
  }
}

void FakeDialogs::answer(const QString& name, const QVariant& result) {
  answer(name, result, dismissReasonFromName({}, result));
}

void FakeDialogs::answer(const QString& name, const QVariant& result, DismissReason reason) {
  answers_[name].push_back({result, reason});
}

bool FakeDialogs::finish(const QVariant& result) { return finish(result, dismissReasonFromName({}, result)); }

bool FakeDialogs::finish(const QVariant& result, DismissReason reason) {
  if (waiting_.empty()) return false;
  auto next = waiting_.front();
  waiting_.pop_front();
  // The outcome goes in before the latch is set, since the waiting ask() reads it on resuming.
  next->outcome = {result, reason};
  next->latch.set();
  return true;
}

void FakeDialogs::closeAll() {
  ++closeAllCount_;
  while (finish(QVariant(), DismissReason::Other)) {
  }
}

int FakeDialogs::waiting() const { return static_cast<int>(waiting_.size()); }

QCoro::Task<QVariant> FakeDialogs::open(const QString& name, const QVariantMap& arguments) {
  DialogOutcome outcome = co_await ask(name, arguments);
  co_return outcome.answer;
}

QCoro::Task<DialogOutcome> FakeDialogs::ask(const QString& name, const QVariantMap& arguments) {
  opened_.push_back({name, arguments});
  auto scripted = answers_.find(name);
  // A used-up queue stays in the map empty, so the next open of that name waits.
  if (scripted != answers_.end() && !scripted->second.empty()) {
    DialogOutcome outcome = scripted->second.front();
    scripted->second.pop_front();
    co_return outcome;
  }
  // Shared with the coroutine, so the latch outlives its removal from the queue.
  auto waiting = std::make_shared<Waiting>();
  waiting_.push_back(waiting);
  co_await waiting->latch;
  co_return waiting->outcome;
}

}  // namespace vantora::test
