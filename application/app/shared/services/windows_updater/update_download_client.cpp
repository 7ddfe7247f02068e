/*
 * Downloads over HTTP as a coroutine that handles one hop at a time, so each redirect target
 * passes the address check before it is requested. get() sends a request, and an UpdateHop watches
 * the reply: network signals rearm the time-out and feed drain(), which passes body bytes to the
 * sink, while a cancel, a time-out or a refusing sink goes through stop(). Once the reply has
 * finished, get() turns the recorded reason, the network error or the status into an exception, a
 * further hop or the result. getBytes() is get() with a sink in memory.
 */
#include "app/shared/services/windows_updater/update_download_client.h"

#include "app/core/clock.h"
#include "app/shared/services/windows_updater/update_cancel_token.h"
#include "app/shared/services/windows_updater/windows_update_exception.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vantora {

namespace {

bool isUpdateRedirect(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// One hop of a transfer: arms the Clock time-outs (connect until the answer starts, then receive between
// chunks), aborts on cancel, and hands the body of a 2xx answer to the sink as it arrives.
class UpdateHop {
 public:
  // sink and progress are kept by reference and the signal handlers capture this, so both
  // callables must outlive the watch and it must not be copied or moved.
  UpdateHop(QNetworkReply* reply, UpdateCancelToken* token, const UpdateDownloadClient::Sink& sink,
            const UpdateDownloadClient::Progress& progress)
      : reply_(reply), sink_(sink), progress_(progress) {
    arm(UpdateDownloadClient::kConnectTimeoutMs);
    connections_ = {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [this] { arm(UpdateDownloadClient::kReceiveTimeoutMs); }),
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this] {
                           arm(UpdateDownloadClient::kReceiveTimeoutMs);
                           drain();
                         }),
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { timer_.reset(); }),
    };
    if (token) connections_.append(QObject::connect(token, &UpdateCancelToken::cancelled, reply, [this] { stop(Stop::Cancelled); }));
  }
  // The reply is deleted later than this watch: nothing of it may call back here.
  ~UpdateHop() {
    for (const auto& connection : connections_) QObject::disconnect(connection);
  }
  UpdateHop(const UpdateHop&) = delete;
  UpdateHop& operator=(const UpdateHop&) = delete;

  enum class Stop { None, Cancelled, TimedOut, SinkRefused };

  int status() const {
    const QVariant code = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return code.isValid() ? code.toInt() : 0;
  }
  bool isSuccess() const { return status() >= 200 && status() <= 299; }

  // Hands what is buffered to the sink (2xx only; other bodies are dropped).
  void drain() {
    if (stop_ != Stop::None) return;
    // Reading comes before the status test so that the body of a redirect or an error leaves the
    // reply's buffer unused.
    const QByteArray chunk = reply_->readAll();
    if (chunk.isEmpty() || !isSuccess()) return;
    if (!sink_(chunk, &sinkError_)) {
      stop(Stop::SinkRefused);
      return;
    }
    received_ += chunk.size();
    if (progress_) {
      const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
      progress_(received_, length.isValid() ? length.toLongLong() : -1);
    }
  }

  Stop stopped() const { return stop_; }
  const QString& sinkError() const { return sinkError_; }
  qint64 received() const { return received_; }

 private:
  // Each call replaces the previous timer, so the limit applies to silence and not to the whole
  // transfer: with 60000 ms, a chunk every 30 seconds keeps a ten-minute download alive.
  void arm(qint64 ms) {
    if (reply_->isFinished()) return;
    timer_ = Clock::instance().startTimer(ms, [this] { stop(Stop::TimedOut); }, reply_);
  }
  void stop(Stop why) {
    // The first reason wins; abort() later finishes the reply with an error of its own, which must
    // not hide why it was stopped.
    if (stop_ != Stop::None || reply_->isFinished()) return;
    stop_ = why;
    timer_.reset();
    // From the event loop, not from inside a timer's or a signal's own callback.
    QMetaObject::invokeMethod(
        reply_, [reply = QPointer<QNetworkReply>(reply_)] {
          // The queued call may run after the reply has been deleted or has finished, hence the
          // guarded pointer and the second check.
          if (reply && !reply->isFinished()) reply->abort();
        },
        Qt::QueuedConnection);
  }

  QNetworkReply* reply_;
  const UpdateDownloadClient::Sink& sink_;
  const UpdateDownloadClient::Progress& progress_;
  std::unique_ptr<ClockTimer> timer_;
  Stop stop_ = Stop::None;
  QString sinkError_;
  qint64 received_ = 0;
  QList<QMetaObject::Connection> connections_;
};

struct UpdateReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

UpdateDownloadError::UpdateDownloadError(const QString& message, std::optional<int> status)
    : std::runtime_error(message.toStdString()), status_(status) {}

UpdateDownloadClient::UpdateDownloadClient(AddressCheck allowTarget)
    : allowTarget_(std::move(allowTarget)), network_(std::make_unique<QNetworkAccessManager>()) {
  network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

UpdateDownloadClient::~UpdateDownloadClient() = default;

QCoro::Task<UpdateTransfer> UpdateDownloadClient::get(QUrl url, std::shared_ptr<UpdateCancelToken> token, Sink sink,
                                                      Progress progress) {
  for (int hop = 0;; ++hop) {
    if (token && token->isCancelled()) throw UpdateCancelledError();
    QString refusal;
    if (!allowTarget_ || !allowTarget_(url, &refusal)) throw UpdateDownloadError(refusal);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply, UpdateReplyDeleter> reply(network_->get(request));
    // Declared after reply, so it is destroyed first and disconnects while the reply still exists.
    // sink and progress live in the coroutine's frame across the suspension.
    UpdateHop watch(reply.get(), token.get(), sink, progress);
    co_await qCoro(reply.get()).waitForFinished();
    watch.drain();  // what arrived with the end

    switch (watch.stopped()) {
      case UpdateHop::Stop::Cancelled: throw UpdateCancelledError();
      case UpdateHop::Stop::TimedOut: throw UpdateDownloadError(QStringLiteral("the download timed out"));
      case UpdateHop::Stop::SinkRefused: throw UpdateDownloadError(watch.sinkError());
      case UpdateHop::Stop::None: break;
    }
    const int status = watch.status();
    const QNetworkReply::NetworkError error = reply->error();
    // Qt turns statuses of 400 and above into errors of its own; only a failed transfer (no status, a
    // body cut off) is a failure without an answer.
    const bool transferBroken = error != QNetworkReply::NoError && (status == 0 || static_cast<int>(error) < 200 ||
                                                                    error == QNetworkReply::ProtocolFailure);
    // A 404 arrives as ContentNotFoundError (203) and counts as an answer; a connection closed
    // midway is RemoteHostClosedError (2) and does not, even after a 200 status.
    if (status == 0 || transferBroken)
      throw UpdateDownloadError(QStringLiteral("the download failed: ") + reply->errorString());

    if (isUpdateRedirect(status)) {
      const QByteArray location = reply->rawHeader("Location");
      if (location.isEmpty()) throw UpdateDownloadError(QStringLiteral("a redirect without a target"), status);
      // hop counts from 0, so the answers to hops 0 to 4 may redirect and the one to hop 5 may
      // not: five redirects, six requests.
      if (hop + 1 > kMaxRedirects) throw UpdateDownloadError(QStringLiteral("too many redirects"));
      // Location may be relative: b.exe against the path /files/a.exe gives /files/b.exe.
      const QUrl target = url.resolved(QUrl::fromEncoded(location));
      // The address check may accept HTTP on loopback, so the step down from HTTPS is refused
      // separately.
      if (url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))
        throw UpdateDownloadError(QStringLiteral("a redirect from HTTPS to plain HTTP"));
      url = target;
      continue;
    }
    if (!watch.isSuccess())
      throw UpdateDownloadError(QStringLiteral("the server answered %1").arg(status), status);

    UpdateTransfer transfer;
    transfer.received = watch.received();
    // A missing or unreadable length leaves contentLength unset, which tells the caller there is
    // nothing to compare.
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (ok && length >= 0) transfer.contentLength = length;
    transfer.contentEncoding = reply->rawHeader("Content-Encoding").trimmed();
    co_return transfer;
  }
}

QCoro::Task<QByteArray> UpdateDownloadClient::getBytes(QUrl url, std::shared_ptr<UpdateCancelToken> token,
                                                       qint64 maxBytes) {
  auto bytes = std::make_shared<QByteArray>();
  // A named sink: GCC 12 destroys a temporary in a co_await's arguments twice.
  Sink sink = [bytes, maxBytes](const QByteArray& chunk, QString* error) {
    // Tested before appending, so the buffer never exceeds the limit: with 10 bytes held and a
    // limit of 16, a chunk of 7 is refused.
    if (bytes->size() + chunk.size() > maxBytes) {
      *error = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
      return false;
    }
    bytes->append(chunk);
    return true;
  };
  co_await get(std::move(url), std::move(token), std::move(sink));
  co_return *bytes;
}

}  // namespace vantora
