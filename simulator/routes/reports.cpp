// The report data of the download screen: the bill-line rows and the payments of a date range (kept as
// the platform hands them out, in sim_report_rows), the current stock of the branch and the whole
// customer list. BIGSHOP answers 10,000 bill lines for any range, the most the app ever asks for.
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"
#include "simulator/core/seed_sets.h"

#include "application/app/core/json_bounded_parse.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

// Named, not anonymous: the unity build puts the domains into one file.
namespace report_routes {

// Checks the shape, not the calendar: 2026-02-31 passes, 2026-2-3 does not. The fixed width with
// the year first is what lets days be compared as plain text, here and in the SQL.
bool isDay(const QString& text) {
  static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  return day.match(text).hasMatch();
}

// Returns a refusal to send back, or nullopt when the range can be used. Both outputs are written
// in either case, but callers may rely on them only after nullopt.
std::optional<Response> refuseRange(const Call& call, QString* from, QString* to) {
  *from = call.request.queryValue(QStringLiteral("dateFrom"));
  *to = call.request.queryValue(QStringLiteral("dateTo"));
  if (!isDay(*from) || !isDay(*to)) return messageResponse(400, QStringLiteral("dateFrom and dateTo must be yyyy-MM-dd"));
  // Text order equals date order once both have passed isDay: "2026-01-09" sorts before
  // "2026-01-10". Equal days are accepted and mean a range of one day.
  if (*to < *from) return messageResponse(400, QStringLiteral("dateTo is before dateFrom"));
  return std::nullopt;
}

// Reads the stored bodies of one kind for the session's account. Both ends of the range are
// included, and the rows come in id order, not day order, which is why callers that want a single
// body can take the last one as the newest entry.
Json storedRows(const Call& call, const char* kind, const QString& from, const QString& to, qint64 limit) {
  Json rows = Json::array();
  for (const Json& r : call.storage.queryRows("SELECT body FROM sim_report_rows WHERE account_id = ? AND kind = ?"
                                              " AND day BETWEEN ? AND ? ORDER BY id LIMIT ?",
                                              {call.session->accountId, kind, from, to, limit})) {
    const std::string text = r.at("body").get<std::string>();
    // A body that does not parse is left out and the rest is still answered, so the result can
    // hold fewer rows than the query found.
    if (auto row = parseBoundedJson(text.data(), text.data() + text.size())) rows.push_back(std::move(*row));
  }
  return rows;
}

// The large shop's lines: ten materials of two categories, bills of three lines, over three branches.
Json largeShopRows(const QString& day, qint64 count) {
  // The order carries meaning: the first five are metals and the last five general goods, and
  // categoryName below is chosen by i % 10 < 5. A material moved across that border would get the
  // wrong category.
  static const char* const materials[] = {"ทองแดง", "อลูมิเนียม", "เหล็ก", "ทองเหลือง", "สแตนเลส",
                                          "กระดาษลัง", "กระดาษขาว", "ขวด PET", "พลาสติกรวม", "แก้วใส"};
  static const char* const branches[] = {"สาขาใหญ่", "สาขาบางนา", "สาขาลาดกระบัง"};
  Json rows = Json::array();
  for (qint64 i = 0; i < count; ++i) {
    // Three neighbouring lines share a bill: i = 0, 1, 2 give bill 0 and i = 3 starts bill 1.
    // Whatever must agree within a bill (code, time, branch, customer, type, payment) is derived
    // from bill, whatever varies by line from i.
    const qint64 bill = i / 3;
    Json r = Json::object();
    r["id"] = i + 1;
    r["code"] = QStringLiteral("BS%1").arg(bill + 1, 6, 10, QLatin1Char('0')).toStdString();
    // One bill a minute from 08:00 to 17:59, then round again: bill 75 is at 09:15 and bill 600 is
    // back at 08:00. The day is the one passed in, so all the lines fall on that single day.
    const QString time = QStringLiteral("%1T%2:%3:00").arg(day).arg(8 + (bill / 60) % 10, 2, 10, QLatin1Char('0')).arg(bill % 60, 2, 10, QLatin1Char('0'));
    r["date"] = time.toStdString();
    r["billingDate"] = time.toStdString();
    r["branchName"] = branches[bill % 3];
    // Uses the same bill % 3 as the branch name, so ids 4, 5 and 6 stay paired with the three
    // names in order.
    r["branchId"] = 4 + bill % 3;
    r["categoryName"] = i % 10 < 5 ? "โลหะ" : "ทั่วไป";
    r["materialName"] = materials[i % 10];
    // Each fourth bill goes to the unnamed general customer. The other names repeat after 500
    // bills, so bill 501 has the same customer as bill 1 and a customer can own several bills.
    r["customerName"] = bill % 4 == 0 ? "ลูกค้าทั่วไป" : QStringLiteral("ลูกค้า %1").arg(bill % 500).toStdString();
    // Runs from 10.0 to 130.0 in steps of 1.25 and starts over after 97 lines, out of step with
    // the ten materials, so a material appears with varying weights.
    const double in = 10.0 + static_cast<double>(i % 97) * 1.25;
    r["weighIn"] = in;
    r["weighOut"] = 0.0;
    r["netWeight"] = in - 0.5;
    r["price"] = 4.5 + static_cast<double>(i % 10);
    r["deductVolume"] = 0.5;
    r["amount"] = (in - 0.5) * (4.5 + static_cast<double>(i % 10));
    r["type"] = bill % 5 == 0 ? "SELL" : "BUY";
    r["weightType"] = bill % 7 == 0 ? "IN_OUT" : "ONE_TIME";
    r["staff"] = "พนักงาน 1";
    r["isActive"] = true;
    r["success"] = true;
    r["billItemCount"] = 3;
    r["isPaid"] = bill % 2 == 0;
    // Same condition as IN_OUT above, so a plate appears exactly on the bills weighed in and out.
    // The others carry an empty text, not null.
    r["carNumber"] = bill % 7 == 0 ? "กข 1234" : "";
    rows.push_back(std::move(r));
  }
  return rows;
}

// Checks the range first and the size second, so a request wrong in both is told about the dates.
Response weighingRows(const Call& call) {
  QString from, to;
  if (auto refused = refuseRange(call, &from, &to)) return *refused;
  qint64 size = 0;
  // The size goes straight into the LIMIT of storedRows, where SQLite reads a negative number as
  // no limit at all; refusing anything below 1 keeps the bound real.
  if (!parseWholeNumber(call.request.queryValue(QStringLiteral("size")), &size) || size < 1)
    return messageResponse(400, QStringLiteral("size must be a positive integer"));
  const bool large = call.session->accountId == large_shop::kAccountId;
  Json data = Json::object();
  // The large shop's lines are generated and stored rows are not consulted for it. They are all
  // dated on the first day of the range, and a size of 25000 still gives 10000 lines. For other
  // accounts the size itself is the limit.
  data["weighingReportResponseList"] = large ? largeShopRows(from, std::min<qint64>(size, 10000))
                                             : storedRows(call, "weighing", from, to, size);
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

Response paymentRows(const Call& call) {
  QString from, to;
  if (auto refused = refuseRange(call, &from, &to)) return *refused;
  Json data = Json::object();
  // This request has no size parameter, so a fixed limit bounds the answer.
  data["paymentList"] = storedRows(call, "payment", from, to, 100000);
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

// The server's daily payment figures: a test stores the computed body as a 'daily' row of a day and gets
// it back as written (a count written 3.0 included); a range without one answers zeros.
Response dailyPayments(const Call& call) {
  QString from, to;
  if (auto refused = refuseRange(call, &from, &to)) return *refused;
  Json stored = storedRows(call, "daily", from, to, 100000);
  Json data;
  if (!stored.empty()) {
    // The rows are in id order, so the last one stored wins when the range holds several. Bodies
    // of different days are not added up.
    data = stored.back();
  } else {
    // Small builders give each place in the reply its own zero object. Counts are written as the
    // integer 0 and amounts as 0.0, so that they keep their kinds in the JSON text.
    const auto bill = [] {
      Json b = Json::object();
      b["billCount"] = 0;
      b["amount"] = 0.0;
      return b;
    };
    const auto channel = [&] {
      Json c = Json::object();
      c["inDay"] = bill();
      c["crossDay"] = bill();
      return c;
    };
    const auto method = [] {
      Json m = Json::object();
      m["singleChannel"] = 0;
      m["coPayChannel"] = 0;
      m["amount"] = 0.0;
      return m;
    };
    data = Json::object();
    data["summary"] = Json::object();
    data["summary"]["totalBillBuy"] = bill();
    data["summary"]["billNotPaidYet"] = bill();
    data["summary"]["singleChannelPayment"] = channel();
    data["summary"]["multiChannelPayment"] = channel();
    data["summary"]["cancelPayment"] = Json::object();
    data["summary"]["cancelPayment"]["cancelBillList"] = Json::array();
    data["paymentMethod"] = Json::object();
    // The three method keys are present even without payments, so a reader of the zero reply finds
    // the same entries under paymentMethod each time.
    for (const char* m : {"kestrelPay", "cash", "transfer"}) data["paymentMethod"][m] = method();
  }
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

// The waste-bank overview of a range: a test stores the computed body as a 'wastebank' row of a day and
// gets it back as written; a range without one answers zero totals and empty lists.
Response wasteBank(const Call& call) {
  QString from, to;
  if (auto refused = refuseRange(call, &from, &to)) return *refused;
  Json stored = storedRows(call, "wastebank", from, to, 100000);
  Json data;
  if (!stored.empty()) {
    // As in dailyPayments, the stored row with the highest id is answered whole; several rows in
    // the range are not merged.
    data = stored.back();
  } else {
    data = Json::object();
    data["volumeWeight"] = 0.0;
    data["totalAmount"] = 0.0;
    data["totalReduceCarbon"] = 0.0;
    data["materialShares"] = Json::array();
    data["totalMembers"] = 0;
    data["sellingMembers"] = 0;
    data["topSpenders"] = Json::array();
  }
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

// The member platform's profile of a shop: the account whose vanto id is asked for; its picture is the
// hosted "profile.png" unless sim_vanto_profiles names another address (or none, as NULL).
Response vantoDetail(const Call& call) {
  bool ok = false;
  const qint64 id = call.param(QStringLiteral("id")).toLongLong(&ok);
  // An id that is not a number is a 400, while a number that no account carries is a 404 further
  // down.
  if (!ok) return messageResponse(400, QStringLiteral("id must be an integer"));
  const auto account = call.storage.queryRow("SELECT vanto_name, email, tel FROM accounts WHERE vanto_id = ?", {id});
  if (!account) return messageResponse(404, QStringLiteral("no such shop"));
  Json p = Json::object();
  p["id"] = id;
  p["email"] = (*account)["email"];
  p["vantoType"] = "WASTE_BANK";
  p["name"] = (*account)["vanto_name"];
  p["tel"] = (*account)["tel"];
  p["status"] = "ACTIVE";
  p["active"] = true;
  // Built from the Host header, so the picture's address leads back to the host and port the
  // client used. The default path is served by the hosted pictures route.
  const QString origin = QStringLiteral("http://") + QString::fromLatin1(call.request.header("Host"));
  if (const auto image = call.storage.queryRow("SELECT image FROM sim_vanto_profiles WHERE vanto_id = ?", {id}))
    p["image"] = (*image)["image"];
  else
    p["image"] = (origin + QStringLiteral("/images/profile.png")).toStdString();
  p["pictures"] = Json::array();
  p["private"] = false;
  return jsonResponse(200, p);
}

Response stock(const Call& call) {
  // With the Required rule a branch must be selected; the query below dereferences branchId and
  // depends on this early return.
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  // Starts from the catalogue, so a material without stock or packs still appears, with zeros.
  // Packs are summed per material and branch before the join; joining them directly would repeat a
  // material once for each pack. Deleted packs do not count, and the id settles equal sort values.
  const Json rows = call.storage.queryRows(
      "SELECT m.id AS id, m.name AS name, c.name AS category, m.price AS price, COALESCE(s.volume, 0.0) AS volume,"
      " COALESCE(p.packed, 0.0) AS packed, COALESCE(p.packs, 0) AS packs FROM catalogue_materials m"
      " LEFT JOIN material_categories c ON c.id = m.category_id"
      " LEFT JOIN sim_stock s ON s.branch_id = m.branch_id AND s.material_id = m.id"
      " LEFT JOIN (SELECT material_id, branch_id, SUM(volume) AS packed, COUNT(*) AS packs FROM sim_stock_packs"
      "            WHERE deleted = 0 GROUP BY material_id, branch_id) p ON p.material_id = m.id AND p.branch_id = m.branch_id"
      " WHERE m.branch_id = ? ORDER BY m.sort, m.id",
      {*branch.branchId});
  Json list = Json::array();
  double totalVolume = 0.0, totalValue = 0.0;
  for (const Json& r : rows) {
    const double volume = r.at("volume").get<double>(), price = r.at("price").get<double>();
    const double packed = r.at("packed").get<double>();
    Json p = Json::object();
    p["id"] = r.at("id");
    p["productId"] = r.at("id");
    p["productImage"] = QStringLiteral("http://127.0.0.1/materials/%1.png").arg(r.at("id").get<std::int64_t>()).toStdString();
    p["productName"] = r.at("name");
    p["categories"] = r.at("category");
    p["currentVolume"] = volume;
    p["currentPrice"] = price;
    // The loose part of the stock, outside the packs. It stops at zero: a volume of 10 with 12
    // packed gives 0, not -2.
    p["subVolume"] = std::max(volume - packed, 0.0);
    p["totalPackVolume"] = packed;
    // Rounds to two decimals by scaling: 2.5 * 3.333 = 8.3325 becomes 833.25, then 833, then 8.33.
    p["value"] = std::round(volume * price * 100.0) / 100.0;
    p["packCount"] = r.at("packs");
    totalVolume += volume;
    // Adds the unrounded product and leaves rounding to the end, so the total can differ from the
    // sum of the values shown: three products of 0.004 each show 0.00, but total 0.01.
    totalValue += volume * price;
    list.push_back(std::move(p));
  }
  Json body = Json::object();
  body["inventoryEnable"] = true;
  body["progress"] = 100;
  // Both counts have to be read before the list is moved into productList below.
  body["found"] = static_cast<std::int64_t>(list.size());
  body["allProduct"] = static_cast<std::int64_t>(list.size());
  body["totalValue"] = std::round(totalValue * 100.0) / 100.0;
  body["totalVolume"] = totalVolume;
  body["productList"] = std::move(list);
  return jsonResponse(200, body);
}

Response customers(const Call& call) {
  // The first placeholder is the address prefix in the select list and the second the account, so
  // the bound values must keep that order. Only avatars starting with a slash get the prefix; full
  // addresses and NULL pass unchanged. The left join keeps customers who are not linked to a
  // member, with null member fields.
  const Json rows = call.storage.queryRows(
      "SELECT c.type AS type, c.name AS name, c.address AS address, c.tel AS tel, c.tax AS tax, c.grade AS grade,"
      " c.img AS img, c.id AS id, c.is_buyer AS isBuyer, c.is_customer AS isCustomer, c.app_user_id AS appUserId,"
      " c.is_supplier AS isSupplier, a.name AS appUserName,"
      " CASE WHEN a.avatar LIKE '/%' THEN ? || a.avatar ELSE a.avatar END AS appUserImage, c.bank_account AS bankAccount,"
      " c.bank_name AS bankName, c.bank_number AS bankNumber FROM customer_records c"
      " LEFT JOIN app_members a ON a.app_user_id = c.app_user_id"
      " WHERE c.account_id = ? AND c.deleted = 0 ORDER BY c.id",
      {QStringLiteral("http://") + QString::fromLatin1(call.request.header("Host")), call.session->accountId});
  Json list = Json::array();
  // Takes each row by value because the flags are rewritten in place and the result set is const.
  for (Json r : rows) {
    // SQLite stores the flags as integers, and the reply needs true and false. A flag that is not
    // a number, such as null, is left as it is.
    for (const char* flag : {"isBuyer", "isCustomer", "isSupplier"})
      if (r[flag].is_number()) r[flag] = r[flag].get<std::int64_t>() != 0;
    list.push_back(std::move(r));
  }
  return jsonResponse(200, list);
}

}  // namespace report_routes

void install_reports(Domain& domain) {
  // The tables must exist before the count and the insert below. IF NOT EXISTS lets this run again
  // on a database that already has them.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_report_rows (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, kind TEXT NOT NULL, day TEXT NOT NULL, body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_vanto_profiles (vanto_id INTEGER PRIMARY KEY, image TEXT);
)sql");
  // The demo shop's lines and payments of the day the database was made, so that a demo run has a report.
  if (domain.storage.queryInteger("SELECT COUNT(*) FROM sim_report_rows").value_or(0) == 0) {
    // The figures belong together and should be changed together: 12.5 * 250 = 3125.00 and 39 *
    // 3.75 = 146.25 add up to the 3271.25 of the payment and the waste-bank row, and 12.5 of 52.5
    // is the 23.81 percent. The date is spliced into the JSON so that it matches the day column.
    // No 'daily' row is added, so dailyPayments answers zeros here.
    domain.storage.execScript(R"sql(
INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES
 (1, 'weighing', date('now', 'localtime'), '{"id":1,"code":"D0001","date":"' || date('now', 'localtime') || 'T09:12:00","billingDate":"' || date('now', 'localtime') || 'T09:20:00","branchName":"สาขาหลัก","branchId":1,"categoryName":"โลหะ","materialName":"ทองแดง","customerName":"นายสมศักดิ์ เก็บของ","weighIn":12.5,"weighOut":0.0,"netWeight":12.5,"price":250.0,"deductVolume":0.0,"amount":3125.0,"type":"BUY","weightType":"ONE_TIME","staff":"พนักงาน","isActive":true,"success":true,"billItemCount":2,"isPaid":true,"carNumber":null}'),
 (1, 'weighing', date('now', 'localtime'), '{"id":2,"code":"D0001","date":"' || date('now', 'localtime') || 'T09:15:00","billingDate":"' || date('now', 'localtime') || 'T09:20:00","branchName":"สาขาหลัก","branchId":1,"categoryName":"กระดาษ","materialName":"กระดาษลัง","customerName":"นายสมศักดิ์ เก็บของ","weighIn":40.0,"weighOut":0.0,"netWeight":39.0,"price":3.75,"deductVolume":1.0,"amount":146.25,"type":"BUY","weightType":"ONE_TIME","staff":"พนักงาน","isActive":true,"success":true,"billItemCount":2,"isPaid":true,"carNumber":null}'),
 (1, 'payment', date('now', 'localtime'), '{"date":"' || date('now', 'localtime') || 'T09:21:00","billCodes":["D0001"],"customerName":"นายสมศักดิ์ เก็บของ","paymentTypeId":2,"payAmount":3271.25,"multiChannel":false,"totalBillAmount":3271.25,"success":true}'),
 (1, 'wastebank', date('now', 'localtime'), '{"volumeWeight":52.5,"totalAmount":3271.25,"totalReduceCarbon":61.3,"materialShares":[{"name":"ทองแดง","weight":12.5,"percent":23.81},{"name":"กระดาษลัง","weight":40.0,"percent":76.19}],"totalMembers":12,"sellingMembers":1,"topSpenders":[{"appUserId":"U1","customerName":"นายสมศักดิ์ เก็บของ","totalAmount":3271.25,"totalNetWeight":51.5,"totalReduceCarbon":61.3,"rank":1,"transactionCount":1}]}');
)sql");
  }
  // Has to be a reference; a copy would take the registrations and leave the domain's table
  // without them.
  RouteTable& r = domain.routes;
  namespace rr = report_routes;
  r.get(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA"), rr::weighingRows);
  r.get(QStringLiteral("/kivra/weighing/getAllTransactionPaymentByDateOnKIVRA"), rr::paymentRows);
  r.get(QStringLiteral("/kivra/inventory/kivra"), rr::stock);
  r.get(QStringLiteral("/kivra/weighing/getAllTransactionPaymentReportOnKIVRA"), rr::dailyPayments);
  r.get(QStringLiteral("/kivra/customer/getAllCustomerKIVRA"), rr::customers);
  r.get(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA"), rr::wasteBank);
  r.get(QStringLiteral("/v1/vanto/detail/{id}"), rr::vantoDetail);
}

}  // namespace vantora::sim::routes
