/*
 * Runs Network::obtainBytesFromUrl against small loopback servers and checks what it promises: the
 * exact body on success, and no value for each failure tried here. The servers live on the test's
 * own thread, so they answer only while an event loop runs, inside QCoro::waitFor or qWaitFor. The
 * time-out is measured on the fake clock, so the hanging download ends by advancing that clock
 * instead of by waiting.
 */
#include "app/core/clock.h"
#include "app/middleware/network/network.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace vantora {
namespace {

// A loopback HTTP server that answers every request with one fixed response, or never answers.
class FixedHttpServer {
 public:
  // Without a response the server stays silent. No port is given to listen, so the system picks a
  // free one and tests do not clash.
  explicit FixedHttpServer(std::optional<QByteArray> response) : response_(std::move(response)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // One signal may stand for several connections, so the queue is emptied each time.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // A request can arrive in pieces, so they are collected until the blank line that ends
          // the headers.
          request_ += socket->readAll();
          if (!request_.contains("\r\n\r\n") || !response_) return;  // silent: keep the connection open
          socket->write(*response_);
          // Closes only after the written response has gone out.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QUrl url(const char* path = "/logo.png") const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path)));
  }
  const QByteArray& request() const { return request_; }

 private:
  QTcpServer server_;
  std::optional<QByteArray> response_;
  QByteArray request_;
};

QByteArray answer(const char* status, const QByteArray& body) {
  return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(NetworkTest, ASuccessfulDownloadGivesTheRawBodyWithoutCredentials) {
  // The body contains a zero byte, so its length is given. Handling it as text anywhere on the way
  // would cut or change it.
  const QByteArray body("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
  FixedHttpServer server(answer("200 OK", body));
  auto bytes = QCoro::waitFor(Network::instance().obtainBytesFromUrl(server.url()));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, body);
  EXPECT_TRUE(server.request().startsWith("GET /logo.png "));
  // Header names ignore case, hence the lower-casing before the search.
  EXPECT_FALSE(server.request().toLower().contains("authorization"));
}

TEST(NetworkTest, FailuresGiveNone) {
  FixedHttpServer notFound(answer("404 Not Found", "missing"));
  FixedHttpServer serverError(answer("500 Internal Server Error", "boom"));
  FixedHttpServer garbage(QByteArray("this is not http\r\n\r\n"));
  QTcpServer closed;
  // Listening and closing again yields a port on which a connection is refused.
  closed.listen(QHostAddress::LocalHost);
  const QUrl closedUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort()));
  closed.close();
  for (const QUrl& url : {notFound.url(), serverError.url(), garbage.url(), closedUrl, QUrl(), QUrl(QStringLiteral("logo.png")),
                          QUrl(QStringLiteral("file:///etc/hostname"))}) {
    EXPECT_FALSE(QCoro::waitFor(Network::instance().obtainBytesFromUrl(url)).has_value()) << url.toString().toStdString();
  }
}

// A server that never answers must not hold the download (and everyone after it) for ever.
TEST(NetworkTest, ADownloadThatHangsGivesNoneAfterTheTimeOut) {
  ScopedFakeClock clock;
  FixedHttpServer silent(std::nullopt);
  auto download = Network::instance().obtainBytesFromUrl(silent.url());
  // The request travels through the client's own thread: wait for it to arrive (bounded, not a time-out).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.request().isEmpty(); }, 30000)) << "request never arrived";
  // One millisecond short of the limit the download must still be pending; the next one ends it,
  // which pins the limit exactly.
  clock->advance(Network::kDownloadTimeoutMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(download.isReady());
  clock->advance(1);
  ASSERT_TRUE(download.isReady());
  EXPECT_FALSE(QCoro::waitFor(download).has_value());

  // The client still works afterwards.
  FixedHttpServer ok(answer("200 OK", "x"));
  EXPECT_EQ(QCoro::waitFor(Network::instance().obtainBytesFromUrl(ok.url())), std::optional<QByteArray>("x"));
}

}  // namespace
}  // namespace vantora
