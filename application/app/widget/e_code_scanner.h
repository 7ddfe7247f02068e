#pragma once
// The code scanner: camera frames in, batches of code texts out. A first detection opens a window of
// 150 ms (on the Clock); at its end the codes of that detection that the mode keeps go to onDetect, which
// is awaited. Detections while a window is open, while onDetect runs, after stop() or after the scanner
// left the screen are dropped, so the scanner is never left SCANNING without a pending window.
#include "app/widget/code_detector.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>

namespace vantora {

class ClockTimer;

enum class ECodeScannerMode { BARCODE, QRCODE };
enum class ECodeScannerStatus { RUNNING, SCANNING, PAUSED, TERMINATED };

// A one-shot timer that can be started once per cycle.
class _StrictedTimer {
 public:
  explicit _StrictedTimer(qint64 ms);
  ~_StrictedTimer();
  bool started() const { return started_; }
  // A timer exists and has fired or been cancelled.
  bool finished() const;
  void start(std::function<void()> callback, QObject* context);
  void reset();
  void cancel();

 private:
  qint64 ms_;
  bool started_ = false;
  bool fired_ = false;
  bool cancelled_ = false;
  std::unique_ptr<ClockTimer> timer_;
};

class ECodeScanner : public QObject {
  Q_OBJECT

 public:
  using OnDetect = std::function<QCoro::Task<>(QStringList)>;
  static constexpr qint64 defaultScanningElapsedTime = 150;

  ECodeScanner(ECodeScannerMode mode, OnDetect onDetect, qint64 scanningElapsedTime = defaultScanningElapsedTime,
               QObject* parent = nullptr);
  ~ECodeScanner() override;

  ECodeScannerMode mode() const { return _mode; }
  ECodeScannerStatus status() const { return status_; }
  // The scan window: a rectangle of the view (logical pixels) in which the camera picture, scaled to
  // cover a view of `viewSize`, is searched. An empty rectangle searches the whole frame.
  void setDetectionArea(const QRectF& area, const QSizeF& viewSize);
  // The frame rectangle that the detection area covers (the whole frame without an area).
  QRect frameArea(const QSize& frameSize) const;

  // A camera frame. It is searched on the Worker pool, one frame at a time; frames that arrive while
  // one is searched, or while no detection would count, are skipped.
  void processFrame(const QImage& frame);
  // Frames of a camera's (or a test's) video sink (a QVideoSink, read through the media module).
  void attachVideoSink(QObject* sink);

  // A capture: the codes read from one frame.
  void _onDetect(const QList<ScannedCode>& capture);
  // Whether the mode keeps a code.
  bool _isBarcodeValid(const ScannedCode& code) const;

  // Pauses for good: no later detection counts and a pending window is dropped.
  void stop();
  // The scanner has left the screen.
  void terminate();

 signals:
  void statusChanged(ECodeScannerStatus status);

 private:
  void setStatus(ECodeScannerStatus status);
  // A video frame: its picture is made on the Worker pool, with the search.
  void processVideoFrame(std::function<QImage()> picture, QSize size);
  QCoro::Task<> _callScanningProcess();
  QCoro::Task<> search(std::function<QImage()> frame, QSize frameSize);

  ECodeScannerMode _mode;
  OnDetect onDetect_;
  qint64 scanningElapsedTime_;
  QRectF detectionArea_;
  QSizeF viewSize_;
  ECodeScannerStatus status_ = ECodeScannerStatus::RUNNING;
  QList<ScannedCode> collected_;
  _StrictedTimer timer_;
  bool delivering_ = false;
  bool searching_ = false;
};

}  // namespace vantora
