#pragma once
// One opened RTSP stream of a network camera, played by libmpv: tuned for low latency, opened with a time
// limit, a lost stream reported, parked without losing the player, resumed, snapshot as JPEG. libmpv decodes
// on its own threads; its events and rendered frames come back to the GUI thread, where every step runs.
// Frames are rendered in software on a render thread of the player's own (the scaling and the colour
// conversion would stall the GUI thread), into an image (`currentFrame`) that a preview item shows.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroFwd>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct mpv_handle;
struct mpv_render_context;

namespace vantora {

// The libmpv player and its software video output.
class RtspMediaPlayer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by WindowsRtspCamera")

 public:
  RtspMediaPlayer();
  ~RtspMediaPlayer() override;

  bool isValid() const { return handle_ != nullptr; }
  // Throws std::runtime_error with libmpv's error text.
  void setProperty(const char* name, const char* value);
  std::optional<QString> propertyText(const char* name) const;
  // The last value the player reported of a watched property ("demuxer-cache-time", "width", "height",
  // "dwidth", "dheight"), without waiting for the player's core as `propertyText` does; none before the
  // first report or while the property is unavailable. ("estimated-frame-number" is reported once only.)
  std::optional<QString> watchedProperty(const char* name) const;
  void open(const QString& url);  // loadfile and play
  void stop();
  // A file that the core started has not been reported ended yet (the events received so far are counted
  // first). The core's "idle-active" turns "yes" as soon as a stop is asked, while the old file and its
  // frame count are still there.
  bool hasOpenFile();
  // Creates the software render context (the "video output"); throws on failure.
  void createVideoOutput();
  QImage currentFrame() const { return frame_; }
  // Frames for the screen are rendered no larger than this (kept in proportion); empty: the stream's size.
  // A thumbnail needs no full-size frame.
  void setMaxRenderSize(QSize size);
  // The decoded frame as raw pixels (blue, green, red, one ignored byte; rows as the player lays them out);
  // none without a frame.
  std::optional<QByteArray> screenshotRaw() const;
  qint64 renderedFrames() const { return rendered_; }
  void dispose();

 signals:
  void errorMessage(const QString& text);   // masked
  void frameRendered();
  void endOfFile();                          // the stream ended
  void fileClosed();                         // any end of a file, or the player is gone

 private:
  Q_INVOKABLE void drainEvents();
  void renderLoop();
  void requestRender();
  void stopRenderThread();
  void takeFrame(const QImage& image);

  mpv_handle* handle_ = nullptr;
  mpv_render_context* render_ = nullptr;
  QImage frame_;
  qint64 rendered_ = 0;
  QHash<QByteArray, QString> watched_;
  int openFiles_ = 0;  // start-file events minus end-file events
  // Shared with the render thread, which may call no libmpv function but the render ones: the display size
  // arrives through the watched properties.
  std::atomic<int> displayWidth_{0};
  std::atomic<int> displayHeight_{0};
  std::mutex renderMutex_;
  std::condition_variable renderWake_;
  bool renderPending_ = false;
  bool renderQuit_ = false;
  QSize maxRender_;  // under renderMutex_
  std::thread renderThread_;
};

class WindowsRtspCamera {
 public:
  ~WindowsRtspCamera();

  // The first candidate that shows a frame, or none; `isStillWanted` is asked before each candidate and
  // after the open (an unwanted camera is disposed). `onDisconnected` is called when the stream ends.
  static QCoro::Task<std::shared_ptr<WindowsRtspCamera>> connect(QStringList candidates,
                                                                 std::function<bool()> isStillWanted,
                                                                 std::function<void()> onDisconnected);
  static std::unique_ptr<RtspMediaPlayer> createPlayer();
  // The six low-latency properties, in their order.
  static void configurePlayer(RtspMediaPlayer& player);

  const QString& url() const { return url_; }
  RtspMediaPlayer* videoController() const { return player_.get(); }
  QImage currentFrame() const;

  // Stops playback and completes when the player reported the stopped file closed (before that its
  // properties are the old stream's); the player, the URL and the watches stay.
  QCoro::Task<void> park();
  // Opens the URL again: true once "estimated-frame-number" reads above 0 (polled every 100 ms), false after
  // 10 s. A failure of the player reaches the caller.
  QCoro::Task<bool> resume();
  // The current frame as JPEG, or none without a frame.
  std::optional<QByteArray> takeSnapshot() const;
  QCoro::Task<void> dispose();

  static constexpr qint64 kOpenLimitMs = 10000;
  static constexpr qint64 kAfterErrorMs = 3000;
  static constexpr qint64 kResumeLimitMs = 10000;
  static constexpr qint64 kResumePollMs = 100;

 private:
  WindowsRtspCamera(std::unique_ptr<RtspMediaPlayer> player, QString url);
  static QCoro::Task<std::unique_ptr<RtspMediaPlayer>> open(QString url);

  std::unique_ptr<RtspMediaPlayer> player_;
  QString url_;
  std::vector<QMetaObject::Connection> subscriptions_;
};

}  // namespace vantora
