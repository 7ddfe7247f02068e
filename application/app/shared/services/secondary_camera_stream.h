#pragma once
// One extra network camera played as a live RTSP stream: started while the weight moves, stopped (the
// configured player kept) while the scale is idle, watched for a frozen picture, photographed as JPEG.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroFwd>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class RtspMediaPlayer;

struct SecondaryStreamStats {
  qint64 frameNumber = 0;    // the player's estimated frame number, 0 when it gives none
  qint64 pictureAgeMs = -1;  // since the picture last advanced; -1 before any frame
};

class SecondaryCameraStream {
 public:
  static constexpr qint64 kMaxPictureAgeMs = 3000;
  static constexpr qint64 kSampleMs = 500;

  virtual ~SecondaryCameraStream() = default;
  virtual QCoro::Task<void> start() = 0;
  virtual QCoro::Task<void> stop() = 0;
  virtual std::optional<SecondaryStreamStats> stats() const = 0;
  // The current picture as JPEG; none when it is stale or there is no frame.
  virtual QCoro::Task<std::optional<QByteArray>> capture() = 0;
  // The player a live view shows; null when the stream has no video of its own.
  virtual RtspMediaPlayer* videoPlayer() const = 0;
  virtual QCoro::Task<void> dispose() = 0;
  virtual bool hasError() const = 0;
  virtual qint64 maxPictureAgeMs() const { return kMaxPictureAgeMs; }

  // The libmpv stream: the player made and configured like the main RTSP camera's, in the background;
  // `onReady` runs once it is configured (never after a dispose, never when configuring failed).
  static std::shared_ptr<SecondaryCameraStream> create(QString url, QString label, std::function<void()> onReady);

  // A raw grab (four bytes a pixel) as JPEG when width, height and the byte count add up (the stride is the
  // bytes over the height); else the player's own JPEG screenshot. None when neither gives a picture.
  static QCoro::Task<std::optional<QByteArray>> jpegOfRawFrame(QByteArray raw, int width, int height,
                                                               std::function<QByteArray()> jpegScreenshot,
                                                               QString label);
};

using SecondaryStreamFactory =
    std::function<std::shared_ptr<SecondaryCameraStream>(QString url, QString label, std::function<void()> onReady)>;

}  // namespace vantora
