#include "app/middleware/api/http_client.h"
#include "app/middleware/api/http_in_flight.h"

#include "app/core/clock.h"
#include "app/middleware/api/api_interceptors.h"
#include "app/middleware/log/redaction.h"
#include "app/middleware/worker/background_call.h"
#include "app/middleware/worker/worker.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

namespace vantora {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void putHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value) {
  for (auto& [key, current] : headers) {
    if (sameName(key, name)) {
      current = value;
      return;
    }
  }
  headers.append({name, value});
}

void dropHeader(HttpHeaders& headers, const QByteArray& name) {
  headers.removeIf([&](const auto& pair) { return sameName(pair.first, name); });
}

bool isJsonContentType(const QByteArray& contentType) {
  const QByteArray mime = contentType.split(';').first().trimmed().toLower();
  return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}

bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

QString errorName(QNetworkReply::NetworkError error) {
  const QMetaEnum meta = QMetaEnum::fromType<QNetworkReply::NetworkError>();
  const char* key = meta.valueToKey(error);
  return key ? QString::fromLatin1(key) : QString::number(static_cast<int>(error));
}

// Whether the transfer itself failed although a status line arrived. Qt turns every status of 400 and
// above into an error code of its own (400 and 418 even into a protocol error), so those codes say nothing
// about the transfer: the status decides. Only connection, TLS, time-out and framing failures (a body cut
// off, a broken stream) leave the answer unusable.
bool transferFailed(QNetworkReply::NetworkError error, int status) {
  switch (error) {
    case QNetworkReply::NoError: return false;
    case QNetworkReply::ProxyAuthenticationRequiredError: return status != 407;
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure: return true;
    default: break;
  }
  return static_cast<int>(error) < 200;  // network, TLS, redirect and proxy failures
}

// Whether the body or a text field of the form holds a credential (a member, item or field so named).
bool carriesCredential(const HttpRequest& request) {
  if (!request.body.isEmpty()) {
    const QString text = QString::fromUtf8(request.body);
    if (redactCredentials(text) != text) return true;
  }
  if (request.form) {
    for (const auto& part : request.form->parts()) {
      if (part.isFile) continue;
      if (isCredentialName(part.name) || redactCredentials(part.value) != part.value) return true;
    }
  }
  return false;
}

bool isRedirectStatus(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// Answers from this size on are parsed on a worker thread.
constexpr qsizetype kBackgroundParseBytes = 64 * 1024;

// Headers that carry the session or the shop's identity: never sent to another origin.
constexpr const char* kOriginBoundHeaders[] = {"Authorization", "Cookie", "branchId"};

HttpError::Kind kindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::SslHandshakeFailedError: return HttpError::Kind::BadCertificate;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return HttpError::Kind::TooManyRedirects;
    case QNetworkReply::OperationCanceledError: return HttpError::Kind::Cancelled;
    case QNetworkReply::TimeoutError: return HttpError::Kind::ConnectionTimeout;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownNetworkError: return HttpError::Kind::Unknown;
    default: return HttpError::Kind::Connection;
  }
}

QString kindText(HttpError::Kind kind) {
  switch (kind) {
    case HttpError::Kind::BadResponse: return QStringLiteral("The server answered with an error status");
    case HttpError::Kind::ConnectionTimeout: return QStringLiteral("The connection timed out");
    case HttpError::Kind::ReceiveTimeout: return QStringLiteral("The server sent nothing in time");
    case HttpError::Kind::Connection: return QStringLiteral("The connection failed");
    case HttpError::Kind::BadCertificate: return QStringLiteral("The server's certificate is not trusted");
    case HttpError::Kind::TooManyRedirects: return QStringLiteral("Too many or unsafe redirects");
    case HttpError::Kind::MalformedBody: return QStringLiteral("The answer declared JSON but is not JSON");
    case HttpError::Kind::RefusedAddress: return QStringLiteral("The address is not allowed");
    case HttpError::Kind::Cancelled: return QStringLiteral("The request was cancelled");
    case HttpError::Kind::Unknown: break;
  }
  return QStringLiteral("The request failed");
}

int effectivePort(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString queryString(const QueryParameters& query) {
  QStringList items;
  for (const auto& [key, value] : query)
    items << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
  return items.join(QLatin1Char('&'));
}

// Restarts the time-outs as the transfer moves on: the connect time-out runs until the request is on
// the wire, the receive time-out from then on and afresh with every chunk that arrives. A chunk only moves
// the deadline; the one timer is re-armed when it fires early, so a busy transfer does not make a timer
// per signal.
class TransferWatch {
 public:
  TransferWatch(QNetworkReply* reply, qint64 connectMs, qint64 receiveMs,
                std::function<void(qint64, qint64)> onProgress, std::function<void()> onSent)
      : reply_(reply), connectMs_(connectMs), receiveMs_(receiveMs) {
    moveDeadline();
    connections_ = {
        QObject::connect(reply, &QNetworkReply::requestSent, reply,
                         [this, onSent] {
                           received();
                           if (onSent) onSent();
                         }),
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64, qint64) { moveDeadline(); }),
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { received(); }),
        // Qt chokes downloadProgress in real time; readyRead comes with every chunk. Each chunk is taken
        // as it comes, so a large answer is never copied into one piece on the GUI thread at the end
        // (the worker joins the chunks).
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this, onProgress] {
                           received();
                           takeAvailable();
                           if (onProgress) {
                             const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
                             onProgress(bodySize_, length.isValid() ? length.toLongLong() : -1);
                           }
                         }),
    };
  }
  ~TransferWatch() {
    for (const auto& connection : connections_) QObject::disconnect(connection);
  }
  TransferWatch(const TransferWatch&) = delete;
  TransferWatch& operator=(const TransferWatch&) = delete;

  // The time-out that ended the transfer, if one did.
  std::optional<HttpError::Kind> timedOut() const {
    return reply_->error() == QNetworkReply::OperationCanceledError ? timedOut_ : std::nullopt;
  }

  // The body's chunks in order, with what is still buffered; the watch keeps none of them.
  QList<QByteArray> takeBody(qsizetype* size) {
    takeAvailable();
    *size = bodySize_;
    bodySize_ = 0;
    return std::exchange(body_, {});
  }

 private:
  void takeAvailable() {
    const qint64 available = reply_->bytesAvailable();
    if (available <= 0) return;
    body_.append(reply_->read(available));
    bodySize_ += body_.back().size();
  }
  void received() {
    sent_ = true;
    moveDeadline();
  }
  void moveDeadline() {
    if (reply_->isFinished()) return;
    const qint64 ms = sent_ ? receiveMs_ : connectMs_;
    if (ms <= 0) {
      timer_.reset();
      deadline_.reset();
      return;
    }
    // The clock of this moment, not of the request's start: a test's clock may have been replaced while an
    // abandoned request still finishes.
    Clock& clock = Clock::instance();
    const qint64 deadline = clock.monotonicMs() + ms;
    const bool later = timer_ && timer_->isActive() && firesAt_ <= deadline && clock_ == &clock;
    deadline_ = deadline;
    phaseSent_ = sent_;
    if (!later) arm(clock, ms);
  }
  void arm(Clock& clock, qint64 ms) {
    clock_ = &clock;
    firesAt_ = clock.monotonicMs() + ms;
    timer_ = clock.startTimer(ms, [this] { fired(); }, reply_);
  }
  void fired() {
    // The timer that fires now is kept until the next one or the end: not destroyed inside its own call.
    firedTimer_ = std::move(timer_);
    if (!deadline_ || reply_->isFinished()) return;
    Clock& clock = Clock::instance();
    const qint64 left = *deadline_ - clock.monotonicMs();
    if (left > 0) {
      arm(clock, left);
      return;
    }
    timedOut_ = phaseSent_ ? HttpError::Kind::ReceiveTimeout : HttpError::Kind::ConnectionTimeout;
    // Aborted from the event loop, not from inside the timer's own callback.
    QMetaObject::invokeMethod(
        reply_, [reply = QPointer<QNetworkReply>(reply_)] {
          if (reply && !reply->isFinished()) reply->abort();
        },
        Qt::QueuedConnection);
  }
  QNetworkReply* reply_;
  qint64 connectMs_;
  qint64 receiveMs_;
  bool sent_ = false;
  bool phaseSent_ = false;
  std::optional<qint64> deadline_;
  qint64 firesAt_ = 0;
  Clock* clock_ = nullptr;
  std::unique_ptr<ClockTimer> timer_, firedTimer_;
  std::optional<HttpError::Kind> timedOut_;
  QList<QByteArray> body_;
  qsizetype bodySize_ = 0;
  QList<QMetaObject::Connection> connections_;
};

QByteArray joinedChunks(const QList<QByteArray>& chunks, qsizetype size) {
  if (chunks.size() == 1) return chunks.front();
  QByteArray whole;
  whole.reserve(size);
  for (const QByteArray& chunk : chunks) whole.append(chunk);
  return whole;
}

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

// ---- HttpAnswer -------------------------------------------------------------------------------------------

QString HttpAnswer::bodyText() const {
  if (!body) return QStringLiteral("null");
  if (body->is_string()) return QString::fromStdString(body->get<std::string>());
  return QString::fromStdString(dumpJson(*body));
}

QByteArray HttpAnswer::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return value;
  return {};
}

HttpAnswer HttpAnswer::empty(const QString& path) {
  HttpAnswer answer;
  answer.path = path;
  return answer;
}

// ---- HttpError --------------------------------------------------------------------------------------------

HttpError::HttpError(Kind kind, const QString& message, std::optional<HttpAnswer> answer)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), answer_(std::move(answer)) {}

// ---- FormData ---------------------------------------------------------------------------------------------

void FormData::addField(const QString& name, const QString& value) {
  Part part;
  part.name = name;
  part.value = value;
  parts_.append(std::move(part));
}

void FormData::addFile(const QString& name, const QString& fileName, const QByteArray& bytes,
                       const QByteArray& contentType) {
  Part part;
  part.name = name;
  part.isFile = true;
  part.fileName = fileName;
  part.bytes = bytes;
  part.contentType = contentType;
  parts_.append(std::move(part));
}

bool FormData::addFileFromPath(const QString& name, const QString& path, const QByteArray& contentType) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray type =
      contentType.isEmpty() ? QMimeDatabase().mimeTypeForFile(path).name().toLatin1() : contentType;
  addFile(name, QFileInfo(path).fileName(), file.readAll(), type);
  return true;
}

void HttpRequest::setJsonBody(const Json& value) { body = dumpJsonBytes(value); }

// ---- HttpClient -------------------------------------------------------------------------------------------

namespace {

// GUI thread only, like the clients themselves.
QList<QPointer<QNetworkReply>>& httpInFlight() {
  static QList<QPointer<QNetworkReply>> replies;
  return replies;
}

struct HttpInFlightMark {
  explicit HttpInFlightMark(QNetworkReply* reply) : reply_(reply) { httpInFlight().append(reply_); }
  ~HttpInFlightMark() { httpInFlight().removeOne(reply_); }
  HttpInFlightMark(const HttpInFlightMark&) = delete;
  HttpInFlightMark& operator=(const HttpInFlightMark&) = delete;

 private:
  QPointer<QNetworkReply> reply_;
};

}  // namespace

qsizetype httpRequestsInFlight() { return httpInFlight().size(); }

QStringList abortHttpRequestsInFlight() {
  QStringList aborted;
  // A copy: each abort resumes its request, which leaves the list.
  const QList<QPointer<QNetworkReply>> replies = httpInFlight();
  for (const QPointer<QNetworkReply>& reply : replies) {
    if (!reply || reply->isFinished()) continue;
    aborted.append(reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    reply->abort();
  }
  return aborted;
}

struct HttpClient::Impl {
  QNetworkAccessManager network;
  QUrl baseUrl;
  qint64 connectMs = kDefaultConnectTimeoutMs;
  qint64 receiveMs = kDefaultReceiveTimeoutMs;
  HttpHeaders defaults{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
  std::shared_ptr<ApiInterceptors> interceptors = std::make_shared<ApiInterceptors>();

  QUrl urlFor(const QString& path, const QueryParameters& query) const;
  QNetworkReply* issue(const HttpRequest& request, const QUrl& url, const HttpHeaders& headers);
};

QUrl HttpClient::Impl::urlFor(const QString& path, const QueryParameters& query) const {
  const qsizetype mark = path.indexOf(QLatin1Char('?'));
  const QString pathPart = mark < 0 ? path : path.left(mark);
  QString queryPart = mark < 0 ? QString() : path.mid(mark + 1);
  const QString extra = queryString(query);
  if (!extra.isEmpty()) queryPart = queryPart.isEmpty() ? extra : queryPart + QLatin1Char('&') + extra;

  QUrl url(pathPart);
  if (url.isRelative()) {
    QString base = baseUrl.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url = QUrl(base + (pathPart.startsWith(QLatin1Char('/')) ? pathPart : QLatin1Char('/') + pathPart));
  }
  if (!queryPart.isEmpty()) url.setQuery(queryPart, QUrl::StrictMode);
  return url;
}

QNetworkReply* HttpClient::Impl::issue(const HttpRequest& request, const QUrl& url, const HttpHeaders& headers) {
  QNetworkRequest raw(url);
  // Redirects are followed by send(), which checks every target and counts the hops.
  raw.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  raw.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : headers) {
    // An empty value must still go out as an empty header; Qt drops a header whose value is null.
    raw.setRawHeader(name, value.isNull() ? QByteArray("") : value);
  }

  const QByteArray& method = request.method;
  if (request.form) {
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormData::Part& part : request.form->parts()) {
      QHttpPart piece;
      QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
      if (part.isFile) {
        disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
        // A file part may go without a content type of its own.
        if (!part.contentType.isEmpty()) piece.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
        piece.setBody(part.bytes);
      } else {
        piece.setBody(part.value.toUtf8());
      }
      piece.setRawHeader("Content-Disposition", disposition.toUtf8());
      multi->append(piece);
    }
    QNetworkReply* reply = network.sendCustomRequest(raw, method, multi);
    multi->setParent(reply);
    return reply;
  }
  if (method == "GET") return network.get(raw);
  if (method == "HEAD") return network.head(raw);
  if (method == "DELETE" && request.body.isEmpty()) return network.deleteResource(raw);
  if (method == "POST") return network.post(raw, request.body);
  if (method == "PUT") return network.put(raw, request.body);
  return network.sendCustomRequest(raw, method, request.body);
}

HttpClient::HttpClient() : d_(std::make_unique<Impl>()) {
  // Certificates are validated against the system's roots (Qt's default); errors are never ignored.
  d_->network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::baseUrl() const { return d_->baseUrl; }
void HttpClient::setBaseUrl(const QUrl& url) { d_->baseUrl = url; }
qint64 HttpClient::connectTimeoutMs() const { return d_->connectMs; }
qint64 HttpClient::receiveTimeoutMs() const { return d_->receiveMs; }
void HttpClient::setTimeouts(qint64 connectMs, qint64 receiveMs) {
  d_->connectMs = connectMs;
  d_->receiveMs = receiveMs;
}

const HttpHeaders& HttpClient::defaultHeaders() const { return d_->defaults; }

std::optional<QByteArray> HttpClient::defaultHeader(const QByteArray& name) const {
  for (const auto& [key, value] : d_->defaults)
    if (sameName(key, name)) return value;
  return std::nullopt;
}

void HttpClient::setDefaultHeader(const QByteArray& name, const QByteArray& value) {
  putHeader(d_->defaults, name, value);
}

void HttpClient::removeDefaultHeader(const QByteArray& name) { dropHeader(d_->defaults, name); }

void HttpClient::setInterceptors(std::shared_ptr<ApiInterceptors> interceptors) {
  d_->interceptors = interceptors ? std::move(interceptors) : std::make_shared<ApiInterceptors>();
}

bool HttpClient::isAllowedAddress(const QUrl& url, QString* reason) {
  auto refuse = [&](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  if (!url.isValid() || url.host().isEmpty()) return refuse(QStringLiteral("no valid server address is set"));
  const QString host = url.host().toLower();
  if (url.scheme() == QLatin1String("https")) {
    if (host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid")))
      return refuse(QStringLiteral("the server address is a placeholder; set \"apiBaseUrl\""));
    return true;
  }
  if (url.scheme() == QLatin1String("http") && isLoopbackHost(host)) return true;
  return refuse(QStringLiteral("only HTTPS, or plain HTTP on this computer, is allowed"));
}

bool HttpClient::isSameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

QString HttpClient::standardReasonPhrase(int status) {
  switch (status) {
    case 100: return QStringLiteral("Continue");
    case 101: return QStringLiteral("Switching Protocols");
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 203: return QStringLiteral("Non-Authoritative Information");
    case 204: return QStringLiteral("No Content");
    case 205: return QStringLiteral("Reset Content");
    case 206: return QStringLiteral("Partial Content");
    case 300: return QStringLiteral("Multiple Choices");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 303: return QStringLiteral("See Other");
    case 304: return QStringLiteral("Not Modified");
    case 305: return QStringLiteral("Use Proxy");
    case 307: return QStringLiteral("Temporary Redirect");
    case 308: return QStringLiteral("Permanent Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 402: return QStringLiteral("Payment Required");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 406: return QStringLiteral("Not Acceptable");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Timeout");
    case 409: return QStringLiteral("Conflict");
    case 410: return QStringLiteral("Gone");
    case 411: return QStringLiteral("Length Required");
    case 412: return QStringLiteral("Precondition Failed");
    case 413: return QStringLiteral("Content Too Large");
    case 414: return QStringLiteral("URI Too Long");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 416: return QStringLiteral("Range Not Satisfiable");
    case 417: return QStringLiteral("Expectation Failed");
    case 418: return QStringLiteral("I'm a teapot");
    case 421: return QStringLiteral("Misdirected Request");
    case 422: return QStringLiteral("Unprocessable Content");
    case 423: return QStringLiteral("Locked");
    case 424: return QStringLiteral("Failed Dependency");
    case 425: return QStringLiteral("Too Early");
    case 426: return QStringLiteral("Upgrade Required");
    case 428: return QStringLiteral("Precondition Required");
    case 429: return QStringLiteral("Too Many Requests");
    case 431: return QStringLiteral("Request Header Fields Too Large");
    case 451: return QStringLiteral("Unavailable For Legal Reasons");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    case 505: return QStringLiteral("HTTP Version Not Supported");
    case 506: return QStringLiteral("Variant Also Negotiates");
    case 507: return QStringLiteral("Insufficient Storage");
    case 508: return QStringLiteral("Loop Detected");
    case 510: return QStringLiteral("Not Extended");
    case 511: return QStringLiteral("Network Authentication Required");
    default: return {};
  }
}

QString HttpClient::maskedPath(const QString& path) {
  const qsizetype mark = path.indexOf(QLatin1Char('?'));
  if (mark < 0) return path;
  QStringList items = path.mid(mark + 1).split(QLatin1Char('&'));
  for (QString& item : items) {
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? item : item.left(equals);
    if (equals >= 0 && isCredentialName(key)) item = key + QStringLiteral("=***");
  }
  return path.left(mark) + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

QCoro::Task<HttpAnswer> HttpClient::send(HttpRequest request) { return transfer<true>(*d_, std::move(request)); }

QCoro::Task<HttpOutcome> HttpClient::exchange(HttpRequest request) { return transfer<false>(*d_, std::move(request)); }

// A failure of the exchange, after the interceptors: raised for send(), returned for exchange(). One coroutine
// for both: send() awaiting exchange() cost every request a second coroutine and a move of its answer.
#define VANTORA_HTTP_FAIL(error)                                        \
  do {                                                                  \
    HttpError failed = d.interceptors->onError(error);                  \
    if constexpr (Raise) {                                              \
      throw std::move(failed);                                          \
    } else {                                                            \
      co_return HttpOutcome{std::nullopt, std::move(failed)};           \
    }                                                                   \
  } while (false)

template <bool Raise>
QCoro::Task<std::conditional_t<Raise, HttpAnswer, HttpOutcome>> HttpClient::transfer(Impl& d, HttpRequest request) {
  request = d.interceptors->onRequest(std::move(request));
  const QString path = request.path.section(QLatin1Char('?'), 0, 0);

  QUrl url = d.urlFor(request.path, request.query);
  QString refusal;
  if (!isAllowedAddress(url, &refusal))
    VANTORA_HTTP_FAIL(HttpError(HttpError::Kind::RefusedAddress,
                            kindText(HttpError::Kind::RefusedAddress) + QStringLiteral(": ") + refusal));

  // The defaults as they are at this moment, then the request's own headers over them.
  HttpHeaders headers = d.defaults;
  for (const auto& [name, value] : request.headers) putHeader(headers, name, value);
  if (request.form) dropHeader(headers, "Content-Type");  // Qt writes multipart/form-data with its boundary

  const qint64 connectMs = request.connectTimeoutMs.value_or(d.connectMs);
  const qint64 receiveMs = request.receiveTimeoutMs.value_or(d.receiveMs);
  int redirects = 0;
  for (;;) {
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(d.issue(request, url, headers));
    TransferWatch watch(reply.get(), connectMs, receiveMs, request.onReceiveProgress, request.onRequestSent);
    {
      const HttpInFlightMark counted(reply.get());
      co_await qCoro(reply.get()).waitForFinished();
    }

    if (const auto timeout = watch.timedOut()) VANTORA_HTTP_FAIL(HttpError(*timeout, kindText(*timeout)));
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || transferFailed(error, status.toInt())) {
      const HttpError::Kind kind = kindOf(error);
      VANTORA_HTTP_FAIL(HttpError(kind, kindText(kind) + QStringLiteral(" (") + errorName(error) + QLatin1Char(')')));
    }

    const int code = status.toInt();
    const QByteArray location = reply->rawHeader("Location");
    if (isRedirectStatus(code) && !location.isEmpty()) {
      const QUrl target = url.resolved(QUrl::fromEncoded(location));
      if (++redirects > kMaxRedirects)
        VANTORA_HTTP_FAIL(HttpError(HttpError::Kind::TooManyRedirects, kindText(HttpError::Kind::TooManyRedirects)));
      const bool downgrade = url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
      if (downgrade || !isAllowedAddress(target, &refusal)) {
        VANTORA_HTTP_FAIL(HttpError(HttpError::Kind::TooManyRedirects,
                                kindText(HttpError::Kind::TooManyRedirects) + QStringLiteral(": ") +
                                    (downgrade ? QStringLiteral("a redirect from HTTPS to plain HTTP") : refusal)));
      }
      // 307 and 308 send the body again: a password or PIN in it never goes to another origin.
      if ((code == 307 || code == 308) && !isSameOrigin(url, target) && carriesCredential(request)) {
        VANTORA_HTTP_FAIL(HttpError(HttpError::Kind::TooManyRedirects,
                                kindText(HttpError::Kind::TooManyRedirects) +
                                    QStringLiteral(": a %1 redirect to another origin would send the credentials in the body again")
                                        .arg(code)));
      }
      // 303, and 301/302 after a POST, continue as GET without a body, as browsers do.
      if (code == 303 || ((code == 301 || code == 302) && request.method == "POST")) {
        request.method = "GET";
        request.body.clear();
        request.form.reset();
      }
      // Like browsers, the credentials stay with their origin; once dropped they stay dropped for the
      // rest of the chain, even when a later hop leads back.
      if (!isSameOrigin(url, target))
        for (const char* name : kOriginBoundHeaders) dropHeader(headers, name);
      url = target;
      continue;
    }

    HttpAnswer answer;
    answer.path = path;
    answer.statusCode = code;
    answer.statusText =
        QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()).trimmed();
    // HTTP/2 has no reason phrase at all.
    if (answer.statusText.isEmpty()) answer.statusText = standardReasonPhrase(code);
    for (const auto& pair : reply->rawHeaderPairs()) answer.headers.append(pair);
    qsizetype size = 0;
    QList<QByteArray> chunks = watch.takeBody(&size);
    const bool success = code >= 200 && code <= 299;
    if (size > 0) {
      std::optional<Json> decoded;
      QByteArray bytes;
      if (isJsonContentType(reply->rawHeader("Content-Type"))) {
        // A large answer (a page of a thousand customers, a report of 10,000 lines) is joined and parsed
        // off the UI thread, and its chunks freed there: tens of milliseconds there would drop frames.
        if (size >= kBackgroundParseBytes) {
          auto held = std::make_shared<QList<QByteArray>>(std::move(chunks));
          BackgroundCall<std::optional<Json>> parsing(&WorkerPool::startInBackground, [held, size] {
            std::optional<Json> parsed = parseJson(joinedChunks(*held, size));
            if (parsed) held->clear();
            return parsed;
          });
          decoded = co_await parsing;
          if (!decoded) chunks = std::exchange(*held, {});  // the text body below
        } else {
          bytes = joinedChunks(chunks, size);
          decoded = parseJson(bytes);
        }
        // A success must carry what it declares. An error status stays an answer whatever its body: a
        // proxy's or server's error page must not read as "no connection".
        if (!decoded && success)
          VANTORA_HTTP_FAIL(HttpError(HttpError::Kind::MalformedBody, kindText(HttpError::Kind::MalformedBody)));
      }
      if (decoded) {
        answer.body = std::make_shared<const Json>(std::move(*decoded));
      } else {
        if (bytes.isEmpty()) bytes = joinedChunks(chunks, size);
        answer.body = std::make_shared<const Json>(QString::fromUtf8(bytes).toStdString());
        answer.bodyIsText = true;
      }
    }
    if (!success) {
      const QString message = QStringLiteral("The server answered %1 %2").arg(code).arg(answer.statusText);
      VANTORA_HTTP_FAIL(HttpError(HttpError::Kind::BadResponse, message.trimmed(), std::move(answer)));
    }
    if constexpr (Raise) {
      co_return d.interceptors->onResponse(std::move(answer));
    } else {
      co_return HttpOutcome{d.interceptors->onResponse(std::move(answer)), std::nullopt};
    }
  }
}

#undef VANTORA_HTTP_FAIL

template QCoro::Task<HttpAnswer> HttpClient::transfer<true>(Impl&, HttpRequest);
template QCoro::Task<HttpOutcome> HttpClient::transfer<false>(Impl&, HttpRequest);

}  // namespace vantora
