#pragma once
// The route table that every domain fills. A domain is one file simulator/routes/<name>.cpp defining
//   namespace vantora::sim::routes { void install_<name>(Domain& domain); }
// which the build finds and calls at start: adding a domain touches no other file.
#include "simulator/core/http.h"
#include "simulator/core/storage.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vantora::sim {

// The signed-in account behind the request's "Authorization" token.
struct Session {
  qint64 accountId = 0;
  QString userName;
  QString tokenDigest;
};

struct Call {
  const Request& request;
  const QHash<QString, QString>& params;  // the {name} parts of the route's pattern
  const Json* body;                        // the parsed JSON body; null when the body is empty
  Storage& storage;
  std::optional<Session> session;          // set whenever a known token came, also on public routes

  QString param(const QString& name) const { return params.value(name); }
};

using Handler = std::function<Response(const Call&)>;

struct RouteOptions {
  // A public route answers without a token. Every other route, and every unknown "/kivra/" path,
  // answers 401 without a known token.
  bool publicRoute = false;
  // When false, any non-empty body must be JSON (else 400). Multipart bodies are never parsed.
  bool rawBody = false;
};

class RouteTable {
 public:
  struct Route {
    QByteArray method;
    QString pattern;
    QStringList segments;
    Handler handler;
    RouteOptions options;
  };
  struct Match {
    const Route* route = nullptr;  // null when no route matches method and path
    bool pathKnown = false;        // some route has this path (for 405 rather than 404)
    QHash<QString, QString> params;
  };

  // `pattern` is a path whose segments may be "{name}", matching one non-empty segment.
  // A later route with the same method and pattern replaces the earlier one.
  void add(const QByteArray& method, const QString& pattern, Handler handler, RouteOptions options = {});
  void get(const QString& pattern, Handler handler, RouteOptions options = {}) { add("GET", pattern, std::move(handler), options); }
  void post(const QString& pattern, Handler handler, RouteOptions options = {}) { add("POST", pattern, std::move(handler), options); }
  void put(const QString& pattern, Handler handler, RouteOptions options = {}) { add("PUT", pattern, std::move(handler), options); }
  void del(const QString& pattern, Handler handler, RouteOptions options = {}) { add("DELETE", pattern, std::move(handler), options); }

  Match find(const QByteArray& method, const QString& path) const;
  qsizetype size() const { return static_cast<qsizetype>(routes_.size()); }

 private:
  std::vector<Route> routes_;
};

// What a domain gets at start: the table to add routes to, and the store (for its own tables, made with
// CREATE TABLE IF NOT EXISTS).
struct Domain {
  RouteTable& routes;
  Storage& storage;
};

// The branch named by the "branchId" header, checked against the signed-in account's branches.
enum class BranchRule {
  Required,   // a branch of the account must be named
  AllowNone,  // an absent header or -1 (the app's "no branch selected") is accepted as no branch
};
struct BranchCheck {
  bool ok = false;
  std::optional<qint64> branchId;  // none with ok under AllowNone
  Response error;                  // 400 (missing, not an integer) or 403 (not a branch of the account)
};
BranchCheck checkBranch(const Call& call, BranchRule rule);

// Reads a required text member of the JSON body; none (and a 400 answer in `error`) when absent or not a text.
std::optional<QString> requiredText(const Call& call, const char* key, Response* error);

}  // namespace vantora::sim
