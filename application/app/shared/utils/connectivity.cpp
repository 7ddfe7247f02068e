/*
 * Answers whether a network is there by taking the platform's report first and opening a TCP
 * connection only when that report is none. In canConnect() three callbacks (connected, failed,
 * timed out) compete to settle one shared ConnectRace, and ConnectAwaiter holds the coroutine
 * until the first of them does. ConnectivityMonitor queues the platform's reports, and a single
 * drain() coroutine confirms them one after another before it emits changed().
 */
#include "app/shared/utils/connectivity.h"

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QTcpSocket>

#include <coroutine>
#include <memory>

namespace vantora {

namespace {

QNetworkInformation* networkInformation() {
  // Created once, on first use, and reused.
  static bool loaded = QNetworkInformation::loadDefaultBackend();
  // A failed load is not tried again: every later call gets null too.
  return loaded ? QNetworkInformation::instance() : nullptr;
}

ConnectivityKind fromPlatform(QNetworkInformation* info) {
  if (!info) return ConnectivityKind::None;  // nothing reported: let the probe decide
  // Local and site-only reach pass as a network and so skip the probe; an unknown state counts as
  // none and is probed.
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Unknown:
      return ConnectivityKind::None;
    default:
      break;
  }
  switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return ConnectivityKind::Ethernet;
    case QNetworkInformation::TransportMedium::WiFi: return ConnectivityKind::Wifi;
    case QNetworkInformation::TransportMedium::Cellular: return ConnectivityKind::Mobile;
    case QNetworkInformation::TransportMedium::Bluetooth: return ConnectivityKind::Bluetooth;
    default: return ConnectivityKind::Other;
  }
}

// The first of connected / failed / timed out wins; the coroutine resumes from the event loop.
struct ConnectRace {
  std::optional<bool> result;
  std::coroutine_handle<> waiter;
  void finish(bool connected) {
    if (result) return;
    result = connected;
    // The waiter is cleared before it is resumed and nothing here is touched afterwards, since the
    // coroutine may run to its end inside this call.
    if (auto h = std::exchange(waiter, {})) h.resume();
  }
};

struct ConnectAwaiter {
  ConnectRace* race;
  // When the connection fails before the coroutine waits, the result is already set; suspending
  // then would leave nobody to resume it.
  bool await_ready() const noexcept { return race->result.has_value(); }
  void await_suspend(std::coroutine_handle<> h) noexcept { race->waiter = h; }
  bool await_resume() const noexcept { return *race->result; }
};

}  // namespace

QUrl ConnectivityUtil::defaultServer() { return ApiClient::probeTarget(ApiClient::instance().baseUrl()); }

ConnectivityKind ConnectivityUtil::platformKind() {
  Dependencies& registry = Dependencies::instance();
  if (registry.isRegistered<INetworkReport>()) return registry.find<INetworkReport>()->currentKind();
  return fromPlatform(networkInformation());
}

QCoro::Task<ConnectivityKind> ConnectivityUtil::check() { co_return co_await confirm(platformKind()); }

QCoro::Task<ConnectivityKind> ConnectivityUtil::confirm(ConnectivityKind kind, std::optional<QUrl> server) {
  if (kind != ConnectivityKind::None) co_return kind;
  const QUrl target = server.value_or(defaultServer());
  const bool reachable = co_await canConnect(target);
  co_return reachable ? ConnectivityKind::Other : ConnectivityKind::None;
}

QCoro::Task<bool> ConnectivityUtil::canConnect(QUrl url, qint64 timeoutMs) {
  if (!url.isValid() || url.host().isEmpty()) co_return false;
  const QString scheme = url.scheme().toLower();
  // A port in the URL wins: https with :8443 gives 8443, https without one gives 443, and ftp
  // without one gives -1 and is refused below.
  const int port = url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
  if (port <= 0 || port > 65535) co_return false;

  // The socket may be the sender of the signal that resumes us: delete it later, never inside its signal.
  std::unique_ptr<QTcpSocket, void (*)(QTcpSocket*)> socket(new QTcpSocket, [](QTcpSocket* s) {
    // Disconnected first, so that abort() signals nobody.
    s->disconnect();
    s->abort();
    s->deleteLater();
  });
  auto race = std::make_shared<ConnectRace>();
  QObject::connect(socket.get(), &QTcpSocket::connected, [race] { race->finish(true); });
  QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, [race](QAbstractSocket::SocketError) {
    race->finish(false);
  });
  auto timer = Clock::instance().startTimer(timeoutMs, [race] { race->finish(false); });
  socket->connectToHost(url.host(), static_cast<quint16>(port));
  ConnectAwaiter awaiter{race.get()};
  const bool connected = co_await awaiter;
  timer->cancel();
  co_return connected;
}

ConnectivityMonitor& ConnectivityMonitor::instance() {
  static ConnectivityMonitor* monitor = new ConnectivityMonitor;
  return *monitor;
}

ConnectivityMonitor::ConnectivityMonitor() {
  if (auto* info = networkInformation()) {
    // Reads the state when the signal arrives. One switch may fire both signals, and equal kinds
    // are not merged.
    auto forward = [this, info] { report(fromPlatform(info)); };
    connect(info, &QNetworkInformation::reachabilityChanged, this, forward);
    connect(info, &QNetworkInformation::transportMediumChanged, this, forward);
  }
}

void ConnectivityMonitor::report(ConnectivityKind kind) {
  pending_.push_back(kind);
  // A running drain() picks the new entry up itself. Dropping the task does not stop the
  // coroutine, which goes on by itself.
  if (!draining_) auto task = drain();
}

QCoro::Task<> ConnectivityMonitor::drain() {
  // One confirmation at a time keeps the reports in order even when a probe takes its time.
  draining_ = true;
  while (!pending_.empty()) {
    const ConnectivityKind kind = pending_.front();
    pending_.pop_front();
    const ConnectivityKind confirmed = co_await ConnectivityUtil::confirm(kind);
    Q_EMIT changed(confirmed);
  }
  // Nothing suspends between the last empty check and this line, so no report is left waiting in
  // the queue.
  draining_ = false;
}

}  // namespace vantora
