#pragma once
// A blocking HTTP call for simulator tests: runs the event loop until the reply is finished.
#include "app/core/json.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>
#include <optional>

namespace vantora::test {

struct HttpResult {
  int status = 0;  // 0: no answer
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QByteArray body;
  QByteArray contentType;
  QUrl finalUrl;
  QByteArray location;
  std::optional<Json> json() const;  // the body parsed, none when not JSON
  std::string message() const;  // the body's "message" text, "" when none
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Sends one request; redirects are followed unless `followRedirects` is false.
HttpResult httpSend(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url,
                    const Headers& headers = {}, const QByteArray& body = {}, bool followRedirects = true);

// A request sent without waiting; finish() waits for its answer.
class PendingHttp {
 public:
  PendingHttp(QNetworkAccessManager& network, const QByteArray& method, const QUrl& url, const Headers& headers = {},
              const QByteArray& body = {});
  ~PendingHttp();
  bool isFinished() const;
  HttpResult finish();

 private:
  QNetworkReply* reply_;
};

}  // namespace vantora::test
