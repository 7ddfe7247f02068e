// Payment methods, the cash drawer and payments. Payments are stored in sim_payments with the amount text
// exactly as it arrived, and cash payments move the branch's drawer balance.
#include "simulator/core/route_table.h"

#include "application/app/core/json_bounded_parse.h"

#include <QDateTime>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// A fixed list that ignores the switches: method 3 is "active" here even while enabledMethods
// reports it inactive. Id 1 is the one pay treats as cash.
Response allMethods(const Call&) {
  Json list = Json::array();
  list.push_back({{"id", 1}, {"nameEn", "Cash"}, {"nameTh", "เงินสด"}, {"logo", nullptr}, {"status", "active"}});
  list.push_back({{"id", 2}, {"nameEn", "Bank transfer"}, {"nameTh", "โอนเงิน"}, {"logo", nullptr}, {"status", "active"}});
  list.push_back({{"id", 3}, {"nameEn", "Member Deposit"}, {"nameTh", "ฝากเงินสมาชิก"}, {"logo", nullptr}, {"status", "active"}});
  list.push_back({{"id", 4}, {"nameEn", "Kestrel Pay"}, {"nameTh", "เคสเทรลเพย์"}, {"logo", nullptr}, {"status", "active"}});
  return jsonResponse(200, list);
}

// A test's switch of sim_payment_switches; off when not set.
bool switchedOn(Storage& storage, const char* name) {
  // A missing row counts as 0, and a stored value other than 0 counts as on.
  return storage.queryInteger("SELECT value FROM sim_payment_switches WHERE name = ?", {QString::fromLatin1(name)})
             .value_or(0) != 0;
}

Response enabledMethods(const Call& call) {
  Json list = Json::array();
  // Methods 1, 2 and 4 are always active and come first; method 3 is added last because its status
  // depends on the "deposit_active" switch.
  for (int id : {1, 2, 4}) list.push_back({{"paymentTypeId", id}, {"status", "active"}});
  list.push_back({{"paymentTypeId", 3}, {"status", switchedOn(call.storage, "deposit_active") ? "active" : "inactive"}});
  return jsonResponse(200, list);
}

// A branch without a drawer row gives 0.0, the same as a drawer that is empty.
double drawerBalance(Storage& storage, qint64 branch) {
  Statement row(storage.handle(), "SELECT balance FROM sim_cash_drawers WHERE branch_id = ?");
  row.bind(1, branch);
  return row.next() ? row.real(0) : 0.0;
}

Response cashDrawer(const Call& call) {
  bool ok = false;
  // Missing or non-numeric text leaves ok false and is refused, so it is not taken for branch 0.
  const qint64 branch = call.request.queryValue(QStringLiteral("branchId")).toLongLong(&ok);
  if (!ok) return messageResponse(400, QStringLiteral("branchId must be an integer"));
  // The branch must belong to the account of the session before its balance is shown; an unknown
  // branch gets the same 403.
  if (!call.storage.queryInteger("SELECT id FROM branches WHERE id = ? AND account_id = ?", {branch, call.session->accountId}))
    return messageResponse(403, QStringLiteral("branch %1 is not a branch of this account").arg(branch));
  Json drawer = Json::object();
  drawer["balance"] = drawerBalance(call.storage, branch);
  drawer["shiftId"] = 142;
  Json body = Json::object();
  body["message"] = "OK";
  // The balance is copied to the top level before drawer is moved into the body on the next line.
  // After the move, drawer no longer holds it.
  if (switchedOn(call.storage, "drawer_balance_top")) body["balance"] = drawer["balance"];
  body["cashDrawer"] = std::move(drawer);
  return jsonResponse(200, body);
}

// Serves both the plain payment and the voucher route. It checks the shape of the body, then
// whether the bills are current, then looks for an earlier answer under the same key, and writes
// after that. A refusal therefore leaves nothing stored and the drawer untouched.
Response pay(const Call& call, bool voucher) {
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("the payment must be an object"));
  const Json& b = *call.body;
  if (!b.contains("paymentTypeId") || !b["paymentTypeId"].is_number_integer())
    return messageResponse(400, QStringLiteral("paymentTypeId must be an integer"));
  // The amount needs digits, a dot and two decimals, with an optional minus: "12.50" and "-3.00"
  // pass, while "12.5", "12" and "+1.00" do not. It must arrive as text, so a JSON number is
  // refused even with the right value.
  static const QRegularExpression amountPattern(QStringLiteral("^-?\\d+\\.\\d{2}$"));
  if (!b.contains("amount") || !b["amount"].is_string() ||
      !amountPattern.match(QString::fromStdString(b["amount"].get<std::string>())).hasMatch())
    return messageResponse(400, QStringLiteral("amount must be a text with two decimals"));
  // Both fields must be present as text but may be empty. The insert below reads them without
  // checking again.
  for (const char* key : {"note", "category"}) {
    if (!b.contains(key) || !b[key].is_string())
      return messageResponse(400, QStringLiteral("%1 must be a text").arg(QString::fromLatin1(key)));
  }
  if (!b.contains("ref_num") || !b["ref_num"].is_array()) return messageResponse(400, QStringLiteral("ref_num must be a list"));
  if (!b.contains("createPayCheckedRequest") || !b["createPayCheckedRequest"].is_array())
    return messageResponse(400, QStringLiteral("createPayCheckedRequest must be a list"));
  // Each bill is paid as it was last read: a bill changed since (its "updatedAt" moved on) is refused.
  for (const Json& entry : b["createPayCheckedRequest"]) {
    if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string())
      return messageResponse(400, QStringLiteral("each createPayCheckedRequest entry needs a code text"));
    const QString code = QString::fromStdString(entry["code"].get<std::string>());
    if (code.isEmpty()) continue;
    // Bills are looked up within the session's account, so a code that exists only in another
    // account counts as naming no stored bill.
    const auto bill = call.storage.queryRow("SELECT updated_at FROM sim_bills WHERE code = ? AND account_id = ? AND deleted = 0",
                                            {code, call.session->accountId});
    if (!bill) continue;  // a reference that names no stored bill is the shop's own
    const Json& stored = bill->at("updated_at");
    const Json sent = entry.contains("weighingLastUpdatedAt") ? entry["weighingLastUpdatedAt"] : Json(nullptr);
    // A bill sent without its "updatedAt" cannot be compared; a stamp that is not the stored one is stale.
    if (!stored.is_number_integer() || sent.is_null()) continue;
    // With 1700000000500 stored, a sent 1700000000000 is refused, and so is a stamp sent as text.
    // One outdated bill refuses the whole payment.
    if (!sent.is_number_integer() || sent.get<std::int64_t>() != stored.get<std::int64_t>())
      return messageResponse(400, QStringLiteral("WEIGHING_TRANSACTION_CHANGED: bill %1 was changed after it was read").arg(code));
  }
  // A repeated key is the same payment: its stored answer again, nothing paid twice.
  const QString key = QString::fromUtf8(call.request.header("Idempotency-Key"));
  if (!key.isEmpty()) {
    // The key is matched together with the account, so two accounts can use the same key without
    // seeing each other's answers.
    if (const auto stored = call.storage.queryRow("SELECT answer FROM sim_payments WHERE account_id = ? AND idempotency_key = ?",
                                                  {call.session->accountId, key})) {
      const std::string text = stored->at("answer").get<std::string>();
      if (const auto answer = parseBoundedJson(text.data(), text.data() + text.size())) return jsonResponse(200, *answer);
    }
  }
  const QString amount = QString::fromStdString(b["amount"].get<std::string>());
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 type = b["paymentTypeId"].get<std::int64_t>();
  const Json& refs = b["ref_num"];
  // The payment row keeps the first reference, or an empty string when the list is empty or starts
  // with something other than text. The full set goes to sim_payment_refs below.
  const QString reference = !refs.empty() && refs[0].is_string() ? QString::fromStdString(refs[0].get<std::string>()) : QString();
  // The answer starts empty because it contains the id that this insert creates; the update at the
  // end fills it in. Without an Idempotency-Key header the key is stored as NULL.
  call.storage.execute(
      "INSERT INTO sim_payments (account_id, payment_type_id, amount, note, category, voucher, created_at, body,"
      " reference, idempotency_key, answer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')",
      {call.session->accountId, type, amount, QString::fromStdString(b["note"].get<std::string>()),
       QString::fromStdString(b["category"].get<std::string>()), voucher, now, QString::fromStdString(b.dump()),
       reference, key.isEmpty() ? std::optional<QString>() : std::optional<QString>(key)});
  // Read before the inserts into sim_payment_refs, which would replace the last insert id with
  // their own.
  const qint64 id = call.storage.lastInsertId();
  // A payment of several bills at once is listed with each of them.
  for (const Json& ref : refs)
    if (ref.is_string() && !ref.get<std::string>().empty())
      call.storage.execute("INSERT OR IGNORE INTO sim_payment_refs (payment_id, reference) VALUES (?, ?)",
                           {id, QString::fromStdString(ref.get<std::string>())});
  Json body = Json::object();
  body["message"] = "success";
  const bool listAnswer = voucher && switchedOn(call.storage, "voucher_list_answer");
  if (voucher) {
    // The payment id is the voucher number, padded to seven digits: id 42 gives "KP-0000042".
    // cancelVoucher turns this back into the id, so prefix and format must change in both places.
    const std::string code = QStringLiteral("KP-%1").arg(id, 7, 10, QLatin1Char('0')).toStdString();
    body["result"] = listAnswer ? Json::array({code}) : Json(code);
  } else {
    body["result"] = Json::object({{"id", id}});
    // Only cash outside the voucher route moves a drawer.
    if (type == 1) {
      // The branch comes from the request header, not the body. A missing or non-numeric header
      // converts to 0, and values below 1 fall back to branch 1.
      const qint64 branch = call.request.header("branchId").toLongLong();
      // The signed amount is added, so a refund lowers the balance: 9000.0 with "-250.00" becomes
      // 8750.0. A branch without a drawer row is not given one; the update matches nothing and the
      // answer shows 0.0.
      call.storage.execute("UPDATE sim_cash_drawers SET balance = balance + ? WHERE branch_id = ?",
                           {amount.toDouble(), branch > 0 ? branch : 1});
      body["cashDrawer"] = Json::object({{"balance", drawerBalance(call.storage, branch > 0 ? branch : 1)}});
    }
  }
  // The switched voucher answer differs twice: result is a list of one code, and the time is ISO
  // text with milliseconds instead of a number.
  if (listAnswer)
    body["createPaymentAt"] = QDateTime::fromMSecsSinceEpoch(now).toString(Qt::ISODateWithMs).toStdString();
  else
    body["createPaymentAt"] = now;
  body["amount"] = amount.toStdString();
  // Stored after the last field is set, so a repeated key gets the complete answer, including the
  // drawer balance as it was at the time of the payment.
  call.storage.execute("UPDATE sim_payments SET answer = ? WHERE id = ?", {QString::fromStdString(body.dump()), id});
  return jsonResponse(200, body);
}

// The voucher code is the whole body, as text. Answers 200 with "CANCEL_SUCCESS", or with the reason
// the voucher cannot be cancelled.
Response cancelVoucher(const Call& call) {
  // The text is tried as a bill code first and as a voucher code second, so a bill whose code
  // starts with "KP-" is handled as a bill.
  const QString code = QString::fromUtf8(call.request.body).trimmed();
  // A bill's code cancels the vouchers that paid it; a bill without one has nothing to cancel.
  if (!code.isEmpty() && call.storage.queryInteger("SELECT id FROM sim_bills WHERE code = ? AND account_id = ?",
                                                   {code, call.session->accountId})) {
    // Finds the voucher payments that list this bill among their references; payments of other
    // kinds are left alone. INSERT OR IGNORE keeps the first cancellation time when a voucher was
    // cancelled before, so repeating the call changes nothing.
    for (const Json& p : call.storage.queryRows("SELECT p.id FROM sim_payments p JOIN sim_payment_refs r ON r.payment_id = p.id"
                                                " WHERE r.reference = ? AND p.voucher = 1",
                                                {code}))
      call.storage.execute("INSERT OR IGNORE INTO sim_voucher_cancellations (payment_id, cancelled_at) VALUES (?, ?)",
                           {qint64(p.at("id").get<std::int64_t>()), QDateTime::currentMSecsSinceEpoch()});
    return messageResponse(200, QStringLiteral("CANCEL_SUCCESS"));
  }
  bool ok = false;
  // "KP-0000042" loses its three-character prefix and becomes 42. Without the prefix ok stays
  // false, so other text ends in VOUCHER_NOT_FOUND, as does "KP-abc".
  const qint64 id = code.startsWith(QLatin1String("KP-")) ? code.mid(3).toLongLong(&ok) : 0;
  if (!ok || !call.storage.queryInteger("SELECT id FROM sim_payments WHERE id = ? AND account_id = ? AND voucher = 1",
                                        {id, call.session->accountId}))
    return messageResponse(200, QStringLiteral("VOUCHER_NOT_FOUND"));
  // Checked before the plain INSERT below, which would hit the primary key on payment_id for a
  // voucher that is already cancelled.
  if (call.storage.queryInteger("SELECT payment_id FROM sim_voucher_cancellations WHERE payment_id = ?", {id}))
    return messageResponse(200, QStringLiteral("VOUCHER_ALREADY_CANCELLED"));
  call.storage.execute("INSERT INTO sim_voucher_cancellations (payment_id, cancelled_at) VALUES (?, ?)",
                       {id, QDateTime::currentMSecsSinceEpoch()});
  return messageResponse(200, QStringLiteral("CANCEL_SUCCESS"));
}

}  // namespace

// Creates the tables and starts two drawers, one of them with a negative balance. INSERT OR IGNORE
// leaves existing drawers alone, so running this again on the same database does not reset
// balances that payments have moved.
void install_payment(Domain& domain) {
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_payments (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  payment_type_id INTEGER NOT NULL,
  amount TEXT NOT NULL,
  note TEXT NOT NULL,
  category TEXT NOT NULL,
  voucher INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  body TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '',
  idempotency_key TEXT,
  answer TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS sim_payment_refs (
  payment_id INTEGER NOT NULL,
  reference TEXT NOT NULL,
  PRIMARY KEY (payment_id, reference)
);
CREATE TABLE IF NOT EXISTS sim_payment_switches (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_cash_drawers (
  branch_id INTEGER PRIMARY KEY,
  balance REAL NOT NULL
);
INSERT OR IGNORE INTO sim_cash_drawers VALUES (1, 9000.0);
INSERT OR IGNORE INTO sim_cash_drawers VALUES (2, -3000.0);
)sql");
  domain.routes.get(QStringLiteral("/kivra/payment/all"), allMethods);
  domain.routes.get(QStringLiteral("/kivra/payment/me"), enabledMethods);
  domain.routes.get(QStringLiteral("/kivra/cash-drawer/status"), cashDrawer);
  // The lambda fixes the voucher flag, which lets this route and the voucher route below share pay
  // and its checks.
  domain.routes.post(QStringLiteral("/kivra/payment/pay"), [](const Call& call) { return pay(call, false); });
  // The cancellation table must exist before cancelVoucher is called. Its primary key on
  // payment_id allows one cancellation for each payment.
  domain.storage.execScript(
      "CREATE TABLE IF NOT EXISTS sim_voucher_cancellations (payment_id INTEGER PRIMARY KEY, cancelled_at INTEGER NOT NULL);");
  domain.routes.post(QStringLiteral("/kivra/payment/kestrelPay/cancelVoucher"), cancelVoucher, RouteOptions{false, true});
  domain.routes.post(QStringLiteral("/kivra/payment/kestrelPay/createVoucher"), [](const Call& call) { return pay(call, true); });
}

}  // namespace vantora::sim::routes
