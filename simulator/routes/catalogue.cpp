// Cars, weight-deduction rules and the bookmarked material catalogue (per branch) of the demo shop.
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// Turns the current row of searchCars into one car. The pairs follow the order of that SELECT,
// where o.type, o.name, o.tel and o.grade become the customer fields. A column added or moved
// there must be added or moved here too.
Json carJson(const Statement& row) {
  using K = ColumnKind;
  Json car = rowObject(row, {{"id", K::Integer}, {"prefix", K::Text}, {"digit", K::Text}, {"province", K::Text},
                             {"type", K::Text}, {"weight", K::Real}, {"customerType", K::Text},
                             {"customerName", K::Text}, {"customerTel", K::Text}, {"customerGrade", K::Text},
                             {"customerId", K::Integer}, {"appUserId", K::Integer}});
  car["kivrauser"] = nullptr;
  return car;
}

// Answers one page of the account's cars. The count and the page query share one filter text, so
// the total and the rows follow the same conditions. The LEFT JOIN keeps cars that have no
// customer, such as the seeded car 3.
Response searchCars(const Call& call) {
  qint64 size = 20, page = 0;
  const Request& r = call.request;
  if (!parseWholeNumber(r.queryValue(QStringLiteral("size")), &size) || size < 1)
    return messageResponse(400, QStringLiteral("size must be a positive integer"));
  // The page is checked only when it is sent. Leaving it out keeps the initial 0, which is the
  // first page.
  if (r.hasQuery(QStringLiteral("page")) && (!parseWholeNumber(r.queryValue(QStringLiteral("page")), &page) || page < 0))
    return messageResponse(400, QStringLiteral("page must be an integer from 0"));
  // The keyword is bound twice, once for the empty test that switches the search off and once for
  // instr(). It is matched against prefix, digit and province joined by blanks, so "70 1234" finds
  // the seeded car 2 although the two parts are stored in separate columns.
  const QString keyword = r.queryValue(QStringLiteral("keyword"));
  // instr() rather than LIKE: a keyword's "%" and "_" are plain characters.
  const std::string filter =
      " FROM car_records c LEFT JOIN customer_records o ON o.id = c.customer_id"
      " WHERE c.account_id = ? AND c.deleted = 0 AND (? = '' OR instr(c.prefix || ' ' || c.digit || ' ' ||"
      " c.province, ?) > 0)";
  // Counts the matches on all pages, not just the one asked for, so this query takes no LIMIT.
  const qint64 total =
      call.storage.queryInteger(("SELECT COUNT(*)" + filter).c_str(), {call.session->accountId, keyword, keyword}).value_or(0);
  Statement rows(call.storage.handle(),
                 ("SELECT c.id, c.prefix, c.digit, c.province, c.type, c.weight, o.type, o.name, o.tel, o.grade,"
                  " c.customer_id, o.app_user_id" + filter + " ORDER BY c.id LIMIT ? OFFSET ?").c_str());
  // The values follow the order of the placeholders: the three of the shared filter, then LIMIT,
  // then OFFSET. Pages count from 0. With the five seeded cars, size 2 and page 2 give OFFSET 4,
  // so car 5 comes back alone with a total of 5. ORDER BY c.id keeps the pages from overlapping.
  rows.bindAll({call.session->accountId, keyword, keyword, size, page * size});
  Json content = Json::array();
  while (rows.next()) content.push_back(carJson(rows));
  const Json body = pageObject(std::move(content), page, size, total);
  return jsonResponse(200, body);
}

// A car body with its kinds checked; the weight takes any number.
bool carValues(const Call& call, std::vector<SqlValue>* values, Response* error) {
  // The pointer is tested before the kind, as a call may come without a body. After a true result
  // the callers use call.body without testing it again.
  if (!call.body || !call.body->is_object()) {
    *error = messageResponse(400, QStringLiteral("a car object is required"));
    return false;
  }
  const Json& b = *call.body;
  // The order of the keys fixes the positions the callers use: prefix, digit, province and type
  // become v[0] to v[3], then weight v[4] and customerId v[5]. An early return leaves the vector
  // partly filled, so a caller must drop it on false.
  for (const char* key : {"prefix", "digit", "province", "type"}) {
    const auto it = b.find(key);
    if (it == b.end() || !it->is_string()) {
      *error = messageResponse(400, QStringLiteral("%1 must be a text").arg(QLatin1String(key)));
      return false;
    }
    values->emplace_back(QString::fromStdString(it->get<std::string>()));
  }
  // A weight that is missing or null is stored as SQL NULL rather than 0, so an unknown weight
  // stays apart from a real zero.
  const auto weight = b.find("weight");
  if (weight != b.end() && !weight->is_null() && !weight->is_number()) {
    *error = messageResponse(400, QStringLiteral("weight must be a number"));
    return false;
  }
  values->push_back(weight == b.end() || weight->is_null() ? SqlValue() : SqlValue(weight->get<double>()));
  const auto owner = b.find("customerId");
  // The test is on the JSON kind, not the value: 3 is accepted, while 3.0 is a floating-point
  // number and gets the 400. Missing or null means a car without a customer.
  if (owner != b.end() && !owner->is_null() && !owner->is_number_integer()) {
    *error = messageResponse(400, QStringLiteral("customerId must be an integer"));
    return false;
  }
  values->push_back(owner == b.end() || owner->is_null() ? SqlValue() : SqlValue(qint64(owner->get<std::int64_t>())));
  return true;
}

// Stores a new car under the session's account; an account id in the body has no effect. The id
// column is left out, so SQLite assigns it, and deleted takes its default 0, which makes the car
// visible to searchCars at once.
Response addCar(const Call& call) {
  std::vector<SqlValue> v;
  Response error;
  if (!carValues(call, &v, &error)) return error;
  // The presence of the key is what counts, so even "id": null is refused.
  if (call.body->contains("id")) return messageResponse(400, QStringLiteral("a new car has no id"));
  call.storage.execute("INSERT INTO car_records (account_id, prefix, digit, province, type, weight, customer_id) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {call.session->accountId, v[0], v[1], v[2], v[3], v[4], v[5]});
  return messageResponse(200, QStringLiteral("success"));
}

// Replaces the whole car, not just the fields sent: an update without weight or customerId sets
// that column to NULL. The fields are checked before the id, so a body with both wrong gets the
// message about the field.
Response updateCar(const Call& call) {
  std::vector<SqlValue> v;
  Response error;
  if (!carValues(call, &v, &error)) return error;
  const auto id = call.body->find("id");
  if (id == call.body->end() || !id->is_number_integer()) return messageResponse(400, QStringLiteral("id is required"));
  // The account and the deleted flag are part of the WHERE clause. An unknown id, another
  // account's car and a deleted car therefore all change no row and get the same 404.
  if (call.storage.execute("UPDATE car_records SET prefix = ?, digit = ?, province = ?, type = ?, weight = ?, customer_id = ?"
                           " WHERE id = ? AND account_id = ? AND deleted = 0",
                           {v[0], v[1], v[2], v[3], v[4], v[5], qint64(id->get<std::int64_t>()), call.session->accountId}) < 1)
    return messageResponse(404, QStringLiteral("ไม่พบรถ"));
  return messageResponse(200, QStringLiteral("success"));
}

// Shared by the car and deduction deletes. The statement must take the id as its first placeholder
// and the account as its second. Both callers set a deleted flag and require it to be 0
// beforehand, so deleting the same row twice gives 200 and then 404 with the text in `missing`.
Response deleteRow(const Call& call, const char* sql, const QString& missing) {
  qint64 id = 0;
  if (!parseWholeNumber(call.param(QStringLiteral("id")), &id)) return messageResponse(400, QStringLiteral("id must be an integer"));
  if (call.storage.execute(sql, {id, call.session->accountId}) < 1) return messageResponse(404, missing);
  return messageResponse(200, QStringLiteral("success"));
}

// Sends the account's rules as a bare array without paging; an account without rules gets an empty
// array.
Response allDeductions(const Call& call) {
  Statement rows(call.storage.handle(),
                 "SELECT id, name, type, volume FROM deduction_rules WHERE account_id = ? AND deleted = 0 ORDER BY id");
  // Parameters are numbered from 1, while the columns read below are numbered from 0 in SELECT
  // order.
  rows.bind(1, call.session->accountId);
  Json list = Json::array();
  while (rows.next()) {
    Json d = Json::object();
    d["id"] = static_cast<std::int64_t>(rows.integer(0));
    d["name"] = rows.text(1).toStdString();
    d["type"] = rows.text(2).toStdString();
    d["volume"] = rows.real(3);
    list.push_back(std::move(d));
  }
  return jsonResponse(200, list);
}

// Checks a rule body and fills the vector as name, type, volume. Unlike carValues it assigns the
// vector in one go at the end, so a failed check leaves it untouched.
bool deductionValues(const Call& call, std::vector<SqlValue>* v, Response* error) {
  const Json* b = call.body;
  // The order matters: each contains() stands before the [] on the same key, because [] on a const
  // JSON object must not be used with a key that is absent.
  if (!b || !b->is_object() || !b->contains("name") || !(*b)["name"].is_string() || !b->contains("type") ||
      !(*b)["type"].is_string() || !b->contains("volume") || !(*b)["volume"].is_number()) {
    *error = messageResponse(400, QStringLiteral("name, type and volume are required"));
    return false;
  }
  const QString type = QString::fromStdString((*b)["type"].get<std::string>());
  // The comparison is exact, so "percent" is refused. The type says how the one volume column is
  // to be read: the seeds hold 5.0 as PERCENT and 0.5 as VOLUME.
  if (type != QLatin1String("PERCENT") && type != QLatin1String("VOLUME")) {
    *error = messageResponse(400, QStringLiteral("type must be PERCENT or VOLUME"));
    return false;
  }
  *v = {QString::fromStdString((*b)["name"].get<std::string>()), type, (*b)["volume"].get<double>()};
  return true;
}

// Works like addCar: deductionValues has proved the body to be an object, an id of any kind is
// refused, and SQLite numbers the new row.
Response addDeduction(const Call& call) {
  std::vector<SqlValue> v;
  Response error;
  if (!deductionValues(call, &v, &error)) return error;
  if (call.body->contains("id")) return messageResponse(400, QStringLiteral("a new rule has no id"));
  call.storage.execute("INSERT INTO deduction_rules (account_id, name, type, volume) VALUES (?, ?, ?, ?)",
                       {call.session->accountId, v[0], v[1], v[2]});
  return messageResponse(200, QStringLiteral("success"));
}

// Name, type and volume are all required again, as the row is overwritten as a whole. No matching
// live rule in this account gives the 404.
Response updateDeduction(const Call& call) {
  std::vector<SqlValue> v;
  Response error;
  if (!deductionValues(call, &v, &error)) return error;
  const auto id = call.body->find("id");
  if (id == call.body->end() || !id->is_number_integer()) return messageResponse(400, QStringLiteral("id is required"));
  if (call.storage.execute("UPDATE deduction_rules SET name = ?, type = ?, volume = ? WHERE id = ? AND account_id = ? AND deleted = 0",
                           {v[0], v[1], v[2], qint64(id->get<std::int64_t>()), call.session->accountId}) < 1)
    return messageResponse(404, QStringLiteral("ไม่พบรายการหัก"));
  return messageResponse(200, QStringLiteral("success"));
}

// The branch's materials by category, the uncategorised group (sent as "No Categories") first.
Response myBookmark(const Call& call) {
  // The branch id is read only after ok has been tested; otherwise the prepared error is the
  // answer.
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  // COALESCE turns a missing category into 0, in the column and in the ORDER BY, which puts that
  // group ahead of the seeded categories 1 to 4. The two EXISTS columns are flags, read below as
  // 15 (bookmarked) and 16 (added by the shop).
  Statement rows(call.storage.handle(),
                 "SELECT m.id, m.name, m.unit, m.price, COALESCE(m.category_id, 0), c.name, m.normal_price, m.low_price,"
                 " m.high_price, m.sell_price, m.minimum_volume, m.quantity_threshold, m.require_qc, m.co2, m.sort,"
                 " EXISTS (SELECT 1 FROM material_bookmarks b WHERE b.branch_id = m.branch_id AND b.material_id = m.id),"
                 " EXISTS (SELECT 1 FROM shop_only_materials o WHERE o.material_id = m.id)"
                 " FROM catalogue_materials m LEFT JOIN material_categories c ON c.id = m.category_id"
                 " WHERE m.branch_id = ? ORDER BY COALESCE(m.category_id, 0), m.sort, m.id");
  rows.bind(1, *branch.branchId);
  Json list = Json::array();
  // Starts at -1 because 0 already stands for the uncategorised group; starting at 0 would open no
  // group for its first row, and list.back() would then be called on an empty list.
  qint64 current = -1;
  while (rows.next()) {
    const qint64 category = rows.integer(4);
    // A group opens whenever the category changes, which gives one group per category only because
    // the rows arrive sorted by it. The seeds of branch 1 give material 110 first, then 101 to
    // 105, 106 and 107, 108, and 109: five groups. Categories without materials in the branch do
    // not appear.
    if (category != current) {
      Json group = Json::object();
      group["categoryName"] = category == 0 ? std::string("No Categories") : rows.text(5).toStdString();
      group["categoryId"] = static_cast<std::int64_t>(category);
      group["materialList"] = Json::array();
      list.push_back(std::move(group));
      current = category;
    }
    Json m = Json::object();
    m["id"] = static_cast<std::int64_t>(rows.integer(0));
    // Material 212 is seeded as shop-only, so it is sent with "id" alone; the others carry the
    // same number under both keys.
    if (rows.integer(16) == 0) m["materialId"] = static_cast<std::int64_t>(rows.integer(0));
    m["materialName"] = rows.text(1).toStdString();
    m["unit"] = rows.text(2).toStdString();
    m["materialPrice"] = rows.real(3);
    m["categoryId"] = static_cast<std::int64_t>(category);
    // The material itself says null here, although its group is named "No Categories".
    m["categories"] = category == 0 ? Json(nullptr) : Json(rows.text(5).toStdString());
    m["bookmark"] = rows.integer(15) != 0;
    m["normalPrice"] = rows.real(6);
    m["lowPrice"] = rows.real(7);
    m["highPrice"] = rows.real(8);
    m["sellPrice"] = rows.real(9);
    m["minimumVolume"] = rows.real(10);
    m["quantityThreshold"] = rows.real(11);
    m["requireQC"] = rows.integer(12) != 0;
    m["CO2"] = rows.real(13);
    m["sort"] = static_cast<std::int64_t>(rows.integer(14));
    list.back()["materialList"].push_back(std::move(m));
  }
  return jsonResponse(200, list);
}

// Replaces the branch's bookmarks with the list sent; it does not add to them. An empty list
// therefore clears them all.
Response addBookmark(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  if (!call.body || !call.body->is_object() || !call.body->contains("vantoMaterial") || !(*call.body)["vantoMaterial"].is_array())
    return messageResponse(400, QStringLiteral("vantoMaterial must be a list"));
  // The whole list is checked before the DELETE, so one wrong entry gives a 400 and leaves the
  // stored bookmarks as they were.
  for (const Json& id : (*call.body)["vantoMaterial"])
    if (!id.is_number_integer()) return messageResponse(400, QStringLiteral("vantoMaterial holds material ids"));
  call.storage.execute("DELETE FROM material_bookmarks WHERE branch_id = ?", {*branch.branchId});
  // A repeated id does no harm: [101, 101] stores one row, as the second insert meets the primary
  // key and is ignored.
  for (const Json& id : (*call.body)["vantoMaterial"])
    call.storage.execute("INSERT OR IGNORE INTO material_bookmarks (branch_id, material_id) VALUES (?, ?)",
                         {*branch.branchId, qint64(id.get<std::int64_t>())});
  return messageResponse(200, QStringLiteral("success"));
}

}  // namespace

// Creates and seeds the tables, then adds the routes. The script can run again on an existing
// database: tables are kept, and a seed whose id is present is skipped. Because deleting a car or
// rule only sets its flag, its row still holds the id and the seed does not bring it back. The
// seeds name no columns, so their values must follow the column order of the tables.
void install_catalogue(Domain& domain) {
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS car_records (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, prefix TEXT, digit TEXT, province TEXT, type TEXT,
  weight REAL, customer_id INTEGER, deleted INTEGER NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO car_records VALUES
  (1, 1, '1กข', '1234', 'กรุงเทพมหานคร', 'WHEEL_4', 1500.0, 1, 0),
  (2, 1, '70', '1234', 'สมุทรปราการ', 'WHEEL_TRUCK_6', 5200.5, 3, 0),
  (3, 1, '2ขค', '5678', 'นนทบุรี', 'WHEEL_2', 120.0, NULL, 0),
  (4, 1, 'ผก', '9012', 'เชียงใหม่', 'WHEEL_TRUCK_10', 8750.0, 2, 0),
  (5, 1, '3กก', '4455', 'ชลบุรี', 'OTHER', 2300.25, NULL, 0);
CREATE TABLE IF NOT EXISTS deduction_rules (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, volume REAL NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO deduction_rules VALUES
  (1, 1, 'ความชื้น', 'PERCENT', 5.0, 0), (2, 1, 'ถุงกระสอบ', 'VOLUME', 0.5, 0),
  (3, 1, 'สิ่งเจือปน', 'PERCENT', 2.5, 0), (4, 1, 'ภาชนะ', 'VOLUME', 1.0, 0);
CREATE TABLE IF NOT EXISTS material_categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
INSERT OR IGNORE INTO material_categories VALUES (1, 'โลหะ'), (2, 'กระดาษ'), (3, 'พลาสติก'), (4, 'แก้ว');
CREATE TABLE IF NOT EXISTS catalogue_materials (
  id INTEGER PRIMARY KEY, branch_id INTEGER NOT NULL, name TEXT NOT NULL, unit TEXT NOT NULL, price REAL NOT NULL,
  category_id INTEGER, normal_price REAL NOT NULL, low_price REAL NOT NULL, high_price REAL NOT NULL,
  sell_price REAL NOT NULL, minimum_volume REAL NOT NULL, quantity_threshold REAL NOT NULL,
  require_qc INTEGER NOT NULL, co2 REAL NOT NULL, sort INTEGER NOT NULL
);
INSERT OR IGNORE INTO catalogue_materials VALUES
  (101, 1, 'ทองแดงเส้นใหญ่', 'KG', 285.0, 1, 285.0, 280.0, 290.5, 310.0, 5.0, 100.0, 1, 3.2, 1),
  (102, 1, 'ทองแดงช็อต', 'KG', 262.5, 1, 262.5, 255.0, 268.0, 285.0, 5.0, 100.0, 1, 3.1, 2),
  (103, 1, 'ทองเหลือง', 'KG', 180.0, 1, 180.0, 175.5, 185.0, 198.0, 3.0, 80.0, 0, 2.4, 3),
  (104, 1, 'อะลูมิเนียมกระป๋อง', 'KG', 52.5, 1, 52.5, 50.0, 54.25, 58.0, 10.0, 200.0, 0, 9.1, 4),
  (105, 1, 'เหล็กหนา', 'KG', 12.0, 1, 12.0, 11.5, 12.5, 13.75, 50.0, 1000.0, 1, 1.8, 5),
  (106, 1, 'กระดาษลัง', 'KG', 4.25, 2, 4.25, 3.9, 4.5, 5.1, 20.0, 500.0, 0, 0.9, 1),
  (107, 1, 'กระดาษขาวดำ', 'KG', 6.5, 2, 6.5, 6.0, 6.8, 7.5, 20.0, 500.0, 0, 1.1, 2),
  (108, 1, 'ขวดพลาสติกใส (PET)', 'KG', 9.75, 3, 9.75, 9.0, 10.25, 11.5, 10.0, 300.0, 1, 1.5, 1),
  (109, 1, 'ขวดแก้วรวม', 'KG', 1.0, 4, 1.0, 0.8, 1.2, 1.5, 50.0, 1000.0, 0, 0.3, 1),
  (110, 1, 'เศษวัสดุรวม', 'KG', 2.5, NULL, 2.5, 2.0, 3.0, 3.5, 0.0, 0.0, 0, 0.2, 1),
  (201, 2, 'ทองแดงเส้นใหญ่', 'KG', 284.5, 1, 284.5, 279.5, 290.0, 309.5, 5.0, 100.0, 1, 3.2, 1),
  (206, 2, 'กระดาษลัง', 'KG', 3.75, 2, 3.75, 3.4, 4.0, 4.6, 20.0, 500.0, 0, 0.9, 1),
  (210, 2, 'เศษวัสดุรวม', 'KG', 2.0, NULL, 2.0, 1.5, 2.5, 3.0, 0.0, 0.0, 0, 0.2, 1),
  (211, 2, 'เหล็กรวม', 'KG', 10.0, 1, 10.0, 8.0, 10.5, 11.0, 100.0, 1000.0, 0, 1.8, 2),
  (212, 2, 'สายไฟรวม', 'KG', 35.0, 1, 35.0, 30.0, 36.0, 40.0, 10.0, 100.0, 0, 2.0, 3);
-- Materials the shop added itself: the platform sends them without "materialId".
CREATE TABLE IF NOT EXISTS shop_only_materials (material_id INTEGER PRIMARY KEY);
INSERT OR IGNORE INTO shop_only_materials VALUES (212);
CREATE TABLE IF NOT EXISTS material_bookmarks (branch_id INTEGER NOT NULL, material_id INTEGER NOT NULL,
  PRIMARY KEY (branch_id, material_id));
INSERT OR IGNORE INTO material_bookmarks VALUES (1, 101), (1, 106), (1, 108), (2, 201);
)sql");
  // These routes are added without the publicRoute option. The car and deduction handlers read
  // call.session without testing it, so they depend on a signed-in call.
  domain.routes.get(QStringLiteral("/kivra/car/search"), searchCars);
  domain.routes.post(QStringLiteral("/kivra/car/addCar"), addCar);
  domain.routes.put(QStringLiteral("/kivra/car/updateCar"), updateCar);
  // The name in braces must stay "id", since deleteRow asks for the parameter by that name.
  domain.routes.del(QStringLiteral("/kivra/car/{id}"), [](const Call& call) {
    return deleteRow(call, "UPDATE car_records SET deleted = 1 WHERE id = ? AND account_id = ? AND deleted = 0", QStringLiteral("ไม่พบรถ"));
  });
  domain.routes.get(QStringLiteral("/kivra/deduction/getAllDeduction"), allDeductions);
  domain.routes.post(QStringLiteral("/kivra/deduction/addDeductionRequest"), addDeduction);
  domain.routes.put(QStringLiteral("/kivra/deduction/updateDeductionRequest"), updateDeduction);
  // The flag set here is the one allDeductions and updateDeduction filter on, so the rule
  // disappears from both while its row remains.
  domain.routes.del(QStringLiteral("/kivra/deduction/{id}"), [](const Call& call) {
    return deleteRow(call, "UPDATE deduction_rules SET deleted = 1 WHERE id = ? AND account_id = ? AND deleted = 0",
                     QStringLiteral("ไม่พบรายการหัก"));
  });
  domain.routes.get(QStringLiteral("/kivra/bookmark/myBookmark"), myBookmark);
  domain.routes.post(QStringLiteral("/kivra/bookmark/addBookmark"), addBookmark);
}

}  // namespace vantora::sim::routes
