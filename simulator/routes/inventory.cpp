// Stock: the stock of each material per branch (seeded for the demo shop's catalogue), stock bills (a loss,
// or the OUT and IN halves of a transform) sent to POST /kivra/weighing, the stock history built from them,
// packs, and stock photos. A stock bill's body is checked key by key, in the order the app writes it; the
// stock moves once per stored bill. Controls: POST /__sim/inventory/controls {"volumeAsText": bool,
// "uploadWithoutUrl": bool, "packWithoutTotal": bool}.
#include "simulator/core/multipart.h"
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <cmath>

namespace vantora::sim::routes {

// Named, not anonymous: the unity build puts the domains into one file.
namespace inventory_routes {

// Thai for "product not found", held as UTF-8 bytes, so each use goes through QString::fromUtf8.
// The read and pack routes send it with 404; a stock bill that names an unknown material gets the
// same text with 400.
const char kNotFound[] = "ไม่พบสินค้า";

// A control with no row reads as 0, so the switches are off until setControls stores them. The
// table is read on each call, so a change applies from the next request.
bool control(const Call& call, const char* name) {
  return call.storage.queryInteger("SELECT value FROM sim_inventory_controls WHERE name = ?", {name}).value_or(0) != 0;
}

// Gives none for an empty value, for text that is not a whole decimal number, and for a number
// beyond 64 bits. Callers answer that like an unknown id, with 404.
std::optional<qint64> idParam(const Call& call, const char* name) {
  bool ok = false;
  const qint64 id = call.param(QString::fromLatin1(name)).toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}

// A value that is not a string becomes a null QString instead of throwing. A comparison with a
// fixed word then simply fails; where null and empty text must be told apart, callers test
// is_string() first.
QString textOf(const Json& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }

// The material row with its stock in the branch, or none.
std::optional<Json> stockRow(const Call& call, qint64 branch, qint64 materialId) {
  // The branch is part of the key: a material id of another branch gives no row. Both joins are
  // LEFT, so a material without a category still comes back with a null category, and one without
  // a stock row comes back with volume 0.0.
  return call.storage.queryRow(
      "SELECT m.id AS id, m.name AS name, m.unit AS unit, m.price AS price, c.name AS category,"
      " COALESCE(s.volume, 0.0) AS volume FROM catalogue_materials m"
      " LEFT JOIN material_categories c ON c.id = m.category_id"
      " LEFT JOIN sim_stock s ON s.branch_id = m.branch_id AND s.material_id = m.id"
      " WHERE m.branch_id = ? AND m.id = ?",
      {branch, materialId});
}

// The volume tied up in packs that are not deleted, whatever their status. Packing never changes
// sim_stock, so the loose stock is the stock volume minus this sum. createStock, createPack and
// packDetail all work it out that way.
double packedVolume(const Call& call, qint64 branch, qint64 materialId) {
  const auto row = call.storage.queryRow(
      "SELECT COALESCE(SUM(volume), 0.0) AS v, COUNT(*) AS n FROM sim_stock_packs"
      " WHERE branch_id = ? AND material_id = ? AND deleted = 0",
      {branch, materialId});
  // SUM over no packs is NULL in SQL, which COALESCE turns into 0.0, so a material without packs
  // counts as wholly loose.
  return row ? (*row)["v"].get<double>() : 0.0;
}

// The demo's materials have no pictures (the catalogue gives none): an address nobody serves would only
// make every stock screen fail to load it.
QString imageUrl(qint64 materialId) {
  Q_UNUSED(materialId);
  // The null QString turns into an empty std::string, so the answers carry the image key with ""
  // and not with null.
  return QString();
}

Response stockOf(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const auto id = idParam(call, "productId");
  // An id that does not parse and an id that is not in the branch both end as an empty row, so one
  // 404 covers the two cases.
  const auto row = id ? stockRow(call, *branch.branchId, *id) : std::nullopt;
  if (!row) return messageResponse(404, QString::fromUtf8(kNotFound));
  const double volume = (*row)["volume"].get<double>();
  const double price = (*row)["price"].get<double>();
  Json body = Json::object();
  body["productId"] = *id;
  body["productName"] = (*row)["name"];
  body["productImage"] = imageUrl(*id).toStdString();
  // With the control on, the same figure goes out as text with two decimals: 125.5 becomes
  // "125.50". With it off it stays a JSON number.
  if (control(call, "volumeAsText"))
    body["volume"] = QString::number(volume, 'f', 2).toStdString();
  else
    body["volume"] = volume;
  body["message"] = "success";
  body["price"] = price;
  // Rounded to two decimals by scaling: 125.5 at a price of 3.333 is 418.2915, scaled 41829.15,
  // rounded 41829, sent as 418.29.
  body["value"] = std::round(volume * price * 100.0) / 100.0;
  return jsonResponse(200, body);
}

// ---- stock bills ------------------------------------------------------------------------------------------

std::optional<QString> invalidLine(const Call& call, qint64 branch, const Json& line, const QString& type) {
  // The sent keys are collected in iteration order and compared as a whole list, so a missing,
  // extra or reordered key is refused. This needs a Json type that keeps insertion order; with
  // sorted keys the list could never match.
  static const std::vector<std::string> keys{"vantoMaterialId", "imageIn", "price", "weightIn", "inputType"};
  if (!line.is_object()) return QStringLiteral("a stock line must be an object");
  std::vector<std::string> sent;
  for (auto it = line.begin(); it != line.end(); ++it) sent.push_back(it.key());
  if (sent != keys) return QStringLiteral("a stock line has the keys vantoMaterialId, imageIn, price, weightIn, inputType");
  if (!line["vantoMaterialId"].is_number_integer()) return QStringLiteral("vantoMaterialId must be an integer");
  // Must follow the integer test, because get<qint64>() throws on a text. It also guarantees that
  // the later stockRow lookups in createStock find a row for this material.
  if (!stockRow(call, branch, line["vantoMaterialId"].get<qint64>())) return QString::fromUtf8(kNotFound);
  if (!line["imageIn"].is_string()) return QStringLiteral("imageIn must be a text");
  // The whole text must match: "12.5000000000" passes, while "12.5", "+12.5000000000" and a JSON
  // number do not. A leading minus is allowed. The text is stored as sent, without turning it into
  // a number.
  static const QRegularExpression tenDecimals(QStringLiteral("^-?[0-9]+\\.[0-9]{10}$"));
  if (!line["price"].is_string() || !tenDecimals.match(textOf(line["price"])).hasMatch())
    return QStringLiteral("price must be a decimal text with ten digits after the point");
  // Weights are positive on both kinds of bill. The direction comes from the bill's type alone,
  // and createStock applies the sign when it moves the stock.
  if (!line["weightIn"].is_number() || line["weightIn"].get<double>() <= 0) return QStringLiteral("weightIn must be above 0");
  if (textOf(line["inputType"]) != type) return QStringLiteral("inputType must be the bill's type");
  return std::nullopt;
}

// Declared ahead because createStock answers through it both for a new bill and for a repeated IN.
Response billAnswer(const Call& call, qint64 branchId, qint64 billId);

// Tells a stock bill from the other bodies by shape: a carNumber key, even with a null value,
// rules it out, and type must be exactly "OUT" or "IN". A type that is not a string compares
// unequal and does not throw.
bool stockBill(const Json& body) {
  if (!body.is_object() || body.contains("carNumber")) return false;
  const auto type = body.find("type");
  return type != body.end() && (*type == "OUT" || *type == "IN");
}

// Call it only for a body that stockBill has accepted: it dereferences call.body at once and does
// not itself test that the type is OUT or IN. All checks come before the first write, so a refused
// bill leaves no row and moves no stock.
Response createStock(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const Json& b = *call.body;
  static const std::vector<std::string> keys{"type", "weightType", "staff", "outWeighingTransactionId",
                                             "customTransformPrice", "comment", "success", "weighingRequestsList"};
  std::vector<std::string> sent;
  for (auto it = b.begin(); it != b.end(); ++it) sent.push_back(it.key());
  // Besides fixing the order, this match proves that every key exists. The lookups below use
  // operator[] on a const Json, which has no defined result for a missing key.
  if (sent != keys)
    return messageResponse(400, QStringLiteral("a stock bill has the keys type, weightType, staff, outWeighingTransactionId,"
                                               " customTransformPrice, comment, success, weighingRequestsList"));
  const QString type = textOf(b["type"]);
  if (b["weightType"] != b["type"]) return messageResponse(400, QStringLiteral("weightType must be the type"));
  if (!b["staff"].is_string()) return messageResponse(400, QStringLiteral("staff must be a text"));
  if (b["success"] != true) return messageResponse(400, QStringLiteral("success must be true"));
  if (!b["comment"].is_null() && !b["comment"].is_string()) return messageResponse(400, QStringLiteral("comment must be a text"));
  std::optional<qint64> outId;
  if (type == QLatin1String("IN")) {
    if (!b["outWeighingTransactionId"].is_number_integer())
      return messageResponse(400, QStringLiteral("outWeighingTransactionId is required on an IN bill"));
    outId = b["outWeighingTransactionId"].get<qint64>();
    // The link must name a bill that is of type OUT and belongs to the same account. A bill of
    // another account is answered exactly like an id that does not exist.
    if (!call.storage.queryInteger("SELECT id FROM sim_stock_bills WHERE id = ? AND account_id = ? AND type = 'OUT'",
                                   {*outId, call.session->accountId}))
      return messageResponse(400, QStringLiteral("outWeighingTransactionId names no OUT bill"));
    if (!b["customTransformPrice"].is_boolean()) return messageResponse(400, QStringLiteral("customTransformPrice must be a boolean"));
  } else if (!b["outWeighingTransactionId"].is_null() || !b["customTransformPrice"].is_null()) {
    // The key check demands that both link fields are present, and this one demands that they are
    // null on an OUT bill.
    return messageResponse(400, QStringLiteral("an OUT bill links to no other bill"));
  }
  const Json& lines = b["weighingRequestsList"];
  if (!lines.is_array() || lines.empty()) return messageResponse(400, QStringLiteral("weighingRequestsList must be a non-empty array"));
  // Lines are checked in order and the first reason found refuses the whole bill.
  for (const Json& line : lines)
    if (auto reason = invalidLine(call, *branch.branchId, line, type)) return messageResponse(400, *reason);
  // Only an OUT takes stock away, so an IN needs no such test.
  if (type == QLatin1String("OUT")) {
    for (const Json& line : lines) {
      const qint64 material = line["vantoMaterialId"].get<qint64>();
      // Packed volume cannot leave through a bill: with 125.5 in stock and 100 in packs, a line
      // may take 25.5. The row is dereferenced directly because invalidLine has already found this
      // material in the branch.
      const double have = (*stockRow(call, *branch.branchId, material))["volume"].get<double>() -
                          packedVolume(call, *branch.branchId, material);
      // The small margin absorbs floating-point error. For example 0.3 - 0.1 gives
      // 0.19999999999999998, and without the margin a line of 0.2 would be refused although it
      // takes exactly what is left.
      if (line["weightIn"].get<double>() > have + 1e-9) return messageResponse(400, QStringLiteral("INSUFFICIENT_STOCK"));
    }
  }

  // One IN bill per OUT bill: a repeated IN (a resend after a lost answer, a retry) gets the stored one,
  // so the outputs are booked once.
  if (outId) {
    // Runs after the checks, so a repeated IN must still be valid to get this answer. The answer
    // comes from the stored bill; the weights of the repeated body are ignored.
    if (const auto stored = call.storage.queryInteger("SELECT id FROM sim_stock_bills WHERE out_id = ? AND type = 'IN'", {*outId}))
      return billAnswer(call, *branch.branchId, *stored);
  }

  // The bill, its code, its lines and the stock moves become visible together at COMMIT. IMMEDIATE
  // takes SQLite's write lock here and not at the first insert.
  call.storage.execScript("BEGIN IMMEDIATE;");
  const qint64 at = QDateTime::currentMSecsSinceEpoch();
  // A null comment and a missing link are stored as SQL NULL, not as empty text or 0. out_id is
  // set on IN bills only, and history relies on that. The body column keeps the whole request as
  // JSON text.
  call.storage.execute(
      "INSERT INTO sim_stock_bills (account_id, branch_id, type, staff, comment, out_id, created_at, body)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {call.session->accountId, *branch.branchId, type, textOf(b["staff"]),
       b["comment"].is_string() ? SqlValue(textOf(b["comment"])) : SqlValue(), outId ? SqlValue(*outId) : SqlValue(), at,
       QString::fromStdString(b.dump())});
  // Read before the lines are inserted, since each later insert changes the last id.
  const qint64 billId = call.storage.lastInsertId();
  // The code is built from the new row's id, which is why it needs a separate UPDATE after the
  // insert. Bill 42 becomes SO0000042 as an OUT and SI0000042 as an IN; an id of more than seven
  // digits is written in full.
  const QString code = QStringLiteral("%1%2").arg(type == QLatin1String("OUT") ? QStringLiteral("SO") : QStringLiteral("SI"))
                           .arg(billId, 7, 10, QLatin1Char('0'));
  call.storage.execute("UPDATE sim_stock_bills SET code = ? WHERE id = ?", {code, billId});
  int position = 0;
  for (const Json& line : lines) {
    const qint64 material = line["vantoMaterialId"].get<qint64>();
    const double weight = line["weightIn"].get<double>();
    // position records the order in the request. billAnswer and historyBill sort by it, so the
    // lines come back as they were sent.
    call.storage.execute("INSERT INTO sim_stock_lines (bill_id, position, material_id, price, weight, image)"
                         " VALUES (?, ?, ?, ?, ?, ?)",
                         {billId, position++, material, textOf(line["price"]), weight, textOf(line["imageIn"])});
    // Makes sure there is a row to update. For a material without a stock row the UPDATE below
    // would match nothing and the weight would be lost; an existing row is left as it is.
    call.storage.execute("INSERT OR IGNORE INTO sim_stock (branch_id, material_id, volume) VALUES (?, ?, 0.0)",
                         {*branch.branchId, material});
    // The change is relative, so several lines for one material add up. An OUT line of 30 takes
    // 125.5 down to 95.5, and an IN line of 30 brings it back.
    call.storage.execute("UPDATE sim_stock SET volume = volume + ? WHERE branch_id = ? AND material_id = ?",
                         {type == QLatin1String("OUT") ? -weight : weight, *branch.branchId, material});
  }
  call.storage.execScript("COMMIT;");
  return billAnswer(call, *branch.branchId, billId);
}

// Builds the answer from the stored rows and not from the request, so a repeated IN gets the same
// bill id, code and creation time as the first one. billId must exist: the row is dereferenced
// without a test. branchId only selects the catalogue in which names and units are looked up.
Response billAnswer(const Call& call, qint64 branchId, qint64 billId) {
  const auto stored = call.storage.queryRow("SELECT code, type, staff, comment, created_at FROM sim_stock_bills WHERE id = ?", {billId});
  const Json& row = *stored;
  const std::string type = row["type"].get<std::string>();
  Json data = Json::object();
  data["id"] = billId;
  data["code"] = row["code"];
  data["type"] = type;
  data["weightType"] = type;
  data["staff"] = row["staff"];
  data["comment"] = row["comment"];
  data["success"] = true;
  data["createdAt"] = row["created_at"];
  // The bill's lines as the platform answers them: the material's name and unit from the catalogue.
  Json items = Json::array();
  // The LEFT JOIN keeps a line whose material is not in this branch's catalogue; its name and unit
  // are then null.
  for (const Json& line : call.storage.queryRows(
           "SELECT l.material_id AS id, l.weight AS weight, l.price AS price, m.name AS name, m.unit AS unit"
           " FROM sim_stock_lines l LEFT JOIN catalogue_materials m ON m.id = l.material_id AND m.branch_id = ?"
           " WHERE l.bill_id = ? ORDER BY l.position",
           {branchId, billId})) {
    Json item = Json::object();
    item["vantoMaterialId"] = line["id"];
    item["materialName"] = line["name"];
    item["weighingIn"] = line["weight"].get<double>();
    item["unit"] = line["unit"];
    item["inputType"] = type;
    items.push_back(std::move(item));
  }
  data["weighingItemResponseList"] = std::move(items);
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return jsonResponse(200, body);
}

// Shapes one bill, OUT or IN, for history. The row must hold id, code, type and comment. The
// branch for the material names comes from the bill itself through the join, so the caller need
// not pass it.
Json historyBill(const Call& call, const Json& row) {
  Json bill = Json::object();
  bill["id"] = row["id"];
  bill["code"] = row["code"];
  bill["type"] = row["type"];
  bill["comment"] = row["comment"];
  Json products = Json::array();
  for (const Json& line : call.storage.queryRows(
           "SELECT l.material_id AS id, l.weight AS weight, m.name AS name FROM sim_stock_lines l"
           " JOIN sim_stock_bills b ON b.id = l.bill_id"
           " LEFT JOIN catalogue_materials m ON m.id = l.material_id AND m.branch_id = b.branch_id"
           " WHERE l.bill_id = ? ORDER BY l.position",
           {row["id"].get<qint64>()})) {
    Json product = Json::object();
    product["productImage"] = imageUrl(line["id"].get<qint64>()).toStdString();
    product["productName"] = line["name"];
    product["weight"] = line["weight"];
    products.push_back(std::move(product));
  }
  bill["products"] = std::move(products);
  return bill;
}

// Lists the OUT bills, newest first and grouped by day, each with its IN bill beside it. An IN
// never appears alone, and it stands under the day of its OUT even if it was booked later. Without
// OUT bills the answer is an empty array.
Response history(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  Json days = Json::array();
  // Starts empty, which no formatted date equals, so the first bill always opens a day and
  // days.back() below has an entry to work on.
  QString currentDay;
  for (const Json& out : call.storage.queryRows(
           "SELECT id, code, type, comment, created_at FROM sim_stock_bills"
           " WHERE account_id = ? AND branch_id = ? AND type = 'OUT' ORDER BY created_at DESC, id DESC",
           {call.session->accountId, *branch.branchId})) {
    // The day is taken in the machine's local time zone, so bills at 23:30 and 00:30 local time
    // fall under different dates. One pass is enough for the grouping because the query sorts by
    // time and bills of one day are adjacent.
    const QString day = QDateTime::fromMSecsSinceEpoch(out["created_at"].get<qint64>()).toString(QStringLiteral("yyyy-MM-dd"));
    if (day != currentDay) {
      Json entry = Json::object();
      entry["date"] = day.toStdString();
      entry["transactions"] = Json::array();
      days.push_back(std::move(entry));
      currentDay = day;
    }
    Json movement = Json::object();
    movement["outTransaction"] = historyBill(call, out);
    // While an OUT has no IN bill, as with a loss, the inTransaction key is left out and not sent
    // as null.
    if (const auto in = call.storage.queryRow("SELECT id, code, type, comment FROM sim_stock_bills WHERE out_id = ?",
                                              {out["id"].get<qint64>()}))
      movement["inTransaction"] = historyBill(call, *in);
    days.back()["transactions"].push_back(std::move(movement));
  }
  return jsonResponse(200, days);
}

// ---- packs ------------------------------------------------------------------------------------------------

Response packDetail(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const auto id = idParam(call, "productId");
  const auto row = id ? stockRow(call, *branch.branchId, *id) : std::nullopt;
  if (!row) return messageResponse(404, QString::fromUtf8(kNotFound));
  // The rows go into the answer unchanged, so the column names and the createdAt alias are the
  // JSON keys; renaming one here changes the response.
  const Json packs = call.storage.queryRows(
      "SELECT id, type, volume, status, image, remark, created_at AS createdAt FROM sim_stock_packs"
      " WHERE branch_id = ? AND material_id = ? AND deleted = 0 ORDER BY id",
      {*branch.branchId, *id});
  const double total = (*row)["volume"].get<double>();
  const double packed = packedVolume(call, *branch.branchId, *id);
  Json body = Json::object();
  body["productId"] = *id;
  // This shape leaves out the four figures altogether and does not send them as zero or null.
  if (control(call, "packWithoutTotal")) {
    // A material the platform has no pack figures for: only its id and the packs.
    body["message"] = nullptr;
    body["packProductDetailResponses"] = packs;
    return jsonResponse(200, body);
  }
  body["totalVolume"] = total;
  // The loose part of the stock: a total of 125.5 with 40 packed gives 85.5.
  body["subVolume"] = total - packed;
  body["packVolume"] = packed;
  // The count goes out as a floating-point number, so three packs are written as 3.0.
  body["packCount"] = static_cast<double>(packs.size());
  body["message"] = nullptr;
  body["packProductDetailResponses"] = packs;
  return jsonResponse(200, body);
}

Response packHistory(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  Json categories = Json::array();
  // One row per material that has at least one pack not deleted. quantity counts its packs, but
  // weight is the material's whole stock in the branch, not the packed part. Where the packs
  // differ in type, MIN takes the first in text order, so BAG wins over SACK. Materials without a
  // category share one fallback label.
  for (const Json& row : call.storage.queryRows(
           "SELECT m.id AS id, m.name AS name, m.unit AS unit, COALESCE(c.name, 'ไม่มีหมวด') AS category,"
           " COUNT(p.id) AS quantity, s.volume AS weight, MIN(p.type) AS type FROM sim_stock_packs p"
           " JOIN catalogue_materials m ON m.id = p.material_id AND m.branch_id = p.branch_id"
           " LEFT JOIN material_categories c ON c.id = m.category_id"
           " LEFT JOIN sim_stock s ON s.branch_id = p.branch_id AND s.material_id = p.material_id"
           " WHERE p.branch_id = ? AND p.deleted = 0 GROUP BY m.id ORDER BY category, m.id",
           {*branch.branchId})) {
    // Opens a new group only when the category differs from the last one. This gives one group per
    // category because the rows arrive sorted by category.
    if (categories.empty() || categories.back()["category"] != row["category"]) {
      Json entry = Json::object();
      entry["category"] = row["category"];
      entry["products"] = Json::array();
      categories.push_back(std::move(entry));
    }
    Json product = Json::object();
    product["name"] = row["name"];
    product["imageUrl"] = imageUrl(row["id"].get<qint64>()).toStdString();
    product["type"] = row["type"];
    product["quantity"] = static_cast<double>(row["quantity"].get<qint64>());
    // A material with packs but no stock row has a NULL volume from the LEFT JOIN, and it is sent
    // as 0.0.
    product["weight"] = row["weight"].is_null() ? Json(0.0) : row["weight"];
    product["unit"] = row["unit"];
    product["id"] = row["id"];
    categories.back()["products"].push_back(std::move(product));
  }
  return jsonResponse(200, categories);
}

// Unlike a stock bill, the body may have its keys in any order, and extra keys are ignored. That
// is why each check asks contains() before it reads a key.
Response createPack(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("a pack must be an object"));
  const Json& b = *call.body;
  if (!b.contains("productId") || !b["productId"].is_number_integer()) return messageResponse(400, QStringLiteral("productId must be an integer"));
  const qint64 material = b["productId"].get<qint64>();
  const auto row = stockRow(call, *branch.branchId, material);
  if (!row) return messageResponse(404, QString::fromUtf8(kNotFound));
  // The type must equal its own upper-case form: "SACK" passes and "sack" does not. Empty text
  // also equals its upper-case form, so it is refused separately.
  if (!b.contains("type") || !b["type"].is_string() || textOf(b["type"]) != textOf(b["type"]).toUpper() || textOf(b["type"]).isEmpty())
    return messageResponse(400, QStringLiteral("type must be an upper-case pack type"));
  if (!b.contains("volume") || !b["volume"].is_number() || b["volume"].get<double>() <= 0)
    return messageResponse(400, QStringLiteral("volume must be above 0"));
  // A new pack may use only what no other pack holds. Storing it leaves sim_stock alone and lowers
  // the loose volume through packedVolume: with 125.5 in stock and 100 packed, 25.5 is the most a
  // further pack can take.
  const double free = (*row)["volume"].get<double>() - packedVolume(call, *branch.branchId, material);
  if (b["volume"].get<double>() > free + 1e-9) return messageResponse(400, QStringLiteral("INSUFFICIENT_STOCK"));
  // For the optional image and remark: a missing key or a value that is not a string is stored as
  // NULL and does not refuse the pack.
  const auto text = [&](const char* key) { return b.contains(key) && b[key].is_string() ? SqlValue(textOf(b[key])) : SqlValue(); };
  call.storage.execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, image, remark, created_at)"
                       " VALUES (?, ?, ?, ?, 'ACTIVE', ?, ?, ?)",
                       {*branch.branchId, material, textOf(b["type"]), b["volume"].get<double>(), text("image"),
                        text("remark"), QDateTime::currentMSecsSinceEpoch()});
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = Json::object({{"id", call.storage.lastInsertId()}});
  return jsonResponse(200, body);
}

Response deletePack(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const auto id = idParam(call, "id");
  // The row is only marked as deleted, and its volume is loose again because packedVolume skips
  // it. Any count other than one changed row means an unknown id, another branch's pack or one
  // already deleted, so a second delete gets 404. Testing id first keeps an unparsed id from being
  // dereferenced.
  if (!id || call.storage.execute("UPDATE sim_stock_packs SET deleted = 1 WHERE id = ? AND branch_id = ? AND deleted = 0",
                                  {*id, *branch.branchId}) != 1)
    return messageResponse(404, QStringLiteral("ไม่พบแพ็ค"));
  return messageResponse(200, QStringLiteral("success"));
}

// ---- photos and controls ----------------------------------------------------------------------------------

Response uploadPhoto(const Call& call) {
  const auto parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  if (!image || image->bytes.isEmpty()) return messageResponse(400, QStringLiteral("image is required"));
  // Only the photo's name, content type and size are kept; the bytes are not stored in this table.
  call.storage.execute("INSERT INTO sim_stock_photos (account_id, file_name, content_type, size) VALUES (?, ?, ?, ?)",
                       {call.session->accountId, QString::fromUtf8(image->fileName), QString::fromUtf8(image->contentType),
                        static_cast<qint64>(image->bytes.size())});
  const qint64 id = call.storage.lastInsertId();
  const qint64 at = QDateTime::currentMSecsSinceEpoch();
  Json body = Json::object();
  body["id"] = id;
  body["uid"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  body["name"] = image->fileName.toStdString();
  body["filename"] = image->fileName.toStdString();
  body["status"] = "ACTIVE";
  // With the control on, the url key is missing altogether, neither null nor empty. Otherwise the
  // address ends in the new photo's id.
  if (!control(call, "uploadWithoutUrl")) body["url"] = QStringLiteral("http://127.0.0.1/stock-images/%1").arg(id).toStdString();
  body["createdAt"] = at;
  body["updatedAt"] = at;
  return jsonResponse(200, body);
}

Response setControls(const Call& call) {
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("an object is required"));
  // Only these three names can be stored. A name missing from the body keeps its present value,
  // and other keys are ignored.
  for (const char* name : {"volumeAsText", "uploadWithoutUrl", "packWithoutTotal"}) {
    if (!call.body->contains(name)) continue;
    if (!(*call.body)[name].is_boolean()) return messageResponse(400, QStringLiteral("%1 must be a boolean").arg(QLatin1String(name)));
    // name is the primary key, so OR REPLACE overwrites the earlier value and each control keeps a
    // single row, which control() compares with 0.
    call.storage.execute("INSERT OR REPLACE INTO sim_inventory_controls (name, value) VALUES (?, ?)",
                         {name, (*call.body)[name].get<bool>()});
  }
  return messageResponse(200, QStringLiteral("OK"));
}

// A pack of any status (null included) for a test: {"productId", "type", "volume", "status"}.
Response seedPack(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("an object is required"));
  const Json& b = *call.body;
  // Neither the catalogue nor the loose stock is consulted, and the volume may be zero or
  // negative, so a test can set up states that createPack refuses.
  if (!b.contains("productId") || !b["productId"].is_number_integer() || !b.contains("volume") || !b["volume"].is_number())
    return messageResponse(400, QStringLiteral("productId and volume are required"));
  // A missing type becomes SACK. A status that is missing or not a string is stored as NULL,
  // whereas createPack always writes ACTIVE.
  call.storage.execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, image, remark, created_at)"
                       " VALUES (?, ?, ?, ?, ?, NULL, NULL, ?)",
                       {*branch.branchId, b["productId"].get<qint64>(), textOf(b.value("type", Json("SACK"))),
                        b["volume"].get<double>(), b.contains("status") && b["status"].is_string() ? SqlValue(textOf(b["status"])) : SqlValue(),
                        QDateTime::currentMSecsSinceEpoch()});
  return jsonResponse(200, Json::object({{"id", call.storage.lastInsertId()}}));
}

}  // namespace inventory_routes

// These two functions are the way in from outside inventory_routes. Ask isStockBill first and pass
// the call to createStockBill only when it says yes, since createStock relies on that test.
bool isStockBill(const Json& body) { return inventory_routes::stockBill(body); }
Response createStockBill(const Call& call) { return inventory_routes::createStock(call); }

// Needs catalogue_materials to exist and be filled beforehand, since the seed reads it. IF NOT
// EXISTS and OR IGNORE let it run again on the same database without resetting stock that bills
// have moved. The seed depends on the id alone: material 7 starts at 100 + 7 * 25.5 = 278.5 and
// material 20 at 100.
void install_inventory(Domain& domain) {
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_stock (
  branch_id INTEGER NOT NULL, material_id INTEGER NOT NULL, volume REAL NOT NULL,
  PRIMARY KEY (branch_id, material_id)
);
CREATE TABLE IF NOT EXISTS sim_stock_bills (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, branch_id INTEGER NOT NULL, code TEXT, type TEXT NOT NULL,
  staff TEXT, comment TEXT, out_id INTEGER, created_at INTEGER NOT NULL, body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_stock_lines (
  bill_id INTEGER NOT NULL, position INTEGER NOT NULL, material_id INTEGER NOT NULL, price TEXT NOT NULL,
  weight REAL NOT NULL, image TEXT
);
CREATE TABLE IF NOT EXISTS sim_stock_packs (
  id INTEGER PRIMARY KEY, branch_id INTEGER NOT NULL, material_id INTEGER NOT NULL, type TEXT NOT NULL,
  volume REAL NOT NULL, status TEXT, image TEXT, remark TEXT, created_at INTEGER NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sim_stock_photos (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, file_name TEXT, content_type TEXT, size INTEGER
);
CREATE TABLE IF NOT EXISTS sim_inventory_controls (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO sim_stock (branch_id, material_id, volume)
  SELECT branch_id, id, 100.0 + (id % 10) * 25.5 FROM catalogue_materials;
)sql");
  RouteTable& r = domain.routes;
  namespace i = inventory_routes;
  // This pattern also fits the getInventoryHistory path below, as packProduct/{productId} fits
  // packProduct/history, so the route table must prefer the fixed segment. Read as a productId,
  // such a word is no number and the answer would be 404.
  r.get(QStringLiteral("/kivra/inventory/{productId}"), i::stockOf);
  r.get(QStringLiteral("/kivra/inventory/getInventoryHistory"), i::history);
  r.get(QStringLiteral("/kivra/inventory/packProduct/history"), i::packHistory);
  r.get(QStringLiteral("/kivra/inventory/packProduct/{productId}"), i::packDetail);
  r.post(QStringLiteral("/kivra/inventory/packProduct"), i::createPack);
  r.del(QStringLiteral("/kivra/inventory/packProduct/{id}"), i::deletePack);
  r.post(QStringLiteral("/kivra/weighing/image/inventory"), i::uploadPhoto, RouteOptions{false, true});
  r.post(QStringLiteral("/__sim/inventory/controls"), i::setControls, RouteOptions{true, false});
  r.post(QStringLiteral("/__sim/inventory/packs"), i::seedPack);
}

}  // namespace vantora::sim::routes
