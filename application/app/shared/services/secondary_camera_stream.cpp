/*
 * Plays one RTSP address through a libmpv player and turns its current frame into a JPEG on
 * request. create builds the player and queues its configuration; onReady then tells the caller
 * that start may open the address. From start on, a repeating sample moves lastPictureAt_ forward
 * while data arrives, and stats and capture judge the picture's age by that time. stop keeps the
 * player for another start, while dispose is final.
 */
#include "app/shared/services/secondary_camera_stream.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/collage_composer.h"
#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/windows_rtsp_camera.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace vantora {

namespace {

// The live view of an extra camera is a thumbnail; captures take the decoded frame at full size.
const QSize kThumbnailSize(480, 270);

// The player's last report, not a read that waits for its core (three extras sample twice a second).
qint64 intProperty(const RtspMediaPlayer& player, const char* name) {
  bool ok = false;
  const qint64 value = player.watchedProperty(name).value_or(QString()).toLongLong(&ok);
  // 0 stands for a value that is absent or not a number. As a width or height it fails the size
  // check in jpegOfRawFrame, which then falls back to the screenshot.
  return ok ? value : 0;
}

QByteArray jpegScreenshot(const RtspMediaPlayer& player) {
  const QImage frame = player.currentFrame();
  if (frame.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  frame.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", CollageComposer::kRawQuality);
  return bytes;
}

class PlayerSecondaryStream final : public QObject, public SecondaryCameraStream {
 public:
  PlayerSecondaryStream(QString url, QString label) : url_(std::move(url)), label_(std::move(label)) {
    player_ = WindowsRtspCamera::createPlayer();
    lastPictureAt_ = Clock::instance().monotonicMs();
    // A live stream has no natural end, so end of file counts as an error, which stays set until
    // the next start() clears it.
    ended_ = QObject::connect(player_.get(), &RtspMediaPlayer::endOfFile, this, [this] { hasError_ = true; });
  }
  ~PlayerSecondaryStream() override {
    // Disconnected first, so that an end of file raised while the player shuts down does not reach
    // this half-destroyed object.
    QObject::disconnect(ended_);
    if (player_) player_->dispose();
  }

  void configure(std::function<void()> onReady) {
    // Configured from the event loop, so that `create` returns first.
    QPointer<PlayerSecondaryStream> self(this);
    QMetaObject::invokeMethod(this, [self, onReady = std::move(onReady)] {
      // dispose() can run before this queued call does; the player is then already shut down and
      // onReady must not run.
      if (!self || self->disposed_) return;
      try {
        if (!self->player_->isValid()) throw std::runtime_error("libmpv did not start");
        WindowsRtspCamera::configurePlayer(*self->player_);
        self->player_->setMaxRenderSize(kThumbnailSize);
        self->player_->createVideoOutput();
      } catch (const std::exception& e) {
        logger().w(self->label_ + QStringLiteral(" configure failed: ") + RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what())));
        return;
      }
      if (onReady) onReady();
    }, Qt::QueuedConnection);
  }

  QCoro::Task<> start() override {
    hasError_ = false;
    // Forgetting the old value lets the first report of the new run count as progress, even if it
    // equals the last one before the stop.
    lastCacheTime_.clear();
    lastPictureAt_ = Clock::instance().monotonicMs();
    player_->open(url_);
    sampling_.reset();
    scheduleSample();
    co_return;
  }

  QCoro::Task<> stop() override {
    // With sampling off, lastPictureAt_ stands still, so capture() refuses the old frame once 3000
    // ms have passed.
    sampling_.reset();
    if (player_) player_->stop();
    co_return;
  }

  std::optional<SecondaryStreamStats> stats() const override {
    if (disposed_ || !player_ || !player_->isValid()) return std::nullopt;
    SecondaryStreamStats s;
    // The frames rendered so far: libmpv does not report changes of "estimated-frame-number" to a watch,
    // and reading it waits for the player's core.
    s.frameNumber = player_->renderedFrames();
    s.pictureAgeMs = s.frameNumber > 0 ? Clock::instance().monotonicMs() - lastPictureAt_ : -1;
    return s;
  }

  QCoro::Task<std::optional<QByteArray>> capture() override {
    const std::optional<SecondaryStreamStats> s = stats();
    // With the last advance at 10000, a capture at 12400 sees an age of 2400 and goes on, while
    // one at 13100 sees 3100 and gives none. Exactly 3000 still passes.
    if (!s || s->pictureAgeMs < 0 || s->pictureAgeMs > kMaxPictureAgeMs) {
      logger().w(label_ + QStringLiteral(" stale picture ") + QString::number(s ? s->pictureAgeMs : -1) + QStringLiteral(" ms"));
      co_return std::nullopt;
    }
    QElapsedTimer total;
    total.start();
    const std::optional<QByteArray> raw = player_->screenshotRaw();
    const qint64 grabMs = total.elapsed();
    if (!raw) co_return std::nullopt;
    QPointer<PlayerSecondaryStream> self(this);
    // Used only before the first suspension: the sizes are read at the call and the screenshot
    // fallback runs before jpegOfRawFrame awaits. Moved after an await, it could reach a destroyed
    // player.
    RtspMediaPlayer* player = player_.get();
    auto encoding = SecondaryCameraStream::jpegOfRawFrame(*raw, int(intProperty(*player, "width")),
                                                          int(intProperty(*player, "height")),
                                                          [player] { return jpegScreenshot(*player); }, label_);
    std::optional<QByteArray> jpeg = co_await encoding;
    // The stream may be destroyed during the encoding. label_ is then gone, so the log line is
    // skipped, but the JPEG is still returned.
    if (self && jpeg) {
      logger().i(label_ + QStringLiteral(" captured grab ") + QString::number(grabMs) + QStringLiteral(" ms total ") +
                 QString::number(total.elapsed()) + QStringLiteral(" ms"));
    }
    co_return jpeg;
  }

  RtspMediaPlayer* videoPlayer() const override { return disposed_ ? nullptr : player_.get(); }

  QCoro::Task<> dispose() override {
    disposed_ = true;
    sampling_.reset();
    QObject::disconnect(ended_);
    if (player_) player_->dispose();
    co_return;
  }

  bool hasError() const override { return hasError_; }

 private:
  // Each run arms the next one, so the chain goes on until sampling_ is reset or disposed_ is set.
  void scheduleSample() {
    sampling_ = Clock::instance().startTimer(kSampleMs, [this] {
      if (disposed_) return;
      sample();
      scheduleSample();
    }, this);
  }

  void sample() {
    if (!player_ || !player_->isValid()) return;
    // Advances while new data arrives; an unchanged value means a frozen picture.
    const QString cache = player_->watchedProperty("demuxer-cache-time").value_or(QString());
    if (cache != lastCacheTime_) {
      lastCacheTime_ = cache;
      lastPictureAt_ = Clock::instance().monotonicMs();
    }
  }

  QString url_;
  QString label_;
  std::unique_ptr<RtspMediaPlayer> player_;
  QMetaObject::Connection ended_;
  std::unique_ptr<ClockTimer> sampling_;
  bool hasError_ = false;
  bool disposed_ = false;
  QString lastCacheTime_;
  qint64 lastPictureAt_ = 0;
};

}  // namespace

std::shared_ptr<SecondaryCameraStream> SecondaryCameraStream::create(QString url, QString label,
                                                                     std::function<void()> onReady) {
  auto stream = std::make_shared<PlayerSecondaryStream>(std::move(url), std::move(label));
  stream->configure(std::move(onReady));
  return stream;
}

QCoro::Task<std::optional<QByteArray>> SecondaryCameraStream::jpegOfRawFrame(QByteArray raw, int width, int height,
                                                                             std::function<QByteArray()> jpegScreenshot,
                                                                             QString label) {
  const qint64 stride = height >= 1 ? raw.size() / height : 0;
  // 1920 by 1080 with 8294400 bytes gives a stride of 7680, exactly four bytes a pixel. Width 1918
  // with the same bytes also passes, as rows may be padded. One byte more fails, because 1080
  // times 7680 no longer equals the size.
  if (width < 1 || height < 1 || stride < 4 * qint64(width) || qint64(height) * stride != raw.size()) {
    logger().w(label + QStringLiteral(" raw size mismatch, use jpeg screenshot"));
    const QByteArray jpeg = jpegScreenshot ? jpegScreenshot() : QByteArray();
    if (jpeg.isEmpty()) co_return std::nullopt;
    co_return jpeg;
  }
  auto encoding = CollageComposer::encodeBgrxJpeg(std::move(raw), width, height, int(stride));
  co_return co_await encoding;
}

}  // namespace vantora
