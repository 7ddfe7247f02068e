#pragma once
// When a window first shows a new text: the moment it swaps the first frame synchronised after an item's
// "text" moved off what it was when armed. The render thread (when there is one) records it and wakes the
// GUI thread's wait with an empty queued call, so the wait runs the event loop and never polls.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <atomic>

namespace vantora::bench {

class ShownWatch {
 public:
  ShownWatch(QQuickWindow* window, QQuickItem* item, const QElapsedTimer& clock) : item_(item), clock_(clock) {
    synchronizing_ = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [this] {
          // The GUI thread is blocked during the synchronisation: the item is read safely here.
          if (armed_.load() && item_->property("text").toString() != before_) changedInSync_ = true;
        },
        Qt::DirectConnection);
    swapped_ = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this] {
          if (!changedInSync_) return;
          changedInSync_ = false;
          armed_ = false;
          shownAt_ = clock_.nsecsElapsed();
          shown_ = true;
          QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
  }
  ~ShownWatch() {
    QObject::disconnect(synchronizing_);
    QObject::disconnect(swapped_);
  }
  ShownWatch(const ShownWatch&) = delete;
  ShownWatch& operator=(const ShownWatch&) = delete;
  // Before the change is set off: what the item shows now.
  void arm() {
    before_ = item_->property("text").toString();
    changedInSync_ = false;
    shown_ = false;
    armed_ = true;
  }
  bool shown() const { return shown_.load(); }
  qint64 shownAt() const { return shownAt_.load(); }
  void disarm() { armed_ = false; }

 private:
  QQuickItem* item_;
  const QElapsedTimer& clock_;
  QMetaObject::Connection synchronizing_;
  QMetaObject::Connection swapped_;
  QString before_;
  bool changedInSync_ = false;
  std::atomic<bool> armed_{false};
  std::atomic<bool> shown_{false};
  std::atomic<qint64> shownAt_{0};
};

}  // namespace vantora::bench
