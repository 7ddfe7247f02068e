// Member sign-up on the member side: an account by phone number, a temporary member card for a member
// without one, and the lookup of a member's card. Stored beside the member-app users of the customers.
#include "simulator/core/multipart.h"
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// The text fields of the form in the order sent, by name.
QMap<QString, QString> fieldsOf(const Call& call, QStringList* order = nullptr) {
  // File parts are skipped here, so they reach neither the map nor the order list. A repeated
  // field name keeps its last value in the map but is appended to the order list twice, which lets
  // a caller notice the repetition.
  QMap<QString, QString> fields;
  for (const FormPart& part : parseMultipart(call.request)) {
    if (!part.fileName.isEmpty()) continue;
    const QString name = QString::fromUtf8(part.name);
    fields.insert(name, QString::fromUtf8(part.bytes));
    if (order) order->append(name);
  }
  return fields;
}

// Reads the columns by position, so the indexes must follow the select list of kCardColumns. The
// caller must have moved the row onto a record with next() first. Creation and update stamps both
// come from column 8, because the table keeps one timestamp.
Json cardOf(Statement& row) {
  Json card = Json::object();
  card["id"] = static_cast<std::int64_t>(row.integer(0));
  card["code"] = row.text(1).toStdString();
  card["name"] = row.text(2).toStdString();
  card["vantoId"] = static_cast<std::int64_t>(row.integer(3));
  card["branchId"] = static_cast<std::int64_t>(row.integer(4));
  card["refCode"] = row.text(5).toStdString();
  card["userId"] = static_cast<std::int64_t>(row.integer(6));
  card["claim"] = row.integer(7) != 0;
  card["createdAt"] = static_cast<std::int64_t>(row.integer(8));
  card["updatedAt"] = static_cast<std::int64_t>(row.integer(8));
  card["claimDateAt"] = nullptr;
  return card;
}

// The shared head of both card queries; each caller appends its own WHERE clause. Adding or moving
// a column here means changing the indexes in cardOf as well.
const char* kCardColumns =
    "SELECT id, code, name, vanto_id, branch_id, ref_code, user_id, claim, created_at FROM sim_temp_member_cards";

Response createAccount(const Call& call) {
  QStringList order;
  const QMap<QString, QString> f = fieldsOf(call, &order);
  const QStringList expected{QStringLiteral("name"),     QStringLiteral("tel"),        QStringLiteral("lang"),
                             QStringLiteral("fcmToken"), QStringLiteral("deviceId"),   QStringLiteral("deviceName"),
                             QStringLiteral("createdVantoId")};
  // The whole list is compared, so a missing, extra, repeated or reordered field is refused.
  // Sending "tel" before "name" already gives a 400.
  if (order != expected) return messageResponse(400, QStringLiteral("fields must be: ") + expected.join(QLatin1Char(',')));
  if (f.value(QStringLiteral("lang")) != QLatin1String("TH")) return messageResponse(400, QStringLiteral("lang must be TH"));
  const QString tel = f.value(QStringLiteral("tel")).trimmed();
  const QString name = f.value(QStringLiteral("name")).trimmed();
  if (tel.isEmpty() || name.isEmpty()) return messageResponse(400, QStringLiteral("name and tel are required"));
  // The tel column has no UNIQUE constraint, so this lookup is what keeps a second account off the
  // same number. It compares the trimmed text, the same form that is stored below.
  if (call.storage.queryInteger("SELECT app_user_id FROM app_members WHERE tel = ?", {tel}))
    return messageResponse(400, QStringLiteral("เบอร์โทรศัพท์นี้มีอยู่ในระบบแล้ว"));
  // Ids continue from the highest one stored. An empty table makes MAX null, so COALESCE supplies
  // 9000 and the first id is 9001; with 9004 as the highest, the next is 9005.
  const qint64 id = call.storage.queryInteger("SELECT COALESCE(MAX(app_user_id), 9000) + 1 FROM app_members").value_or(9001);
  call.storage.execute("INSERT INTO app_members (app_user_id, name, avatar, tel) VALUES (?, ?, NULL, ?)", {id, name, tel});
  Json body = Json::object();
  body["message"] = "Success";
  body["appUserId"] = static_cast<std::int64_t>(id);
  return jsonResponse(200, body);
}

// Creates a member and a card that points to it through user_id, then reads the card back for the
// answer. Each accepted call makes a new member, even when the name was used before.
Response createTempMember(const Call& call) {
  QStringList order;
  const QMap<QString, QString> f = fieldsOf(call, &order);
  const QStringList expected{QStringLiteral("name"), QStringLiteral("vantoId"), QStringLiteral("branchId")};
  if (order != expected) return messageResponse(400, QStringLiteral("fields must be: name,vantoId,branchId"));
  qint64 vanto = 0;
  qint64 branch = 0;
  const QString name = f.value(QStringLiteral("name")).trimmed();
  if (name.isEmpty() || !parseWholeNumber(f.value(QStringLiteral("vantoId")), &vanto) ||
      !parseWholeNumber(f.value(QStringLiteral("branchId")), &branch))
    return messageResponse(400, QStringLiteral("name, vantoId and branchId are required"));
  const qint64 user = call.storage.queryInteger("SELECT COALESCE(MAX(app_user_id), 9000) + 1 FROM app_members").value_or(9001);
  // The phone stays NULL, so the lookups by tel in createAccount and verifyCode never match this
  // member.
  call.storage.execute("INSERT INTO app_members (app_user_id, name, avatar, tel) VALUES (?, ?, NULL, NULL)", {user, name});
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The number is padded to at least six digits: user 9001 gives "T009001". A longer id is not
  // cut.
  const QString code = QStringLiteral("T%1").arg(user, 6, 10, QLatin1Char('0'));
  // Keeps the last eight digits of the millisecond clock: 1700000012345 gives "R00012345". The
  // value comes round again after 100,000,000 ms, about 28 hours, so it is no unique key.
  const QString ref = QStringLiteral("R%1").arg(now % 100000000, 8, 10, QLatin1Char('0'));
  call.storage.execute(
      "INSERT INTO sim_temp_member_cards (code, name, vanto_id, branch_id, ref_code, user_id, claim, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
      {code, name, vanto, branch, ref, user, now});
  const std::string sql = std::string(kCardColumns) + " WHERE user_id = ?";
  Statement row(call.storage.handle(), sql.c_str());
  row.bind(1, user);
  // Reading the card back brings in the id the database assigned, and gives the same shape as the
  // later lookup in tempMember.
  if (!row.next()) return messageResponse(500, QStringLiteral("card not stored"));
  return jsonResponse(200, cardOf(row));
}

Response tempMember(const Call& call) {
  qint64 user = 0;
  if (!parseWholeNumber(call.param(QStringLiteral("appUserId")), &user))
    return messageResponse(400, QStringLiteral("appUserId must be an integer"));
  const std::string sql = std::string(kCardColumns) + " WHERE user_id = ?";
  Statement row(call.storage.handle(), sql.c_str());
  row.bind(1, user);
  if (!row.next())
    return messageResponse(404, QStringLiteral("No temporary member card found for appUserId %1").arg(user));
  return jsonResponse(200, cardOf(row));
}

// A missing body, a body that is no object, an absent key and a value that is not text all give an
// empty string, so callers need a single isEmpty check.
QString bodyText(const Call& call, const char* key) {
  if (!call.body || !call.body->is_object() || !call.body->contains(key) || !(*call.body)[key].is_string()) return {};
  return QString::fromStdString((*call.body)[key].get<std::string>());
}

// A new six-digit code for the phone; the earlier one is no longer valid.
Response requestCode(const Call& call) {
  const QString phone = bodyText(call, "phoneNumber").trimmed();
  if (phone.isEmpty()) return messageResponse(400, QStringLiteral("phoneNumber is required"));
  // A phone that is not empty proves that bodyText found an object, so the body can be
  // dereferenced here. The comparison is with the JSON boolean: the text "true" or the number 1 is
  // refused.
  if (!call.body->contains("registeredByShop") || (*call.body)["registeredByShop"] != Json(true))
    return messageResponse(400, QStringLiteral("registeredByShop must be true"));
  // The draw runs from 0 to 999999 and is padded with zeros, so 42 becomes "000042".
  const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
  // The phone is the primary key, so the new row replaces the old one and sets used back to 0.
  call.storage.execute("INSERT OR REPLACE INTO sim_otp_codes (phone, code, used) VALUES (?, ?, 0)", {phone, code});
  return messageResponse(200, QStringLiteral("Success"));
}

// Signs a member in by phone: checks the body, matches and uses up the code, creates the member if
// the phone is new, then answers with the stored member.
Response verifyCode(const Call& call) {
  const QString otp = call.param(QStringLiteral("otp"));
  const QString tel = bodyText(call, "tel").trimmed();
  static const char* const keys[] = {"checkOtp", "deviceId", "deviceName", "fcmToken", "lang", "tel"};
  // The size check comes before the loop below, which indexes the six entries of keys by position
  // and would otherwise run past the end.
  if (!call.body || !call.body->is_object() || call.body->size() != 6)
    return messageResponse(400, QStringLiteral("body must be checkOtp,deviceId,deviceName,fcmToken,lang,tel"));
  std::size_t i = 0;
  // Keys are compared in the order the Json object iterates them, so the keys array must be kept
  // in that same order.
  for (auto it = call.body->begin(); it != call.body->end(); ++it, ++i)
    if (it.key() != keys[i]) return messageResponse(400, QStringLiteral("body must be checkOtp,deviceId,deviceName,fcmToken,lang,tel"));
  Statement row(call.storage.handle(), "SELECT code FROM sim_otp_codes WHERE phone = ? AND used = 0");
  row.bind(1, tel);
  // The order of the tests matters: next() has to land on a row before text(0) is read. A wrong
  // code leaves the row unused, so the right one can still be entered.
  if (tel.isEmpty() || !row.next() || row.text(0) != otp) return messageResponse(400, QStringLiteral("OTP ไม่ถูกต้อง"));
  // Marking the code as used makes a second call with it fail, since the query above asks for used
  // = 0.
  call.storage.execute("UPDATE sim_otp_codes SET used = 1 WHERE phone = ?", {tel});
  if (!call.storage.queryInteger("SELECT app_user_id FROM app_members WHERE tel = ?", {tel})) {
    const qint64 id = call.storage.queryInteger("SELECT COALESCE(MAX(app_user_id), 9000) + 1 FROM app_members").value_or(9001);
    // The name column is NOT NULL and no name was sent, so the phone number stands in for it.
    call.storage.execute("INSERT INTO app_members (app_user_id, name, avatar, tel) VALUES (?, ?, NULL, ?)", {id, tel, tel});
  }
  Statement member(call.storage.handle(), "SELECT app_user_id, name, avatar, tel FROM app_members WHERE tel = ?");
  member.bind(1, tel);
  if (!member.next()) return messageResponse(500, QStringLiteral("member not stored"));
  Json data = Json::object();
  data["userId"] = static_cast<std::int64_t>(member.integer(0));
  data["name"] = member.text(1).toStdString();
  data["tel"] = member.text(3).toStdString();
  if (!member.isNull(2)) {
    const QString avatar = member.text(2);
    data["imageUrl"] = (avatar.startsWith(QLatin1Char('/'))
                            ? QStringLiteral("http://") + QString::fromLatin1(call.request.header("Host")) + avatar
                            : avatar).toStdString();
  }
  Json body = Json::object();
  body["message"] = "Success";
  body["data"] = data;
  return jsonResponse(200, body);
}

// Tests read the code the member would get by SMS.
Response currentCode(const Call& call) {
  // There is no filter on used, so the code can still be read after verifyCode has accepted it.
  Statement row(call.storage.handle(), "SELECT code FROM sim_otp_codes WHERE phone = ?");
  row.bind(1, call.param(QStringLiteral("phone")));
  if (!row.next()) return messageResponse(404, QStringLiteral("no code for this phone"));
  Json body = Json::object();
  body["code"] = row.text(0).toStdString();
  return jsonResponse(200, body);
}

}  // namespace

// The tables are created before the routes that query them are registered. IF NOT EXISTS keeps the
// rows of an existing database.
void install_member_signup(Domain& domain) {
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS app_members (
  app_user_id INTEGER PRIMARY KEY, name TEXT NOT NULL, avatar TEXT, tel TEXT
);
CREATE TABLE IF NOT EXISTS sim_temp_member_cards (
  id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL, vanto_id INTEGER NOT NULL,
  branch_id INTEGER NOT NULL, ref_code TEXT NOT NULL, user_id INTEGER NOT NULL, claim INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_otp_codes (phone TEXT PRIMARY KEY, code TEXT NOT NULL, used INTEGER NOT NULL);
)sql");
  domain.routes.post(QStringLiteral("/v1/login/create/phoneNumber"), createAccount);
  domain.routes.post(QStringLiteral("/v1/login/createTempMember"), createTempMember);
  domain.routes.get(QStringLiteral("/v1/login/getTempMember/{appUserId}"), tempMember);
  domain.routes.post(QStringLiteral("/v1/login/user/verifyPhoneNumber"), requestCode);
  domain.routes.post(QStringLiteral("/v1/login/verifyLoginByMobileNumber/{otp}"), verifyCode);
  domain.routes.get(QStringLiteral("/__sim/otp/{phone}"), currentCode, RouteOptions{true, false});
}

}  // namespace vantora::sim::routes
