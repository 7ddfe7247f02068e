/*
 * Feeds bytes from accepted sockets, ptys and FIFOs to one decoder per connection and logs what
 * happens as JSON events. A Source is the live reading end with its descriptor and its notifier or
 * timer; a Connection is the lasting record, found by index and kept after the Source has closed.
 * Data runs from a notifier or timer through readFrom into the decoder, whose page handler saves
 * the image, and then to answerStatusRequests. Everything runs on the event loop of the object's
 * thread, without locks. The fault modes act in listen, accept and readFrom.
 */
#include "printer_stand_in.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vantora::printersim {

namespace {
// A notifier may be dropped from inside its own signal: it goes once the signal has returned.
void dropLater(std::unique_ptr<QSocketNotifier>& notifier) {
  if (!notifier) return;
  // Disabled first, so that it cannot fire again before the event loop deletes it. release()
  // leaves the caller's pointer empty and ready for a new notifier.
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}
}  // namespace

using OJson = nlohmann::ordered_json;

// Writes to options only when the text is accepted. Plain "slow" leaves slowBytesPerTick as it
// was.
bool parseMode(const QString& text, StandInOptions& options) {
  using Mode = StandInOptions::Mode;
  if (text == QLatin1String("normal")) options.mode = Mode::Normal;
  else if (text == QLatin1String("refuse")) options.mode = Mode::Refuse;
  else if (text == QLatin1String("close")) options.mode = Mode::CloseAtOnce;
  else if (text == QLatin1String("never-read")) options.mode = Mode::NeverRead;
  else if (text == QLatin1String("slow")) options.mode = Mode::SlowReader;
  else if (text.startsWith(QLatin1String("slow="))) {
    bool ok = false;
    const int n = text.mid(5).toInt(&ok);
    // Zero is refused here because a tick with no budget would read nothing, ever.
    if (!ok || n <= 0) return false;
    options.mode = Mode::SlowReader;
    options.slowBytesPerTick = n;
  } else if (text.startsWith(QLatin1String("reset="))) {
    bool ok = false;
    const qint64 n = text.mid(6).toLongLong(&ok);
    // Zero is allowed here: the connection is then reset when it first becomes readable, before a
    // byte is read.
    if (!ok || n < 0) return false;
    options.mode = Mode::ResetAfter;
    options.resetAfterBytes = n;
  } else {
    return false;
  }
  return true;
}

bool parseStatus(const QString& text, StandInOptions& options) {
  // The flags are added to the base byte: paper-out answers 0x32 and cover-open 0x16. The -1 of
  // "none" is outside the byte range and is tested before a reply is written.
  if (text == QLatin1String("ok")) options.statusReply = 0x12;
  else if (text == QLatin1String("paper-out")) options.statusReply = 0x12 | 0x20;  // stopped at the paper end
  else if (text == QLatin1String("cover-open")) options.statusReply = 0x12 | 0x04;
  else if (text == QLatin1String("none")) options.statusReply = -1;
  else return false;
  return true;
}

// Held by pointer in sources_, so its address stays the same as the vector grows; the notifier and
// timer lambdas keep references to it. A closed one stays in the list with fd -1 until stop().
struct PrinterStandIn::Source {
  int fd = -1;
  std::size_t eventsSeen = 0;  // decoder events already looked at for status requests
  int connection = -1;
  QString devicePath;  // set for a pty or FIFO
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> slowTimer;
};

PrinterStandIn::PrinterStandIn(StandInOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  if (!options_.outputDir.isEmpty()) QDir().mkpath(options_.outputDir);
}

PrinterStandIn::~PrinterStandIn() { stop(); }

// Notifiers go before their descriptors are closed, so none watches a closed number. A second call
// finds nothing to do, which lets the destructor follow an explicit stop(). Connections, pages and
// events stay readable.
void PrinterStandIn::stop() {
  acceptNotifier_.reset();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  for (auto& s : sources_) {
    s->notifier.reset();
    s->slowTimer.reset();
    if (s->fd >= 0) ::close(s->fd);
    s->fd = -1;
  }
  sources_.clear();
}

bool PrinterStandIn::listen(const QHostAddress& address, quint16 port) {
  // Loopback only: the stand-in never serves another network.
  if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Set before listen() because accepted sockets inherit the size, and the TCP window is settled
  // during the handshake.
  if (options_.receiveBuffer > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &options_.receiveBuffer, sizeof options_.receiveBuffer);
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(address.toIPv4Address());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 300) != 0) {
    ::close(fd);
    return false;
  }
  // With port 0 the kernel picks the port at bind, so the real one is read back.
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  address_ = address;
  port_ = ntohs(sa.sin_port);
  record({{"event", "listening"}, {"address", address.toString().toStdString()}, {"port", port_}});
  if (options_.mode == StandInOptions::Mode::Refuse) {
    ::close(fd);  // the port is known, nobody listens: connects are refused
    return true;
  }
  listenFd_ = fd;
  acceptNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(acceptNotifier_.get(), &QSocketNotifier::activated, this, [this] { accept(); });
  return true;
}

// The index is the position in connections_, from which nothing is removed, so it stays valid for
// good. The returned reference also survives later growth, as the vector holds pointers.
PrinterStandIn::Connection& PrinterStandIn::openConnection(const QString& peer) {
  auto c = std::make_unique<Connection>();
  c->index = static_cast<int>(connections_.size());
  c->peer = peer;
  c->decoder = std::make_unique<EscPosDecoder>();
  const int index = c->index;
  c->decoder->onPage([this, index](const QImage& page) {
    pages_.push_back(page);
    int n = 0;
    // Counts the cuts already logged for this connection, so the first page is number 0, as in
    // page-0-0.png. This cut must be recorded afterwards, or it would count itself. A null page
    // gets no PNG but still uses up a number.
    for (const auto& e : events_) n += e.value("event", "") == "cut" && e.value("connection", -1) == index;
    OJson event{{"event", "cut"}, {"connection", index}, {"height", page.height()}, {"width", page.width()}};
    if (!options_.outputDir.isEmpty() && !page.isNull()) {
      const QString name = QStringLiteral("page-%1-%2.png").arg(index).arg(n);
      page.save(QDir(options_.outputDir).filePath(name), "PNG");
      event["png"] = name.toStdString();
    }
    record(std::move(event));
    emit pageCut(page);
  });
  // Stored before the event and the signal, so that a slot can already look the index up.
  connections_.push_back(std::move(c));
  record({{"event", "connection"}, {"connection", index}, {"peer", peer.toStdString()}});
  emit connectionOpened(index);
  return *connections_.back();
}

// Takes every waiting connection in one go; the listening socket is non-blocking, so accept4 fails
// once the queue is empty and ends the loop.
void PrinterStandIn::accept() {
  for (;;) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const QString peerText = QHostAddress(ntohl(peer.sin_addr.s_addr)).toString() + QLatin1Char(':') +
                             QString::number(ntohs(peer.sin_port));
    Connection& c = openConnection(peerText);
    auto source = std::make_unique<Source>();
    source->fd = fd;
    source->connection = c.index;
    Source& s = *source;
    sources_.push_back(std::move(source));
    switch (options_.mode) {
      case StandInOptions::Mode::CloseAtOnce:
        closeSource(s, false);
        break;
      case StandInOptions::Mode::NeverRead:
        break;  // the data piles up in the kernel until the sender gives up
      case StandInOptions::Mode::SlowReader:
        // A timer instead of a notifier, which would fire again at once while data is left. With
        // 1024 bytes every 5 ms the rate is at most about 200 kB a second.
        s.slowTimer = std::make_unique<QTimer>();
        s.slowTimer->setInterval(options_.slowTickMs);
        connect(s.slowTimer.get(), &QTimer::timeout, this, [this, &s] { readFrom(s, options_.slowBytesPerTick); });
        s.slowTimer->start();
        break;
      default:
        // ResetAfter also comes here; its byte limit is enforced in readFrom.
        s.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(s.notifier.get(), &QSocketNotifier::activated, this, [this, &s] { readFrom(s, -1); });
        break;
    }
  }
}

bool PrinterStandIn::readDevice(const QString& path) {
  auto source = std::make_unique<Source>();
  source->devicePath = path;
  Source& s = *source;
  sources_.push_back(std::move(source));
  reopenDevice(s);
  return s.fd >= 0;
}

// Serves the first opening and each later one. The Source stays, but every opening that succeeds
// gets a new Connection with a fresh decoder.
void PrinterStandIn::reopenDevice(Source& s) {
  dropLater(s.notifier);
  if (s.fd >= 0) ::close(s.fd);
  // O_NONBLOCK lets a FIFO open before any writer is there, and O_NOCTTY keeps a pty from becoming
  // the controlling terminal.
  s.fd = ::open(QFile::encodeName(s.devicePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (s.fd < 0) return;
  if (::isatty(s.fd)) {
    // Raw mode keeps the terminal from holding bytes back until a newline, translating carriage
    // returns or taking the 0x04 of a status request as end of file.
    termios t{};
    if (::tcgetattr(s.fd, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(s.fd, TCSANOW, &t);
    }
  }
  s.connection = openConnection(s.devicePath).index;
  s.notifier = std::make_unique<QSocketNotifier>(s.fd, QSocketNotifier::Read);
  connect(s.notifier.get(), &QSocketNotifier::activated, this, [this, &s] { readFrom(s, -1); });
}

// Reads until the descriptor is drained or the limit is used up; a negative limit means no limit.
void PrinterStandIn::readFrom(Source& s, qint64 limit) {
  if (s.fd < 0) return;
  Connection& c = *connections_.at(s.connection);
  char buffer[16384];
  qint64 budget = limit < 0 ? std::numeric_limits<qint64>::max() : limit;
  while (budget > 0) {
    qint64 want = std::min<qint64>(budget, sizeof buffer);
    if (options_.mode == StandInOptions::Mode::ResetAfter && s.devicePath.isEmpty()) {
      // Checked before each read, so the reset follows the last allowed byte without waiting for
      // more. With a limit of 20000 and enough data, the reads ask for 16384, then 3616, then
      // nothing is left and the connection is reset.
      want = std::min<qint64>(want, options_.resetAfterBytes - c.received.size());
      if (want <= 0) {
        closeSource(s, true);
        return;
      }
    }
    const ssize_t got = ::read(s.fd, buffer, static_cast<size_t>(want));
    if (got > 0) {
      const QByteArray chunk(buffer, static_cast<qsizetype>(got));
      c.received += chunk;
      // Remembered so that a decoding error is logged once, though later bytes are still read and
      // kept in received.
      const bool wasFailed = c.decoder->failed();
      c.decoder->feed(chunk);
      if (!wasFailed && c.decoder->failed()) {
        const auto& e = *c.decoder->error();
        record({{"event", "decode_error"}, {"connection", c.index}, {"offset", e.offset},
                {"byte", QString::number(e.value, 16).rightJustified(2, QLatin1Char('0')).toStdString()},
                {"reason", e.text.toStdString()}});
      }
      answerStatusRequests(s, c);
      budget -= got;
      continue;
    }
    if (got == 0) {  // the writer has gone
      if (!s.devicePath.isEmpty()) {
        c.decoder->finish();
        c.closed = true;
        record({{"event", "closed"}, {"connection", c.index}, {"bytes", c.received.size()}});
        emit connectionClosed(c.index);
        if (::isatty(s.fd)) return;
        // A FIFO whose writer has gone keeps reporting end of file, so it must be opened anew.
        // After this call s belongs to a new connection while c is still the old one, hence the
        // return.
        reopenDevice(s);
        return;
      }
      closeSource(s, false);
      return;
    }
    if (errno == EINTR) continue;
    // Nothing more for now; the notifier or the next tick calls again.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    closeSource(s, false);
    return;
  }
}

// eventsSeen carries over between calls, so a request is not answered twice. Requests are logged
// even when no reply goes out.
void PrinterStandIn::answerStatusRequests(Source& s, Connection& c) {
  const auto& events = c.decoder->events();
  for (; s.eventsSeen < events.size(); ++s.eventsSeen) {
    const DecodedEvent& e = events[s.eventsSeen];
    if (e.kind != DecodedEvent::Kind::StatusRequest) continue;
    record({{"event", "status"}, {"connection", c.index}, {"request", e.value}, {"answer", options_.statusReply}});
    // A pty or FIFO is only read; a socket gets the answer.
    if (options_.statusReply < 0 || !s.devicePath.isEmpty()) continue;
    const char answer = static_cast<char>(options_.statusReply);
    if (::write(s.fd, &answer, 1) != 1) record({{"event", "status_unsent"}, {"connection", c.index}});
  }
}

// Does nothing on a source already closed. The timer is only stopped, not deleted, because this
// may run inside its own timeout.
void PrinterStandIn::closeSource(Source& s, bool reset) {
  if (s.fd < 0) return;
  dropLater(s.notifier);
  if (s.slowTimer) s.slowTimer->stop();
  if (reset) {
    linger l{1, 0};  // closing with a zero linger sends RST instead of FIN
    ::setsockopt(s.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  ::close(s.fd);
  s.fd = -1;
  Connection& c = *connections_.at(s.connection);
  c.decoder->finish();
  c.closed = true;
  record({{"event", reset ? "reset" : "closed"}, {"connection", c.index}, {"bytes", c.received.size()}});
  emit connectionClosed(c.index);
}

// Rewrites the whole file for each event. QSaveFile replaces the old one only at commit, so a
// reader never meets half-written JSON.
void PrinterStandIn::record(OJson event) {
  event["time"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
  events_.push_back(std::move(event));
  if (options_.outputDir.isEmpty()) return;
  QSaveFile file(QDir(options_.outputDir).filePath(QStringLiteral("events.json")));
  if (!file.open(QIODevice::WriteOnly)) return;
  const std::string text = events_.dump(2);
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.commit();
}

// Closed connections count too, since their decoders are kept.
int PrinterStandIn::drawerPulses() const {
  int n = 0;
  for (const auto& c : connections_) n += c->decoder->drawerPulses();
  return n;
}

qint64 PrinterStandIn::bytesReceived() const {
  qint64 n = 0;
  for (const auto& c : connections_) n += c->received.size();
  return n;
}

bool PrinterStandIn::decodeFailed() const {
  for (const auto& c : connections_) {
    if (c->decoder->failed()) return true;
  }
  return false;
}

}  // namespace vantora::printersim
