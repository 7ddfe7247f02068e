/*
 * Wraps one shared HttpClient so that its failures come back as answers. The session token and
 * branch id live in that client's default headers, so setting them affects every later request,
 * including those sent through http(). The get, post and put calls build a request and pass it to
 * wrapped(), which prunes the defaults, sends, and logs a failure. Form uploads follow their own
 * path with stricter pruning and wider error handling.
 */
#include "app/middleware/api/api_client.h"

#include "app/middleware/api/api_interceptors.h"
#include "app/middleware/log/logger.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

constexpr char kAuthorization[] = "Authorization";
constexpr char kBranchId[] = "branchId";

QString statusPart(const std::optional<int>& status) {
  return status ? QString::number(*status) : QStringLiteral("null");
}

// "API: <path> , StatusCode: <status|null> , Error: <text> "
void logFailure(const QString& path, const std::optional<int>& status, const QString& text) {
  // The path is masked because its query may hold credentials; the text is logged as given.
  logger().e(QStringLiteral("API: ") + HttpClient::maskedPath(path) + QStringLiteral(" , StatusCode: ") +
             statusPart(status) + QStringLiteral(" , Error: ") + text + QLatin1Char(' '));
}

HttpRequest jsonRequest(const QByteArray& method, QString path, QByteArray body) {
  HttpRequest request;
  request.method = method;
  request.path = std::move(path);
  request.body = std::move(body);
  return request;
}

}  // namespace

QString ApiClient::defaultBaseUrl() { return QStringLiteral("https://api.vantora-platform.invalid"); }

QUrl ApiClient::allowedBaseUrl(const QString& text) {
  // Strict parsing turns malformed text into an invalid URL instead of repairing it, and
  // isAllowedAddress() refuses invalid URLs.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (HttpClient::isAllowedAddress(url) && url.query().isEmpty() && url.fragment().isEmpty()) return url;
  return QUrl(defaultBaseUrl());
}

ApiClient& ApiClient::instance() {
  static ApiClient client;
  return client;
}

ApiClient::ApiClient() {
  setBaseUrl(QUrl(defaultBaseUrl()));
  http_.setTimeouts(HttpClient::kDefaultConnectTimeoutMs, HttpClient::kDefaultReceiveTimeoutMs);
  http_.setInterceptors(std::make_shared<ApiInterceptors>());
}

QUrl ApiClient::probeTarget(const QUrl& base) {
  // The reachability probe asks the API host itself; the placeholder origin is never probed (not even
  // looked up), so an unconfigured app sends nothing.
  return HttpClient::isAllowedAddress(base) && !base.host().endsWith(QLatin1String(".invalid")) ? base : QUrl();
}

void ApiClient::setBaseUrl(const QUrl& url) { http_.setBaseUrl(url); }

// Header names are matched without regard to case, so a second call replaces the token rather than
// adding another header.
void ApiClient::setAuthorization(const QString& token) { http_.setDefaultHeader(kAuthorization, token.toUtf8()); }
void ApiClient::unsetAuthorization() { http_.removeDefaultHeader(kAuthorization); }
void ApiClient::setBranchId(qint64 branchId) { http_.setDefaultHeader(kBranchId, QByteArray::number(branchId)); }
void ApiClient::unsetBranchId() { http_.removeDefaultHeader(kBranchId); }

void ApiClient::pruneDefaults(bool alsoValueless) {
  // An empty token or branch 0 means "none": drop them from the shared defaults, for good.
  if (const auto token = http_.defaultHeader(kAuthorization); token && token->isEmpty()) unsetAuthorization();
  // With alsoValueless false, an empty branch header stays and is sent as it is; only the exact
  // text "0" is dropped.
  if (const auto branch = http_.defaultHeader(kBranchId); branch && (*branch == "0" || (alsoValueless && branch->isEmpty())))
    unsetBranchId();
}

// Only HttpError is turned into an answer here; an exception of another type reaches the caller.
QCoro::Task<HttpAnswer> ApiClient::wrapped(HttpRequest request) {
  pruneDefaults(false);
  // Copied because the request is moved into send(), and the failure path still needs it.
  const QString path = request.path;
  std::optional<HttpAnswer> failed;
  try {
    co_return co_await http_.send(std::move(request));
  } catch (const HttpError& error) {
    const auto& answer = error.answer();
    logFailure(path, answer ? answer->statusCode : std::nullopt, answer ? answer->bodyText() : QString());
    // The query is cut off, as in the answers of HttpClient: "/orders?page=2" gives "/orders".
    failed = answer ? *answer : HttpAnswer::empty(path.section(QLatin1Char('?'), 0, 0));
  }
  co_return std::move(*failed);
}

QCoro::Task<HttpAnswer> ApiClient::get(QString path, QueryParameters data) {
  HttpRequest request;
  request.method = "GET";
  request.path = std::move(path);
  request.query = std::move(data);
  return wrapped(std::move(request));
}

QCoro::Task<HttpAnswer> ApiClient::post(QString path, QByteArray jsonBody) {
  return wrapped(jsonRequest("POST", std::move(path), std::move(jsonBody)));
}

QCoro::Task<HttpAnswer> ApiClient::post(QString path, const Json& data) {
  // The data is serialized before any coroutine starts, so the caller's reference need not outlive
  // this call.
  return post(std::move(path), dumpJsonBytes(data));
}

QCoro::Task<HttpAnswer> ApiClient::put(QString path, QByteArray jsonBody) {
  return wrapped(jsonRequest("PUT", std::move(path), std::move(jsonBody)));
}

QCoro::Task<HttpAnswer> ApiClient::put(QString path, const Json& data) {
  return put(std::move(path), dumpJsonBytes(data));
}

// Catches every exception, including those of other types than HttpError, and gives an empty
// answer for them.
QCoro::Task<HttpAnswer> ApiClient::postFormData(QString path, FormData form) {
  const QString plainPath = path.section(QLatin1Char('?'), 0, 0);
  std::optional<HttpAnswer> result;
  try {
    // Also drops a branch header with an empty value, which wrapped() would leave in place.
    pruneDefaults(true);
    HttpRequest request;
    request.method = "POST";
    // Copied, not moved, because the handlers below log the path.
    request.path = path;
    request.form = std::move(form);
    result = co_await http_.send(std::move(request));
  } catch (const HttpError& error) {
    const auto& answer = error.answer();
    logFailure(path, answer ? answer->statusCode : std::nullopt,
               answer && answer->hasBody() ? answer->bodyText() : error.message());
    result = answer ? *answer : HttpAnswer::empty(plainPath);
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    logger().e(QStringLiteral("API: ") + HttpClient::maskedPath(path) + QStringLiteral(" , Unexpected error: ") + text, text);
    result = HttpAnswer::empty(plainPath);
  } catch (...) {
    logger().e(QStringLiteral("API: ") + HttpClient::maskedPath(path) + QStringLiteral(" , Unexpected error: unknown"),
               QStringLiteral("unknown"));
    result = HttpAnswer::empty(plainPath);
  }
  co_return std::move(*result);
}

}  // namespace vantora
