#pragma once
// The self-update's own HTTP client, apart from the platform API's: no base address, no default headers,
// only 2xx answers accepted, certificates checked. Bodies stream to a sink (the installer goes straight
// to its file). Connect and receive time-outs run on the Clock; redirects are followed here, at most 5,
// and every target must pass the caller's address check.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace vantora {

class UpdateCancelToken;

// A failure of the client. status() is set when the server answered outside 200-299.
class UpdateDownloadError : public std::runtime_error {
 public:
  explicit UpdateDownloadError(const QString& message, std::optional<int> status = std::nullopt);
  std::optional<int> status() const { return status_; }
  QString message() const { return QString::fromUtf8(what()); }

 private:
  std::optional<int> status_;
};

struct UpdateTransfer {
  qint64 received = 0;                 // body bytes handed to the sink (after any decoding)
  std::optional<qint64> contentLength; // the final answer's "content-length", when a number
  QByteArray contentEncoding;          // its "content-encoding", empty when none
};

class UpdateDownloadClient {
 public:
  static constexpr qint64 kConnectTimeoutMs = 60000;
  static constexpr qint64 kReceiveTimeoutMs = 60000;
  static constexpr int kMaxRedirects = 5;

  // `allowTarget` decides every address asked for, the first one and each redirect's target.
  using AddressCheck = std::function<bool(const QUrl&, QString* reason)>;
  // Takes each chunk of the body; false stops the transfer as failed (with `*error` as its message).
  using Sink = std::function<bool(const QByteArray& chunk, QString* error)>;
  // Received bytes and the total (-1 when not reported).
  using Progress = std::function<void(qint64 received, qint64 total)>;

  explicit UpdateDownloadClient(AddressCheck allowTarget);
  ~UpdateDownloadClient();
  UpdateDownloadClient(const UpdateDownloadClient&) = delete;
  UpdateDownloadClient& operator=(const UpdateDownloadClient&) = delete;

  // GETs `url` into `sink`. Raises UpdateCancelledError when `token` is cancelled (before or during),
  // UpdateDownloadError for everything else that is not a 2xx answer delivered in full.
  QCoro::Task<UpdateTransfer> get(QUrl url, std::shared_ptr<UpdateCancelToken> token, Sink sink,
                                  Progress progress = {});
  // The whole body as bytes, refused beyond `maxBytes`.
  QCoro::Task<QByteArray> getBytes(QUrl url, std::shared_ptr<UpdateCancelToken> token, qint64 maxBytes);

 private:
  AddressCheck allowTarget_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace vantora
