#pragma once
// The HTTP client underneath ApiClient: one base address, shared default headers, connect and receive
// time-outs on the injectable Clock, at most 5 redirects, JSON decoded when the server declares it.
// Answers in 200-299 are returned; every other outcome (another status, no answer) is raised as HttpError.
// Whenever a status arrived, the failure carries the answer with that status, also when its declared JSON
// body does not parse (the body then comes as text).
#include "app/core/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vantora {

class ApiInterceptors;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using QueryParameters = QList<QPair<QString, QString>>;

// One answer of the server, or the empty answer of a call that got none.
struct HttpAnswer {
  QString path;                   // the request path, never its query (queries may carry credentials)
  std::optional<int> statusCode;  // none: no answer was received
  QString statusText;             // the reason phrase, or the standard one for the status; empty when none
  HttpHeaders headers;
  // The decoded body: JSON when the server declared JSON, else the text as a JSON string. Null when the
  // answer had no body. Shared with every response model built over it.
  std::shared_ptr<const Json> body;
  bool bodyIsText = false;

  bool hasBody() const { return body != nullptr; }
  // The body as text for messages: JSON written out, a text as it is, "null" without a body.
  QString bodyText() const;
  QByteArray header(const QByteArray& name) const;  // case-insensitive; null when absent

  static HttpAnswer empty(const QString& path);
};

// A failure of the underlying client. Its message never carries the request's address or query.
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    BadResponse,        // an answer outside 200-299; answer() holds it
    ConnectionTimeout,  // no request on the wire within the connect time-out
    ReceiveTimeout,     // no data within the receive time-out
    Connection,         // refused, reset, closed, host not found, ...
    BadCertificate,     // the server's certificate failed validation
    TooManyRedirects,
    MalformedBody,      // a success (200-299) whose declared JSON does not parse
    RefusedAddress,     // an address this client never sends to (plain HTTP off loopback, unset base)
    Cancelled,
    Unknown,
  };

  HttpError(Kind kind, const QString& message, std::optional<HttpAnswer> answer = {});

  Kind kind() const { return kind_; }
  const QString& message() const { return message_; }
  const std::optional<HttpAnswer>& answer() const { return answer_; }

 private:
  Kind kind_;
  QString message_;
  std::optional<HttpAnswer> answer_;
};

// What send() returns or raises, as a value: exactly one of the two is set.
struct HttpOutcome {
  std::optional<HttpAnswer> answer;  // an answer in 200-299
  std::optional<HttpError> error;    // what send() raises
};

// A multipart form built by the caller.
class FormData {
 public:
  struct Part {
    QString name;
    QString value;        // text fields
    bool isFile = false;
    QString fileName;     // file parts
    QByteArray bytes;
    QByteArray contentType;
  };

  void addField(const QString& name, const QString& value);
  void addFile(const QString& name, const QString& fileName, const QByteArray& bytes,
               const QByteArray& contentType = "application/octet-stream");
  // A file part whose file name is the base name of `path`; false when the file cannot be read.
  bool addFileFromPath(const QString& name, const QString& path, const QByteArray& contentType = {});

  const QList<Part>& parts() const { return parts_; }

 private:
  QList<Part> parts_;
};

struct HttpRequest {
  QByteArray method = "GET";
  QString path;           // relative to the base address ("/kivra/users/me")
  QueryParameters query;  // each key and value percent-encoded on the wire
  HttpHeaders headers;    // per-request headers over the defaults (same name replaces)
  QByteArray body;
  std::optional<FormData> form;  // sent as multipart/form-data instead of `body`
  std::optional<qint64> connectTimeoutMs;  // per-request time-outs over the client's
  std::optional<qint64> receiveTimeoutMs;
  std::function<void(qint64 received, qint64 total)> onReceiveProgress;
  std::function<void()> onRequestSent;  // once the request is on the wire (progress displays)

  void setJsonBody(const Json& value);
};

class HttpClient {
 public:
  static constexpr qint64 kDefaultConnectTimeoutMs = 60000;
  static constexpr qint64 kDefaultReceiveTimeoutMs = 60000;
  static constexpr int kMaxRedirects = 5;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  QUrl baseUrl() const;
  void setBaseUrl(const QUrl& url);
  qint64 connectTimeoutMs() const;
  qint64 receiveTimeoutMs() const;
  void setTimeouts(qint64 connectMs, qint64 receiveMs);

  // The shared default headers, in order. Names compare without regard to case; setting a header that is
  // there keeps its place, a new one goes last.
  const HttpHeaders& defaultHeaders() const;
  std::optional<QByteArray> defaultHeader(const QByteArray& name) const;
  void setDefaultHeader(const QByteArray& name, const QByteArray& value);
  void removeDefaultHeader(const QByteArray& name);

  void setInterceptors(std::shared_ptr<ApiInterceptors> interceptors);

  // Sends the request with a copy of the default headers taken now. Returns an answer in 200-299; raises
  // HttpError for everything else.
  QCoro::Task<HttpAnswer> send(HttpRequest request);
  // The same exchange with the failure as a value instead of raised: for callers that read an error status
  // as an answer (a session check without a session is a 401 at every start; raising it cost the start the
  // unwinder's tables, about 1 MB of pages).
  QCoro::Task<HttpOutcome> exchange(HttpRequest request);

  // Whether this client may send to `url`: HTTPS anywhere (but never to the reserved ".invalid" domain,
  // which cannot resolve), plain HTTP only to loopback.
  static bool isAllowedAddress(const QUrl& url, QString* reason = nullptr);
  // `path` with the values of credential-like query items replaced by "***", for logs.
  static QString maskedPath(const QString& path);
  // Same scheme, host and port (the scheme's default port when none is given). Redirects to another
  // origin go without "Authorization", "Cookie" and "branchId".
  static bool isSameOrigin(const QUrl& a, const QUrl& b);
  // The standard reason phrase of a status ("Service Unavailable"); empty for a status without one.
  // Stands in for the status text when the answer has none (HTTP/2).
  static QString standardReasonPhrase(int status);

 private:
  struct Impl;
  // send() and exchange(): the one exchange, raising its failure or returning it.
  template <bool Raise>
  static QCoro::Task<std::conditional_t<Raise, HttpAnswer, HttpOutcome>> transfer(Impl& d, HttpRequest request);

  std::unique_ptr<Impl> d_;
};

}  // namespace vantora
