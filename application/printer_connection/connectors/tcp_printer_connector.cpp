/*
 * Finds network printers by trying the hosts of the local private subnets, and prints over one TCP
 * connection that is kept between jobs. connectAndKeep must succeed before send, which uses the
 * kept socket and waits until the bytes are taken, then asks the printer for its status. Both
 * connecting and probing go through connectWithTimeout and the shared connect guard. The
 * coroutines give up control at each wait, so socket_ may be replaced or cleared meanwhile; they
 * compare it with their own socket before going on. discovery chains one subnet scan after another
 * into a single stream.
 */
#include "printer_connection/connectors/tcp_printer_connector.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/log/logger.h"

#include <QNetworkInterface>
#include <QSet>
#include <QTcpSocket>

#include <memory>
#include <vector>

#ifdef __linux__
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace vantora {

namespace {

// A function-local static is built on first use, so the guard can be set from other static
// initialisers.
TcpPrinterConnector::ConnectGuard& connectGuard() {
  static TcpPrinterConnector::ConnectGuard guard;
  return guard;
}

// Bytes that the peer has not acknowledged yet; 0 where the system does not tell.
qint64 unacknowledgedBytes(QTcpSocket* socket) {
#ifdef __linux__
  int pending = 0;
  // A closed socket has descriptor -1 and is not asked; a failed call counts as nothing pending.
  if (socket->socketDescriptor() >= 0 && ::ioctl(static_cast<int>(socket->socketDescriptor()), SIOCOUTQ, &pending) == 0) {
    return pending;
  }
#else
  Q_UNUSED(socket);
#endif
  return 0;
}

// Caps the log text at 64 bytes, with an ellipsis when data was cut.
QString hexPreview(const QByteArray& data) {
  constexpr qsizetype kShown = 64;
  QString text = QString::fromLatin1(data.left(kShown).toHex(' '));
  if (data.size() > kShown) text += QStringLiteral(" …");
  return text;
}

struct ConnectState {
  detail::Latch latch;
  bool done = false;
  bool ok = false;
  std::unique_ptr<ClockTimer> timer;
  std::vector<QMetaObject::Connection> connections;
  // The first result wins. Success, error and time-out can all arrive for one attempt, and later
  // ones must not change ok or set the latch again.
  void end(bool result) {
    if (done) return;
    done = true;
    ok = result;
    timer.reset();
    for (auto& c : connections) QObject::disconnect(c);
    latch.set();
  }
};

}  // namespace

QCoro::Task<bool> connectWithTimeout(QTcpSocket* socket, const QHostAddress& address, quint16 port, qint64 timeoutMs) {
  auto state = std::make_shared<ConnectState>();
  QPointer<QTcpSocket> guard(socket);
  // Ends are posted, so that whoever resumes may delete the socket outside its own signal.
  auto post = [state, socket](bool result) {
    QMetaObject::invokeMethod(socket, [state, result] { state->end(result); }, Qt::QueuedConnection);
  };
  // The signals are connected before connectToHost, so an early error is not missed.
  state->connections.push_back(QObject::connect(socket, &QTcpSocket::connected, socket, [post] { post(true); }));
  state->connections.push_back(
      QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [post](QAbstractSocket::SocketError) { post(false); }));
  // A posted end is dropped together with the socket it was posted to, so destruction ends the
  // wait directly; otherwise the coroutine would stay suspended until the time-out.
  state->connections.push_back(QObject::connect(socket, &QObject::destroyed, [state] { state->end(false); }));
  state->timer = Clock::instance().startTimer(timeoutMs, [state] { state->end(false); });
  socket->connectToHost(address, port);
  co_await state->latch;
  // The signal connections are already cut by end, so this abort does not report back into the
  // state.
  if (!state->ok && guard) guard->abort();
  // The state is checked once more because the peer can close between the posted success and this
  // point.
  co_return state->ok && guard && guard->state() == QAbstractSocket::ConnectedState;
}

TcpPrinterConnector& TcpPrinterConnector::instance() {
  static TcpPrinterConnector* connector = new TcpPrinterConnector();  // lives for the whole run
  return *connector;
}

void TcpPrinterConnector::setConnectGuard(ConnectGuard guard) { connectGuard() = std::move(guard); }

// Without a guard every target is allowed. Kept connections and subnet probes both ask here before
// a socket is made.
bool TcpPrinterConnector::allowed(const QHostAddress& address, quint16 port) {
  const auto& guard = connectGuard();
  return !guard || guard(address, port);
}

void TcpPrinterConnector::setAdapterSource(AdapterSource source) { adapters_ = std::move(source); }

void TcpPrinterConnector::dropSocket() {
  if (socket_) {
    // Our handlers are cut first, because abort can emit disconnected and would run the closed
    // handler in the middle of this cleanup.
    socket_->disconnect(this);
    socket_->abort();
    // Deleted later, since the caller may still be inside a call from this socket. No stateChanged
    // is emitted here; connectAndKeep does that itself where it fails.
    socket_->deleteLater();
  }
  socket_ = nullptr;
  received_.clear();
  address_.clear();
  status_ = TCPStatus::none;
}

QCoro::Task<bool> TcpPrinterConnector::connectAndKeep(TcpPrinterInput input) {
  if (status_ == TCPStatus::connected && socket_) {
    if (address_ == input.ipAddress) co_return true;
    // A print for another printer must not go down the old one's socket.
    logger().d(QStringLiteral("socket to %1 replaced for %2").arg(address_, input.ipAddress));
    dropSocket();
  }
  const QHostAddress address(input.ipAddress);
  // A host name gives a null address and is refused like an IPv6 one: no name lookup takes place.
  if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol || !allowed(address, port_)) {
    dropSocket();
    emit stateChanged(TCPStatus::none);
    co_return false;
  }
  auto* socket = new QTcpSocket(this);
  // The connector owns the socket as its parent, but it can still be destroyed during the wait, so
  // it is checked through the guard afterwards.
  QPointer<QTcpSocket> guard(socket);
  const bool ok = co_await connectWithTimeout(socket, address, port_, input.timeoutMs);
  if (!ok || !guard) {
    if (guard) guard->deleteLater();
    dropSocket();
    emit stateChanged(TCPStatus::none);
    co_return false;
  }
  if (socket_ && socket_ != socket) dropSocket();  // another connect finished meanwhile
  socket_ = socket;
  address_ = input.ipAddress;
  status_ = TCPStatus::connected;
  logger().d(QStringLiteral("socket connected"));
  emit stateChanged(TCPStatus::connected);
  // Data is read even when it is not kept, so the socket's buffer does not grow. received_ takes
  // no more once it holds 256 bytes.
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    const QByteArray data = socket->readAll();
    logger().d(QStringLiteral("message %1 bytes: %2").arg(data.size()).arg(hexPreview(data)));
    if (socket_ == socket && received_.size() < 256) received_ += data;  // status answers are a byte each
  });
  auto closed = [this, socket](const QString& text) {
    // A close by the peer raises both errorOccurred and disconnected; the second finds socket_
    // already cleared and does nothing. A socket that was replaced cannot reset its successor's
    // state either.
    if (socket_ != socket) return;
    logger().d(text);
    socket_ = nullptr;
    address_.clear();
    status_ = TCPStatus::none;
    socket->deleteLater();
  };
  connect(socket, &QTcpSocket::errorOccurred, this, [socket, closed](QAbstractSocket::SocketError) {
    closed(QStringLiteral("socket error ") + socket->errorString());
  });
  connect(socket, &QTcpSocket::disconnected, this, [closed] { closed(QStringLiteral("socket closed")); });
  co_return true;
}

// Judges the first byte that has the fixed bits of a status answer: bits 1 and 4 set, bits 0 and 7
// clear. 0x12 gives true; 0x32 also fits but has 0x20 set and gives false; 0x11 is passed over.
// Nullopt means no such byte has come yet.
std::optional<bool> TcpPrinterConnector::statusIsClear(const QByteArray& reply) {
  for (const char c : reply) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0x93) != 0x12) continue;  // not a status byte
    return (b & 0x64) == 0;           // cover open, stopped for paper, error
  }
  return std::nullopt;
}

QCoro::Task<bool> TcpPrinterConnector::send(QByteArray bytes) {
  QPointer<QTcpSocket> socket = socket_;
  if (!socket || status_ != TCPStatus::connected) {
    logger().w(QStringLiteral("no printer socket: %1 bytes not sent").arg(bytes.size()));
    co_return false;
  }
  // Must hold after each wait before the socket is touched: it may have been deleted, replaced by
  // another connect or closed.
  const auto alive = [&] { return socket && socket_ == socket && socket->state() == QAbstractSocket::ConnectedState; };
  // Bytes written and not acknowledged yet: in our buffer, or in the system's send queue.
  const auto outstanding = [&] { return socket->bytesToWrite() + unacknowledgedBytes(socket); };
  // QTcpSocket buffers the data, so a full count means accepted for sending, not sent; the loop
  // below waits for the rest.
  if (socket->write(bytes) != bytes.size()) {
    dropSocket();
    co_return false;
  }
  const Clock& clock = Clock::instance();
  const qint64 started = clock.monotonicMs();
  qint64 lastProgress = started;
  qint64 left = outstanding();
  for (;;) {
    co_await sleepFor(kAckPollMs);
    if (!alive()) {
      logger().w(QStringLiteral("printer closed the connection before taking the whole job"));
      co_return false;
    }
    const qint64 now = clock.monotonicMs();
    const qint64 pending = outstanding();
    // Where the system reports its queue, bytes that move there from Qt's buffer leave the sum as
    // it is, so just acknowledgements count as progress. Elsewhere the fall of Qt's own buffer
    // counts.
    if (pending < left) lastProgress = now;  // the time-out runs from the last acknowledged byte
    left = pending;
    if (left == 0) break;
    // Two limits: one for a printer that takes nothing for a while, one for the whole job, so a
    // slow trickle cannot hold the caller for ever.
    if (now - lastProgress >= kStallTimeoutMs || now - started >= kJobLimitMs) {
      // Clamped at 0, because the queue may still hold bytes from before this job and left can
      // then exceed its size.
      logger().w(QStringLiteral("printer took %1 of %2 bytes in time").arg(std::max<qint64>(0, bytes.size() - left)).arg(bytes.size()));
      co_return false;
    }
  }
  // Every byte taken; a printer that answers the status request tells whether it could print them.
  received_.clear();
  // The last byte of the array, its terminator, is not sent.
  socket->write(kStatusRequest, sizeof(kStatusRequest) - 1);
  const qint64 asked = clock.monotonicMs();
  for (;;) {
    // Looked at before the time check, so an answer that came during the last sleep still counts.
    if (const std::optional<bool> clear = statusIsClear(received_)) {
      if (!*clear) {
        logger().w(QStringLiteral("printer reports an error after the job: %1").arg(hexPreview(received_)));
        co_return false;
      }
      co_return true;
    }
    if (clock.monotonicMs() - asked >= kStatusWaitMs) co_return true;  // it does not answer status requests
    co_await sleepFor(kAckPollMs);
    if (!alive()) {
      logger().w(QStringLiteral("printer closed the connection after the job"));
      // Everything was acknowledged before: the job was taken.
      co_return true;
    }
  }
}

QCoro::Task<bool> TcpPrinterConnector::disconnect() {
  dropSocket();
  co_return true;
}

QStringList TcpPrinterConnector::privateSubnetsOf(const QList<QPair<QString, QString>>& adapters) {
  static const char* const kExcluded[] = {"vethernet", "virtualbox", "vmware", "hyper-v", "wsl", "loopback", "bluetooth"};
  QStringList prefixes;
  QSet<QString> seen;
  for (const auto& [name, address] : adapters) {
    const QString lower = name.toLower();
    bool excluded = false;
    // Matches part of the lowercased name, so "vEthernet (Default)" is left out too.
    for (const char* word : kExcluded) excluded = excluded || lower.contains(QLatin1String(word));
    if (excluded) continue;
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) continue;
    int octets[4];
    bool numbers = true;
    // Stops at the first part that is not a number; the octets after it stay unset and are not
    // read.
    for (int i = 0; i < 4 && numbers; ++i) octets[i] = parts[i].toInt(&numbers);
    if (!numbers) continue;
    const bool isPrivate = octets[0] == 10 || (octets[0] == 172 && octets[1] >= 16 && octets[1] <= 31) ||
                           (octets[0] == 192 && octets[1] == 168);
    if (!isPrivate) continue;
    const QString prefix = parts.mid(0, 3).join(QLatin1Char('.'));
    if (!seen.contains(prefix)) {
      seen.insert(prefix);
      prefixes << prefix;
    }
  }
  return prefixes;
}

QList<QPair<QString, QString>> TcpPrinterConnector::systemAdapters() {
  QList<QPair<QString, QString>> out;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      const QHostAddress ip = entry.ip();
      // IPv6 addresses pass this check but fall out in privateSubnetsOf, which wants four dotted
      // numbers.
      if (ip.isLoopback() || ip.isLinkLocal()) continue;
      QString text = ip.toString();
      if (ip.protocol() == QAbstractSocket::IPv6Protocol) text = ip.toString();
      out.append({iface.humanReadableName(), text});
    }
  }
  return out;
}

QStringList TcpPrinterConnector::_windowsSubnets() const {
  // A set subnet source replaces the adapter lookup and its private-range filter; only repeats are
  // removed, so that no subnet is scanned twice.
  if (subnets_) {
    QStringList prefixes = subnets_();
    prefixes.removeDuplicates();
    return prefixes;
  }
  return privateSubnetsOf(adapters_ ? adapters_() : systemAdapters());
}

PrinterDeviceStream* TcpPrinterConnector::discovery() {
  auto* out = new PrinterDeviceStream(this);
  const QStringList prefixes = _windowsSubnets();
  // Queued, so the caller can connect to the stream first. The subnets were already read above, at
  // the time of the call.
  QMetaObject::invokeMethod(this, [this, out, prefixes] { scanPrefixes(out, prefixes); }, Qt::QueuedConnection);
  return out;
}

// Scans the first prefix and calls itself with the rest when that scan finishes, so subnets run
// one at a time and the sockets open at once stay within one subnet's 254.
void TcpPrinterConnector::scanPrefixes(PrinterDeviceStream* out, QStringList prefixes) {
  if (out->isFinished()) return;
  if (prefixes.isEmpty()) {
    out->finish();
    return;
  }
  const QString prefix = prefixes.takeFirst();
  PrinterDeviceStream* scan = _scanSubnet(prefix);
  QPointer<PrinterDeviceStream> target(out);
  const quint16 port = port_;
  connect(scan, &PrinterDeviceStream::deviceFound, out, [target, port](const PrinterDevice& host) {
    if (!target || target->isFinished()) return;
    const QString address = host.address.value_or(QString());
    target->add(PrinterDevice{address + QLatin1Char(':') + QString::number(port), std::nullopt, std::nullopt, address});
  });
  connect(scan, &PrinterDeviceStream::finished, this, [this, target, scan, prefixes] {
    scan->deleteLater();
    // When the caller has finished the stream, the running scan goes to its end, its hits are
    // ignored and no further prefix is started.
    if (target && !target->isFinished()) scanPrefixes(target, prefixes);
  });
}

PrinterDeviceStream* TcpPrinterConnector::_scanSubnet(const QString& prefix) {
  auto* out = new PrinterDeviceStream(this);
  // Starts at the full count instead of counting up at launch, so probes that end at once, such as
  // refused ones, cannot bring it to zero early.
  auto outstanding = std::make_shared<int>(254);
  QPointer<PrinterDeviceStream> target(out);
  const quint16 port = port_;
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine frame; captures would die with the closure while a probe is suspended.
  auto probe = [](QString host, quint16 port, QPointer<PrinterDeviceStream> target,
                  std::shared_ptr<int> outstanding) -> QCoro::Task<> {
    const QHostAddress address(host);
    bool accepted = false;
    if (!address.isNull() && allowed(address, port)) {
      auto socket = std::make_unique<QTcpSocket>();
      accepted = co_await connectWithTimeout(socket.get(), address, port, kProbeTimeoutMs);
      // An accepted connection is enough for a hit; it is dropped without sending anything, so the
      // host prints nothing.
      socket->abort();
      socket.release()->deleteLater();
    }
    if (accepted && target && !target->isFinished()) {
      target->add(PrinterDevice{host, std::nullopt, std::nullopt, host});
    }
    // Refused, failed and accepted probes all come through here, and the last one finishes the
    // stream. A plain int will do because the probes run on the connector's thread.
    if (--*outstanding == 0 && target) target->finish();
  };
  QMetaObject::invokeMethod(
      this,
      [prefix, port, target, outstanding, probe] {
        for (int i = 1; i <= 254; ++i) {
          if (!target || target->isFinished()) {
            // Cancelled before the start: nothing is probed at all.
            return;
          }
          launch(probe(prefix + QLatin1Char('.') + QString::number(i), port, target, outstanding), "TcpPrinterConnector");
        }
      },
      Qt::QueuedConnection);
  return out;
}

}  // namespace vantora
