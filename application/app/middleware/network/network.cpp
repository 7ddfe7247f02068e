#include "app/middleware/network/network.h"

#include "app/core/clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <coroutine>

namespace vantora {

namespace {

struct DownloadRace {
  bool done = false;
  bool timedOut = false;
  std::coroutine_handle<> waiter;
  void finish(bool byTimeout) {
    if (done) return;
    done = true;
    timedOut = byTimeout;
    if (auto h = std::exchange(waiter, {})) h.resume();
  }
};

struct DownloadAwaiter {
  DownloadRace* race;
  bool await_ready() const noexcept { return race->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { race->waiter = h; }
  void await_resume() const noexcept {}
};

}  // namespace

Network& Network::instance() {
  static Network* network = new Network;  // lives until the process ends
  return *network;
}

Network::Network() : client_(std::make_unique<QNetworkAccessManager>()) {}

QCoro::Task<std::optional<QByteArray>> Network::obtainBytesFromUrl(QUrl url, qint64 timeoutMs) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    co_return std::nullopt;

  QNetworkRequest request(url);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(client_->get(request), [](QNetworkReply* r) {
    r->disconnect();
    if (r->isRunning()) r->abort();
    r->deleteLater();
  });
  auto race = std::make_shared<DownloadRace>();
  QObject::connect(reply.get(), &QNetworkReply::finished, [race] { race->finish(false); });
  auto timer = Clock::instance().startTimer(timeoutMs, [race] { race->finish(true); });
  DownloadAwaiter awaiter{race.get()};
  co_await awaiter;
  timer->cancel();
  if (race->timedOut || reply->error() != QNetworkReply::NoError) co_return std::nullopt;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status < 200 || status > 299) co_return std::nullopt;
  co_return reply->readAll();
}

}  // namespace vantora
