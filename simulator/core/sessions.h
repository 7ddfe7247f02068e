#pragma once
// Session tokens: handed out at sign-in, kept only as digests, looked up on every call.
#include "simulator/core/route_table.h"

namespace vantora::sim {

struct SessionInfo {
  QString device;
  QString deviceName;
  QString appVersion;
  QString fcmToken;
};

// A new token for the account; empty when it cannot be stored.
QString openSession(Storage& storage, qint64 accountId, const SessionInfo& info = {});
// The session of an "Authorization" value (the raw token, no scheme word); none when unknown or empty.
std::optional<Session> findSession(Storage& storage, const QString& token);

}  // namespace vantora::sim
