// The signed-in shop's account: its branches, its day summary, the device user's rights, the session
// check, the manager PIN check and the restoring of a deleted account.
#include "simulator/core/credentials.h"
#include "simulator/core/demo_shop.h"
#include "simulator/core/route_table.h"

#include <QDate>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// Without data the reply has no "data" key at all, rather than a null one; the session and PIN
// checks answer that way.
Json ok(Json data = nullptr) {
  Json body = Json::object();
  body["message"] = "OK";
  if (!data.is_null()) body["data"] = std::move(data);
  return body;
}

// A top-level array, as the app reads the branch list.
Response branches(const Call& call) {
  // Columns are read by position below: 0 is the id, 1 to 10 the texts, 11 active, 12 the bottom
  // of the bill, 13 and 14 the two QC flags. A column added in the middle shifts all the later
  // ones.
  Statement row(call.storage.handle(),
                "SELECT id, name, bill_name, no, pricing_type, email, tax_id, tel, address, status, logo, active,"
                " bottom_bill, enable_qc, enable_qc_deduction FROM branches WHERE account_id = ? ORDER BY id");
  row.bind(1, call.session->accountId);
  Json list = Json::array();
  while (row.next()) {
    Json branch = Json::object();
    branch["id"] = static_cast<std::int64_t>(row.integer(0));
    // These names follow columns 1 to 10 of the SELECT in order; the loop pairs texts[i] with
    // column i + 1, so logo is read from column 10.
    const char* texts[] = {"name", "billName", "no", "pricingType", "email", "taxId", "tel", "address", "status", "logo"};
    for (int i = 0; i < 10; ++i) branch[texts[i]] = row.textOrNull(i + 1);
    // A stored logo path becomes an address on the host the app asked, so the demo works on any port.
    if (branch["logo"].is_string() && branch["logo"].get<std::string>().starts_with('/'))
      branch["logo"] = "http://" + call.request.header("Host").toStdString() + branch["logo"].get<std::string>();
    branch["active"] = row.integer(11) != 0;
    branch["bottomBill"] = row.textOrNull(12);
    branch["enableQC"] = row.integer(13) != 0;
    branch["enableQCDeduction"] = row.integer(14) != 0;
    list.push_back(std::move(branch));
  }
  return jsonResponse(200, list);
}

// The day's bill count and weight of one branch, or of all branches when none is selected (-1).
Response daySummary(const Call& call) {
  // With AllowNone a request without a selected branch passes and leaves branchId empty, which the
  // query and the name below take as all branches.
  const BranchCheck branch = checkBranch(call, BranchRule::AllowNone);
  if (!branch.ok) return branch.error;
  const QString dateText = call.request.queryValue(QStringLiteral("dateTime"));
  static const QRegularExpression datePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
  // Both checks are used: the pattern fixes the exact width, and QDate refuses days that do not
  // exist, such as 2026-02-30. The text itself is then compared with the stored date, so it has to
  // be in that form.
  if (!datePattern.match(dateText).hasMatch() || !date.isValid())
    return messageResponse(400, QStringLiteral("dateTime must be a date as yyyy-MM-dd"));

  // The branch is bound twice: a NULL makes the last condition true for each of the account's
  // branches. For the seeded 2026-01-15 that gives 12 + 3 = 15 bills and 1534.5 + 220.0 = 1754.5
  // kg. Sums without GROUP BY yield one row even when nothing matches, and COALESCE turns its
  // NULLs into zeros.
  Statement totals(call.storage.handle(),
                   "SELECT COALESCE(SUM(transactions), 0), COALESCE(SUM(weight), 0.0) FROM day_summaries"
                   " WHERE account_id = ? AND date = ? AND (? IS NULL OR branch_id = ?)");
  totals.bindAll({call.session->accountId, dateText, branch.branchId, branch.branchId});
  totals.next();
  QString branchName = QStringLiteral("ทุกสาขา");
  if (branch.branchId) {
    Statement name(call.storage.handle(), "SELECT name FROM branches WHERE id = ?");
    name.bind(1, *branch.branchId);
    if (name.next()) branchName = name.text(0);
  }
  Json data = Json::object();
  data["allTransaction"] = static_cast<std::int64_t>(totals.integer(0));
  data["allWeight"] = static_cast<double>(totals.real(1));  // always a real, also for whole kilograms
  data["date"] = dateText.toStdString();
  data["branch"] = branchName.toStdString();
  return jsonResponse(200, ok(std::move(data)));
}

Response deviceUserInfo(const Call& call) {
  Response error;
  // When the device is missing, requiredText has put the reply to send into error.
  const auto device = requiredText(call, "device", &error);
  if (!device) return error;
  // A row with a NULL device serves any device of the account. "device IS NULL" sorts as 0 for an
  // exact match and 1 for that fallback, so the device's own row wins; among equals the lowest id
  // does.
  Statement row(call.storage.handle(),
                "SELECT name, weighing_staff, account_enable, account_staff, inventory_enable, inventory_staff,"
                " cashier_staff, qc_staff, advance_staff, sale_staff, approve_person FROM device_users"
                " WHERE account_id = ? AND (device = ? OR device IS NULL) ORDER BY device IS NULL, id LIMIT 1");
  row.bindAll({call.session->accountId, *device});
  if (!row.next()) return messageResponse(404, QStringLiteral("ไม่พบผู้ใช้งานของอุปกรณ์นี้"));
  Json data = Json::object();
  // Echoes the device that was asked for, since the matched row may be the fallback that names
  // none.
  data["device"] = device->toStdString();
  data["deviceUser"] = row.text(0).toStdString();
  // In the order of columns 1 to 9 of the SELECT; the loop reads flag i from column i + 1, and
  // column 10 is the approving person.
  const char* flags[] = {"weighingStaff", "isAccountEnable", "accountStaff", "inventoryEnable", "inventoryStaff",
                         "cashierStaff",  "qcStaff",         "advanceStaff", "saleStaff"};
  for (int i = 0; i < 9; ++i) data[flags[i]] = row.integer(i + 1) != 0;
  data["approvePerson"] = row.textOrNull(10);
  return jsonResponse(200, ok(std::move(data)));
}

Response managerPin(const Call& call) {
  // Tells a missing parameter from an empty one: the first is a malformed request and gets 400,
  // the second goes on to the PIN check.
  if (!call.request.hasQuery(QStringLiteral("managerPin")))
    return messageResponse(400, QStringLiteral("managerPin is required"));
  const QString pin = call.request.queryValue(QStringLiteral("managerPin"));
  Statement row(call.storage.handle(), "SELECT manager_pin_hash FROM accounts WHERE id = ?");
  row.bind(1, call.session->accountId);
  // The order matters: the column is read only once a row exists and its hash is not NULL. An
  // account without a PIN gets the same 403 as a wrong PIN.
  if (!row.next() || row.isNull(0) || !verifySecret(pin, row.text(0)))
    return messageResponse(403, QStringLiteral("รหัสผู้จัดการไม่ถูกต้อง"));
  return jsonResponse(200, ok());
}

Response restates(const Call& call) {
  if (call.storage.execute("UPDATE accounts SET is_deleted = 0 WHERE id = ?", {call.session->accountId}) < 0)
    return messageResponse(500, QStringLiteral("cannot restore the account"));
  // Built by hand because ok() has a fixed message and this reply carries its own text.
  Json body = Json::object();
  body["message"] = "เปิดใช้งานบัญชีอีกครั้งเรียบร้อยแล้ว";
  return jsonResponse(200, body);
}

}  // namespace

// Can run again on a filled database: the table is made only if missing, INSERT OR IGNORE skips a
// day that already has its key, so counts added since are kept, and the PIN is set only while its
// hash is NULL.
void install_shop_account(Domain& domain) {
  // Bills weighed per branch and day; the weighing calls add to it.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS day_summaries (
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  branch_id INTEGER NOT NULL REFERENCES branches(id),
  date TEXT NOT NULL,
  transactions INTEGER NOT NULL DEFAULT 0,
  weight REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, branch_id, date)
);
INSERT OR IGNORE INTO day_summaries VALUES (1, 1, '2026-01-15', 12, 1534.5);
INSERT OR IGNORE INTO day_summaries VALUES (1, 2, '2026-01-15', 3, 220.0);
INSERT OR IGNORE INTO day_summaries VALUES (1, 1, '2026-01-14', 8, 990.25);
)sql");
  // The deleted demo account can be restored with the demo shop's manager PIN.
  if (domain.storage.queryInteger("SELECT id FROM accounts WHERE username = ? AND manager_pin_hash IS NULL",
                                  {demo::kDeletedUserName}))
    domain.storage.execute("UPDATE accounts SET manager_pin_hash = ? WHERE username = ?",
                           {hashSecret(QString::fromUtf8(demo::kManagerPin)), demo::kDeletedUserName});

  // Apart from the session check, which answers the bare message, these handlers depend on the
  // session's account, so none of the routes is registered as public.
  domain.routes.get(QStringLiteral("/kivra/branch/getBranch"), branches);
  domain.routes.get(QStringLiteral("/kivra/weighing/myKIVRAData"), daySummary);
  domain.routes.post(QStringLiteral("/kivra/users/info"), deviceUserInfo);
  domain.routes.post(QStringLiteral("/kivra/users/checkSession"),
                     [](const Call&) { return jsonResponse(200, ok()); });
  domain.routes.get(QStringLiteral("/kivra/users/manager"), managerPin);
  domain.routes.put(QStringLiteral("/kivra/users/restates"), restates);
}

}  // namespace vantora::sim::routes
