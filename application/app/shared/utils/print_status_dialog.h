#pragma once
// The print-status dialog of a printing screen (the dialog follows the screen's properties): open for one
// print, closed by hand, by other means, or 1.3 s after the shared status turned 3 (printed). Each opening
// is a generation of its own, so that a late close of an earlier one does nothing.
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

#include "app/core/clock.h"

namespace vantora {

class PrintStatusDialogState {
 public:
  static constexpr qint64 kSuccessCloseMs = 1300;

  // `changed` runs after every change the dialog shows; the timer lives on `context`.
  PrintStatusDialogState(QObject* context, std::function<void()> changed)
      : context_(context), changed_(std::move(changed)) {}

  bool isOpen() const { return open_; }

  // Opens it; the generation to hand to closeIf when the dialog itself closes.
  int open() {
    ++generation_;
    open_ = true;
    successCloseTimer_.reset();
    changed_();
    return generation_;
  }
  // The dialog of `generation` closed by other means than ours (the window went away): as a close by hand.
  void closeIf(int generation) {
    if (generation == generation_ && open_) close();
  }
  void closeByHand() {
    if (open_) close();
  }
  // After every change of the shared status: printed (3) closes the open dialog a moment later.
  void statusChanged(int status) {
    changed_();
    if (!open_ || successCloseTimer_ || status != 3) return;
    const int generation = generation_;
    successCloseTimer_ = Clock::instance().startTimer(kSuccessCloseMs, [this, generation] { closeIf(generation); }, context_);
  }

 private:
  void close() {
    open_ = false;
    ++generation_;
    // Kept, not destroyed: this may run inside the timer's own call.
    if (successCloseTimer_) firedTimer_ = std::move(successCloseTimer_);
    changed_();
  }

  QObject* context_;
  std::function<void()> changed_;
  bool open_ = false;
  int generation_ = 0;
  std::unique_ptr<ClockTimer> successCloseTimer_;
  std::unique_ptr<ClockTimer> firedTimer_;
};

}  // namespace vantora
