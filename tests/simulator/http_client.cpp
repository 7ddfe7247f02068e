/*
 * Sends HTTP requests through a caller's QNetworkAccessManager and turns each reply into a plain
 * HttpResult. Both httpSend() and PendingHttp start a request with issue() and collect it with
 * wait(), which spins a local event loop until the reply has finished. httpSend() does both in one
 * call, while PendingHttp keeps the reply between them so that a test can act while the request is
 * under way.
 */
#include "http_client.h"

#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace vantora::test {

namespace {

// Only a guard against a hung test; no test relies on it firing.
constexpr int kWatchdogMs = 20000;

QNetworkReply* issue(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url, const Headers& headers,
                     const QByteArray& body, bool followRedirects) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  return network.sendCustomRequest(request, method, body);
}

HttpResult wait(QNetworkReply* reply) {
  // A reply that has already finished will not emit the signal again, so entering the loop for it
  // would leave nothing to quit it.
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes the reply emit finished, which ends the loop. With the loop as context
    // object, the timer is dropped once the loop goes out of scope.
    QTimer::singleShot(kWatchdogMs, &loop, [reply] { reply->abort(); });
    loop.exec();
  }
  HttpResult result;
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.error = reply->error();
  result.body = reply->readAll();
  result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  result.finalUrl = reply->url();
  result.location = reply->rawHeader("Location");
  return result;
}

}  // namespace

std::optional<Json> HttpResult::json() const { return parseJson(body); }

std::string HttpResult::message() const {
  const auto parsed = json();
  // The key is checked first because operator[] on a const Json must not be given a missing key.
  if (!parsed || !parsed->is_object() || !parsed->contains("message") || !(*parsed)["message"].is_string()) return {};
  return (*parsed)["message"].get<std::string>();
}

HttpResult httpSend(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url, const Headers& headers,
                    const QByteArray& body, bool followRedirects) {
  QNetworkReply* reply = issue(network, method, url, headers, body, followRedirects);
  HttpResult result = wait(reply);
  reply->deleteLater();
  return result;
}

PendingHttp::PendingHttp(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url,
                         const Headers& headers, const QByteArray& body)
    : reply_(issue(network, method, url, headers, body, true)) {}

PendingHttp::~PendingHttp() { reply_->deleteLater(); }

bool PendingHttp::isFinished() const { return reply_->isFinished(); }

// Reading the body drains the reply, so a second call would return the same status with an empty
// body.
HttpResult PendingHttp::finish() { return wait(reply_); }

}  // namespace vantora::test
