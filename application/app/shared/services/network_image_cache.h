#pragma once
// Network images with a disk cache: the bytes of an image are kept for 90 days in the application's cache
// folder, in a file named by the SHA-256 of the whole URL (so neither the server nor the URL can choose
// where it lands, and URLs that differ in host or query never share a file). Only 2xx answers over
// http(s) are kept. Cache reads and writes and the decoding at display size run on the Worker pool; the
// GUI thread only awaits. Downloads get 3 attempts with waits of 300 ms and 600 ms on the Clock.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vantora {

// What one load needs: the URL, whether the disk cache is used, and the box (physical pixels) that the
// decoded image must cover; without both sides of the box the image is decoded at its full size.
struct NetworkImageRequest {
  QString url;
  bool cached = true;
  std::optional<double> cacheWidth;
  std::optional<double> cacheHeight;
  QList<QPair<QByteArray, QByteArray>> headers;
  bool debugPrintCachingStatus = false;
};

// Download progress: after the answer's headers (length 0) and after each received chunk.
struct NetworkImageProgress {
  std::optional<qint64> contentLength;
  qint64 length = 0;
};

// A failed attempt ("imageRequestFailed").
struct NetworkImageAttemptFailure {
  int attempt = 0;
  int maxAttempts = 0;
  QString message;
};

struct NetworkImageCallbacks {
  std::function<void(const NetworkImageProgress&)> onProgress;
  std::function<void(const NetworkImageAttemptFailure&)> onAttemptFailed;
};

// The target size of a covering decode: each side may be absent (the decoder keeps the aspect ratio).
struct DecodeTarget {
  std::optional<double> width;
  std::optional<double> height;
};

class NetworkImageCache {
 public:
  static constexpr qint64 maxAgeSeconds = 7'776'000;  // 90 days
  static constexpr int maxAttempts = 3;
  static constexpr qint64 retryStepMs = 300;          // wait attempt x 300 ms after a failed attempt
  static constexpr qint64 receiveTimeoutMs = 30'000;  // no byte for this long fails the attempt

  // `cacheFolder` empty: <application cache folder>/images/default.
  explicit NetworkImageCache(QString cacheFolder = {});
  ~NetworkImageCache();
  NetworkImageCache(const NetworkImageCache&) = delete;
  NetworkImageCache& operator=(const NetworkImageCache&) = delete;

  static QString defaultCacheFolder();
  QString cacheFolder() const { return folder_; }
  // The cache file of a URL: the folder and the SHA-256 (hex) of the URL's text.
  QString cacheFilePath(const QString& url) const;

  // The decoded image, or a null image when it cannot be had (the view shows its error state). Never
  // throws. Must be called on the GUI thread.
  QCoro::Task<QImage> load(NetworkImageRequest request, NetworkImageCallbacks callbacks = {});
  // The image's bytes from the cache or the network, without decoding; none on failure.
  QCoro::Task<std::optional<QByteArray>> fetchBytes(NetworkImageRequest request, NetworkImageCallbacks callbacks = {});

  // The steps, blocking, for the Worker jobs (and the tests).
  // The file's bytes when it exists and is at most maxAgeSeconds old at `now`; none otherwise.
  static std::optional<QByteArray> readEntry(const QString& path, const QDateTime& now, qint64 maxAge = maxAgeSeconds);
  // Writes the bytes atomically (temporary file, flush to disk, rename) with `now` as their time.
  static bool writeEntry(const QString& path, const QByteArray& bytes, const QDateTime& now, QString* error = nullptr);
  // The target of a covering decode of an image of `intrinsic` size into the box W x H.
  static DecodeTarget coveringDecodeSize(std::optional<QSize> intrinsic, double boxHeight, double boxWidth);
  // Decodes with EXIF orientation applied, at the covering size of the box (never upscaled).
  static QImage decode(const QByteArray& bytes, std::optional<double> cacheWidth, std::optional<double> cacheHeight);
  // How many decodes ran on the GUI thread (a diagnostic: it stays 0).
  static int decodesOnGuiThread();

 private:
  QCoro::Task<QByteArray> download(const NetworkImageRequest& request, const NetworkImageCallbacks& callbacks);
  QCoro::Task<QByteArray> downloadOnce(const NetworkImageRequest& request, const NetworkImageCallbacks& callbacks);

  QString folder_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace vantora
