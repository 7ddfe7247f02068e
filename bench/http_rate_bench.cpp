// Sequential signed-in GETs through the app's API client against the platform simulator (on a thread of
// its own, as a server on its own machine), beside a plain QNetworkAccessManager loop that sends the same
// request to the same server and parses the same answer. Runs in pairs A B A B and prints the medians:
// the client's rate over the plain loop's is the figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <QCoro/QCoroNetworkReply>

#include "app/middleware/api/api_client.h"
#include "simulator/platform_simulator.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRequests = 1000;
constexpr int kPairs = 5;
const QString kPath = QStringLiteral("/kivra/users/me");

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Requests per second through the app's client.
double clientRate() {
  auto& client = vantora::ApiClient::instance();
  QElapsedTimer timer;
  timer.start();
  auto run = [&]() -> QCoro::Task<int> {
    int ok = 0;
    for (int i = 0; i < kRequests; ++i) {
      vantora::HttpAnswer answer = co_await client.get(kPath);
      if (answer.statusCode == 200 && answer.body) ++ok;
    }
    co_return ok;
  };
  const int ok = QCoro::waitFor(run());
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (ok != kRequests) std::fprintf(stderr, "client: %d of %d answered\n", ok, kRequests);
  return kRequests / seconds;
}

// Requests per second of a plain loop: the same headers, the body read and parsed.
double plainRate(QNetworkAccessManager& network, const QUrl& url, const QByteArray& token) {
  QElapsedTimer timer;
  timer.start();
  auto run = [&]() -> QCoro::Task<int> {
    int ok = 0;
    for (int i = 0; i < kRequests; ++i) {
      QNetworkRequest request(url);
      request.setRawHeader("Accept", "application/json");
      request.setRawHeader("Content-Type", "application/json");
      request.setRawHeader("Authorization", token);
      std::unique_ptr<QNetworkReply> reply(network.get(request));
      co_await qCoro(reply.get()).waitForFinished();
      const QByteArray bytes = reply->readAll();
      const auto parsed = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      if (status == 200 && !parsed.is_discarded())
        ++ok;
      else if (ok == i)
        std::fprintf(stderr, "plain: request %d: status %d, %s\n", i + 1, status, qPrintable(reply->errorString()));
    }
    co_return ok;
  };
  const int ok = QCoro::waitFor(run());
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (ok != kRequests) std::fprintf(stderr, "plain: %d of %d answered\n", ok, kRequests);
  return kRequests / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  QThread serverThread;
  serverThread.start();
  vantora::sim::PlatformSimulator sim;
  sim.moveToThread(&serverThread);
  QString error, token;
  bool started = false;
  QMetaObject::invokeMethod(&sim, [&] {
    started = sim.start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error);
    if (started) token = sim.createSession(vantora::sim::PlatformSimulator::demoUserName());
  }, Qt::BlockingQueuedConnection);
  const auto stopServer = qScopeGuard([&] {
    QMetaObject::invokeMethod(&sim, [&] { sim.stop(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
  });
  if (!started) {
    std::fprintf(stderr, "the simulator did not start: %s\n", qPrintable(error));
    return 1;
  }
  auto& client = vantora::ApiClient::instance();
  client.setBaseUrl(sim.baseUrl());
  client.setAuthorization(token);
  QNetworkAccessManager network;
  const QUrl url(sim.baseUrl().toString() + kPath);

  // A warm-up of each, so that both start on an open connection.
  clientRate();
  plainRate(network, url, token.toUtf8());
  std::vector<double> clients, plains, ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    const double a = clientRate();
    const double b = plainRate(network, url, token.toUtf8());
    clients.push_back(a);
    plains.push_back(b);
    ratios.push_back(a / b);
    std::printf("pair %d: client %.0f req/s, plain %.0f req/s, ratio %.3f\n", pair + 1, a, b, a / b);
  }
  std::printf("median of %d pairs of %d GETs: client %.0f req/s, plain %.0f req/s, ratio %.3f (goal >= 0.95)\n", kPairs,
              kRequests, median(clients), median(plains), median(ratios));
  return 0;
}
