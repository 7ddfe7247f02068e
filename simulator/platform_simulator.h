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

  // Every request received (control calls under "/__sim/journal" and "/__sim/faults" excepted), oldest
  // first; the oldest go beyond 20000 entries. It holds tokens as sent: a loopback test tool only.
  const QList<Request>& journal() const { return journal_; }
  QList<Request> journalFor(const QString& path) const;
  void clearJournal() { journal_.clear(); }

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

 private:
  class Server;
  friend class Server;

  void handle(const QHttpServerRequest& raw, QTcpSocket* socket);
  Response dispatch(const Request& request);
  Response control(const Request& request);
  std::optional<Session> sessionFor(const Request& request);
  static void send(QTcpSocket* socket, const Request& request, const Response& response);

  std::unique_ptr<Server> server_;
  quint16 port_ = 0;
  Storage storage_;
  RouteTable routes_;
  FaultPlan faults_;
  QList<Request> journal_;
};

}  // namespace vantora::sim
