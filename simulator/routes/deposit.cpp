// Member deposits (the waste bank): members of the demo shop with their groups and balances, withdrawal
// requests and their approval with a manager's PIN, staff withdrawals at the counter, monthly statistics and
// group summaries over seeded sales. An approval or a staff withdrawal lowers the balance once: a repeated
// approval is refused, and a staff withdrawal repeated with the same "Idempotency-Key" answers the one
// stored. Controls: POST /__sim/deposit/controls {"wasteBank": bool (the demo shop's kind), "oddElements":
// bool (lists carry elements that do not read), "withdrawMinAmount": number}; POST /__sim/deposit/requests
// {"customerId", "amount", "note"?} adds a pending request; POST /__sim/deposit/approved {"count", "at"?}
// adds approved withdrawals (at epoch ms, default now).
#include "simulator/core/credentials.h"
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace vantora::sim::routes {

// Named, not anonymous: the unity build puts the domains into one file.
namespace deposit_routes {

// transactionJson reads these fifteen columns by position, 0 to 14. Callers add a WHERE and may
// use the aliases t and c. The inner join drops a transaction whose customer is not in the
// customers table.
const char kTransactionColumns[] =
    "SELECT t.id, t.customer_id, c.name, t.type, t.source, t.amount, t.balance_after, t.ref_num, t.status, t.note,"
    " t.staff_note, t.member_signature, t.staff_signature, t.created_at, t.approved_at"
    " FROM sim_deposit_transactions t JOIN customers c ON c.id = t.customer_id";

// Milliseconds since the epoch in UTC, the unit of the time columns created_at, approved_at and
// last_activity.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A control without a row counts as off, so a fresh store needs no seeded controls.
bool control(const Call& call, const char* name) {
  return call.storage.queryInteger("SELECT value FROM sim_deposit_controls WHERE name = ?", {name}).value_or(0) != 0;
}

// Expects a row selected with kTransactionColumns. The columns that may be NULL go out as null, so
// the app finds the same keys on a waiting and on a finished withdrawal.
Json transactionJson(Statement& row) {
  Json t = Json::object();
  t["id"] = row.integer(0);
  t["customerId"] = row.integer(1);
  t["customerName"] = row.text(2).toStdString();
  t["customerImg"] = nullptr;
  t["type"] = row.textOrNull(3);
  t["source"] = row.textOrNull(4);
  t["amount"] = row.real(5);
  // A waiting request has no balance after it yet. It answers null, which is not the same as 0,
  // the balance after a full withdrawal.
  t["balanceAfter"] = row.isNull(6) ? Json() : Json(row.real(6));
  t["refNum"] = row.textOrNull(7);
  t["status"] = row.textOrNull(8);
  t["note"] = row.textOrNull(9);
  t["staffNote"] = row.textOrNull(10);
  t["memberSignature"] = row.textOrNull(11);
  t["staffSignature"] = row.textOrNull(12);
  t["createdAt"] = row.integer(13);
  t["approvedAt"] = row.integerOrNull(14);
  return t;
}

// Finds one transaction of the calling shop; one of another account is nullopt. The handlers that
// write call it last, so that their answer comes from the stored row.
std::optional<Json> transaction(const Call& call, qint64 id) {
  const std::string sql = std::string(kTransactionColumns) + " WHERE t.id = ? AND t.account_id = ?";
  Statement row(call.storage.handle(), sql.c_str());
  row.bindAll({id, call.session->accountId});
  if (!row.next()) return std::nullopt;
  return transactionJson(row);
}

// The shop call's account and branch, or the refusal to answer.
std::optional<Response> refused(const Call& call) {
  // The shop handlers call this before anything else and return what it holds; nullopt means go
  // on. The three handlers under /__sim do not call it.
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  return std::nullopt;
}

// Adds elements of wrong shapes to the pending list and the member list when the control is on, to
// show whether a reader drops the bad elements and keeps the good ones.
void addOddElements(const Call& call, Json& list) {
  if (!control(call, "oddElements")) return;
  list.push_back("x");
  list.push_back(42);
  // An object with texts where numbers belong: "1" and "12.50" could still be read as numbers,
  // "abc" could not.
  Json odd = Json::object();
  odd["id"] = "abc";
  odd["customerId"] = "1";
  odd["customerName"] = "รายการที่อ่านแปลก";
  odd["amount"] = "12.50";
  list.push_back(odd);
  // A date beyond any calendar: this element fails to read and is dropped alone.
  Json beyond = Json::object();
  beyond["id"] = 77;
  beyond["customerId"] = 77;
  // Transactions carry "createdAt" and members "lastActivity". Both are set because this one
  // element goes into both kinds of list.
  beyond["createdAt"] = 9'000'000'000'000'000LL;
  beyond["lastActivity"] = 9'000'000'000'000'000LL;
  list.push_back(beyond);
}

Response balance(const Call& call) {
  if (auto r = refused(call)) return *r;
  bool ok = false;
  const qint64 customer = call.request.queryValue(QStringLiteral("customerId")).toLongLong(&ok);
  if (!ok) return messageResponse(400, QStringLiteral("customerId must be an integer"));
  // Asking for the account too makes a member of another shop a 404, the same as an unknown one.
  const auto row = call.storage.queryRow("SELECT balance FROM sim_deposit_members WHERE customer_id = ? AND account_id = ?",
                                         {customer, call.session->accountId});
  if (!row) return messageResponse(404, QStringLiteral("ไม่พบสมาชิก"));
  Json body = Json::object();
  body["customerId"] = customer;
  body["balance"] = (*row)["balance"];
  return jsonResponse(200, body);
}

// An account without a settings row answers a minimum of 0 and enabled false, not an error.
Response setting(const Call& call) {
  if (auto r = refused(call)) return *r;
  const auto row = call.storage.queryRow(
      "SELECT withdraw_min_amount AS withdrawMinAmount, enabled FROM sim_deposit_settings WHERE account_id = ?",
      {call.session->accountId});
  Json body = Json::object();
  body["withdrawMinAmount"] = row ? (*row)["withdrawMinAmount"] : Json(0.0);
  // The column is an integer, and the comparison makes it a JSON boolean. The test of `row` comes
  // first, so the value is not read when there is no row.
  body["enabled"] = row && (*row)["enabled"].get<qint64>() != 0;
  return jsonResponse(200, body);
}

// Lists the waiting requests with the oldest first. The id settles the order of requests made in
// the same millisecond.
Response pending(const Call& call) {
  if (auto r = refused(call)) return *r;
  const std::string sql = std::string(kTransactionColumns) +
                          " WHERE t.account_id = ? AND t.status = 'PENDING' ORDER BY t.created_at, t.id";
  Statement rows(call.storage.handle(), sql.c_str());
  rows.bindAll({call.session->accountId});
  Json list = Json::array();
  while (rows.next()) list.push_back(transactionJson(rows));
  addOddElements(call, list);
  return jsonResponse(200, list);
}

// One page of approved withdrawals, the latest first. Each parameter is checked before a query
// runs, and the count and the page use the same condition.
Response approved(const Call& call) {
  if (auto r = refused(call)) return *r;
  const Request& q = call.request;
  // Without a range the limits are the whole span of the type, so one statement serves both cases.
  qint64 from = std::numeric_limits<qint64>::min();
  qint64 to = std::numeric_limits<qint64>::max();
  // True when exactly one of the two is given.
  if (q.hasQuery(QStringLiteral("from")) != q.hasQuery(QStringLiteral("to")))
    return messageResponse(400, QStringLiteral("from and to go together"));
  // Starts as true because the checks of page and size share it: when a parameter is absent, its
  // default is taken and `ok` stays as it was.
  bool ok = true;
  if (q.hasQuery(QStringLiteral("from"))) {
    // The second parse needs its own flag; with a shared one, a good "to" would hide a bad "from".
    bool okTo = false;
    from = q.queryValue(QStringLiteral("from")).toLongLong(&ok);
    to = q.queryValue(QStringLiteral("to")).toLongLong(&okTo);
    // Equal values are allowed. BETWEEN includes both ends, so they select the withdrawals of that
    // one millisecond.
    if (!ok || !okTo || to < from) return messageResponse(400, QStringLiteral("from and to must be epoch milliseconds"));
  }
  const qint64 page = q.hasQuery(QStringLiteral("page")) ? q.queryValue(QStringLiteral("page")).toLongLong(&ok) : 0;
  if (!ok || page < 0) return messageResponse(400, QStringLiteral("page must be 0 or more"));
  const qint64 size = q.hasQuery(QStringLiteral("size")) ? q.queryValue(QStringLiteral("size")).toLongLong(&ok) : 50;
  if (!ok || size < 1 || size > 200) return messageResponse(400, QStringLiteral("size must be 1 to 200"));

  // Used behind two different FROM parts, so it may name only the alias t, which both have.
  const char* where = " WHERE t.account_id = ? AND t.status = 'APPROVED' AND t.approved_at BETWEEN ? AND ?";
  const qint64 total = call.storage
                           .queryInteger((std::string("SELECT COUNT(*) FROM sim_deposit_transactions t") + where).c_str(),
                                         {call.session->accountId, from, to})
                           .value_or(0);
  const std::string sql = std::string(kTransactionColumns) + where + " ORDER BY t.approved_at DESC, t.id DESC LIMIT ? OFFSET ?";
  Statement rows(call.storage.handle(), sql.c_str());
  // The first three values are those of the count; the offset is the number of rows on the pages
  // before. Page 1 of size 50 skips 50.
  rows.bindAll({call.session->accountId, from, to, size, page * size});
  Json items = Json::array();
  while (rows.next()) items.push_back(transactionJson(rows));
  Json body = Json::object();
  body["items"] = items;
  body["total"] = total;
  // Compares the rows up to the end of this page with the total. With 120 rows and size 50, page 1
  // gives 100 < 120, so more follow, and page 2 gives 150 < 120, so none do. A total of exactly
  // 100 ends at page 1.
  body["hasMore"] = (page + 1) * size < total;
  return jsonResponse(200, body);
}

// Builds a member from a row of kMemberColumns and runs two more queries on the sales, so a list
// of n members costs 2n queries on top of its own.
Json memberJson(const Call& call, Statement& row) {
  Json m = Json::object();
  const qint64 customer = row.integer(0);
  m["customerId"] = customer;
  m["customerName"] = row.text(1).toStdString();
  m["customerImg"] = nullptr;
  m["customerTel"] = row.textOrNull(2);
  m["balance"] = row.real(3);
  m["lastActivity"] = row.integerOrNull(4);
  m["groupId"] = row.integerOrNull(5);
  m["groupName"] = row.textOrNull(6);
  // An aggregate without GROUP BY gives one row even when nothing matches, with NULL in it. A
  // member without sales therefore answers null for the last date, the weight and the amount, not
  // 0.
  const auto sales = call.storage.queryRow(
      "SELECT MAX(day) AS last, SUM(weight_kg) AS kg, SUM(amount) AS amount FROM sim_deposit_sales WHERE customer_id = ?",
      {customer});
  // The last sale as an ISO date: the app reads dates in every form the server writes.
  m["lastSaleDate"] = sales ? (*sales)["last"] : Json();
  m["salesVolumeKg"] = sales ? (*sales)["kg"] : Json();
  m["totalBuyAmount"] = sales ? (*sales)["amount"] : Json();
  Json recent = Json::array();
  // The lines of one day with one code make one sale. Seeded customer 1 has two lines under B0001,
  // 85.0 and 39.0, which come out as a single sale of 124.0. The limit of five counts these sales
  // and not the lines.
  Statement list(call.storage.handle(),
                 "SELECT day, code, SUM(amount) FROM sim_deposit_sales WHERE customer_id = ? GROUP BY day, code"
                 " ORDER BY day DESC, code DESC LIMIT 5");
  list.bindAll({customer});
  while (list.next()) {
    Json sale = Json::object();
    sale["saleDate"] = list.text(0).toStdString();
    sale["code"] = list.text(1).toStdString();
    sale["amount"] = list.real(2);
    recent.push_back(sale);
  }
  m["recentSales"] = recent;
  return m;
}

// memberJson reads these seven by position. The group is a LEFT JOIN, so a member without a group
// stays in the list with a null group name.
const char kMemberColumns[] =
    "SELECT m.customer_id, c.name, c.tel, m.balance, m.last_activity, m.group_id, g.name FROM sim_deposit_members m"
    " JOIN customers c ON c.id = m.customer_id LEFT JOIN sim_deposit_groups g ON g.id = m.group_id";

// All members of the shop by customer id, with the odd elements at the end when the control is on.
Response members(const Call& call) {
  if (auto r = refused(call)) return *r;
  const std::string sql = std::string(kMemberColumns) + " WHERE m.account_id = ? ORDER BY m.customer_id";
  Statement rows(call.storage.handle(), sql.c_str());
  rows.bindAll({call.session->accountId});
  Json list = Json::array();
  while (rows.next()) list.push_back(memberJson(call, rows));
  addOddElements(call, list);
  return jsonResponse(200, list);
}

// One member in the same form as in the list, without odd elements.
Response memberDetail(const Call& call) {
  if (auto r = refused(call)) return *r;
  bool ok = false;
  const qint64 customer = call.param(QStringLiteral("customerId")).toLongLong(&ok);
  if (!ok) return messageResponse(400, QStringLiteral("customerId must be an integer"));
  const std::string sql = std::string(kMemberColumns) + " WHERE m.account_id = ? AND m.customer_id = ?";
  Statement row(call.storage.handle(), sql.c_str());
  row.bindAll({call.session->accountId, customer});
  if (!row.next()) return messageResponse(404, QStringLiteral("ไม่พบสมาชิก"));
  return jsonResponse(200, memberJson(call, row));
}

// The defaults hold every sale. Days are texts of the form yyyy-MM-dd, whose alphabetical order is
// also the order of time, so BETWEEN can compare them as they are.
struct Range {
  QString from = QStringLiteral("0000-01-01");
  QString to = QStringLiteral("9999-12-31");
};

// Neither parameter gives the full default range. Once one is present both are parsed, and both
// must be real dates: a 30th of February is refused, as is an end before its start. With nullopt
// the refusal is in `error`.
std::optional<Range> dateRange(const Call& call, Response* error) {
  const Request& q = call.request;
  Range range;
  if (!q.hasQuery(QStringLiteral("dateFrom")) && !q.hasQuery(QStringLiteral("dateTo"))) return range;
  const QDate from = QDate::fromString(q.queryValue(QStringLiteral("dateFrom")), QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(q.queryValue(QStringLiteral("dateTo")), QStringLiteral("yyyy-MM-dd"));
  if (!from.isValid() || !to.isValid() || to < from) {
    *error = messageResponse(400, QStringLiteral("dateFrom and dateTo must be yyyy-MM-dd, in order"));
    return std::nullopt;
  }
  // Written out again from the parsed date in the form of the `day` column, which the text
  // comparison depends on.
  range.from = from.toString(Qt::ISODate);
  range.to = to.toString(Qt::ISODate);
  return range;
}

// The materials sold in the range, by name; `group` limits them to one group's members.
Json wasteSummary(const Call& call, const Range& range, std::optional<qint64> group) {
  // The group is bound twice: with NULL the first half of the test is true and all members count,
  // otherwise the second half compares. Lines of one material are added up across customers. In
  // the seeds, customers 1 and 2 both sold กระดาษลัง, 85.0 and 42.5, which makes one item of
  // 127.5, listed after the 157.5 of the aluminium because the highest amount comes first.
  Statement rows(call.storage.handle(),
                 "SELECT s.name, SUM(s.weight_kg), SUM(s.amount), SUM(s.carbon_kg) FROM sim_deposit_sales s"
                 " JOIN sim_deposit_members m ON m.customer_id = s.customer_id"
                 " WHERE m.account_id = ? AND s.day BETWEEN ? AND ? AND (? IS NULL OR m.group_id = ?)"
                 " GROUP BY s.name ORDER BY SUM(s.amount) DESC, s.name");
  rows.bindAll({call.session->accountId, range.from, range.to, group, group});
  Json list = Json::array();
  while (rows.next()) {
    Json item = Json::object();
    item["name"] = rows.text(0).toStdString();
    item["weightKg"] = rows.real(1);
    item["amount"] = rows.real(2);
    item["carbonKg"] = rows.real(3);
    list.push_back(item);
  }
  return list;
}

// Mixes two kinds of figures: the members, the groups and the balance are as of now, while the
// sold members, the bought amount and the materials follow the date range.
Response stats(const Call& call) {
  if (auto r = refused(call)) return *r;
  Response error;
  const auto range = dateRange(call, &error);
  if (!range) return error;
  const qint64 account = call.session->accountId;
  Json body = Json::object();
  body["totalMembers"] = call.storage.queryInteger("SELECT COUNT(*) FROM sim_deposit_members WHERE account_id = ?", {account}).value_or(0);
  Json sold = Json::array();
  // DISTINCT, because a customer with several sale lines in the range counts once. In the full
  // range the five seeded lines give the three customers 1, 2 and 3.
  Statement ids(call.storage.handle(),
                "SELECT DISTINCT s.customer_id FROM sim_deposit_sales s JOIN sim_deposit_members m ON m.customer_id = s.customer_id"
                " WHERE m.account_id = ? AND s.day BETWEEN ? AND ? ORDER BY s.customer_id");
  ids.bindAll({account, range->from, range->to});
  while (ids.next()) sold.push_back(ids.integer(0));
  // Taken from the list itself, so the number and "soldCustomerIds" cannot disagree.
  body["soldMembers"] = static_cast<qint64>(sold.size());
  body["groupCount"] = call.storage.queryInteger("SELECT COUNT(*) FROM sim_deposit_groups WHERE account_id = ?", {account}).value_or(0);
  // TOTAL gives 0.0 where SUM would give NULL, so a shop without members still yields a number for
  // get<double>(). The seeded members add up to 1250.5 + 80.0 + 12500.0 = 13830.5.
  const auto balance = call.storage.queryRow("SELECT TOTAL(balance) AS b FROM sim_deposit_members WHERE account_id = ?", {account});
  body["depositBalance"] = (*balance)["b"].get<double>();
  // The join to the members is what ties a sale to a shop, as the sales table has no account
  // column.
  const auto bought = call.storage.queryRow(
      "SELECT TOTAL(s.amount) AS a FROM sim_deposit_sales s JOIN sim_deposit_members m ON m.customer_id = s.customer_id"
      " WHERE m.account_id = ? AND s.day BETWEEN ? AND ?",
      {account, range->from, range->to});
  body["totalBuyAmount"] = (*bought)["a"].get<double>();
  body["wasteSummary"] = wasteSummary(call, *range, std::nullopt);
  body["soldCustomerIds"] = sold;
  return jsonResponse(200, body);
}

// One entry for each group of the shop, also for those without sales in the range: these answer
// zeros and an empty material list.
Response groupSummary(const Call& call) {
  if (auto r = refused(call)) return *r;
  Response error;
  const auto range = dateRange(call, &error);
  if (!range) return error;
  Statement groups(call.storage.handle(), "SELECT id, name FROM sim_deposit_groups WHERE account_id = ? ORDER BY id");
  groups.bindAll({call.session->accountId});
  Json list = Json::array();
  while (groups.next()) {
    const qint64 group = groups.integer(0);
    Json g = Json::object();
    g["groupId"] = group;
    g["groupName"] = groups.text(1).toStdString();
    // Counts the group's present members whatever the range is. The group id comes from the query
    // on the shop's own groups, so the account is not asked for again.
    g["memberCount"] = call.storage.queryInteger("SELECT COUNT(*) FROM sim_deposit_members WHERE group_id = ?", {group}).value_or(0);
    // Over the full range seeded group 1, customers 1 and 2, has 85.0 + 39.0 + 42.5 = 166.5 in
    // amount and 20 + 4 + 10 = 34 kg.
    const auto totals = call.storage.queryRow(
        "SELECT TOTAL(s.amount) AS a, TOTAL(s.weight_kg) AS w, TOTAL(s.carbon_kg) AS c FROM sim_deposit_sales s"
        " JOIN sim_deposit_members m ON m.customer_id = s.customer_id WHERE m.group_id = ? AND s.day BETWEEN ? AND ?",
        {group, range->from, range->to});
    g["totalAmount"] = (*totals)["a"].get<double>();
    g["totalWeightKg"] = (*totals)["w"].get<double>();
    g["totalCarbonKg"] = (*totals)["c"].get<double>();
    g["wasteSummary"] = wasteSummary(call, *range, group);
    list.push_back(g);
  }
  // This list has its own odd elements, because a group has other keys than a transaction or a
  // member.
  if (control(call, "oddElements")) {
    Json odd = Json::object();
    odd["groupId"] = 99;
    odd["groupName"] = "กลุ่มที่อ่านไม่ได้";
    odd["memberCount"] = "3";  // a text where a count goes: the app drops this group alone
    list.push_back(odd);
    list.push_back("x");
  }
  return jsonResponse(200, list);
}

// Gives nullopt for a missing body, a body that is not an object, an absent key and any other kind
// of value, so callers need a single test. Neither "5" nor 5.0 is an integer here. A result also
// proves to the caller that the body is an object.
std::optional<qint64> integerMember(const Call& call, const char* key) {
  if (!call.body || !call.body->is_object()) return std::nullopt;
  const auto it = call.body->find(key);
  if (it == call.body->end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

// A note member: absent and null are no note; anything else must be a text.
bool noteMember(const Call& call, const char* key, std::optional<QString>* note) {
  // The body is used without a test, so a caller has to know already that it is an object; each
  // does so through integerMember or its own check. The result false means a wrong kind, and an
  // untouched `note` means there is none.
  const auto it = call.body->find(key);
  if (it == call.body->end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  *note = QString::fromStdString(it->get<std::string>());
  return true;
}

// Pads the id with zeros to six digits: 42 gives "WD000042". A longer id is not cut, so two ids
// cannot share a number.
QString refNumber(qint64 id) { return QStringLiteral("WD%1").arg(id, 6, 10, QLatin1Char('0')); }

// Pays out a waiting request. The passcode is checked before the request is looked up, so a wrong
// one gets the same answer whether or not the request exists. The balance and the status are
// written after all refusals are passed.
Response approve(const Call& call) {
  if (auto r = refused(call)) return *r;
  const auto id = integerMember(call, "transactionId");
  if (!id) return messageResponse(400, QStringLiteral("transactionId must be an integer"));
  Response error;
  const auto passcode = requiredText(call, "passcode", &error);
  if (!passcode) return error;
  const auto pin = call.storage.queryRow("SELECT manager_pin_hash AS h FROM accounts WHERE id = ?", {call.session->accountId});
  // An account without a stored hash is refused like a wrong passcode, so no approval goes through
  // before a PIN is set.
  if (!pin || !(*pin)["h"].is_string() ||
      !verifySecret(*passcode, QString::fromStdString((*pin)["h"].get<std::string>())))
    return messageResponse(400, QStringLiteral("รหัสผ่านไม่ถูกต้อง"));
  // The balance is read now and not taken from the time of the request, since other withdrawals
  // may have gone through in between. A request whose customer is no longer a member finds no row
  // and is a 404.
  const auto row = call.storage.queryRow(
      "SELECT t.status AS status, t.amount AS amount, m.balance AS balance FROM sim_deposit_transactions t"
      " JOIN sim_deposit_members m ON m.customer_id = t.customer_id WHERE t.id = ? AND t.account_id = ?",
      {*id, call.session->accountId});
  if (!row) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  // Any status but PENDING ends here, a rejected request included, before the balance is touched.
  if ((*row)["status"] != "PENDING") return messageResponse(400, QStringLiteral("รายการนี้ดำเนินการไปแล้ว"));
  const double amount = (*row)["amount"].get<double>();
  const double left = (*row)["balance"].get<double>() - amount;
  // The small tolerance is for the rounding of binary fractions: a withdrawal of the whole balance
  // may come out a hair below zero and should not be refused.
  if (left < -1e-9) return messageResponse(400, QStringLiteral("ยอดเงินคงเหลือไม่พอ"));
  // The member is found through the transaction's own customer. For the first seeded request the
  // new balance is 1250.5 - 300.5 = 950.0.
  call.storage.execute("UPDATE sim_deposit_members SET balance = ?, last_activity = ? WHERE customer_id ="
                       " (SELECT customer_id FROM sim_deposit_transactions WHERE id = ?)",
                       {left, nowMs(), *id});
  // Stores the same `left` as the member's balance, so the record shows what the payment left
  // behind. Leaving PENDING is what makes a second approval fail the status check above.
  call.storage.execute("UPDATE sim_deposit_transactions SET status = 'APPROVED', approved_at = ?, balance_after = ?,"
                       " ref_num = ? WHERE id = ?",
                       {nowMs(), left, refNumber(*id), *id});
  return jsonResponse(200, *transaction(call, *id));
}

// Closes a waiting request without paying: the balance stays as it is and no passcode is asked
// for.
Response reject(const Call& call) {
  if (auto r = refused(call)) return *r;
  const auto id = integerMember(call, "transactionId");
  if (!id) return messageResponse(400, QStringLiteral("transactionId must be an integer"));
  std::optional<QString> note;
  if (!noteMember(call, "note", &note)) return messageResponse(400, QStringLiteral("note must be a text or null"));
  // size() counts UTF-16 units, so a Thai vowel or tone mark written as its own character counts
  // too.
  if (note && note->size() > 255) return messageResponse(400, QStringLiteral("note is longer than 255 characters"));
  const auto status = call.storage.queryRow("SELECT status FROM sim_deposit_transactions WHERE id = ? AND account_id = ?",
                                            {*id, call.session->accountId});
  if (!status) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  if ((*status)["status"] != "PENDING") return messageResponse(400, QStringLiteral("รายการนี้ดำเนินการไปแล้ว"));
  // The reason goes to staff_note and the member's own note is kept. Without a note the column
  // becomes NULL.
  call.storage.execute("UPDATE sim_deposit_transactions SET status = 'REJECTED', staff_note = ? WHERE id = ?", {note, *id});
  return jsonResponse(200, *transaction(call, *id));
}

// Pays out at the counter in one step: the transaction is stored as approved and the balance is
// lowered in the same call. No waiting request is made and no manager's passcode is asked for; the
// staff signature is required instead.
Response staffWithdraw(const Call& call) {
  if (auto r = refused(call)) return *r;
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("a JSON object is required"));
  // A header of nothing but spaces counts as no key, and such a call makes a new withdrawal each
  // time.
  const QString key = QString::fromUtf8(call.request.header("Idempotency-Key").trimmed());
  if (!key.isEmpty()) {
    // A repeated submission answers the withdrawal it made, and pays nothing again.
    if (const auto done = call.storage.queryInteger(
            "SELECT id FROM sim_deposit_transactions WHERE account_id = ? AND idempotency_key = ?", {call.session->accountId, key}))
      return jsonResponse(200, *transaction(call, *done));
  }
  // Checked after the key look-up, so a repeat is answered from the stored row even when the
  // balance left by the first call would no longer allow the amount.
  const auto customer = integerMember(call, "customerId");
  if (!customer) return messageResponse(400, QStringLiteral("customerId must be an integer"));
  const auto amountIt = call.body->find("amount");
  if (amountIt == call.body->end() || !amountIt->is_number() || !std::isfinite(amountIt->get<double>()) ||
      amountIt->get<double>() <= 0)
    return messageResponse(400, QStringLiteral("amount must be a number above 0"));
  const double amount = amountIt->get<double>();
  Response error;
  const auto signature = requiredText(call, "staffSignature", &error);
  if (!signature) return error;
  // A signature that is there but empty gets its own message, which asks for a signature.
  if (signature->isEmpty()) return messageResponse(400, QStringLiteral("กรุณาเซ็นลายเซ็นผู้ถอน"));
  std::optional<QString> note;
  if (!noteMember(call, "note", &note)) return messageResponse(400, QStringLiteral("note must be a text or null"));
  const auto member = call.storage.queryRow("SELECT balance FROM sim_deposit_members WHERE customer_id = ? AND account_id = ?",
                                            {*customer, call.session->accountId});
  if (!member) return messageResponse(404, QStringLiteral("ไม่พบสมาชิก"));
  const double balance = (*member)["balance"].get<double>();
  // The tolerance lets the whole balance through when the amount sent differs from the stored one
  // by rounding alone.
  if (amount > balance + 1e-9) return messageResponse(400, QStringLiteral("ยอดเงินที่ถอนมากกว่ายอดคงเหลือ"));
  const auto minimum = call.storage.queryRow("SELECT withdraw_min_amount AS m FROM sim_deposit_settings WHERE account_id = ?",
                                             {call.session->accountId});
  // No settings row means no minimum. With the seeded 50.0, customer 2 holding 80.0 cannot take
  // 30.0; after taking 50.0 the remaining 30.0 is the whole balance and may go.
  const double least = minimum ? (*minimum)["m"].get<double>() : 0.0;
  // Below the minimum only the whole balance may go.
  if (amount < least && std::fabs(amount - balance) > 1e-9)
    return messageResponse(400, QStringLiteral("ยอดถอนขั้นต่ำ %1 บาท").arg(least, 0, 'f', 2));
  // An amount within the tolerance of the balance leaves exactly 0.0 and not a tiny rest, which
  // would show up as a balance.
  const double left = std::fabs(amount - balance) < 1e-9 ? 0.0 : balance - amount;
  // Read once, so the creation, the approval and the member's last activity carry the same time.
  const qint64 now = nowMs();
  // The text of the request goes to staff_note, and the member's note stays NULL. The key is
  // stored with the row, which is how a repeat finds it; without one the column is NULL and
  // matches no look-up.
  call.storage.execute(
      "INSERT INTO sim_deposit_transactions (account_id, customer_id, type, source, amount, balance_after, status,"
      " note, staff_note, staff_signature, created_at, approved_at, idempotency_key)"
      " VALUES (?, ?, 'WITHDRAW', 'STAFF', ?, ?, 'APPROVED', NULL, ?, ?, ?, ?, ?)",
      {call.session->accountId, *customer, amount, left, note, *signature, now, now,
       key.isEmpty() ? SqlValue() : SqlValue(key)});
  // Read right after the insert. The reference number is made from the id, so it can be set only
  // in a second statement.
  const qint64 id = call.storage.lastInsertId();
  call.storage.execute("UPDATE sim_deposit_transactions SET ref_num = ? WHERE id = ?", {refNumber(id), id});
  call.storage.execute("UPDATE sim_deposit_members SET balance = ?, last_activity = ? WHERE customer_id = ?", {left, now, *customer});
  return jsonResponse(200, *transaction(call, id));
}

// Changes the switches of the demo shop. The kinds of all members are checked first, so a body
// with one wrong value changes nothing. Members left out keep their setting, and an empty object
// is accepted.
Response setControls(const Call& call) {
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("an object is required"));
  const Json& body = *call.body;
  for (const char* name : {"wasteBank", "oddElements"}) {
    if (body.contains(name) && !body[name].is_boolean())
      return messageResponse(400, QStringLiteral("%1 must be a boolean").arg(QLatin1String(name)));
  }
  if (body.contains("withdrawMinAmount") && !body["withdrawMinAmount"].is_number())
    return messageResponse(400, QStringLiteral("withdrawMinAmount must be a number"));
  // The kind of shop is a column of the account itself and the minimum below is one of its
  // settings, both of account 1; only "oddElements" is a row in the controls table. All three are
  // stored, so they outlast a restart.
  if (body.contains("wasteBank"))
    call.storage.execute("UPDATE accounts SET is_waste_bank = ? WHERE id = 1", {body["wasteBank"].get<bool>()});
  if (body.contains("oddElements"))
    call.storage.execute("INSERT OR REPLACE INTO sim_deposit_controls (name, value) VALUES ('oddElements', ?)",
                         {body["oddElements"].get<bool>()});
  if (body.contains("withdrawMinAmount"))
    call.storage.execute("UPDATE sim_deposit_settings SET withdraw_min_amount = ? WHERE account_id = 1",
                         {body["withdrawMinAmount"].get<double>()});
  return messageResponse(200, QStringLiteral("OK"));
}

// Plays the part of the member's app and adds a request that waits for approval. The amount is not
// compared with the balance here, so a request too large for it can be made and is then refused by
// approve.
Response addRequest(const Call& call) {
  const auto customer = integerMember(call, "customerId");
  // The test of `customer` comes first: it proves that the body is an object before the amount is
  // looked for.
  if (!customer || !call.body->contains("amount") || !(*call.body)["amount"].is_number())
    return messageResponse(400, QStringLiteral("customerId and amount are required"));
  std::optional<QString> note;
  if (!noteMember(call, "note", &note)) return messageResponse(400, QStringLiteral("note must be a text"));
  // The account is copied from the member's row, so the request lands in the shop the member
  // belongs to.
  call.storage.execute(
      "INSERT INTO sim_deposit_transactions (account_id, customer_id, type, source, amount, status, note, created_at)"
      " SELECT account_id, customer_id, 'WITHDRAW', 'MEMBER', ?, 'PENDING', ?, ? FROM sim_deposit_members WHERE customer_id = ?",
      {(*call.body)["amount"].get<double>(), note, nowMs(), *customer});
  Json body = Json::object();
  body["id"] = call.storage.lastInsertId();
  return jsonResponse(200, body);
}

// Fills the approved list with many rows, for trying out its pages. The members' balances are not
// changed, and each row says 0.0 was left.
Response addApproved(const Call& call) {
  const auto count = integerMember(call, "count");
  if (!count || *count < 0 || *count > 5000) return messageResponse(400, QStringLiteral("count must be 0 to 5000"));
  // Anything but an integer in "at", or no "at", means now.
  const qint64 at = integerMember(call, "at").value_or(nowMs());
  for (qint64 i = 0; i < *count; ++i) {
    // The customers take turns and both the amount and the time move with i: for i = 4 it is
    // customer 1 + 4 % 3 = 2, the amount 14.0 and the time at - 4. The times differ by a
    // millisecond each, so the approved list, latest first, shows these rows in the order they
    // were made.
    call.storage.execute(
        "INSERT INTO sim_deposit_transactions (account_id, customer_id, type, source, amount, balance_after, status,"
        " created_at, approved_at) VALUES (1, ?, 'WITHDRAW', 'MEMBER', ?, 0.0, 'APPROVED', ?, ?)",
        {1 + i % 3, 10.0 + i, at - i, at - i});
    const qint64 id = call.storage.lastInsertId();
    call.storage.execute("UPDATE sim_deposit_transactions SET ref_num = ? WHERE id = ?", {refNumber(id), id});
  }
  return messageResponse(200, QStringLiteral("OK"));
}

}  // namespace deposit_routes

void install_deposit(Domain& domain) {
  namespace d = deposit_routes;
  // The fixed ids let a later start ignore the seeds, so balances changed by withdrawals are kept.
  // The members point to customers 1 to 3 of the customers table, which the lists join for the
  // names, and the groups have to keep ids 1 and 2 because the members refer to them.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_deposit_groups (id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sim_deposit_members (
  customer_id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, group_id INTEGER, balance REAL NOT NULL,
  last_activity INTEGER
);
CREATE TABLE IF NOT EXISTS sim_deposit_settings (account_id INTEGER PRIMARY KEY, withdraw_min_amount REAL NOT NULL, enabled INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sim_deposit_sales (
  customer_id INTEGER NOT NULL, day TEXT NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL, weight_kg REAL NOT NULL,
  amount REAL NOT NULL, carbon_kg REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_deposit_transactions (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, customer_id INTEGER NOT NULL, type TEXT, source TEXT,
  amount REAL NOT NULL, balance_after REAL, ref_num TEXT, status TEXT NOT NULL, note TEXT, staff_note TEXT,
  member_signature TEXT, staff_signature TEXT, created_at INTEGER NOT NULL, approved_at INTEGER, idempotency_key TEXT
);
CREATE TABLE IF NOT EXISTS sim_deposit_controls (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO sim_deposit_groups VALUES (1, 1, 'กลุ่มชุมชนวัดใหม่');
INSERT OR IGNORE INTO sim_deposit_groups VALUES (2, 1, 'กลุ่มโรงเรียนบ้านทอง');
INSERT OR IGNORE INTO sim_deposit_members VALUES (1, 1, 1, 1250.5, NULL);
INSERT OR IGNORE INTO sim_deposit_members VALUES (2, 1, 1, 80.0, NULL);
INSERT OR IGNORE INTO sim_deposit_members VALUES (3, 1, 2, 12500.0, NULL);
INSERT OR IGNORE INTO sim_deposit_settings VALUES (1, 50.0, 1);
)sql");
  // The sales once, on the store's first start (the table has no key to ignore a repeat by).
  if (!domain.storage.queryInteger("SELECT COUNT(*) FROM sim_deposit_sales").value_or(0)) {
    domain.storage.execScript(R"sql(
INSERT INTO sim_deposit_sales VALUES (1, '2024-02-10', 'B0001', 'กระดาษลัง', 20.0, 85.0, 11.2);
INSERT INTO sim_deposit_sales VALUES (1, '2024-02-10', 'B0001', 'ขวดพลาสติกใส (PET)', 4.0, 39.0, 6.0);
INSERT INTO sim_deposit_sales VALUES (2, '2024-02-29', 'B0002', 'กระดาษลัง', 10.0, 42.5, 5.6);
INSERT INTO sim_deposit_sales VALUES (3, '2024-03-01', 'B0003', 'อะลูมิเนียมกระป๋อง', 3.0, 157.5, 27.0);
INSERT INTO sim_deposit_sales VALUES (3, '2025-03-15', 'B0004', 'ขวดแก้วรวม', 30.0, 30.0, 9.0);
)sql");
  }
  // Three requests wait, seeded once with the time of the first start.
  if (!domain.storage.queryInteger("SELECT COUNT(*) FROM sim_deposit_transactions").value_or(0)) {
    const qint64 now = d::nowMs();
    // A waiting row has no reference number, approval time or balance after; approve fills these
    // in.
    const char* add =
        "INSERT INTO sim_deposit_transactions (account_id, customer_id, type, source, amount, status, note, created_at)"
        " VALUES (1, ?, 'WITHDRAW', 'MEMBER', ?, 'PENDING', ?, ?)";
    // The times lie three, two and one hours back, so the pending list shows customer 1 first.
    // Each amount is covered by the seeded balance, 50.0 of customer 2's 80.0 for instance, so all
    // three can be approved.
    domain.storage.execute(add, {1, 300.5, "ค่าเทอมลูก", now - 3 * 3600 * 1000});
    domain.storage.execute(add, {2, 50.0, nullptr, now - 2 * 3600 * 1000});
    domain.storage.execute(add, {3, 1000.0, "ซื้อปุ๋ย", now - 3600 * 1000});
  }
  RouteTable& r = domain.routes;
  r.get(QStringLiteral("/kivra/deposit/balance"), d::balance);
  r.get(QStringLiteral("/kivra/deposit/setting"), d::setting);
  r.get(QStringLiteral("/kivra/deposit/pending"), d::pending);
  r.get(QStringLiteral("/kivra/deposit/withdraw/approved"), d::approved);
  r.post(QStringLiteral("/kivra/deposit/withdraw/approve"), d::approve);
  r.post(QStringLiteral("/kivra/deposit/withdraw/reject"), d::reject);
  r.post(QStringLiteral("/kivra/deposit/withdraw/staff"), d::staffWithdraw);
  r.get(QStringLiteral("/kivra/deposit/members"), d::members);
  r.get(QStringLiteral("/kivra/deposit/members/{customerId}"), d::memberDetail);
  r.get(QStringLiteral("/kivra/deposit/stats"), d::stats);
  r.get(QStringLiteral("/kivra/deposit/group-summary"), d::groupSummary);
  // The three handlers under /__sim do not read call.session: they work on account 1 or take the
  // account from the member's row.
  r.post(QStringLiteral("/__sim/deposit/controls"), d::setControls, RouteOptions{true, false});
  r.post(QStringLiteral("/__sim/deposit/requests"), d::addRequest, RouteOptions{true, false});
  r.post(QStringLiteral("/__sim/deposit/approved"), d::addApproved, RouteOptions{true, false});
}

}  // namespace vantora::sim::routes
