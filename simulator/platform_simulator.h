#pragma once
// The local stand-in for the platform server: HTTP on 127.0.0.1 only, SQLite storage seeded with a demo
// shop, a journal of every request, and faults planned per path. Runs on the thread that owns it.
#include "simulator/core/faults.h"
#include "simulator/core/http.h"
#include "simulator/core/route_table.h"
#include "simulator/core/storage.h"

#include <QObject>
#include <QUrl>
#include <memory>

class QHttpServerRequest;
class QTcpSocket;

namespace vantora::sim {

class PlatformSimulator : public QObject {
  Q_OBJECT

 public:
  explicit PlatformSimulator(QObject* parent = nullptr);
  ~PlatformSimulator() override;

  // Listens on 127.0.0.1:`port` (0: any free port) with the database at `databasePath` (created and
  // seeded when new; empty: a private in-memory database). False, with the reason, when either fails.
  // Each start installs the domains' routes afresh: routes added in process are gone after a restart.
  bool start(quint16 port = 0, const QString& databasePath = {}, QString* error = nullptr);
  void stop();
  bool isRunning() const;
  quint16 port() const { return port_; }
  QUrl baseUrl() const;  // "http://127.0.0.1:<port>"
  // The public transaction page that receipts' tracking QR codes point at ("<base>/transaction"; each
  // bill at "/search/<code>" below it), and a branch logo's path as a branch stores it.
  QUrl transactionPageUrl() const;
  static QString branchLogoPath(qint64 branchId);

  // Every request received (control calls under "/__sim/journal" and "/__sim/faults" excepted), oldest
  // first. The oldest are dropped beyond kJournalEntryLimit entries or journalByteLimit() bytes (bodies,
  // headers, paths, queries; a single larger request is kept alone). It holds tokens as sent: a loopback
  // test tool only.
  const QList<Request>& journal() const { return journal_; }
  QList<Request> journalFor(const QString& path) const;
  void clearJournal();
  qint64 journalBytes() const { return journalBytes_; }

  // Memory bounds. A request whose body is larger than bodyLimit() (declared or as received) is answered
  // 413 {"message"} and its connection closed before the body is held.
  static constexpr qint64 kDefaultBodyLimit = qint64(16) << 20;
  static constexpr qint64 kDefaultJournalByteLimit = qint64(64) << 20;
  static constexpr qsizetype kJournalEntryLimit = 20000;
  void setBodyLimit(qint64 bytes) { bodyLimit_ = bytes; }
  qint64 bodyLimit() const { return bodyLimit_; }
  void setJournalByteLimit(qint64 bytes);
  qint64 journalByteLimit() const { return journalByteLimit_; }

  // Faults for the next matching calls (see Fault). Control paths under "/__sim/" are never faulted.
  void addFault(const Fault& fault) { faults_.add(fault); }
  void clearFaults() { faults_.clear(); }
  const QList<Fault>& pendingFaults() const { return faults_.pending(); }

  Storage& storage() { return storage_; }
  RouteTable& routes() { return routes_; }

  // A fresh session token for an account, as a successful sign-in gives; empty for an unknown user.
  QString createSession(const QString& userName);

  static QString demoUserName();
  static QString demoPassword();

 signals:
  void requestRecorded();  // a request was added to the journal
  // The system refused a waiting connection (out of file descriptors, ...). Accepting resumes by itself
  // shortly after, so the connection is taken once descriptors are free again.
  void acceptFailed();

 private:
  class Server;
  class Listener;
  friend class Server;
  friend class Listener;

  void handle(const QHttpServerRequest& raw, QTcpSocket* socket);
  Response dispatch(const Request& request);
  Response control(const Request& request);
  std::optional<Session> sessionFor(const Request& request);
  static void send(QTcpSocket* socket, const Request& request, const Response& response);
  void watchBodySize(QTcpSocket* socket);
  void refuseTooLarge(QTcpSocket* socket);
  void record(const Request& request);
  void trimJournal();

  std::unique_ptr<Server> server_;
  quint16 port_ = 0;
  Storage storage_;
  RouteTable routes_;
  FaultPlan faults_;
  QList<Request> journal_;
  qint64 journalBytes_ = 0;
  qint64 journalByteLimit_ = kDefaultJournalByteLimit;
  qint64 bodyLimit_ = kDefaultBodyLimit;
};

}  // namespace vantora::sim
