// The shop's bill setting per branch (get, create, update) and a second, large shop for paging tests and
// benchmarks. Installed after the customer and car domains, whose tables it fills.
#include "simulator/core/credentials.h"
#include "simulator/core/demo_shop.h"
#include "simulator/core/route_table.h"
#include "simulator/core/seed_sets.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// Keeps one bill setting for an account and branch as JSON text in bill_settings, and fills a
// second shop at start-up. Both write handlers pass through validBill before anything is stored,
// and both leave the client's "id" out of the text because the row has its own id column. The read
// handler takes the owner members from the session, the branch check and the accounts table, then
// copies the remaining members out of the stored text. install_shop_settings has to run before a
// request arrives, since it creates the table the handlers query.
const char* const kTextKeys[] = {"topBillOneTimeBuyer", "bottomBillOneTimeBuyer", "topBillOneTimeSeller",
                                 "bottomBillOneTimeSeller", "topBillInOutBuyer", "bottomBillInOutBuyer",
                                 "topBillInOutSeller", "bottomBillInOutSeller"};

// Example with the seeded row for account 1 and branch 1: its text holds "kivrauser" as "DEMO" and
// "branch" as a name, yet the answer carries 1 for both, because those two come from the session
// and the branch check.
Response getSetting(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  Statement row(call.storage.handle(), "SELECT id, body FROM bill_settings WHERE account_id = ? AND branch_id = ?");
  row.bindAll({call.session->accountId, *branch.branchId});
  // A branch without a setting answers an empty body, as the platform does.
  if (!row.next()) return textResponse(200, QByteArray());
  Json bill = Json::parse(row.text(1).toStdString());
  Json out = Json::object();
  out["id"] = static_cast<std::int64_t>(row.integer(0));
  // The record's owner as the platform keeps it: the branch and account ids, and the account's name,
  // whatever a client sent in their place.
  out["branch"] = static_cast<std::int64_t>(*branch.branchId);
  out["kivrauser"] = static_cast<std::int64_t>(call.session->accountId);
  const auto account = call.storage.queryRow("SELECT name FROM accounts WHERE id = ?", {call.session->accountId});
  out["kivrauserName"] = account ? (*account)["name"] : Json(nullptr);
  // This copy runs after the four owner members are set, so it has to skip their names; otherwise
  // the stored text would write over them.
  for (auto it = bill.begin(); it != bill.end(); ++it)
    if (it.key() != "id" && it.key() != "branch" && it.key() != "kivrauser" && it.key() != "kivrauserName")
      out[it.key()] = it.value();
  return jsonResponse(200, out);
}

// The body's members with their kinds checked: texts (or null) for the receipt texts and the copy mode,
// bools (or null) for the switches.
bool validBill(const Call& call, Response* error) {
  // A true result also tells the caller that call.body is non-null and an object. Both write
  // handlers dereference it afterwards without asking again.
  if (!call.body || !call.body->is_object()) {
    *error = messageResponse(400, QStringLiteral("a bill setting object is required"));
    return false;
  }
  const Json& b = *call.body;
  // A missing key and a null pass alike. Keys that none of these checks name are not refused
  // either; they are stored and answered as sent.
  for (const char* key : kTextKeys) {
    const auto it = b.find(key);
    if (it != b.end() && !it->is_null() && !it->is_string()) {
      *error = messageResponse(400, QStringLiteral("%1 must be a text").arg(QLatin1String(key)));
      return false;
    }
  }
  for (const char* key : {"nameAndLogo", "qrtracking"}) {
    const auto it = b.find(key);
    if (it != b.end() && !it->is_null() && !it->is_boolean()) {
      *error = messageResponse(400, QStringLiteral("%1 must be a bool").arg(QLatin1String(key)));
      return false;
    }
  }
  const auto count = b.find("countPrint");
  if (count != b.end() && !count->is_null() && (!count->is_string() || (*count != "NO_COPY" && *count != "PLUS_COPY"))) {
    *error = messageResponse(400, QStringLiteral("countPrint must be NO_COPY or PLUS_COPY"));
    return false;
  }
  return true;
}

// Copies the members into a fresh object, so the request's body stays unchanged.
Json storedBody(const Json& body) {
  Json stored = Json::object();
  for (auto it = body.begin(); it != body.end(); ++it)
    if (it.key() != "id") stored[it.key()] = it.value();
  return stored;
}

Response addSetting(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  Response error;
  if (!validBill(call, &error)) return error;
  // Looking first turns a second create for the same branch into a 400 with a readable text,
  // before the insert could run into UNIQUE (account_id, branch_id).
  if (call.storage.queryInteger("SELECT id FROM bill_settings WHERE account_id = ? AND branch_id = ?",
                                {call.session->accountId, *branch.branchId}))
    return messageResponse(400, QStringLiteral("ร้านนี้มีการตั้งค่าบิลแล้ว"));
  call.storage.execute("INSERT INTO bill_settings (account_id, branch_id, body) VALUES (?, ?, ?)",
                       {call.session->accountId, *branch.branchId,
                        QByteArray::fromStdString(storedBody(*call.body).dump())});
  return messageResponse(200, QStringLiteral("success"));
}

// Finds the row by the body's "id" together with the session's account, so no branch is read here,
// and an id that belongs to another account gives the 404.
Response updateSetting(const Call& call) {
  Response error;
  if (!validBill(call, &error)) return error;
  const auto id = call.body->find("id");
  if (id == call.body->end() || !id->is_number_integer()) return messageResponse(400, QStringLiteral("id is required"));
  Statement row(call.storage.handle(), "SELECT body FROM bill_settings WHERE id = ? AND account_id = ?");
  row.bindAll({qint64(id->get<std::int64_t>()), call.session->accountId});
  if (!row.next()) return messageResponse(404, QStringLiteral("ไม่พบการตั้งค่าบิล"));
  // An update replaces the members it carries and keeps the others.
  Json stored = Json::parse(row.text(0).toStdString());
  // Example: stored {"countPrint":"PLUS_COPY","qrtracking":true} with the body
  // {"id":1,"qrtracking":false} becomes {"countPrint":"PLUS_COPY","qrtracking":false}. A null that
  // was sent counts as a value and replaces the stored one.
  for (auto it = call.body->begin(); it != call.body->end(); ++it)
    if (it.key() != "id") stored[it.key()] = it.value();
  call.storage.execute("UPDATE bill_settings SET body = ? WHERE id = ?",
                       {QByteArray::fromStdString(stored.dump()), qint64(id->get<std::int64_t>())});
  return messageResponse(200, QStringLiteral("success"));
}

}  // namespace

void install_shop_settings(Domain& domain) {
  // INSERT OR IGNORE lets a later start keep a setting that was changed meanwhile, since the row
  // with id 1 is then already there.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS bill_settings (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, branch_id INTEGER NOT NULL, body TEXT NOT NULL,
  UNIQUE (account_id, branch_id)
);
INSERT OR IGNORE INTO bill_settings VALUES (1, 1, 1, '{"countPrint":"PLUS_COPY","nameAndLogo":true,"qrtracking":true,"kivrauser":"DEMO","branch":"สาขาหลัก","topBillOneTimeBuyer":"ร้านวันทองรีไซเคิล รับซื้อของเก่าทุกชนิด","bottomBillOneTimeBuyer":"ขอบคุณที่ใช้บริการ","topBillOneTimeSeller":"ใบขายสินค้า","bottomBillOneTimeSeller":"ขอบคุณค่ะ","topBillInOutBuyer":"ใบชั่งเข้า-ออก","bottomBillInOutBuyer":"โปรดตรวจสอบน้ำหนัก","topBillInOutSeller":"ใบชั่งขายเข้า-ออก","bottomBillInOutSeller":"ขอบคุณครับ"}');
)sql");
  // The large shop: seeded once, at the first start of a database.
  if (!domain.storage.queryInteger("SELECT id FROM accounts WHERE id = ?", {large_shop::kAccountId})) {
    // Login upper-cases the typed name before it compares, so the user name stored here must be in
    // upper case to be found. The password and the manager PIN go in as hashes.
    domain.storage.execute(
        "INSERT INTO accounts (id, username, password_hash, manager_pin_hash, name, vanto_id, vanto_name, email, tel,"
        " is_waste_bank, is_pdpa, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, NULL, 0, 1, 0)",
        {large_shop::kAccountId, large_shop::kUserName, hashSecret(QString::fromUtf8(large_shop::kPassword)),
         hashSecret(QString::fromUtf8(demo::kManagerPin)), "ร้านรับซื้อของเก่า ใหญ่ยิ่ง", 4104, "ใหญ่ยิ่งรีไซเคิล"});
    domain.storage.execute(
        "INSERT INTO branches (id, account_id, name, bill_name, no, pricing_type, email, tax_id, tel, address, status,"
        " logo, active, bottom_bill, enable_qc, enable_qc_deduction)"
        " VALUES (?, ?, 'สาขาใหญ่', 'ใหญ่ยิ่งรีไซเคิล', '00001', 'GENERAL', NULL, NULL, NULL, NULL, 'ACTIVE', NULL, 1, NULL, 0, 0)",
        {large_shop::kBranchId, large_shop::kAccountId});
    // The NULL device makes this the user for any computer: login takes it when no row names the
    // device that signs in.
    domain.storage.execute(
        "INSERT INTO device_users (account_id, device, name, weighing_staff, account_enable, account_staff,"
        " inventory_enable, inventory_staff, cashier_staff, qc_staff, advance_staff, sale_staff, approve_person)"
        " VALUES (?, NULL, 'พนักงานใหญ่', 1, 1, 1, 1, 1, 1, 1, 1, 1, NULL)",
        {large_shop::kAccountId});
    seedCustomersAndCars(domain.storage, large_shop::kAccountId, large_shop::kCustomers, large_shop::kCars);
  }
  domain.routes.get(QStringLiteral("/kivra/bill/getBillSetting"), getSetting);
  domain.routes.post(QStringLiteral("/kivra/bill/addBillSetting"), addSetting);
  domain.routes.put(QStringLiteral("/kivra/bill/updateBillSetting"), updateSetting);
}

}  // namespace vantora::sim::routes
