/*
 * Turns camera frames into batches of code texts for an awaited callback. A frame from the video
 * sink or processFrame goes through `search`, which detects codes on a worker; a non-empty result
 * enters `_onDetect`, which opens a timed window, and `_callScanningProcess` delivers the
 * collected texts when it ends. Three pieces of state hold the stages apart: `searching_` while a
 * frame is examined, the SCANNING status while the window is open, and `delivering_` while the
 * callback runs. The timer has to be reset after each delivery before another window can open.
 */
#include "app/widget/e_code_scanner.h"

#include "app/core/clock.h"
#include "app/middleware/worker/worker.h"
#include "app/shared/services/media_backend.h"

#include <QDebug>
#include <QPointer>

namespace vantora {

_StrictedTimer::_StrictedTimer(qint64 ms) : ms_(ms) {}
_StrictedTimer::~_StrictedTimer() = default;

// reset() leaves the fired and cancelled marks alone, so this stays true until the next start().
bool _StrictedTimer::finished() const { return timer_ && (fired_ || cancelled_); }

void _StrictedTimer::start(std::function<void()> callback, QObject* context) {
  if (started_) return;
  started_ = true;
  fired_ = false;
  cancelled_ = false;
  timer_ = Clock::instance().startTimer(
      ms_, [this, callback = std::move(callback)] {
        // Set before the callback, because the callback may run straight through to reset(), which
        // does nothing unless the timer has fired.
        fired_ = true;
        callback();
      },
      context);
}

void _StrictedTimer::reset() {
  // A timer cancelled before firing stays started, so a later start() is ignored.
  if (!started_ || !fired_) return;
  started_ = false;
}

void _StrictedTimer::cancel() {
  if (!timer_) return;
  timer_->cancel();
  cancelled_ = true;
}

ECodeScanner::ECodeScanner(ECodeScannerMode mode, OnDetect onDetect, qint64 scanningElapsedTime, QObject* parent)
    : QObject(parent), _mode(mode), onDetect_(std::move(onDetect)), scanningElapsedTime_(scanningElapsedTime),
      timer_(scanningElapsedTime) {}

// The timer's callback captures `this`, so it is cancelled before the members go.
ECodeScanner::~ECodeScanner() { timer_.cancel(); }

void ECodeScanner::setDetectionArea(const QRectF& area, const QSizeF& viewSize) {
  detectionArea_ = area;
  viewSize_ = viewSize;
}

QRect ECodeScanner::frameArea(const QSize& frameSize) const {
  const QRect whole(QPoint(0, 0), frameSize);
  // Also keeps the divisions below away from zero sizes.
  if (detectionArea_.isEmpty() || viewSize_.isEmpty() || frameSize.isEmpty()) return whole;
  // The picture covers the view: scaled by the larger ratio and centred, its overflow cut off.
  const double scale = std::max(viewSize_.width() / frameSize.width(), viewSize_.height() / frameSize.height());
  // With a 400x800 view and a 1000x1000 frame, the scale is max(0.4, 0.8) = 0.8 and the offset
  // (-200, 0). A 200x200 area at (100, 300) then maps to a 250x250 rectangle at (375, 375) in the
  // frame.
  const QPointF offset((viewSize_.width() - frameSize.width() * scale) / 2,
                       (viewSize_.height() - frameSize.height() * scale) / 2);
  const QRectF inFrame((detectionArea_.topLeft() - offset) / scale, detectionArea_.size() / scale);
  // Rounds outwards to whole pixels, so no edge of the area is lost, then trims what falls outside
  // the frame.
  return inFrame.toAlignedRect().intersected(whole);
}

bool ECodeScanner::_isBarcodeValid(const ScannedCode& code) const {
  if (_mode == ECodeScannerMode::QRCODE) return code.format == CodeFormat::QRCode;
  return CodeDetector::isLinear(code.format);
}

void ECodeScanner::setStatus(ECodeScannerStatus status) {
  if (status_ == status) return;
  status_ = status;
  emit statusChanged(status);
}

void ECodeScanner::_onDetect(const QList<ScannedCode>& capture) {
  // `delivering_` is tested as well because the status is already RUNNING again while the callback
  // is awaited.
  if (status_ != ECodeScannerStatus::RUNNING || delivering_) return;
  setStatus(ECodeScannerStatus::SCANNING);
  timer_.start([this] { _callScanningProcess(); }, this);
  if (!timer_.finished()) {
    for (const ScannedCode& code : capture) {
      // Codes of the other kind are dropped, but the window is open by now; if none is kept, the
      // callback receives an empty list.
      if (_isBarcodeValid(code)) collected_ << code;
    }
  }
}

QCoro::Task<> ECodeScanner::_callScanningProcess() {
  // stop() or terminate() may have changed the status since the window opened; nothing is
  // delivered then.
  if (status_ != ECodeScannerStatus::SCANNING) co_return;
  QStringList texts;
  for (const ScannedCode& code : collected_) texts << code.text.value_or(QString());
  collected_.clear();
  setStatus(ECodeScannerStatus::RUNNING);
  qDebug().noquote() << "Barcode scanning finished; Numbers of detected barcodes =" << texts.size();
  // The scanner can be destroyed while the callback is awaited. This pointer tells so afterwards,
  // before a member is touched.
  QPointer<ECodeScanner> self(this);
  delivering_ = true;
  try {
    if (onDetect_) co_await onDetect_(texts);
  } catch (const std::exception& e) {
    // Logged and not passed on, so the lines below still run and scanning can continue.
    qWarning().noquote() << "Code scanner callback failed:" << e.what();
  }
  if (!self) co_return;
  delivering_ = false;
  // Without this the next start() would return early and the status would stay SCANNING with no
  // window to end it.
  timer_.reset();
}

// A callback already running is not interrupted; only the pending window and its codes are
// dropped.
void ECodeScanner::stop() {
  setStatus(ECodeScannerStatus::PAUSED);
  timer_.cancel();
  collected_.clear();
}

void ECodeScanner::terminate() {
  setStatus(ECodeScannerStatus::TERMINATED);
  timer_.cancel();
  collected_.clear();
}

void ECodeScanner::processFrame(const QImage& frame) {
  if (searching_ || delivering_ || status_ != ECodeScannerStatus::RUNNING || frame.isNull()) return;
  search([frame] { return frame; }, frame.size());
}

void ECodeScanner::processVideoFrame(std::function<QImage()> picture, QSize size) {
  if (searching_ || delivering_ || status_ != ECodeScannerStatus::RUNNING) return;
  // The conversion of the camera's pixel format runs with the search, off the GUI thread.
  search(std::move(picture), size);
}

void ECodeScanner::attachVideoSink(QObject* sink) {
  MediaBackend* media = mediaBackend();
  if (!media) return;
  media->readFrames(sink, this, [this](std::function<QImage()> picture, QSize size) {
    processVideoFrame(std::move(picture), size);
  });
}

QCoro::Task<> ECodeScanner::search(std::function<QImage()> frame, QSize frameSize) {
  // Set before the first suspension, so frames arriving during the search are skipped rather than
  // queued.
  searching_ = true;
  QPointer<ECodeScanner> self(this);
  // Worked out before the job starts, which then carries its own copies of the picture function
  // and rectangle and does not touch the scanner.
  const QRect area = frameArea(frameSize);
  QList<ScannedCode> capture;
  try {
    // Made outside the co_await: GCC 12 destroys non-trivial temporaries inside one twice.
    auto task = Worker<QList<ScannedCode>, std::pair<std::function<QImage()>, QRect>>(
                    [](std::pair<std::function<QImage()>, QRect> job) { return CodeDetector::detect(job.first(), job.second); },
                    std::pair{std::move(frame), area})
                    .run();
    capture = co_await std::move(task);
  } catch (const std::exception& e) {
    qDebug().noquote() << "Code detection failed:" << e.what();  // detection errors are ignored
  }
  if (!self) co_return;
  searching_ = false;
  // The status may have changed during the search, so `_onDetect` checks it again and drops a late
  // result.
  if (!capture.isEmpty()) _onDetect(capture);
}

}  // namespace vantora
