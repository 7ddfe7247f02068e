/*
 * Decides whether a host answers on a port, and reads where to look from the stored settings. A
 * probe races three ends against each other: connected, socket error and timer. Whichever reaches
 * the shared state first settles the result and wakes the waiting coroutine through the latch. The
 * settings half turns stored text into a prefix and ports, with shipped values to fall back on.
 */
#include "app/modules/camera_search/services/camera_probe.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/shared/repositories/key_value_container.h"

#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace vantora {

namespace {

struct ProbeState {
  detail::Latch latch;
  bool done = false;
  bool answered = false;
  std::unique_ptr<ClockTimer> timer;
  std::vector<QMetaObject::Connection> connections;
  void end(bool result) {
    // Only the first end counts; a late timer or an already queued socket result changes nothing.
    if (done) return;
    done = true;
    answered = result;
    timer.reset();
    for (auto& c : connections) QObject::disconnect(c);
    // Set last, so that the woken coroutine finds the result stored and the signals disconnected.
    latch.set();
  }
};

QString storedText(const char* key) {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(key));
  // A value of another JSON type, such as the number 80 instead of "80", reads as unset.
  if (!stored || !stored->is_string()) return {};
  return QString::fromStdString(stored->get<std::string>());
}

}  // namespace

QCoro::Task<bool> TcpCameraProbe::answers(QString address, int port, qint64 timeoutMs) {
  QHostAddress host;
  // setAddress() takes numeric addresses only, so no name lookup happens. The port check keeps the
  // later quint16 cast from wrapping: 65616 would become 80.
  if (!host.setAddress(address) || port <= 0 || port > 65535) co_return false;
  auto socket = std::make_unique<QTcpSocket>();
  auto state = std::make_shared<ProbeState>();
  QTcpSocket* s = socket.get();
  // Ends are posted, so that the socket is not deleted inside its own signal.
  auto post = [state, s](bool result) {
    QMetaObject::invokeMethod(s, [state, result] { state->end(result); }, Qt::QueuedConnection);
  };
  state->connections.push_back(QObject::connect(s, &QTcpSocket::connected, s, [post] { post(true); }));
  // A refused connection means a host is there.
  state->connections.push_back(QObject::connect(s, &QTcpSocket::errorOccurred, s, [post](QAbstractSocket::SocketError e) {
    post(e == QAbstractSocket::ConnectionRefusedError);
  }));
  // Signals and timer are in place before connecting, so no early outcome is missed. The timer may
  // end the state directly, as it does not run inside a socket signal.
  state->timer = Clock::instance().startTimer(timeoutMs, [state] { state->end(false); });
  s->connectToHost(host, static_cast<quint16>(port));
  co_await state->latch;
  // Drops the connection, or an attempt still pending after a time-out, before the socket is
  // destroyed.
  s->abort();
  co_return state->answered;
}

std::optional<QString> CameraSearchSetting::resolvePrefix(const QString& text) {
  const QStringList parts = text.trimmed().split(u'.');
  if (parts.size() != 3) return std::nullopt;
  QStringList clean;
  for (const QString& p : parts) {
    bool ok = false;
    const int n = p.toInt(&ok);
    if (!ok || n < 0 || n > 255 || p.isEmpty()) return std::nullopt;
    clean << QString::number(n);
  }
  return clean.join(u'.');
}

QList<int> CameraSearchSetting::parsePorts(const QString& text) {
  QList<int> ports;
  for (const QString& part : text.split(u',')) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    // "80, 554,x,70000" gives 80 and 554; order and repeats are kept.
    if (ok && n > 0 && n <= 65535) ports << n;
  }
  return ports;
}

QString CameraSearchSetting::prefix() {
  return resolvePrefix(storedText(kPrefixKey)).value_or(kShippedPrefix);
}

QList<int> CameraSearchSetting::ports() {
  const QString stored = storedText(kPortsKey);
  // The shipped ports replace only unset or blank text; anything else is judged entry by entry.
  return parsePorts(stored.trimmed().isEmpty() ? kShippedPorts : stored);
}

}  // namespace vantora
