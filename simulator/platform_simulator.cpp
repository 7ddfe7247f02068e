#include "simulator/platform_simulator.h"

#include "simulator/core/demo_shop.h"
#include "simulator/core/sessions.h"

#include <QAbstractHttpServer>
#include <QDate>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <exception>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace vantora::sim {

namespace routes {
// Written by the build: calls install_<name>() of every file simulator/routes/<name>.cpp.
void installAll(Domain& domain);
}  // namespace routes

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
  }
}

Request toRequest(const QHttpServerRequest& raw) {
  Request request;
  request.method = methodName(raw.method());
  request.path = raw.url().path(QUrl::FullyDecoded);
  request.rawPath = raw.url().path(QUrl::FullyEncoded);
  const auto items = raw.query().queryItems(QUrl::FullyDecoded);
  for (const auto& [key, value] : items) request.query.append({key, value});
  request.headers = raw.headers();
  request.body = raw.body();
  return request;
}

bool isControlPath(const QString& path) {
  return path == QLatin1String("/__sim/journal") || path == QLatin1String("/__sim/faults");
}

bool isMultipart(const Request& request) {
  return request.header("Content-Type").trimmed().toLower().startsWith("multipart/");
}

Response runRoute(const Request& request, const RouteTable::Match& match, Storage& storage,
                  std::optional<Session> session) {
  std::shared_ptr<const Json> body;
  if (!request.body.isEmpty() && !match.route->options.rawBody && !isMultipart(request)) {
    body = request.json();
    if (!body) return messageResponse(400, QStringLiteral("Malformed JSON body"));
  }
  const Call call{request, match.params, body.get(), storage, session};
  try {
    return match.route->handler(call);
  } catch (const std::exception& e) {
    return messageResponse(500, QStringLiteral("Internal error: %1").arg(QString::fromUtf8(e.what())));
  }
}

// The answer a planned fault gives instead of the normal one (Drop and Delay are handled by the caller).
Response faultResponse(const Fault& fault) {
  switch (fault.kind) {
    case Fault::Kind::Status: {
      const int status = fault.status ? fault.status : 500;
      return messageResponse(status, fault.message.isEmpty() ? QString::fromLatin1(reasonPhrase(status)) : fault.message);
    }
    case Fault::Kind::Malformed:
      return textResponse(fault.status ? fault.status : 200,
                          fault.body.isEmpty() ? QByteArray(R"({"message": "OK", "data": {"token": )") : fault.body,
                          "application/json; charset=utf-8");
    case Fault::Kind::NonJson:
      return textResponse(fault.status ? fault.status : 200,
                          fault.body.isEmpty() ? QByteArray("Service temporarily unavailable") : fault.body);
    case Fault::Kind::Empty:
      return textResponse(fault.status ? fault.status : 200, QByteArray(), "application/json; charset=utf-8");
    case Fault::Kind::Delay:
    case Fault::Kind::Drop:
    case Fault::Kind::DropAfter:
      break;
  }
  return messageResponse(500, QStringLiteral("Internal Server Error"));
}

// Bytes received on a connection since its last complete request: the size of the request in progress.
constexpr char kReceivedProperty[] = "vantoraSimReceived";
// The request line and headers, allowed on top of the body limit.
constexpr qint64 kHeadAllowance = 64 * 1024;
constexpr int kAcceptRetryMs = 100;

// The Content-Length of a request head that is whole in `data`; -1 when there is none (yet).
qint64 declaredLength(const QByteArray& data) {
  const qsizetype end = data.indexOf("\r\n\r\n");
  if (end < 0) return -1;
  const QList<QByteArray> lines = data.left(end).split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon < 0 || lines[i].left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
    bool ok = false;
    const qint64 length = lines[i].mid(colon + 1).trimmed().toLongLong(&ok);
    return ok ? length : -1;
  }
  return -1;
}

// What a journal entry holds, roughly in bytes.
qint64 journalCost(const Request& request) {
  qint64 bytes = 64 + request.method.size() + request.body.size() + request.path.size() * 2;
  for (const auto& [key, value] : request.headers) bytes += key.size() + value.size();
  for (const auto& [key, value] : request.query) bytes += (key.size() + value.size()) * 2;
  return bytes;
}

// Acknowledges what arrives at once instead of after the delayed-ACK timer (40 ms on Linux). The client's
// HTTP stack leaves Nagle's algorithm on and writes a request of more than 16 KB (a photo upload) in two
// pieces: the second one waits in the client's kernel until the first is acknowledged, so every such call
// took the timer's 40 ms. Linux resets the setting after sending or receiving, so it is set again after
// each.
void acknowledgeAtOnce(QTcpSocket* socket) {
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
  const int on = 1;
  const qintptr descriptor = socket->socketDescriptor();
  if (descriptor >= 0) ::setsockopt(static_cast<int>(descriptor), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
  Q_UNUSED(socket);
#endif
}

void answerWithoutDelay(QTcpSocket* socket) {
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);  // answers go out as written
  acknowledgeAtOnce(socket);
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { acknowledgeAtOnce(socket); });
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] { acknowledgeAtOnce(socket); });
}

}  // namespace

// Accepts connections for the HTTP layer. Each socket is watched for its request size before the HTTP
// layer reads it, and accepting goes on after the system refused a connection (Qt stops for good then).
class PlatformSimulator::Listener final : public QTcpServer {
 public:
  explicit Listener(PlatformSimulator* owner) : owner_(owner) {
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
      emit owner_->acceptFailed();
      QTimer::singleShot(kAcceptRetryMs, this, [this] { resumeAccepting(); });
    });
  }

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    owner_->watchBodySize(socket);  // connected first: runs before the HTTP layer reads
    answerWithoutDelay(socket);
    addPendingConnection(socket);
  }

 private:
  PlatformSimulator* owner_;
};

// The HTTP layer: Qt's server parses requests on each connection; answers are written by us so that any
// status, header set or body (also a broken one) can go out, later, or not at all.
class PlatformSimulator::Server final : public QAbstractHttpServer {
 public:
  explicit Server(PlatformSimulator* owner) : owner_(owner) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    owner_->handle(request, socket);
    return true;
  }
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

 private:
  PlatformSimulator* owner_;
};

PlatformSimulator::PlatformSimulator(QObject* parent) : QObject(parent) {}

PlatformSimulator::~PlatformSimulator() { stop(); }

namespace {

// The database of this process's first fresh start, after its routes seeded their tables too. Tests start a
// simulator per case, and seeding (two shops, thousands of rows, salted password digests) cost most of a
// start: later fresh starts copy these pages instead. Kept for the day it was made, since some seeds count
// dates back from the first start.
struct SeededImage {
  ~SeededImage() { sqlite3_close(db); }
  sqlite3* db = nullptr;
  QDate day;
};

SeededImage& seededImage() {
  static SeededImage image;
  return image;
}

}  // namespace

bool PlatformSimulator::start(quint16 port, const QString& databasePath, QString* error) {
  stop();
  QString failure;
  SeededImage& image = seededImage();
  const QDate today = QDate::currentDate();
  if (!storage_.open(databasePath, &failure, image.day == today ? image.db : nullptr)) {
    if (error) *error = QStringLiteral("cannot open database: ") + failure;
    return false;
  }
  routes_ = RouteTable();
  Domain domain{routes_, storage_};
  routes::installAll(domain);
  if (storage_.seeded()) {
    sqlite3_close(image.db);
    image.db = storage_.copy();
    image.day = today;
  }

  server_ = std::make_unique<Server>(this);
  auto* listener = new Listener(this);
  if (!listener->listen(QHostAddress::LocalHost, port)) {
    delete listener;
    if (error) *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
    stop();
    return false;
  }
  server_->bind(listener);  // the server owns it from here
  port_ = listener->serverPort();
  return true;
}

void PlatformSimulator::stop() {
  // Closing the server closes its connections and so cancels every held-back answer.
  server_.reset();
  port_ = 0;
  storage_.close();
}

bool PlatformSimulator::isRunning() const { return server_ != nullptr && port_ != 0; }

QUrl PlatformSimulator::baseUrl() const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(port_);
  return url;
}

QUrl PlatformSimulator::transactionPageUrl() const { return QUrl(baseUrl().toString() + QStringLiteral("/transaction")); }

QString PlatformSimulator::branchLogoPath(qint64 branchId) {
  return QStringLiteral("/files/branch-logo/") + QString::number(branchId);
}

QList<Request> PlatformSimulator::journalFor(const QString& path) const {
  QList<Request> found;
  for (const Request& request : journal_) {
    if (request.path == path) found.append(request);
  }
  return found;
}

void PlatformSimulator::clearJournal() {
  journal_.clear();
  journalBytes_ = 0;
}

void PlatformSimulator::setJournalByteLimit(qint64 bytes) {
  journalByteLimit_ = bytes;
  trimJournal();
}

void PlatformSimulator::trimJournal() {
  while (journal_.size() > 1 && (journal_.size() > kJournalEntryLimit || journalBytes_ > journalByteLimit_)) {
    journalBytes_ -= journalCost(journal_.first());
    journal_.removeFirst();
  }
}

void PlatformSimulator::record(const Request& request) {
  journal_.append(request);
  journalBytes_ += journalCost(request);
  trimJournal();
  emit requestRecorded();
}

void PlatformSimulator::watchBodySize(QTcpSocket* socket) {
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    const qint64 before = socket->property(kReceivedProperty).toLongLong();
    const qint64 received = before + socket->bytesAvailable();
    socket->setProperty(kReceivedProperty, received);
    bool tooLarge = received > bodyLimit_ + kHeadAllowance;
    // A new request: refuse a declared size at once, before its body is sent.
    if (!tooLarge && before == 0) tooLarge = declaredLength(socket->peek(kHeadAllowance)) > bodyLimit_;
    if (tooLarge) refuseTooLarge(socket);
  });
}

void PlatformSimulator::refuseTooLarge(QTcpSocket* socket) {
  // The HTTP layer reads no more of this connection; what it holds so far is dropped.
  QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
  if (socket->isTransactionStarted()) socket->commitTransaction();
  socket->readAll();
  connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
  Response response =
      messageResponse(413, QStringLiteral("Request body too large: at most %1 bytes").arg(bodyLimit_));
  response.headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
  socket->write(response.serialize());
  socket->disconnectFromHost();
}

QString PlatformSimulator::createSession(const QString& userName) {
  const auto account = storage_.queryInteger("SELECT id FROM accounts WHERE username = ?", {userName.trimmed().toUpper()});
  return account ? openSession(storage_, *account) : QString();
}

QString PlatformSimulator::demoUserName() { return QString::fromUtf8(demo::kUserName); }
QString PlatformSimulator::demoPassword() { return QString::fromUtf8(demo::kPassword); }

void PlatformSimulator::send(QTcpSocket* socket, const Request& request, const Response& response) {
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
  socket->write(response.serialize());
  if (response.closeAfterSend || request.header("Connection").trimmed().toLower() == "close") socket->disconnectFromHost();
}

void PlatformSimulator::handle(const QHttpServerRequest& raw, QTcpSocket* socket) {
  if (socket) socket->setProperty(kReceivedProperty, 0);  // the next request starts from here
  const Request request = toRequest(raw);
  if (!isControlPath(request.path)) record(request);
  std::optional<Fault> fault;
  if (!request.path.startsWith(QLatin1String("/__sim/"))) fault = faults_.take(request.method, request.path);
  if (!fault) {
    send(socket, request, dispatch(request));
    return;
  }
  switch (fault->kind) {
    case Fault::Kind::Drop:
      // After the server has finished with this read: the socket is still in its hands now.
      QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
      return;
    case Fault::Kind::DropAfter: {
      // The server has done the work (a bill is stored) when the connection goes: the client cannot tell.
      const Response ignored = dispatch(request);
      Q_UNUSED(ignored);
      QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
      return;
    }
    case Fault::Kind::Delay: {
      // The call is handled now; only its answer waits. The socket is the timer's context, so a
      // connection closed meanwhile (client gave up, server stopped) cancels the answer.
      const Response response = dispatch(request);
      QTimer::singleShot(fault->ms, socket, [socket, request, response] { send(socket, request, response); });
      return;
    }
    default:
      send(socket, request, faultResponse(*fault));
      return;
  }
}

std::optional<Session> PlatformSimulator::sessionFor(const Request& request) {
  return findSession(storage_, QString::fromUtf8(request.header("Authorization")));
}

Response PlatformSimulator::dispatch(const Request& request) {
  if (request.path.startsWith(QLatin1String("/__sim/"))) return control(request);

  const RouteTable::Match match = routes_.find(request.method, request.path);
  const bool needsToken =
      match.route ? !match.route->options.publicRoute : request.path.startsWith(QLatin1String("/kivra/"));
  std::optional<Session> session = sessionFor(request);
  if (needsToken && !session) {
    return messageResponse(401, request.header("Authorization").isEmpty()
                                    ? QStringLiteral("Unauthorized: no session token")
                                    : QStringLiteral("Unauthorized: unknown session token"));
  }
  if (!match.route) {
    return match.pathKnown ? messageResponse(405, QStringLiteral("Method %1 not allowed on %2")
                                                      .arg(QString::fromLatin1(request.method), request.path))
                           : messageResponse(404, QStringLiteral("Not found: %1").arg(request.path));
  }
  return runRoute(request, match, storage_, session);
}

Response PlatformSimulator::control(const Request& request) {
  const QString& path = request.path;
  const QByteArray& method = request.method;
  if (path == QLatin1String("/__sim/health") && method == "GET") return messageResponse(200, QStringLiteral("OK"));

  if (path == QLatin1String("/__sim/journal")) {
    if (method == "GET") {
      Json entries = Json::array();
      for (const Request& entry : journal_) entries.push_back(entry.toJson());
      return jsonResponse(200, entries);
    }
    if (method == "DELETE") {
      clearJournal();
      return messageResponse(200, QStringLiteral("Journal cleared"));
    }
    return messageResponse(405, QStringLiteral("Use GET or DELETE"));
  }

  if (path == QLatin1String("/__sim/faults")) {
    if (method == "GET" || method == "POST") {
      if (method == "POST") {
        const auto body = request.json();
        if (!body) return messageResponse(400, QStringLiteral("Malformed JSON body"));
        // One fault or a list of them; nothing is added when any of them is invalid.
        const Json list = body->is_array() ? *body : Json::array({*body});
        QList<Fault> parsed;
        for (const Json& item : list) {
          QString error;
          const auto fault = Fault::fromJson(item, &error);
          if (!fault) return messageResponse(400, error);
          parsed.append(*fault);
        }
        for (const Fault& fault : parsed) addFault(fault);
      }
      Json pending = Json::array();
      for (const Fault& fault : pendingFaults()) pending.push_back(fault.toJson());
      return jsonResponse(method == "POST" ? 201 : 200, pending);
    }
    if (method == "DELETE") {
      clearFaults();
      return messageResponse(200, QStringLiteral("Faults cleared"));
    }
    return messageResponse(405, QStringLiteral("Use GET, POST or DELETE"));
  }

  static const QString redirectPrefix = QStringLiteral("/__sim/redirect/");
  if (path.startsWith(redirectPrefix)) {
    bool ok = false;
    const int remaining = path.mid(redirectPrefix.size()).toInt(&ok);
    if (!ok || remaining < 0 || remaining > 100) return messageResponse(400, QStringLiteral("Use /__sim/redirect/<0-100>"));
    if (remaining == 0) {
      Json body = Json::object();
      body["message"] = "OK";
      body["data"] = Json::object({{"redirected", true}});
      return jsonResponse(200, body);
    }
    return redirectResponse(302, redirectPrefix + QString::number(remaining - 1));
  }
  // Controls that a domain adds (the QC result of a line, ...).
  const RouteTable::Match match = routes_.find(method, path);
  if (match.route) return runRoute(request, match, storage_, std::nullopt);
  return messageResponse(404, QStringLiteral("Not found: %1").arg(path));
}

}  // namespace vantora::sim
