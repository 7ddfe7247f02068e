/*
 * Brings an image from its URL to a decoded picture in stages: a look into the disk cache, a
 * download with retries when that finds nothing, a cache write that runs on its own, and a decode
 * at the size of the box. load() takes the whole path, fetchBytes() stops at the bytes. Disk and
 * decoding work goes to Worker jobs that carry their own data and call the static steps. Inside,
 * failures travel as exceptions; callers see an empty optional or a null image.
 */
#include "app/shared/services/network_image_cache.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/api/http_client.h"
#include "app/middleware/worker/worker.h"
#include "app/shared/utils/cryptography.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace vantora {
namespace {

// Counted in decode() and read through decodesOnGuiThread(), possibly on different threads, hence
// atomic.
std::atomic<int> guiThreadDecodes{0};

// A URL as it may appear in a log: no user info, no fragment, credential-like query values masked.
QString loggable(const QString& url) {
  const QUrl parsed(url);
  const QString base = parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
  // The query goes to the mask behind a "?" with no path before it, since the base has already
  // been cleaned.
  return parsed.hasQuery() ? base + HttpClient::maskedPath(QStringLiteral("?") + parsed.query()) : base;
}

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const {
    if (!reply) return;
    // The order matters: abort() emits signals at once, and the handlers refer to downloadOnce()'s
    // watchdog and flag, which are declared after the reply and so are already destroyed here.
    // deleteLater() keeps this valid while one of the reply's own signals is still being
    // delivered.
    reply->disconnect();
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
  }
};

// A failed attempt; `retry` false when another attempt would get the same answer (most 4xx).
class AttemptFailed : public std::runtime_error {
 public:
  AttemptFailed(const QString& message, bool retry) : std::runtime_error(message.toStdString()), retry_(retry) {}
  bool retry() const { return retry_; }

 private:
  bool retry_;
};

// Server errors, a request time-out (408) and a rate limit (429) may pass with time: 503 is tried
// again, 404 is not.
bool isRetriedStatus(int status) { return status >= 500 || status == 408 || status == 429; }

// The jobs hold values, not references, because they are read on another thread. The time is taken
// by the caller, so the Clock is not asked from a Worker.
struct LookupJob {
  QString path;
  QDateTime now;
};
struct WriteJob {
  QString path;
  QByteArray bytes;
  QDateTime now;
  QString url;
  bool debug = false;
};
struct DecodeJob {
  QByteArray bytes;
  std::optional<double> width;
  std::optional<double> height;
};

// The cache write is not awaited by the load: it runs on its own.
QCoro::Task<> writeInBackground(WriteJob job) {
  // No caller awaits this task, so an exception leaving it would reach nobody; it ends in the log
  // instead. The image is delivered whether or not the write succeeds.
  try {
    // Tasks made outside the co_await: GCC 12 destroys non-trivial temporaries inside one twice.
    auto task = Worker<bool, WriteJob>(
        [](WriteJob j) {
          QString error;
          const bool ok = NetworkImageCache::writeEntry(j.path, j.bytes, j.now, &error);
          if (!ok) qDebug().noquote() << "[OptimizedNetworkImage] => cache write failed:" << error;
          else if (j.debug)
            qDebug().noquote() << QStringLiteral("[OptimizedNetworkImage] => Caching \"%1\" is successful. Length is %2. Path is %3.")
                                      .arg(loggable(j.url)).arg(j.bytes.size()).arg(j.path);
          return ok;
        },
        std::move(job))
                    .run();
    co_await std::move(task);
  } catch (const std::exception& e) {
    qDebug().noquote() << "[OptimizedNetworkImage] => cache write failed:" << e.what();
  }
}

}  // namespace

NetworkImageCache::NetworkImageCache(QString cacheFolder)
    : folder_(cacheFolder.isEmpty() ? defaultCacheFolder() : std::move(cacheFolder)),
      network_(std::make_unique<QNetworkAccessManager>()) {
  // A redirect may lead from http to https, but never from https back to http.
  network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkImageCache::~NetworkImageCache() = default;

QString NetworkImageCache::defaultCacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images/default");
}

QString NetworkImageCache::cacheFilePath(const QString& url) const {
  return QDir(folder_).filePath(sha256Hash(url));
}

std::optional<QByteArray> NetworkImageCache::readEntry(const QString& path, const QDateTime& now, qint64 maxAge) {
  QFile file(path);
  const QFileInfo info(path);
  if (!info.isFile()) return std::nullopt;
  // The limit is inclusive: 7'776'000 s become 7'776'000'000 ms, and an entry of exactly that age
  // still counts. The product exceeds 32 bits, so the arithmetic stays in qint64.
  const qint64 ageMs = info.lastModified().msecsTo(now);
  if (ageMs > maxAge * 1000) return std::nullopt;  // stale: ignored, the next download overwrites it
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // readAll() has no way to report a failure, so a broken read would pass for a short file unless
  // the error is asked for afterwards.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

bool NetworkImageCache::writeEntry(const QString& path, const QByteArray& bytes, const QDateTime& now, QString* error) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    if (error) *error = QStringLiteral("cannot create the cache folder");
    return false;
  }
  QSaveFile file(path);
  // The bytes go to a temporary file that replaces the entry only in commit(). After a failed
  // open, a short write or a failed commit the former entry is still there, and a reader never
  // meets half a picture.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  // The entry's age runs on the Clock, like every other time of the app.
  QFile written(path);
  // Setting the time needs an open file; ReadWrite keeps the content, whereas WriteOnly alone
  // would empty it. If this step fails the entry keeps the system's time and the write still
  // counts as done.
  if (written.open(QIODevice::ReadWrite)) written.setFileTime(now, QFileDevice::FileModificationTime);
  return true;
}

// One side meets the box and the other may overhang, so the box is filled with the ratio kept. A
// 400 x 200 picture (ratio 2) for a 100 x 100 box becomes 2 x 100 = 200 wide and 100 high; a 200 x
// 400 one (ratio 0.5) becomes 100 wide and 100 / 0.5 = 200 high. Without a known size only the
// width is set. The box's height comes before its width in the arguments.
DecodeTarget NetworkImageCache::coveringDecodeSize(std::optional<QSize> intrinsic, double boxHeight, double boxWidth) {
  if (!intrinsic || intrinsic->isEmpty()) return {boxWidth, std::nullopt};
  const double ratio = double(intrinsic->width()) / double(intrinsic->height());
  if (ratio > boxWidth / boxHeight) return {ratio * boxHeight, boxHeight};
  return {boxWidth, boxWidth / ratio};
}

QImage NetworkImageCache::decode(const QByteArray& bytes, std::optional<double> cacheWidth, std::optional<double> cacheHeight) {
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) ++guiThreadDecodes;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();  // from the header alone
  // The flag is also part of the 270 degree turn and of the mirrored quarter turns, so it covers
  // each case where the sides swap: a picture stored as 4000 x 3000 is then shown as 3000 x 4000.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  std::optional<QSize> intrinsic;
  if (stored.isValid() && !stored.isEmpty()) intrinsic = turned ? stored.transposed() : stored;

  std::optional<QSize> target;
  // A side that is missing, zero or negative means decoding at full size; the test also keeps
  // coveringDecodeSize() from dividing by zero.
  if (cacheWidth && cacheHeight && *cacheWidth > 0 && *cacheHeight > 0) {
    const DecodeTarget t = coveringDecodeSize(intrinsic, *cacheHeight, *cacheWidth);
    if (intrinsic) {
      // Rounded half away from zero, never beyond the image's own size.
      const int w = std::min<int>(intrinsic->width(), int(std::lround(*t.width)));
      const int h = std::min<int>(intrinsic->height(), int(std::lround(*t.height)));
      // A 300 x 200 picture for a 600 x 600 box asks for 900 x 600, is cut back to 300 x 200, and
      // is therefore decoded without scaling.
      if (w > 0 && h > 0 && QSize(w, h) != *intrinsic) target = QSize(w, h);
    } else {
      // The header gave no size, so the scaling has to wait until the picture is read; height 0
      // marks a target that has only a width.
      target = QSize(int(std::lround(*t.width)), 0);
    }
  }
  // A picture stored as 4000 x 3000 but shown upright, with a target of 300 x 400, gets the scaled
  // size 400 x 300.
  if (target && intrinsic) {
    // The reader scales the stored picture before it turns it.
    reader.setScaledSize(turned ? target->transposed() : *target);
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  // The real width is known only now. A picture already narrower than the box is left as it is.
  if (target && !intrinsic && target->width() > 0 && image.width() > target->width())
    image = image.scaledToWidth(target->width(), Qt::SmoothTransformation);
  return image;
}

int NetworkImageCache::decodesOnGuiThread() { return guiThreadDecodes.load(); }

// Makes one attempt: gives the body of a 2xx answer or throws AttemptFailed, whose flag tells
// download() whether another try makes sense. Both references must stay valid until the task has
// finished.
QCoro::Task<QByteArray> NetworkImageCache::downloadOnce(const NetworkImageRequest& request,
                                                         const NetworkImageCallbacks& callbacks) {
  const QUrl url(request.url);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw AttemptFailed(QStringLiteral("not an http(s) address"), false);
  // The reserved domain never resolves: asking a resolver for it would only send a query off the machine.
  const QString host = url.host().toLower();
  if (host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid")))
    throw AttemptFailed(QStringLiteral("a reserved address"), false);

  QNetworkRequest networkRequest(url);
  networkRequest.setMaximumRedirectsAllowed(5);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network_->get(networkRequest));

  // No byte for receiveTimeoutMs of Clock time ends the attempt.
  bool timedOut = false;
  std::unique_ptr<ClockTimer> watchdog;
  QNetworkReply* raw = reply.get();
  // Each call replaces the timer, so the limit runs from the last sign of progress and not from
  // the start: a slow but steady download is not cut off.
  const auto rearm = [&watchdog, &timedOut, raw] {
    watchdog = Clock::instance().startTimer(
        receiveTimeoutMs, [&timedOut, raw] {
          timedOut = true;
          raw->abort();
        },
        raw);
  };
  // Armed before anything has arrived, so a server that never answers is given up as well.
  rearm();
  const auto contentLength = [raw]() -> std::optional<qint64> {
    const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt;
  };
  // The handlers refer to locals of this coroutine, whose frame stays alive while it is suspended
  // below.
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&callbacks, contentLength] {
    if (callbacks.onProgress) callbacks.onProgress({contentLength(), 0});
  });
  QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [&callbacks, contentLength, rearm](qint64 received, qint64) {
    rearm();
    // A report of zero bytes is held back, as it would look like the one sent for the headers.
    if (callbacks.onProgress && received > 0) callbacks.onProgress({contentLength(), received});
  });

  co_await qCoro(raw).waitForFinished();
  watchdog.reset();
  // The order of these checks decides the message and the retry. An aborted reply carries an error
  // too, so the time-out is tested first. No status means no HTTP answer at all. Qt also sets an
  // error for a 404, which would be retried if errors were tested before the status; what remains
  // for the last check is a good status with a failed transfer, such as a connection lost in
  // mid-body.
  if (timedOut) throw AttemptFailed(QStringLiteral("receive time-out"), true);
  const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) throw AttemptFailed(raw->errorString(), true);
  const int code = status.toInt();
  if (code < 200 || code > 299) throw AttemptFailed(QStringLiteral("HTTP status %1").arg(code), isRetriedStatus(code));
  if (raw->error() != QNetworkReply::NoError) throw AttemptFailed(raw->errorString(), true);
  // Qt asked for gzip itself and hands the body over decompressed.
  co_return raw->readAll();
}

QCoro::Task<QByteArray> NetworkImageCache::download(const NetworkImageRequest& request,
                                                     const NetworkImageCallbacks& callbacks) {
  for (int attempt = 1;; ++attempt) {
    // co_await is not allowed inside a catch handler, so the message and the flag are carried out
    // of it and the wait happens below.
    QString message;
    bool retry = true;
    try {
      co_return co_await downloadOnce(request, callbacks);
    } catch (const AttemptFailed& e) {
      message = QString::fromStdString(e.what());
      retry = e.retry();
    }
    // Reported for each failed attempt, the last one included, before it is decided whether to go
    // on.
    if (callbacks.onAttemptFailed) callbacks.onAttemptFailed({attempt, maxAttempts, message});
    if (!retry || attempt >= maxAttempts) throw std::runtime_error(message.toStdString());
    co_await sleepFor(attempt * retryStepMs);
  }
}

// The arguments are taken by value: download() gets references to them, and they live in this
// coroutine's frame until it ends.
QCoro::Task<std::optional<QByteArray>> NetworkImageCache::fetchBytes(NetworkImageRequest request,
                                                                      NetworkImageCallbacks callbacks) {
  const QString path = cacheFilePath(request.url);
  if (request.cached) {
    const QDateTime now = Clock::instance().now();
    std::optional<QByteArray> hit;
    try {
      auto task = Worker<std::optional<QByteArray>, LookupJob>(
                      [](LookupJob job) { return readEntry(job.path, job.now); }, LookupJob{path, now})
                      .run();
      hit = co_await std::move(task);
    } catch (const std::exception& e) {
      // An unreadable entry counts as none: the download replaces it.
      qDebug().noquote() << "[OptimizedNetworkImage] => cache lookup failed:" << e.what();
    }
    if (hit) {
      if (request.debugPrintCachingStatus)
        qDebug().noquote() << QStringLiteral("[OptimizedNetworkImage] => \"%1\" is cached. Length is %2. Path is %3.")
                                  .arg(loggable(request.url)).arg(hit->size()).arg(path);
      co_return hit;
    }
  }
  QByteArray bytes;
  try {
    bytes = co_await download(request, callbacks);
  } catch (const std::exception& e) {
    qDebug().noquote() << "[OptimizedNetworkImage] => download of" << loggable(request.url) << "failed:" << e.what();
    co_return std::nullopt;
  }
  // Only a successful download gets here. The write is not awaited, so the caller has the bytes
  // without waiting for the disk, and the job refers to nothing in this object, which may be
  // destroyed meanwhile.
  if (request.cached) writeInBackground(WriteJob{path, bytes, Clock::instance().now(), request.url, request.debugPrintCachingStatus});
  co_return bytes;
}

QCoro::Task<QImage> NetworkImageCache::load(NetworkImageRequest request, NetworkImageCallbacks callbacks) {
  try {
    // Both sides are copied before the request is moved away, because the decode needs them
    // afterwards.
    const std::optional<double> width = request.cacheWidth;
    const std::optional<double> height = request.cacheHeight;
    const std::optional<QByteArray> bytes = co_await fetchBytes(std::move(request), std::move(callbacks));
    if (!bytes || bytes->isEmpty()) co_return QImage();
    auto task = Worker<QImage, DecodeJob>([](DecodeJob job) { return decode(job.bytes, job.width, job.height); },
                                          DecodeJob{*bytes, width, height})
                    .run();
    co_return co_await std::move(task);
  } catch (const std::exception& e) {
    qDebug().noquote() << "[OptimizedNetworkImage] => load failed:" << e.what();
    co_return QImage();
  }
}

}  // namespace vantora
