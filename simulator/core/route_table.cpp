/*
 * Maps a method and path to a handler and checks what handlers commonly need from a call. add
 * stores each pattern already cut into segments, and find compares them with the request's
 * segments and hands back the route with its parameter values. checkBranch and requiredText report
 * a refusal as a ready 400 or 403 answer, which a handler can return as it is.
 */
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

namespace vantora::sim {

namespace {

// Empty parts are dropped, so /a//b/ and /a/b are the same path.
QStringList splitPath(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

bool isParam(const QString& segment) {
  return segment.size() > 2 && segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}

bool matchSegments(const QStringList& pattern, const QStringList& path, QHash<QString, QString>* params) {
  if (pattern.size() != path.size()) return false;
  QHash<QString, QString> found;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (isParam(pattern[i])) {
      found.insert(pattern[i].mid(1, pattern[i].size() - 2), path[i]);
    } else if (pattern[i] != path[i]) {
      return false;
    }
  }
  if (params) *params = std::move(found);
  return true;
}

}  // namespace

void RouteTable::add(const QByteArray& method, const QString& pattern, Handler handler, RouteOptions options) {
  Route route{method.toUpper(), pattern, splitPath(pattern), std::move(handler), options};
  for (Route& existing : routes_) {
    // Parameter names count here: /x/{id} and /x/{key} are kept as two routes, and find then
    // prefers the earlier one.
    if (existing.method == route.method && existing.segments == route.segments) {
      existing = std::move(route);
      return;
    }
  }
  routes_.push_back(std::move(route));
}

RouteTable::Match RouteTable::find(const QByteArray& method, const QString& path) const {
  Match match;
  const QStringList segments = splitPath(path);
  // Literal segments win over parameters: "/kivra/customer/search" before "/kivra/customer/{id}".
  int bestLiterals = -1;
  for (const Route& route : routes_) {
    QHash<QString, QString> params;
    if (!matchSegments(route.segments, segments, &params)) continue;
    match.pathKnown = true;
    if (route.method != method.toUpper()) continue;
    int literals = 0;
    for (const QString& s : route.segments) literals += isParam(s) ? 0 : 1;
    // Strictly greater, so on a tie the route added first stays; starting at -1 lets a pattern of
    // parameters alone win with 0.
    if (literals > bestLiterals) {
      bestLiterals = literals;
      // Points into routes_, so a later add can invalidate it.
      match.route = &route;
      match.params = std::move(params);
    }
  }
  return match;
}

BranchCheck checkBranch(const Call& call, BranchRule rule) {
  BranchCheck check;
  const QByteArray header = call.request.header("branchId").trimmed();
  if (header.isEmpty()) {
    if (rule == BranchRule::AllowNone) {
      check.ok = true;
      return check;
    }
    check.error = messageResponse(400, QStringLiteral("branchId header is required"));
    return check;
  }
  bool isNumber = false;
  const qint64 id = header.toLongLong(&isNumber);
  if (!isNumber) {
    check.error = messageResponse(400, QStringLiteral("branchId must be an integer"));
    return check;
  }
  // Under Required, -1 gets no special treatment and goes through the lookup like other ids.
  if (id == -1 && rule == BranchRule::AllowNone) {
    check.ok = true;
    return check;
  }
  const qint64 account = call.session ? call.session->accountId : -1;
  if (!call.storage.queryInteger("SELECT id FROM branches WHERE id = ? AND account_id = ?", {id, account})) {
    check.error = messageResponse(403, QStringLiteral("branch %1 is not a branch of this account").arg(id));
    return check;
  }
  check.ok = true;
  check.branchId = id;
  return check;
}

std::optional<QString> requiredText(const Call& call, const char* key, Response* error) {
  if (call.body && call.body->is_object()) {
    const auto it = call.body->find(key);
    // An empty string passes; only the type is checked.
    if (it != call.body->end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
  }
  if (error) *error = messageResponse(400, QStringLiteral("\"%1\" must be a text").arg(QString::fromUtf8(key)));
  return std::nullopt;
}

}  // namespace vantora::sim
