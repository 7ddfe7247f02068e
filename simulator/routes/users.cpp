// Staff sign-in and the signed-in user's profile.
#include "simulator/core/credentials.h"
#include "simulator/core/route_table.h"
#include "simulator/core/sessions.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// Checks a name and pin against the accounts table, opens a session, and answers its token with
// the device user's name and the account's deleted mark. A second handler reads the profile of the
// account the session names. Login is registered as a public route because the caller has no token
// yet. This text answers blank input with 400 and a failed match with 401, and it is the same for
// an unknown name and a wrong pin.
const char* kWrongCredentials = "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง";

// Optional text members must be texts when present; the app always sends them so.
bool optionalText(const Json& body, const char* key, QString* out) {
  // A missing or null member leaves the target untouched, so the SessionInfo field keeps its
  // initial value.
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  *out = QString::fromStdString(it->get<std::string>());
  return true;
}

Response login(const Call& call) {
  if (!call.body || !call.body->is_object())
    return messageResponse(400, QStringLiteral("ต้องส่ง username และ pin เป็น JSON object"));
  Response error;
  const auto username = requiredText(call, "username", &error);
  if (!username) return error;
  const auto pin = requiredText(call, "pin", &error);
  if (!pin) return error;
  SessionInfo info;
  // The pointers lead into info, so the loop fills the session's fields directly. The first member
  // of a wrong kind ends the login before the account is looked up.
  for (const auto& [key, target] : {std::pair{"device", &info.device}, std::pair{"deviceName", &info.deviceName},
                                    std::pair{"appVersion", &info.appVersion}, std::pair{"fcmToken", &info.fcmToken}}) {
    if (!optionalText(*call.body, key, target))
      return messageResponse(400, QStringLiteral("\"%1\" must be a text").arg(QString::fromUtf8(key)));
  }
  if (username->trimmed().isEmpty() || pin->isEmpty()) return messageResponse(400, QString::fromUtf8(kWrongCredentials));

  Statement account(call.storage.handle(), "SELECT id, password_hash, is_deleted FROM accounts WHERE username = ?");
  // Surrounding spaces and letter case do not count: " demo " is looked up as "DEMO". The pin is
  // compared as typed.
  account.bind(1, username->trimmed().toUpper());
  if (!account.next() || !verifySecret(*pin, account.text(1)))
    return messageResponse(401, QString::fromUtf8(kWrongCredentials));
  const qint64 accountId = account.integer(0);
  // A deleted account is not refused here; the client learns of it through "isDelete".
  const bool deleted = account.integer(2) != 0;

  const QString token = openSession(call.storage, accountId, info);
  if (token.isEmpty()) return messageResponse(500, QStringLiteral("cannot open a session"));

  // The device user registered for this computer, else the shop's one for any computer.
  Statement deviceUser(call.storage.handle(),
                       "SELECT name FROM device_users WHERE account_id = ? AND (device = ? OR device IS NULL)"
                       " ORDER BY device IS NULL, id LIMIT 1");
  // "device IS NULL" sorts as 0 for a row that names the device and 1 for one open to any, so
  // LIMIT 1 prefers the exact match.
  deviceUser.bindAll({accountId, info.device});
  Json data = Json::object();
  data["token"] = token.toStdString();
  data["deviceUser"] = deviceUser.next() ? Json(deviceUser.text(0).toStdString()) : Json(nullptr);
  data["isDelete"] = deleted;
  Json body = Json::object();
  body["message"] = "เข้าสู่ระบบสำเร็จ";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

Response me(const Call& call) {
  Statement row(call.storage.handle(),
                "SELECT id, username, name, vanto_id, vanto_name, email, tel, is_waste_bank, is_pdpa, is_deleted"
                " FROM accounts WHERE id = ?");
  row.bind(1, call.session->accountId);
  // A session can outlive its account row; that case is answered like an unknown token.
  if (!row.next()) return messageResponse(401, QStringLiteral("Unauthorized: unknown session token"));
  Json data = Json::object();
  data["id"] = static_cast<std::int64_t>(row.integer(0));
  data["username"] = row.text(1).toStdString();
  data["name"] = row.text(2).toStdString();
  data["vantoId"] = row.integerOrNull(3);
  data["vantoName"] = row.textOrNull(4);
  data["email"] = row.textOrNull(5);
  data["tel"] = row.textOrNull(6);
  data["isWasteBank"] = row.integer(7) != 0;
  data["isPDPA"] = row.integer(8) != 0;
  data["isDelete"] = row.integer(9) != 0;
  Json body = Json::object();
  body["message"] = "OK";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

}  // namespace

void install_users(Domain& domain) {
  domain.routes.post(QStringLiteral("/kivra/users/login"), login, {.publicRoute = true});
  domain.routes.get(QStringLiteral("/kivra/users/me"), me);
}

}  // namespace vantora::sim::routes
