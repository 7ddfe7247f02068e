/*
 * Issues session tokens and resolves them back to accounts. openSession gives the caller the token
 * and stores just its digest. findSession digests the incoming token the same way to find the row,
 * so a change to the digest function would make the stored sessions unreachable.
 */
#include "simulator/core/sessions.h"

#include "simulator/core/credentials.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

namespace vantora::sim {

QString openSession(Storage& storage, qint64 accountId, const SessionInfo& info) {
  const QString token = newSessionToken();
  const int rows = storage.execute(
      "INSERT INTO sessions (token_digest, account_id, device, device_name, app_version, fcm_token, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      {tokenDigest(token), accountId, info.device, info.deviceName, info.appVersion,
       info.fcmToken.isNull() ? SqlValue() : SqlValue(info.fcmToken), QDateTime::currentSecsSinceEpoch()});
  return rows == 1 ? token : QString();
}

std::optional<Session> findSession(Storage& storage, const QString& token) {
  if (token.isEmpty()) return std::nullopt;
  const QString digest = tokenDigest(token);
  // The inner join drops a session whose account row is gone.
  Statement statement(storage.handle(),
                      "SELECT s.account_id, a.username FROM sessions s JOIN accounts a ON a.id = s.account_id"
                      " WHERE s.token_digest = ?");
  statement.bind(1, digest);
  if (!statement.next()) return std::nullopt;
  return Session{statement.integer(0), statement.text(1), digest};
}

}  // namespace vantora::sim
