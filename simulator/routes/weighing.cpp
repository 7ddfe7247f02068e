// Bills: creation (POST /kivra/weighing), the edit of the newest line (PUT /kivra/weighing), the edit of
// the whole bill (PUT /kivra/weighing/transaction), deletions, photos, the QC state, held bills, the bill
// list and the pending weigh-ins, print counts, type changes, confirmations and activities.
//
// Everything that arrives is stored: sim_bills (the body as sent), sim_bill_lines (one row per line, in
// order), sim_photos (SHA-256, size, file name, content type and bytes of each upload), sim_bill_type_changes,
// sim_bill_confirmations. Answers carry bills in the form the app reads, with "sumPrice" computed by the
// line arithmetic: net = |in - out| - deductVolume (at least 0), amount = net × price to the hundredth.
//
// Repeats: a creation whose "Idempotency-Key" header (else its "clientRequestId") is stored answers the
// stored bill; a new line whose "clientRequestId" the bill holds is not added again.
#include "application/app/core/money.h"
#include "simulator/core/multipart.h"
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace vantora::sim::routes {

// Stock bills share the bill path (routes/inventory.cpp).
bool isStockBill(const Json& body);
// createBill hands over to this before any check of its own has run, so the branch and the body's
// kinds are still unchecked at that point.
Response createStockBill(const Call& call);

namespace {

// Message texts of 400 answers. The first comes from refuseEdit and editWholeBill, the other two
// from refuseReferences.
constexpr char kAlreadyBilled[] = "TRANSACTION_ALREADY_BILLED";
constexpr char kCustomerNotFound[] = "CUSTOMER_NOT_FOUND";
constexpr char kMaterialNotFound[] = "MATERIAL_NOT_FOUND";

// These four share one signature because invalidLine passes them to its helper as function
// pointers. Combined with member(), which turns a missing key into null, they also accept a key
// that was left out.
bool isNumberOrNull(const Json& v) { return v.is_null() || v.is_number(); }
bool isTextOrNull(const Json& v) { return v.is_null() || v.is_string(); }
bool isBoolOrNull(const Json& v) { return v.is_null() || v.is_boolean(); }
bool isIntegerOrNull(const Json& v) { return v.is_null() || v.is_number_integer(); }

// Gives a copy, so changing the result does not change the source object. A missing key and an
// explicit null look the same here; code that must tell them apart, such as updateBill, asks
// contains() instead.
Json member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? Json(nullptr) : *it;
}

// This and the three converters below turn a value of the wrong kind into SQL NULL instead of
// throwing. The checks therefore have to run first, or a mistyped value would be stored as if it
// had been left out.
SqlValue textValue(const Json& v) { return v.is_string() ? SqlValue(QString::fromStdString(v.get<std::string>())) : SqlValue(); }
SqlValue realValue(const Json& v) { return v.is_number() ? SqlValue(v.get<double>()) : SqlValue(); }
// A JSON number with a fraction part is not an integer to the library: 5 is stored, 5.0 becomes
// NULL.
SqlValue integerValue(const Json& v) {
  return v.is_number_integer() ? SqlValue(static_cast<qint64>(v.get<std::int64_t>())) : SqlValue();
}
SqlValue boolValue(const Json& v) { return v.is_boolean() ? SqlValue(v.get<bool>()) : SqlValue(); }
// Keeps any non-null value as its JSON text, so a list survives in a text column. Null becomes SQL
// NULL, which lets recordQcResult keep the stored list through COALESCE.
SqlValue jsonText(const Json& v) { return v.is_null() ? SqlValue() : SqlValue(QString::fromStdString(v.dump())); }

// Milliseconds since the epoch in UTC. The day grouping, the seven-day filter and the SQL that
// divides created_at by 1000 depend on this unit.
qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

// The envelope of most answers here: "message" beside "data". The plain held-bill and last-sync
// answers and the activity list go out without it.
Json success(Json data) {
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return body;
}

// ---- lines --------------------------------------------------------------------------------------------

// The kinds every line shape shares; `isNew` lines also need a material and a price.
std::optional<QString> invalidLine(const Json& line, bool isNew) {
  if (!line.is_object()) return QStringLiteral("every line must be an object");
  // Looks the key up and applies one of the kind tests above, so a missing key counts as null.
  const auto ok = [&](const char* key, bool (*test)(const Json&)) { return test(member(line, key)); };
  // A new line has nothing stored to fall back on, so material and price must be there. A known
  // line's edit may leave both out: {"transactionItemId":5,"weight":500} passes.
  if (isNew && !member(line, "vantoMaterialId").is_number_integer()) return QStringLiteral("vantoMaterialId must be an integer");
  if (!isNew && !ok("vantoMaterialId", isIntegerOrNull)) return QStringLiteral("vantoMaterialId must be an integer");
  if (isNew && !member(line, "price").is_number()) return QStringLiteral("price must be a number");
  for (const char* key : {"price", "deductVolume", "weight", "weightIn", "weightOut"})
    if (!ok(key, isNumberOrNull)) return QStringLiteral("%1 must be a number or null").arg(QLatin1String(key));
  for (const char* key : {"deductName", "image", "imageIn", "imageOut", "inputType", "customerSignature", "staffSignature",
                          "qcStatus", "qcRequestBy", "qcRequestReason", "qcResultStatus", "qcComment", "clientRequestId"})
    if (!ok(key, isTextOrNull)) return QStringLiteral("%1 must be a text or null").arg(QLatin1String(key));
  if (!ok("isEditPrice", isBoolOrNull)) return QStringLiteral("isEditPrice must be a boolean");
  const Json packs = member(line, "packProductIds");
  if (!packs.is_null()) {
    if (!packs.is_array()) return QStringLiteral("packProductIds must be a list");
    for (const Json& id : packs)
      if (!id.is_number_integer()) return QStringLiteral("packProductIds holds pack ids");
  }
  const Json urls = member(line, "qcImageUrls");
  if (!urls.is_null() && !urls.is_array()) return QStringLiteral("qcImageUrls must be a list");
  return std::nullopt;
}

// The packs as the app reads them: [{"id", "volume"}], from "packProductData" when sent, else the ids.
Json packsOf(const Json& line) {
  // Example: "packProductIds" [7, 9] without pack data gives
  // [{"id":7,"volume":null},{"id":9,"volume":null}]. An empty "packProductData" list falls through
  // to the ids as well.
  const Json data = member(line, "packProductData");
  if (data.is_array() && !data.empty()) return data;
  Json packs = Json::array();
  const Json ids = member(line, "packProductIds");
  if (ids.is_array())
    for (const Json& id : ids) packs.push_back(Json::object({{"id", id}, {"volume", nullptr}}));
  return packs;
}

bool materialKnown(Storage& storage, const Json& id) {
  // 0 is what the offline queue sends for a line without a platform material.
  if (!id.is_number_integer() || id.get<std::int64_t>() == 0) return true;
  return storage.queryInteger("SELECT id FROM platform_materials WHERE id = ?", {qint64(id.get<std::int64_t>())}).has_value();
}

// A bill without a customer passes, because null is not an integer. A number must name a customer
// of this account that is not deleted.
bool customerKnown(Storage& storage, qint64 account, const Json& id) {
  if (!id.is_number_integer()) return true;
  return storage
      .queryInteger("SELECT id FROM customer_records WHERE id = ? AND account_id = ? AND deleted = 0",
                    {qint64(id.get<std::int64_t>()), account})
      .has_value();
}

// Adds a line unless the bill already holds its clientRequestId; true when it was added.
bool insertLine(Storage& storage, qint64 billId, const Json& line, bool weightIsIn) {
  // The lookup does not filter on deleted, so a late repeat of a line that was removed since does
  // not bring it back. A line without a request id is added each time it is sent.
  const Json requestId = member(line, "clientRequestId");
  if (requestId.is_string() &&
      storage.queryInteger("SELECT id FROM sim_bill_lines WHERE bill_id = ? AND client_request_id = ?",
                           {billId, textValue(requestId)}))
    return false;
  // The first line of a bill gets 0, the next one the highest position plus one. Deleted lines
  // still count towards the maximum, so their positions are not given out again.
  const qint64 position =
      storage.queryInteger("SELECT COALESCE(MAX(position) + 1, 0) FROM sim_bill_lines WHERE bill_id = ?", {billId}).value_or(0);
  // With weightIsIn, a plain "weight" fills the weigh-in when "weightIn" is missing:
  // {"weight":1500} stores 1500 in weight and in weight_in. An explicit "weightIn" wins.
  const Json weightIn = weightIsIn && member(line, "weightIn").is_null() ? member(line, "weight") : member(line, "weightIn");
  // The 26 values follow the column list by position. deduct_volume is NOT NULL, and the table's
  // default does not apply to a NULL that is bound explicitly, so a missing deduction is written
  // as 0.0. The last column keeps the whole line as it was sent.
  storage.execute(
      "INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, is_edit_price, deduct_name, deduct_volume,"
      " weight, weight_in, weight_out, image, image_in, image_out, input_type, customer_signature, staff_signature,"
      " packs, qc_status, qc_request_by, qc_request_reason, qc_result_status, qc_comment, qc_image_urls, client_request_id,"
      " created_at, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {billId, position, integerValue(member(line, "vantoMaterialId")), realValue(member(line, "price")),
       boolValue(member(line, "isEditPrice")), textValue(member(line, "deductName")),
       member(line, "deductVolume").is_number() ? realValue(member(line, "deductVolume")) : SqlValue(0.0),
       realValue(member(line, "weight")), realValue(weightIn), realValue(member(line, "weightOut")),
       textValue(member(line, "image")), textValue(member(line, "imageIn")), textValue(member(line, "imageOut")),
       textValue(member(line, "inputType")), textValue(member(line, "customerSignature")),
       textValue(member(line, "staffSignature")), QString::fromStdString(packsOf(line).dump()),
       textValue(member(line, "qcStatus")), textValue(member(line, "qcRequestBy")), textValue(member(line, "qcRequestReason")),
       textValue(member(line, "qcResultStatus")), textValue(member(line, "qcComment")), jsonText(member(line, "qcImageUrls")),
       textValue(requestId), now(), QString::fromStdString(line.dump())});
  return true;
}

// Sets what a known line's edit carries; a value left out (or null) keeps the stored one.
void updateLine(Storage& storage, qint64 lineId, const Json& line) {
  // One UPDATE per carried value. The column name is joined into the SQL because a name cannot be
  // bound as a parameter; it comes from the literals in this function, not from the request.
  const auto set = [&](const char* column, const SqlValue& value) {
    if (value.type() == SqlValue::Type::Null) return;
    storage.execute((std::string("UPDATE sim_bill_lines SET ") + column + " = ? WHERE id = ?").c_str(), {value, lineId});
  };
  set("vanto_material_id", integerValue(member(line, "vantoMaterialId")));
  set("price", realValue(member(line, "price")));
  set("is_edit_price", boolValue(member(line, "isEditPrice")));
  set("deduct_name", textValue(member(line, "deductName")));
  set("deduct_volume", realValue(member(line, "deductVolume")));
  // Asks for presence because packsOf gives a list in any case: without the test, an edit that
  // does not mention packs would empty them. A sent empty list is stored as "[]" and does clear
  // them.
  if (line.contains("packProductIds") || line.contains("packProductData"))
    set("packs", QString::fromStdString(packsOf(line).dump()));
  // The key must be a std::string here because c_str() is handed to member().
  for (const auto& [key, column] : std::map<std::string, const char*>{{"qcStatus", "qc_status"},
                                                                       {"qcRequestBy", "qc_request_by"},
                                                                       {"qcRequestReason", "qc_request_reason"},
                                                                       {"qcResultStatus", "qc_result_status"},
                                                                       {"qcComment", "qc_comment"}})
    set(column, textValue(member(line, key.c_str())));
  // The list is replaced as a whole, not merged with the stored one.
  if (member(line, "qcImageUrls").is_array()) set("qc_image_urls", jsonText(member(line, "qcImageUrls")));
}

// The four numbers are column positions in the caller's SELECT, and a NULL counts as 0. Example:
// in 1500, out 500, deduction 20, price 2.5 gives a gross of 1000, a net of 980 and an amount of
// 2450.00. A deduction larger than the gross gives 0, not a negative amount.
double lineAmount(const Statement& row, int in, int out, int deduct, int price) {
  const double gross = std::fabs((row.isNull(in) ? 0.0 : row.real(in)) - (row.isNull(out) ? 0.0 : row.real(out)));
  const double net = std::max(gross - (row.isNull(deduct) ? 0.0 : row.real(deduct)), 0.0);
  return roundDecimal(net * (row.isNull(price) ? 0.0 : row.real(price)), 2);
}

// ---- bills --------------------------------------------------------------------------------------------

const char* const kLineColumns =
    "l.id, l.id, l.created_at, l.vanto_material_id, l.vanto_material_id, m.name, l.price, l.is_edit_price, l.deduct_name,"
    " l.deduct_volume, l.image, l.weight, l.weight_in, l.image_in, l.weight_out, l.image_out, l.customer_signature,"
    " l.staff_signature, m.unit, l.qc_status, l.qc_request_reason, l.qc_request_by, l.qc_result_status, l.qc_comment,"
    " l.inspector, l.input_type, m.co2, l.client_request_id, l.packs, l.qc_image_urls";

// Adds to *sum and *weight instead of setting them, so the caller starts both at 0. Deleted lines
// are left out of the list and of both totals.
Json linesJson(Storage& storage, qint64 billId, double* sum, double* weight) {
  // The LEFT JOIN keeps lines whose material is NULL or unknown; their name, unit and co2 come out
  // as null. An inner join would drop them from the bill and from its total.
  Statement rows(storage.handle(), (std::string("SELECT ") + kLineColumns +
                                    " FROM sim_bill_lines l LEFT JOIN platform_materials m ON m.id = l.vanto_material_id"
                                    " WHERE l.bill_id = ? AND l.deleted = 0 ORDER BY l.position, l.id").c_str());
  rows.bind(1, billId);
  Json lines = Json::array();
  while (rows.next()) {
    using K = ColumnKind;
    // Pairs names with columns by position, so it has to follow kLineColumns exactly. It covers
    // columns 0 to 27; packs (28) and the QC image list (29) are JSON texts and are parsed
    // separately below.
    Json line = rowObject(rows, {{"id", K::Integer}, {"transactionItemId", K::Integer}, {"createdAt", K::Integer},
                                 {"vantoMaterialId", K::Integer}, {"materialId", K::Integer}, {"materialName", K::Text},
                                 {"price", K::Real}, {"isEditPrice", K::Flag}, {"deductName", K::Text},
                                 {"deductVolume", K::Real}, {"weighingImage", K::Text}, {"weight", K::Real},
                                 {"weighingIn", K::Real}, {"weighingInImage", K::Text}, {"weighingOut", K::Real},
                                 {"weighingOutImage", K::Text}, {"customerSignature", K::Text},
                                 {"staffSignature", K::Text}, {"unit", K::Text}, {"qcStatus", K::Text},
                                 {"qcRequestReason", K::Text}, {"qcRequestBy", K::Text}, {"qcResultStatus", K::Text},
                                 {"qcComment", K::Text}, {"inspector", K::Text}, {"inputType", K::Text},
                                 {"co2", K::Real}, {"clientRequestId", K::Text}});
    // Positions in kLineColumns: 12 weight_in, 14 weight_out, 9 deduct_volume, 6 price. Inserting
    // a column before any of them means changing these numbers and the ones used below.
    const double amount = lineAmount(rows, 12, 14, 9, 6);
    line["sumPriceItem"] = amount;
    line["packProductIds"] = rows.isNull(28) ? Json::array() : Json::parse(rows.text(28).toStdString());
    line["qcImageUrls"] = rows.isNull(29) ? Json::array() : Json::parse(rows.text(29).toStdString());
    // The weighings whose photos are uploaded by id: the line's own id, the weigh-out once there is one.
    line["weighingInId"] = line["id"];
    // Null until a weigh-out weight is stored. Both ids name the same line, and uploadLinePhoto
    // decides which weighing a photo belongs to.
    line["weighingOutId"] = rows.isNull(14) ? Json(nullptr) : line["id"];
    *sum += amount;
    // The same net weight that lineAmount uses, without the price: 1500 in, 500 out and a
    // deduction of 20 add 980.
    const double in = rows.isNull(12) ? 0.0 : rows.real(12), out = rows.isNull(14) ? 0.0 : rows.real(14);
    *weight += std::max(std::fabs(in - out) - (rows.isNull(9) ? 0.0 : rows.real(9)), 0.0);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Builds the full answer form of a bill. It filters neither by account nor by deleted, so callers
// establish first that the bill belongs to the session.
Json billJson(Storage& storage, qint64 billId) {
  Statement row(storage.handle(),
                "SELECT b.id, b.code, b.created_at, b.type, b.weight_type, b.car_number, b.customer_detail, b.staff,"
                " b.comment, b.success, b.round_off, b.truck_id, b.truck_number, b.amount, b.customer_signature,"
                " b.staff_signature, b.brand_activity_id, b.brand_activity_name, b.updated_at, b.client_request_id,"
                " b.branch_id, b.print_count, b.copy_count, b.billed, b.customer_id, c.name, c.type, c.grade, c.tel"
                " FROM sim_bills b LEFT JOIN customer_records c ON c.id = b.customer_id WHERE b.id = ?");
  row.bind(1, billId);
  // An unknown id gives a JSON null.
  if (!row.next()) return nullptr;
  using K = ColumnKind;
  Json bill = rowObject(row, {{"id", K::Integer}, {"code", K::Text}, {"createdAt", K::Integer}, {"type", K::Text},
                              {"weightType", K::Text}, {"carNumber", K::Text}, {"customerDetail", K::Text},
                              {"staff", K::Text}, {"comment", K::Text}, {"success", K::Flag}, {"roundOff", K::Flag},
                              {"truckId", K::Integer}, {"truckNumber", K::Text}, {"amount", K::Text},
                              {"customerSignature", K::Text}, {"staffSignature", K::Text},
                              {"brandActivityId", K::Integer}, {"brandActivityName", K::Text},
                              {"updatedAt", K::Integer}, {"clientRequestId", K::Text}, {"branchId", K::Integer},
                              {"printCount", K::Integer}, {"copyCount", K::Integer}});
  // Billed wins over the success flag. Otherwise a NULL or 0 in success means "HOLD" and another
  // value means "SUCCESS": billed 1 with success 0 still reads "BILLED".
  bill["status"] = row.integer(23) != 0 ? "BILLED" : (row.isNull(9) || row.integer(9) == 0 ? "HOLD" : "SUCCESS");
  bill["customerId"] = row.integerOrNull(24);
  // Reading starts at column 24, so the bill's own customer_id doubles as the customer's "id", and
  // the joined name, type, grade and tel follow it.
  bill["customer"] = row.isNull(24) ? Json(nullptr)
                                    : rowObject(row, {{"id", K::Integer}, {"name", K::Text}, {"type", K::Text},
                                                      {"grade", K::Text}, {"tel", K::Text}}, 24);
  double sum = 0.0, weight = 0.0;
  bill["weighingItemResponseList"] = linesJson(storage, billId, &sum, &weight);
  // The lines are already rounded, but adding doubles can leave a tiny remainder, so the sum is
  // rounded again.
  bill["sumPrice"] = roundDecimal(sum, 2);
  bill["totalWeighing"] = weight;
  // The payments that name the bill's code among their references.
  Json payments = Json::array();
  // Payments refer to a bill by its code, not its id, so a bill without a code has none to look
  // up.
  if (!row.isNull(1)) {
    for (const Json& p : storage.queryRows("SELECT p.payment_type_id, p.amount, r.reference FROM sim_payments p"
                                           " JOIN sim_payment_refs r ON r.payment_id = p.id WHERE r.reference = ? ORDER BY p.id",
                                           {row.text(1)}))
      payments.push_back({{"paymentTypeId", p.at("payment_type_id")}, {"paymentCode", nullptr},
                          {"amount", QString::fromStdString(p.at("amount").get<std::string>()).toDouble()},
                          {"refNum", p.at("reference")}});
  }
  if (!payments.empty()) {
    // A paid bill names its (first) payment, as the platform's bill answers do.
    const auto first = storage.queryRow("SELECT p.id, p.payment_type_id, p.voucher FROM sim_payments p"
                                        " JOIN sim_payment_refs r ON r.payment_id = p.id WHERE r.reference = ? ORDER BY p.id",
                                        {row.text(1)});
    if (first) {
      // Example: payment 42 gives "PM-0000042" when its voucher value is 0, and "KP-0000042"
      // otherwise.
      const std::int64_t id = first->at("id").get<std::int64_t>();
      bill["paymentTypeId"] = first->at("payment_type_id");
      bill["paymentCode"] = QStringLiteral("%1-%2")
                                .arg(first->at("voucher").get<std::int64_t>() != 0 ? QStringLiteral("KP") : QStringLiteral("PM"))
                                .arg(id, 7, 10, QLatin1Char('0'))
                                .toStdString();
    }
    bill["paymentList"] = std::move(payments);
  }
  return bill;
}

// The defaults describe a bill that was not found, which is what billState returns for one.
struct BillState {
  bool found = false;
  bool billed = false;
};

// Looks up by id, account and deleted together, so another account's bill and a deleted one both
// come back as not found.
BillState billState(const Call& call, qint64 billId) {
  const auto row = call.storage.queryRow("SELECT billed FROM sim_bills WHERE id = ? AND account_id = ? AND deleted = 0",
                                         {billId, call.session->accountId});
  if (!row) return {};
  return {true, (*row)["billed"].get<std::int64_t>() != 0};
}

// The 404 or 400 that a bill edit gets before anything is stored, or none.
std::optional<Response> refuseEdit(const Call& call, qint64 billId) {
  // The order matters to the caller's answer: a bill that is not the account's gets the 404, and
  // just a bill that was found can be reported as billed.
  const BillState state = billState(call, billId);
  if (!state.found) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  if (state.billed) return messageResponse(400, QString::fromLatin1(kAlreadyBilled));
  return std::nullopt;
}

// Takes the lines in three forms: a list from createBill and editWholeBill, a single object from
// editBill, or null from a creation without lines, which leaves the customer as the only check.
std::optional<Response> refuseReferences(const Call& call, const Json& body, const Json& lines) {
  if (!customerKnown(call.storage, call.session->accountId, member(body, "customerId")))
    return messageResponse(400, QString::fromLatin1(kCustomerNotFound));
  if (lines.is_array()) {
    for (const Json& line : lines)
      if (!materialKnown(call.storage, member(line, "vantoMaterialId"))) return messageResponse(400, QString::fromLatin1(kMaterialNotFound));
  } else if (lines.is_object() && !materialKnown(call.storage, member(lines, "vantoMaterialId"))) {
    return messageResponse(400, QString::fromLatin1(kMaterialNotFound));
  }
  return std::nullopt;
}

// The bill values an edit carries; a key left out keeps the stored value, a null clears it.
void updateBill(Storage& storage, qint64 billId, const Json& b) {
  // Tests contains(), not the value, because an edit uses null to clear a column. The converter
  // turns a null into SQL NULL; a key that is absent runs no statement at all.
  const auto set = [&](const char* key, const char* column, SqlValue (*value)(const Json&)) {
    if (!b.contains(key)) return;
    storage.execute((std::string("UPDATE sim_bills SET ") + column + " = ? WHERE id = ?").c_str(), {value(b[key]), billId});
  };
  set("carNumber", "car_number", textValue);
  set("customerDetail", "customer_detail", textValue);
  set("customerId", "customer_id", integerValue);
  set("comment", "comment", textValue);
  set("amount", "amount", textValue);
  set("truckId", "truck_id", integerValue);
  set("truckNumber", "truck_number", textValue);
  set("customerSignature", "customer_signature", textValue);
  set("staffSignature", "staff_signature", textValue);
  set("brandActivityId", "brand_activity_id", integerValue);
  set("brandActivityName", "brand_activity_name", textValue);
  // From here on the value's kind is tested as well. type and round_off are NOT NULL columns, so a
  // null for them is passed over instead of written, and a null "success" keeps the stored flag
  // too.
  if (b.contains("staff") && isTextOrNull(b["staff"])) set("staff", "staff", textValue);
  if (member(b, "type").is_string()) set("type", "type", textValue);
  if (member(b, "roundOff").is_boolean()) set("roundOff", "round_off", boolValue);
  if (member(b, "success").is_boolean()) set("success", "success", boolValue);
  // Runs even when the body carries none of the keys above, so an accepted edit moves updated_at.
  storage.execute("UPDATE sim_bills SET updated_at = ? WHERE id = ?", {now(), billId});
}

// Checks kinds only and lets missing keys pass; createBill adds the demands for members that a new
// bill must have.
std::optional<Response> invalidBillValues(const Json& b) {
  for (const char* key : {"carNumber", "customerDetail", "comment", "amount", "truckNumber", "customerSignature",
                          "staffSignature", "brandActivityName", "staff"})
    if (!isTextOrNull(member(b, key))) return messageResponse(400, QStringLiteral("%1 must be a text or null").arg(QLatin1String(key)));
  for (const char* key : {"customerId", "truckId", "brandActivityId", "updatedAt"})
    if (!isIntegerOrNull(member(b, key))) return messageResponse(400, QStringLiteral("%1 must be an integer or null").arg(QLatin1String(key)));
  for (const char* key : {"roundOff", "success"})
    if (!isBoolOrNull(member(b, key))) return messageResponse(400, QStringLiteral("%1 must be a boolean").arg(QLatin1String(key)));
  const Json type = member(b, "type");
  if (!type.is_null() && type != "BUY" && type != "SELL") return messageResponse(400, QStringLiteral("type must be BUY or SELL"));
  return std::nullopt;
}

Response createBill(const Call& call) {
  // Comes before the branch check and the object test, so a stock bill is judged by its own
  // handler alone.
  if (call.body && isStockBill(*call.body)) return createStockBill(call);
  const BranchCheck branch = checkBranch(call, BranchRule::AllowNone);
  if (!branch.ok) return branch.error;
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("the bill must be an object"));
  const Json& b = *call.body;
  // The insert below reads these four with b[...], which on a const object requires the key to
  // exist. This loop is what guarantees that.
  for (const char* key : {"carNumber", "customerDetail", "type", "weightType"}) {
    if (!member(b, key).is_string()) return messageResponse(400, QStringLiteral("%1 must be a text").arg(QLatin1String(key)));
  }
  if (auto invalid = invalidBillValues(b)) return *invalid;
  if (!member(b, "roundOff").is_boolean()) return messageResponse(400, QStringLiteral("roundOff must be a boolean"));
  if (!isTextOrNull(member(b, "clientRequestId"))) return messageResponse(400, QStringLiteral("clientRequestId must be a text"));
  // The list may be left out, which creates a bill without lines. Once the key is there it must be
  // a non-empty array, so an explicit null or [] is refused.
  const Json lines = member(b, "weighingRequestsList");
  if (b.contains("weighingRequestsList") && (!lines.is_array() || lines.empty()))
    return messageResponse(400, QStringLiteral("weighingRequestsList must be a non-empty array"));
  if (lines.is_array())
    for (const Json& line : lines)
      if (auto reason = invalidLine(line, true)) return messageResponse(400, *reason);

  const qint64 account = call.session->accountId;
  // The header wins over the body's "clientRequestId". With neither, the key stays empty and is
  // stored as NULL; SQLite treats NULLs in a unique index as distinct, so bills without a key do
  // not collide.
  QByteArray key = call.request.header("Idempotency-Key").trimmed();
  if (key.isEmpty() && member(b, "clientRequestId").is_string()) key = QByteArray::fromStdString(b["clientRequestId"].get<std::string>());
  if (!key.isEmpty()) {
    // A repeated creation (the answer of the first one was lost) gives the bill stored the first time.
    if (const auto earlier = call.storage.queryInteger(
            "SELECT id FROM sim_bills WHERE account_id = ? AND idempotency_key = ?", {account, key}))
      return jsonResponse(200, success(billJson(call.storage, *earlier)));
  }
  // Runs after the lookup for a repeat, so a repeated creation still gets its bill even if the
  // customer was deleted in between.
  if (auto refused = refuseReferences(call, b, lines)) return *refused;

  // IMMEDIATE takes the write lock at the start. The bill, its code and its lines become visible
  // together, so a reader on another connection does not see a bill without its code.
  call.storage.execScript("BEGIN IMMEDIATE;");
  const qint64 at = now();
  const int inserted = call.storage.execute(
      "INSERT INTO sim_bills (account_id, branch_id, car_number, customer_detail, customer_id, type, weight_type, staff,"
      " comment, success, round_off, truck_id, client_request_id, idempotency_key, created_at, updated_at, body)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {account, branch.branchId ? SqlValue(*branch.branchId) : SqlValue(), textValue(b["carNumber"]),
       textValue(b["customerDetail"]), integerValue(member(b, "customerId")), textValue(b["type"]),
       textValue(b["weightType"]), textValue(member(b, "staff")), textValue(member(b, "comment")),
       boolValue(member(b, "success")), b["roundOff"].get<bool>(), integerValue(member(b, "truckId")),
       textValue(member(b, "clientRequestId")), key.isEmpty() ? SqlValue() : SqlValue(key), at, at,
       QString::fromStdString(b.dump())});
  // Leaving without the rollback would keep the transaction open and make the next BEGIN fail.
  if (inserted != 1) {
    call.storage.execScript("ROLLBACK;");
    return messageResponse(500, QStringLiteral("the bill could not be stored"));
  }
  // Must be read before insertLine runs, since further inserts change the last id.
  const qint64 billId = call.storage.lastInsertId();
  // The code contains the row's id, so it can be set only after the insert. Bill 12 becomes
  // "B0000012" for a purchase and "S0000012" for a sale. A later change of type leaves the code as
  // it is.
  call.storage.execute("UPDATE sim_bills SET code = ? WHERE id = ?",
                       {QStringLiteral("%1%2").arg(b["type"] == "SELL" ? QStringLiteral("S") : QStringLiteral("B"))
                            .arg(billId, 7, 10, QLatin1Char('0')),
                        billId});
  // The false means that a line's plain "weight" is not taken as its weigh-in; weight_in gets what
  // "weightIn" carries.
  if (lines.is_array())
    for (const Json& line : lines) insertLine(call.storage, billId, line, false);
  call.storage.execScript("COMMIT;");
  // lastSync answers this time, which equals the new bill's created_at.
  call.storage.execute("INSERT OR REPLACE INTO sim_last_sync (account_id, last_sync) VALUES (?, ?)", {account, at});
  return jsonResponse(200, success(billJson(call.storage, billId)));
}

// PUT /kivra/weighing: the newest line. A known "transactionItemId" weighs that line out ("weight" is the
// weight out, "image" the out-photo); none adds the line ("weight" is its weight in). The bill counts as
// weighed ("success" true).
Response editBill(const Call& call) {
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("the edit must be an object"));
  const Json& b = *call.body;
  if (!member(b, "transactionId").is_number_integer()) return messageResponse(400, QStringLiteral("transactionId must be an integer"));
  const Json line = member(b, "transactionItemRequest");
  if (!line.is_object()) return messageResponse(400, QStringLiteral("transactionItemRequest must be an object"));
  const Json itemId = member(line, "transactionItemId");
  if (!isIntegerOrNull(itemId)) return messageResponse(400, QStringLiteral("transactionItemId must be an integer"));
  // A line without an item id counts as new and so needs its material and price; a known one does
  // not.
  if (auto reason = invalidLine(line, itemId.is_null())) return messageResponse(400, *reason);
  if (auto invalid = invalidBillValues(b)) return *invalid;
  const qint64 billId = b["transactionId"].get<std::int64_t>();
  // The refusals come after the kind checks and before the first write, so a refused edit leaves
  // the bill as it was.
  if (auto refused = refuseEdit(call, billId)) return *refused;
  if (auto refused = refuseReferences(call, b, line)) return *refused;
  if (itemId.is_null()) {
    insertLine(call.storage, billId, line, true);
  } else {
    const qint64 lineId = itemId.get<std::int64_t>();
    // The line must belong to the bill named in the body. Without bill_id in the test, an edit of
    // one bill could change a line of another.
    if (!call.storage.queryInteger("SELECT id FROM sim_bill_lines WHERE id = ? AND bill_id = ? AND deleted = 0", {lineId, billId}))
      return messageResponse(404, QStringLiteral("ไม่พบรายการชั่ง"));
    // Setting the same weighing-out again changes nothing: a repeated completion is harmless. The line's
    // own photo sent back (its weigh-in photo, as every edit echoes it) is no weigh-out photo.
    const std::optional<Json> before = call.storage.queryRow("SELECT image FROM sim_bill_lines WHERE id = ?", {lineId});
    // Has to be worked out against the photo stored before this edit; the result decides below
    // whether image_out is written.
    const bool echoedPhoto = before && member(line, "image").is_string() && before->at("image") == line["image"];
    updateLine(call.storage, lineId, line);
    // uploadLinePhoto reads this flag to tell whether a later photo is the weigh-out's.
    call.storage.execute("UPDATE sim_bill_lines SET weighed_out = 1 WHERE id = ?", {lineId});
    // Example: a line weighed in at 1500 and sent here with "weight" 500 gets weight_out 500 and a
    // gross of 1000. The weight column itself is not touched, because updateLine does not handle
    // "weight".
    if (member(line, "weight").is_number())
      call.storage.execute("UPDATE sim_bill_lines SET weight_out = ? WHERE id = ?", {realValue(line["weight"]), lineId});
    if (member(line, "image").is_string() && !echoedPhoto)
      call.storage.execute("UPDATE sim_bill_lines SET image_out = ? WHERE id = ?", {textValue(line["image"]), lineId});
  }
  updateBill(call.storage, billId, b);
  // Follows updateBill on purpose: a body with "success": false would otherwise leave the bill
  // held. The completed counter goes up with each accepted call, also for a repeat that adds no
  // line.
  call.storage.execute("UPDATE sim_bills SET success = 1, completed = completed + 1, completion_body = ? WHERE id = ?",
                       {QString::fromStdString(b.dump()), billId});
  return jsonResponse(200, success(billJson(call.storage, billId)));
}

// An edited bill loses its payments, and those of the bills paid with it: the references go, and a
// cash payment's amount is taken back out of the drawer it went into.
void removeBillPayments(const Call& call, qint64 billId) {
  const auto code = call.storage.queryRow("SELECT code FROM sim_bills WHERE id = ?", {billId});
  // Payments are found through the code, so without one there is nothing to take back.
  if (!code || !code->at("code").is_string()) return;
  const QString reference = QString::fromStdString(code->at("code").get<std::string>());
  // The rows are collected before the loop starts, so deleting references inside it does not
  // disturb the reading.
  const Json paid = call.storage.queryRows(
      "SELECT p.id, p.payment_type_id, p.amount FROM sim_payments p JOIN sim_payment_refs r ON r.payment_id = p.id"
      " WHERE r.reference = ? AND p.account_id = ?",
      {reference, call.session->accountId});
  // A missing header, or one that is not a number, converts to 0; anything not above 0 falls back
  // to drawer 1.
  const qint64 branch = call.request.header("branchId").toLongLong();
  for (const Json& p : paid) {
    const qint64 id = p.at("id").get<std::int64_t>();
    // Just payment type 1 touches the drawer. The amount is stored as text, so it is converted
    // before the subtraction: a balance of 1000 with a payment of "250.50" becomes 749.5.
    if (p.at("payment_type_id").get<std::int64_t>() == 1)
      call.storage.execute("UPDATE sim_cash_drawers SET balance = balance - ? WHERE branch_id = ?",
                           {QString::fromStdString(p.at("amount").get<std::string>()).toDouble(), branch > 0 ? branch : 1});
    // Deletes by payment, not by this bill's code, so a payment that covered three bills
    // disappears from all three. The row in sim_payments stays.
    call.storage.execute("DELETE FROM sim_payment_refs WHERE payment_id = ?", {id});
  }
}

// Spaces around the value and its letter case do not count: " True " is accepted.
bool editModeHeader(const Call& call) { return call.request.header("X-Support-EditMode").trimmed().toLower() == "true"; }

// PUT /kivra/weighing/transaction: every line; a line with a "transactionItemId" is changed, one without is
// added (once per "clientRequestId").
Response editWholeBill(const Call& call) {
  if (!editModeHeader(call)) return messageResponse(400, QStringLiteral("X-Support-EditMode: true is required"));
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("the edit must be an object"));
  const Json& b = *call.body;
  if (!member(b, "transactionId").is_number_integer()) return messageResponse(400, QStringLiteral("transactionId must be an integer"));
  const Json lines = member(b, "transactionItemRequest");
  if (!lines.is_array()) return messageResponse(400, QStringLiteral("transactionItemRequest must be a list"));
  // A first pass over the whole list for kinds alone, so one malformed line refuses the edit
  // before the database is asked.
  for (const Json& line : lines) {
    if (!line.is_object() || !isIntegerOrNull(member(line, "transactionItemId")))
      return messageResponse(400, QStringLiteral("transactionItemId must be an integer"));
    if (auto reason = invalidLine(line, member(line, "transactionItemId").is_null())) return messageResponse(400, *reason);
  }
  if (auto invalid = invalidBillValues(b)) return *invalid;
  const qint64 billId = b["transactionId"].get<std::int64_t>();
  // The query value is separate from the header required above: the header admits the request,
  // while this one opens issued bills for editing and has the payments removed.
  const bool editMode = call.request.queryValue(QStringLiteral("editMode")) == QLatin1String("true");
  // Stays true for an empty list, so an edit of the bill's own values alone counts as having no
  // new line.
  bool everyLineKnown = true;
  for (const Json& line : lines) everyLineKnown = everyLineKnown && !member(line, "transactionItemId").is_null();
  // An issued bill takes the bill detail's edit (edit mode, no new line); the weighing screen's writes stay refused.
  const BillState state = billState(call, billId);
  if (!state.found) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  // refuseEdit is not used here because it would refuse any billed bill. An issued bill passes
  // only with editMode and without a new line; one that is not issued passes either way.
  if (state.billed && !(editMode && everyLineKnown)) return messageResponse(400, QString::fromLatin1(kAlreadyBilled));
  if (auto refused = refuseReferences(call, b, lines)) return *refused;
  // All item ids are looked up before the transaction starts, so an unknown one gives the 404
  // while nothing has been changed.
  for (const Json& line : lines) {
    const Json id = member(line, "transactionItemId");
    if (!id.is_null() &&
        !call.storage.queryInteger("SELECT id FROM sim_bill_lines WHERE id = ? AND bill_id = ? AND deleted = 0",
                                   {qint64(id.get<std::int64_t>()), billId}))
      return messageResponse(404, QStringLiteral("ไม่พบรายการชั่ง"));
  }
  // Lines, bill values, the edit counter and the removal of payments belong together, so they
  // commit as one.
  call.storage.execScript("BEGIN IMMEDIATE;");
  for (const Json& line : lines) {
    const Json id = member(line, "transactionItemId");
    // With false, a new line's plain "weight" does not become its weigh-in, unlike a line added
    // through editBill.
    if (id.is_null()) insertLine(call.storage, billId, line, false);
    else updateLine(call.storage, id.get<std::int64_t>(), line);
  }
  updateBill(call.storage, billId, b);
  call.storage.execute("UPDATE sim_bills SET edits = edits + 1, edit_mode = ? WHERE id = ?", {editMode, billId});
  // Inside the transaction, so the drawer and the references change only together with the edit.
  // An edit without editMode leaves payments alone.
  if (editMode) removeBillPayments(call, billId);
  call.storage.execScript("COMMIT;");
  return jsonResponse(200, success(billJson(call.storage, billId)));
}

// False when the path segment is not a whole number; *id is then not to be used.
bool pathId(const Call& call, const char* name, qint64* id) { return parseWholeNumber(call.param(QString::fromLatin1(name)), id); }

Response deleteBill(const Call& call) {
  if (!editModeHeader(call)) return messageResponse(400, QStringLiteral("X-Support-EditMode: true is required"));
  qint64 id = 0;
  if (!pathId(call, "id", &id)) return messageResponse(400, QStringLiteral("id must be an integer"));
  // An issued bill cannot be deleted. A second delete gets the 404, because billState skips
  // deleted rows.
  if (auto refused = refuseEdit(call, id)) return *refused;
  // A mark, not a removal: the row and its lines stay in the tables, and the reads here filter on
  // deleted.
  call.storage.execute("UPDATE sim_bills SET deleted = 1, updated_at = ? WHERE id = ?", {now(), id});
  return messageResponse(200, QStringLiteral("success"));
}

Response deleteLine(const Call& call) {
  if (!editModeHeader(call)) return messageResponse(400, QStringLiteral("X-Support-EditMode: true is required"));
  qint64 id = 0;
  if (!pathId(call, "id", &id)) return messageResponse(400, QStringLiteral("id must be an integer"));
  // Finds the line's bill through the join and limits it to the session's account, so a foreign
  // line looks the same as a missing one.
  const auto bill = call.storage.queryInteger(
      "SELECT l.bill_id FROM sim_bill_lines l JOIN sim_bills b ON b.id = l.bill_id"
      " WHERE l.id = ? AND l.deleted = 0 AND b.account_id = ? AND b.deleted = 0",
      {id, call.session->accountId});
  if (!bill) return messageResponse(404, QStringLiteral("ไม่พบรายการชั่ง"));
  // Needed because the lookup above does not test billed; a line of an issued bill is refused
  // here.
  if (auto refused = refuseEdit(call, *bill)) return *refused;
  call.storage.execute("UPDATE sim_bill_lines SET deleted = 1 WHERE id = ?", {id});
  call.storage.execute("UPDATE sim_bills SET updated_at = ? WHERE id = ?", {now(), *bill});
  // The answer is the whole bill, so its totals already leave out the removed line.
  return jsonResponse(200, success(billJson(call.storage, *bill)));
}

// ---- photos -------------------------------------------------------------------------------------------

// The picture kind of uploaded bytes, for the answer that serves them again.
QByteArray sniffedType(const QByteArray& bytes) {
  // Judges by the leading bytes, not by the content type the client declared. A JPEG sent as
  // application/octet-stream is still served as image/jpeg.
  if (bytes.startsWith("\xff\xd8\xff")) return "image/jpeg";
  if (bytes.startsWith("\x89PNG")) return "image/png";
  return "application/octet-stream";
}

// Expects one of the three types that sniffedType returns.
QString photoExtension(const QByteArray& type) {
  if (type == "image/jpeg") return QStringLiteral(".jpg");
  if (type == "image/png") return QStringLiteral(".png");
  return QStringLiteral(".bin");
}

// Stores the "image" file part with its bytes; the photo's id and its address on the host asked (GET
// "/files/weighing/{name}" gives the bytes back), or an error answer.
std::optional<std::pair<qint64, QString>> storePhoto(const Call& call, std::optional<qint64> lineId, Response* error) {
  // Compares the beginning only, because the boundary parameter follows the media type in this
  // header.
  if (!call.request.header("Content-Type").trimmed().toLower().startsWith("multipart/form-data")) {
    *error = messageResponse(400, QStringLiteral("a multipart form is required"));
    return std::nullopt;
  }
  const auto parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  if (!image || image->bytes.isEmpty()) {
    *error = messageResponse(400, QStringLiteral("a file part \"image\" is required"));
    return std::nullopt;
  }
  // The digest is stored with the upload, and its first 12 hex characters become part of the
  // photo's name.
  const QByteArray digest = QCryptographicHash::hash(image->bytes, QCryptographicHash::Sha256).toHex();
  call.storage.execute(
      "INSERT INTO sim_photos (account_id, file_name, content_type, size, sha256, line_id, base64) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {call.session->accountId, image->fileName, image->contentType.isNull() ? SqlValue() : SqlValue(image->contentType),
       static_cast<qint64>(image->bytes.size()), digest, lineId ? SqlValue(*lineId) : SqlValue(),
       QString::fromLatin1(image->bytes.toBase64())});
  const qint64 id = call.storage.lastInsertId();
  // The name needs the row's id, so the insert comes first and the address is written by a second
  // statement. Photo 17 with a PNG and a digest beginning 0a1b2c3d4e5f is named
  // "17-0a1b2c3d4e5f.png".
  const QString name = QStringLiteral("%1-%2").arg(id).arg(QString::fromLatin1(digest.left(12))) + photoExtension(sniffedType(image->bytes));
  const QString url = QStringLiteral("http://") + QString::fromLatin1(call.request.header("Host")) + QStringLiteral("/files/weighing/") + name;
  call.storage.execute("UPDATE sim_photos SET url = ? WHERE id = ?", {url, id});
  return std::pair{id, url};
}

// GET /files/weighing/{name} (public, as a picture's address is): the bytes of that upload as they came.
Response photoFile(const Call& call) {
  const QString name = call.param(QStringLiteral("name"));
  qint64 id = 0;
  // Takes the text before the first "-" as the id, so "17-0a1b2c3d4e5f.png" asks for photo 17.
  if (!parseWholeNumber(name.section(QLatin1Char('-'), 0, 0), &id)) return messageResponse(404, QStringLiteral("no such photo"));
  const auto row = call.storage.queryRow("SELECT url, base64 FROM sim_photos WHERE id = ? AND base64 IS NOT NULL", {id});
  // The id alone is not enough: the stored address must end in "/" and the full name, so the
  // digest part and the extension have to match too. The slash keeps a shorter tail of the name
  // from matching.
  if (!row || !row->at("url").is_string() || !QString::fromStdString(row->at("url").get<std::string>()).endsWith(QLatin1Char('/') + name))
    return messageResponse(404, QStringLiteral("no such photo"));
  const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(row->at("base64").get<std::string>()));
  // Uses the same judgement that chose the extension at upload, so the type and the name agree.
  return textResponse(200, bytes, sniffedType(bytes));
}

// The address appears under both "url" and "picPath" with the same value.
Json photoBody(qint64 id, const QString& url) {
  Json body = Json::object();
  body["id"] = id;
  body["url"] = url.toStdString();
  body["picPath"] = url.toStdString();
  return body;
}

Response uploadPhoto(const Call& call) {
  Response error;
  // No line is given, so line_id stays NULL and the photo belongs to nothing until a bill or line
  // carries its address.
  const auto stored = storePhoto(call, std::nullopt, &error);
  if (!stored) return error;
  return jsonResponse(200, photoBody(stored->first, stored->second));
}

// POST /kivra/weighing/image/{id}: the photo of a known line, kept as the line's photo.
Response uploadLinePhoto(const Call& call) {
  qint64 lineId = 0;
  if (!pathId(call, "id", &lineId)) return messageResponse(400, QStringLiteral("id must be an integer"));
  // Checked before storePhoto, so an unknown line leaves no photo row behind.
  if (!call.storage.queryInteger("SELECT l.id FROM sim_bill_lines l JOIN sim_bills b ON b.id = l.bill_id"
                                 " WHERE l.id = ? AND b.account_id = ? AND l.deleted = 0",
                                 {lineId, call.session->accountId}))
    return messageResponse(404, QStringLiteral("ไม่พบรายการชั่ง"));
  Response error;
  const auto stored = storePhoto(call, lineId, &error);
  if (!stored) return error;
  // One id names both weighings of a line: after its weigh-out (PUT /kivra/weighing) the photo is the
  // weigh-out's, before it the weigh-in's.
  const bool weighedOut = call.storage.queryInteger("SELECT weighed_out FROM sim_bill_lines WHERE id = ?", {lineId}).value_or(0) != 0;
  // image receives the newest photo in both cases. editBill later compares a sent photo with this
  // column to recognise one that was merely echoed back.
  call.storage.execute(weighedOut ? "UPDATE sim_bill_lines SET image = ?, image_out = ? WHERE id = ?"
                                  : "UPDATE sim_bill_lines SET image = ?, image_in = ? WHERE id = ?",
                       {stored->second, stored->second, lineId});
  return jsonResponse(200, photoBody(stored->first, stored->second));
}

// ---- reads --------------------------------------------------------------------------------------------

Response qcByCode(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const auto bill = call.storage.queryInteger("SELECT id FROM sim_bills WHERE code = ? AND account_id = ? AND deleted = 0",
                                              {call.param(QStringLiteral("code")), call.session->accountId});
  if (!bill) return messageResponse(404, QStringLiteral("TRANSACTION_NOT_FOUND"));
  // Reuses the full bill form and copies just the QC members, so both answers show the same line
  // values.
  const Json full = billJson(call.storage, *bill);
  Json data = Json::object();
  data["id"] = full["id"];
  data["code"] = full["code"];
  data["type"] = full["type"];
  data["branchId"] = full["branchId"];
  Json items = Json::array();
  for (const Json& line : full["weighingItemResponseList"]) {
    Json item = Json::object();
    item["id"] = line["id"];
    item["deductName"] = line["deductName"];
    item["deductVolume"] = line["deductVolume"];
    // A fixed value: deleted lines are already left out by linesJson.
    item["isActive"] = true;
    for (const char* key : {"qcStatus", "qcRequestBy", "qcRequestReason", "qcResultStatus", "qcComment", "inspector", "qcImageUrls"})
      item[key] = line[key];
    items.push_back(std::move(item));
  }
  data["weighingItemResponseList"] = std::move(items);
  return jsonResponse(200, success(std::move(data)));
}

// Held bills: not weighed to the end (success not true), not confirmed, not deleted. The answer's shape
// (codes at the top, or inside "data") is set through POST /__sim/weighing/hold-bill-shape.
Response holdBills(const Call& call) {
  Statement rows(call.storage.handle(),
                 "SELECT code FROM sim_bills WHERE account_id = ? AND deleted = 0 AND billed = 0"
                 " AND COALESCE(success, 0) = 0 AND code IS NOT NULL ORDER BY id");
  // COALESCE in the query makes a bill whose success was never sent count as held, just like one
  // stored with 0.
  rows.bind(1, call.session->accountId);
  Json codes = Json::array();
  while (rows.next()) codes.push_back(rows.text(0).toStdString());
  Json page = Json::object();
  page["totalCount"] = static_cast<std::int64_t>(codes.size());
  page["codes"] = std::move(codes);
  // Without a stored setting this is 0, so the codes stand at the top of the answer by default.
  const bool wrapped = call.storage.queryInteger("SELECT value FROM sim_weighing_settings WHERE name = 'hold_bill_wrapped'").value_or(0) != 0;
  if (!wrapped) return jsonResponse(200, page);
  return jsonResponse(200, success(std::move(page)));
}

// Bills grouped by day (newest first) as [{"date", "weighingResponseList"}].
Json dayGroups(Storage& storage, const std::vector<qint64>& ids) {
  // Starts a new group whenever the date changes, so the ids have to come ordered by creation
  // time. Unordered ids would give the same day twice.
  Json days = Json::array();
  QString current;
  for (const qint64 id : ids) {
    Json bill = billJson(storage, id);
    // Uses a fixed offset of 25200 seconds, independent of the machine's time zone. A bill made at
    // 18:30 UTC falls at 01:30 of the next day and is grouped there.
    const QString date = QDateTime::fromMSecsSinceEpoch(bill["createdAt"].get<std::int64_t>(), QTimeZone(7 * 3600))
                             .toString(QStringLiteral("yyyy-MM-dd"));
    if (days.empty() || date != current) {
      Json day = Json::object();
      day["date"] = date.toStdString();
      day["weighingResponseList"] = Json::array();
      days.push_back(std::move(day));
      current = date;
    }
    days.back()["weighingResponseList"].push_back(std::move(bill));
  }
  return days;
}

// Takes six parameters in this order: account, branch, then the keyword four times, once for the
// empty test and once per searched column. The parentheses keep the ORs together, so callers can
// append further AND conditions. COALESCE is there because instr() on a NULL gives NULL.
const char* const kBillFilter =
    " FROM sim_bills WHERE account_id = ? AND deleted = 0 AND branch_id = ?"
    " AND (? = '' OR instr(COALESCE(code, ''), ?) > 0 OR instr(car_number, ?) > 0 OR instr(customer_detail, ?) > 0)";

Response billPage(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const Request& r = call.request;
  qint64 size = 0, page = 0;
  // size is required; page may be left out and then means 0.
  if (!parseWholeNumber(r.queryValue(QStringLiteral("size")), &size) || size < 1)
    return messageResponse(400, QStringLiteral("size must be a positive integer"));
  if (r.hasQuery(QStringLiteral("page")) && (!parseWholeNumber(r.queryValue(QStringLiteral("page")), &page) || page < 0))
    return messageResponse(400, QStringLiteral("page must be an integer from 0"));
  const QString keyword = r.queryValue(QStringLiteral("keyword"));
  const bool sevenDays = r.queryValue(QStringLiteral("is7Days")) == QLatin1String("true");
  // Seven days are 604800000 milliseconds back from now, not from midnight. Without the switch the
  // limit is 0, which lets the whole history through.
  const qint64 since = sevenDays ? now() - 7LL * 24 * 3600 * 1000 : 0;
  const std::string filter = std::string(kBillFilter) + " AND created_at >= ?";
  // Counts with the same filter text and the same seven values as the page query below, so the
  // total fits the pages.
  const qint64 total = call.storage
                           .queryInteger(("SELECT COUNT(*)" + filter).c_str(),
                                         {call.session->accountId, *branch.branchId, keyword, keyword, keyword, keyword, since})
                           .value_or(0);
  Statement rows(call.storage.handle(), ("SELECT id" + filter + " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?").c_str());
  // Pages count from 0: page 2 with size 20 skips 40 bills. The id breaks ties between bills of
  // the same millisecond, which keeps the page borders stable.
  rows.bindAll({call.session->accountId, *branch.branchId, keyword, keyword, keyword, keyword, since, size, page * size});
  std::vector<qint64> ids;
  while (rows.next()) ids.push_back(rows.integer(0));
  return jsonResponse(200, success(pageObject(dayGroups(call.storage, ids), page, size, total)));
}

// The finalised and held bills of a day range (by the day a bill was made, +07:00), as day groups of one
// page. The branch header may be -1 (no branch chosen): every branch of the account then counts. A bill
// that has a payment carries its payment type and a payment code, as paid bills do on the platform.
Response billsByDay(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::AllowNone);
  if (!branch.ok) return branch.error;
  // Tests the form only. The SQL compares dates as texts, which works because yyyy-MM-dd sorts in
  // calendar order; a "dateFrom" after "dateTo" gives an empty list.
  const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QString from = call.request.queryValue(QStringLiteral("dateFrom"));
  const QString to = call.request.queryValue(QStringLiteral("dateTo"));
  if (!day.match(from).hasMatch() || !day.match(to).hasMatch())
    return messageResponse(400, QStringLiteral("dateFrom and dateTo must be yyyy-MM-dd"));
  // The VAT document form asks the same list with a bill-code keyword and a page size.
  const QString keyword = call.request.queryValue(QStringLiteral("keyword"));
  // SQLite reads a negative LIMIT as no limit, so a missing size returns the whole range. A sent
  // size must be at least 1.
  qint64 size = -1;
  if (!call.request.queryValue(QStringLiteral("size")).isEmpty() &&
      (!parseWholeNumber(call.request.queryValue(QStringLiteral("size")), &size) || size < 1))
    return messageResponse(400, QStringLiteral("size must be a positive integer"));
  Statement rows(call.storage.handle(),
                 "SELECT id FROM sim_bills WHERE account_id = ? AND deleted = 0 AND (? < 0 OR branch_id = ?)"
                 " AND date(created_at / 1000, 'unixepoch', '+7 hours') BETWEEN ? AND ?"
                 " AND (? = '' OR instr(COALESCE(code, ''), ?) > 0)"
                 " ORDER BY created_at DESC, id DESC LIMIT ?");
  // -1 makes the query's "? < 0" true, which switches the branch condition off; a real branch id
  // makes the second half decide. That is why it is bound twice.
  const qint64 branchId = branch.branchId.value_or(-1);
  rows.bindAll({call.session->accountId, branchId, branchId, from, to, keyword, keyword, size});
  std::vector<qint64> ids;
  while (rows.next()) ids.push_back(rows.integer(0));
  Json days = dayGroups(call.storage, ids);
  // Works on the finished groups by reference, so these additions stay in this list and do not
  // change the form billJson gives elsewhere.
  for (Json& d : days) {
    for (Json& bill : d["weighingResponseList"]) {
      for (Json& line : bill["weighingItemResponseList"]) {
        // This list names a line's unit "materialUnit", and marks a line already on a VAT document.
        line["materialUnit"] = line["unit"];
        const qint64 lineId = line["id"].get<std::int64_t>();
        line["hasTaxDocument"] =
            call.storage.queryInteger("SELECT COUNT(*) FROM sim_tax_document_lines WHERE line_id = ?", {lineId}).value_or(0) > 0;
      }
      const auto it = bill.find("paymentList");
      // A bill gets "paymentList" only when it has payments, so unpaid ones are skipped here.
      if (it == bill.end() || !it->is_array() || it->empty()) continue;
      bill["paymentTypeId"] = (*it)[0]["paymentTypeId"];
      // Replaces the code that billJson built from the payment's id: here bill "B0000012" shows
      // "PM-B0000012".
      bill["paymentCode"] = "PM-" + bill["code"].get<std::string>();
    }
  }
  // The answer is one page holding all the bills found, so the total is the number returned. The
  // page size is kept at 1 or more even for an empty range.
  const auto count = static_cast<qint64>(ids.size());
  return jsonResponse(200, success(pageObject(std::move(days), 0, std::max<qint64>(count, 1), count)));
}

// In/out bills with a line that is not weighed out yet.
Response pendingWeighIns(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  qint64 size = 0;
  if (!parseWholeNumber(call.request.queryValue(QStringLiteral("size")), &size) || size < 1)
    return messageResponse(400, QStringLiteral("size must be a positive integer"));
  const QString keyword = call.request.queryValue(QStringLiteral("keyword"));
  // kBillFilter ends inside the WHERE clause, so the further conditions join with AND. EXISTS
  // lists a bill once, however many of its lines still wait for a weigh-out.
  Statement rows(call.storage.handle(),
                 (std::string("SELECT id") + kBillFilter +
                  " AND weight_type IN ('IN_OUT', 'IN_OUT_ONLY', 'IN') AND billed = 0 AND EXISTS (SELECT 1 FROM"
                  " sim_bill_lines l WHERE l.bill_id = sim_bills.id AND l.deleted = 0 AND l.weight_out IS NULL)"
                  " ORDER BY created_at DESC, id DESC LIMIT ?").c_str());
  rows.bindAll({call.session->accountId, *branch.branchId, keyword, keyword, keyword, keyword, size});
  std::vector<qint64> ids;
  while (rows.next()) ids.push_back(rows.integer(0));
  return jsonResponse(200, success(dayGroups(call.storage, ids)));
}

// ---- bill changes -------------------------------------------------------------------------------------

Response printCount(const Call& call) {
  const Json* b = call.body;
  if (!b || !b->is_object() || !member(*b, "copy").is_boolean() || !member(*b, "transactionId").is_number_integer())
    return messageResponse(400, QStringLiteral("copy (boolean) and transactionId (integer) are required"));
  const qint64 id = (*b)["transactionId"].get<std::int64_t>();
  // A billed bill may be printed, so only found is looked at.
  if (!billState(call, id).found) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  // print_count goes up on each call and copy_count only when "copy" is true: a print followed by
  // a copy leaves 2 and 1.
  call.storage.execute("UPDATE sim_bills SET print_count = print_count + 1, copy_count = copy_count + ? WHERE id = ?",
                       {qint64((*b)["copy"].get<bool>() ? 1 : 0), id});
  // The aliases give the members the names the answer needs, so the row can be sent as it is.
  const auto counts = call.storage.queryRow("SELECT print_count AS printCount, copy_count AS copyCount FROM sim_bills WHERE id = ?", {id});
  return jsonResponse(200, success(*counts));
}

Response changeType(const Call& call) {
  qint64 id = 0;
  if (!pathId(call, "transactionId", &id)) return messageResponse(400, QStringLiteral("transactionId must be an integer"));
  const Json type = call.body && call.body->is_object() ? member(*call.body, "type") : Json(nullptr);
  // Also catches a missing body or member: type is then null, which differs from both texts.
  if (type != "BUY" && type != "SELL") return messageResponse(400, QStringLiteral("type must be BUY or SELL"));
  // An issued bill may still change between buy and sell (the bill detail's edit).
  if (!billState(call, id).found) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  // Read before the update, since the history row needs the old type. A change to the same type is
  // recorded as well.
  const auto before = call.storage.queryRow("SELECT type FROM sim_bills WHERE id = ?", {id});
  call.storage.execute("INSERT INTO sim_bill_type_changes (bill_id, from_type, to_type, changed_at) VALUES (?, ?, ?, ?)",
                       {id, textValue((*before)["type"]), textValue(type), now()});
  call.storage.execute("UPDATE sim_bills SET type = ?, updated_at = ? WHERE id = ?", {textValue(type), now(), id});
  return jsonResponse(200, success(billJson(call.storage, id)));
}

// Issues the bill: from now on it is "TRANSACTION_ALREADY_BILLED" for every change.
Response confirm(const Call& call) {
  qint64 id = 0;
  if (!pathId(call, "txId", &id)) return messageResponse(400, QStringLiteral("txId must be an integer"));
  const Json comment = call.body && call.body->is_object() ? member(*call.body, "comment") : Json(nullptr);
  // The body is optional, but one that was sent must be an object whose comment is a text or null.
  if (call.body && (!call.body->is_object() || !isTextOrNull(comment)))
    return messageResponse(400, QStringLiteral("the body must be {\"comment\": text}"));
  // A second confirmation stops here with 400, so the history gets no second row.
  if (auto refused = refuseEdit(call, id)) return *refused;
  // had_body keeps apart a confirmation sent without a body and one whose body carried no comment.
  call.storage.execute("INSERT INTO sim_bill_confirmations (bill_id, comment, had_body, confirmed_at) VALUES (?, ?, ?, ?)",
                       {id, textValue(comment), call.body != nullptr, now()});
  // COALESCE keeps the bill's earlier comment when none was sent. success is set too, so an issued
  // bill no longer counts as held.
  call.storage.execute("UPDATE sim_bills SET billed = 1, success = 1, comment = COALESCE(?, comment), updated_at = ? WHERE id = ?",
                       {textValue(comment), now(), id});
  return jsonResponse(200, success(billJson(call.storage, id)));
}

Response activities(const Call& call) {
  if (!call.body || !call.body->is_array()) return messageResponse(400, QStringLiteral("a list of material ids is required"));
  // Checks the whole list first, because the loop below reads each entry as an integer.
  for (const Json& id : *call.body)
    if (!id.is_number_integer()) return messageResponse(400, QStringLiteral("a list of material ids is required"));
  Json found = Json::array();
  Statement rows(call.storage.handle(), "SELECT id, activity_name, image, logo FROM sim_activities ORDER BY id");
  while (rows.next()) {
    bool matches = false;
    // One matching material is enough, and an activity is listed once. With the seeded rows, [104,
    // 108] finds activities 1 and 2, and [101, 102] finds activity 3 a single time. An empty list
    // finds none.
    for (const Json& id : *call.body) {
      matches = matches || call.storage.queryInteger("SELECT 1 FROM sim_activity_materials WHERE activity_id = ? AND material_id = ?",
                                                     {rows.integer(0), qint64(id.get<std::int64_t>())});
    }
    if (matches)
      found.push_back(rowObject(rows, {{"id", ColumnKind::Integer}, {"activityName", ColumnKind::Text},
                                       {"image", ColumnKind::Text}, {"logo", ColumnKind::Text}}));
  }
  return jsonResponse(200, found);
}

Response lastSync(const Call& call) {
  qint64 id = 0;
  // The path must name the session's own account; another account's id gets the same 404 as a
  // malformed one.
  if (!parseWholeNumber(call.param(QStringLiteral("kivraUserId")), &id) || id != call.session->accountId)
    return messageResponse(404, QStringLiteral("ไม่พบข้อมูลผู้ใช้"));
  Json body = Json::object();
  body["id"] = id;
  const auto last = call.storage.queryInteger("SELECT last_sync FROM sim_last_sync WHERE account_id = ?", {id});
  // Null until a time is stored for the account; creating a bill writes one.
  body["lastSyncDateTime"] = last ? Json(*last) : Json(nullptr);
  return jsonResponse(200, body);
}

// ---- controls -----------------------------------------------------------------------------------------

// POST /__sim/weighing/qc {"lineId", "qcResultStatus", "qcComment"?, "inspector"?, "qcImageUrls"?}: the QC
// team's result for a line, as the platform's QC workflow would record it.
Response recordQcResult(const Call& call) {
  const Json* b = call.body;
  if (!b || !b->is_object() || !member(*b, "lineId").is_number_integer() || !member(*b, "qcResultStatus").is_string() ||
      !isTextOrNull(member(*b, "qcComment")) || !isTextOrNull(member(*b, "inspector")) ||
      !(member(*b, "qcImageUrls").is_null() || member(*b, "qcImageUrls").is_array()))
    return messageResponse(400, QStringLiteral("lineId (integer) and qcResultStatus (text) are required"));
  // A comment or inspector left out is bound as NULL and so clears the stored one, while a missing
  // image list keeps the old list through COALESCE. The line is found by its id alone, without an
  // account.
  const int changed = call.storage.execute(
      "UPDATE sim_bill_lines SET qc_status = 'COMPLETE', qc_result_status = ?, qc_comment = ?, inspector = ?,"
      " qc_image_urls = COALESCE(?, qc_image_urls) WHERE id = ? AND deleted = 0",
      {textValue((*b)["qcResultStatus"]), textValue(member(*b, "qcComment")), textValue(member(*b, "inspector")),
       jsonText(member(*b, "qcImageUrls")), qint64((*b)["lineId"].get<std::int64_t>())});
  if (changed < 1) return messageResponse(404, QStringLiteral("no such line"));
  return messageResponse(200, QStringLiteral("OK"));
}

// POST /__sim/weighing/hold-bill-shape {"wrapped": boolean}: held-bill codes inside "data" or at the top.
Response setHoldBillShape(const Call& call) {
  if (!call.body || !call.body->is_object() || !member(*call.body, "wrapped").is_boolean())
    return messageResponse(400, QStringLiteral("wrapped (boolean) is required"));
  // The name is the table's primary key, so a second call overwrites the switch. holdBills reads
  // it on each request.
  call.storage.execute("INSERT OR REPLACE INTO sim_weighing_settings (name, value) VALUES ('hold_bill_wrapped', ?)",
                       {qint64((*call.body)["wrapped"].get<bool>() ? 1 : 0)});
  return messageResponse(200, QStringLiteral("OK"));
}

// ---- the quality check ---------------------------------------------------------------------------------

// A bill as the QC calls send it: "amount" a number, each line's packs as text and its unit as "materialUnit".
Json qcBillJson(Storage& storage, qint64 billId) {
  Json bill = billJson(storage, billId);
  const Json amount = member(bill, "amount");
  // The bill keeps "amount" as text: "1250.50" becomes 1250.5 here, and a missing amount stays
  // null.
  bill["amount"] = amount.is_string() ? Json(QString::fromStdString(amount.get<std::string>()).toDouble()) : Json(nullptr);
  for (Json& line : bill["weighingItemResponseList"]) {
    const Json packs = member(line, "packProductIds");
    // The list is sent as one JSON text, and an empty list as null, not as "[]".
    line["packProductIds"] = packs.is_array() && !packs.empty() ? Json(packs.dump()) : Json(nullptr);
    line["materialUnit"] = member(line, "unit").is_string() ? line["unit"] : Json("");
  }
  return bill;
}

// Bills with a line waiting for QC, by day; a bare list, or inside "data" after POST /__sim/weighing/qc-list-shape.
Response qcWaitingList(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  Statement rows(call.storage.handle(),
                 "SELECT id FROM sim_bills WHERE account_id = ? AND branch_id = ? AND deleted = 0 AND EXISTS (SELECT 1"
                 " FROM sim_bill_lines l WHERE l.bill_id = sim_bills.id AND l.deleted = 0 AND l.qc_status = 'PENDING')"
                 " ORDER BY created_at DESC, id DESC");
  // One line with qc_status 'PENDING' is enough to list the bill, and the bill then shows all its
  // lines, not just the waiting ones.
  rows.bindAll({call.session->accountId, *branch.branchId});
  std::vector<qint64> ids;
  while (rows.next()) ids.push_back(rows.integer(0));
  Json days = dayGroups(call.storage, ids);
  // dayGroups needs the normal form to group by "createdAt"; each bill is then replaced in place
  // by its QC form, which leaves groups and order as they are.
  for (Json& day : days)
    for (Json& bill : day["weighingResponseList"]) bill = qcBillJson(call.storage, bill["id"].get<std::int64_t>());
  const bool wrapped = call.storage.queryInteger("SELECT value FROM sim_weighing_settings WHERE name = 'qc_list_wrapped'").value_or(0) != 0;
  return jsonResponse(200, wrapped ? success(std::move(days)) : days);
}

// The code is the rest of the path as sent, decoded once: a "/" in it arrives as %2F.
Response qcBill(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const QString prefix = QStringLiteral("/kivra/weighing/getQcTransaction/");
  // Reads rawPath instead of a route parameter, so a code sent as "A%2F7" arrives here undivided
  // and decodes to "A/7".
  const QString raw = call.request.rawPath.startsWith(prefix) ? call.request.rawPath.mid(prefix.size()) : QString();
  const QString code = QUrl::fromPercentEncoding(raw.toUtf8());
  const auto bill = call.storage.queryInteger("SELECT id FROM sim_bills WHERE code = ? AND account_id = ? AND deleted = 0",
                                              {code, call.session->accountId});
  if (!bill) return messageResponse(404, QStringLiteral("TRANSACTION_NOT_FOUND"));
  return jsonResponse(200, success(qcBillJson(call.storage, *bill)));
}

// One QC result as multipart: "data" (data.json, application/json; charset=utf-8) and an "images" part per
// photo. Stored on the line; every accepted result is a row of sim_qc_results.
Response submitQcResult(const Call& call) {
  const std::vector<FormPart> parts = parseMultipart(call.request);
  // Spaces are removed and letters lowered, so "application/json; charset=UTF-8" matches too. The
  // empty case is handled here because front() needs at least one part.
  const QByteArray dataType = parts.empty() ? QByteArray() : QByteArray(parts.front().contentType).replace(" ", "").toLower();
  if (parts.empty() || parts.front().name != "data" || parts.front().fileName != "data.json" ||
      dataType != "application/json;charset=utf-8")
    return messageResponse(400, QStringLiteral("the first part must be \"data\" (data.json, application/json; charset=utf-8)"));
  QStringList names;
  // Starts at 1 because part 0 is the data. One wrong part refuses the whole result before
  // anything is stored.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].name != "images" || parts[i].fileName.isEmpty() || parts[i].contentType != "application/octet-stream")
      return messageResponse(400, QStringLiteral("every further part must be \"images\" with a file name, application/octet-stream"));
    names << QString::fromUtf8(parts[i].fileName);
  }
  std::optional<Json> data;
  // Json::parse throws on malformed text. The exception is swallowed so that data stays empty and
  // the check below answers with 400.
  try {
    data = Json::parse(parts.front().bytes.toStdString());
  } catch (const std::exception&) {
  }
  if (!data || !data->is_object() || !member(*data, "transactionItemId").is_number_integer() ||
      !member(*data, "qcResultStatus").is_string() || !member(*data, "inspector").is_string() ||
      !member(*data, "qcComment").is_string() || !member(*data, "imageUrls").is_array())
    return messageResponse(400, QStringLiteral("transactionItemId, qcResultStatus, inspector, qcComment and imageUrls are required"));
  const std::string result = (*data)["qcResultStatus"].get<std::string>();
  if (result != "APPROVE" && result != "OBSERVE" && result != "REJECT")
    return messageResponse(400, QStringLiteral("qcResultStatus must be APPROVE, OBSERVE or REJECT"));
  const qint64 lineId = (*data)["transactionItemId"].get<std::int64_t>();
  // The join ties the line to the session's account, so a result for another account's line gets
  // the 404.
  const auto line = call.storage.queryInteger(
      "SELECT l.id FROM sim_bill_lines l JOIN sim_bills b ON b.id = l.bill_id WHERE l.id = ? AND l.deleted = 0 AND b.account_id = ?",
      {lineId, call.session->accountId});
  if (!line) return messageResponse(404, QStringLiteral("ไม่พบรายการชั่ง"));
  // Starts with the addresses the client sent and adds one per uploaded file, in the order of the
  // parts. The photos count by name here; their bytes are not stored.
  Json urls = (*data)["imageUrls"];
  for (const QString& name : names) urls.push_back(("https://files.vantora-platform.invalid/qc/" + name).toStdString());
  call.storage.execute("UPDATE sim_bill_lines SET qc_status = 'COMPLETE', qc_result_status = ?, qc_comment = ?, inspector = ?,"
                       " qc_image_urls = ? WHERE id = ?",
                       {QString::fromStdString(result), textValue((*data)["qcComment"]), textValue((*data)["inspector"]),
                        QString::fromStdString(urls.dump()), lineId});
  // The line keeps just the latest result, while this table gets a row per accepted call. File
  // names are joined with "|": two photos give "a.jpg|b.jpg".
  call.storage.execute("INSERT INTO sim_qc_results (line_id, result, photos, created_at) VALUES (?, ?, ?, ?)",
                       {lineId, QString::fromStdString(result), names.join(u'|'), now()});
  return messageResponse(200, QStringLiteral("success"));
}

Response confirmQc(const Call& call) {
  const QString code = call.request.queryValue(QStringLiteral("code"));
  // The code comes from the query string here, not from the path or the body.
  const auto bill = call.storage.queryInteger("SELECT id FROM sim_bills WHERE code = ? AND account_id = ? AND deleted = 0",
                                              {code, call.session->accountId});
  if (!bill) return messageResponse(404, QStringLiteral("TRANSACTION_NOT_FOUND"));
  call.storage.execute("UPDATE sim_bills SET qc_confirmed = 1 WHERE id = ?", {*bill});
  return messageResponse(200, QStringLiteral("success"));
}

// POST /__sim/weighing/qc-list-shape {"wrapped": boolean}: the waiting list inside "data" or bare.
Response setQcListShape(const Call& call) {
  if (!call.body || !call.body->is_object() || !member(*call.body, "wrapped").is_boolean())
    return messageResponse(400, QStringLiteral("wrapped (boolean) is required"));
  // Kept under its own name, so this switch and the held-bill one work independently.
  call.storage.execute("INSERT OR REPLACE INTO sim_weighing_settings (name, value) VALUES ('qc_list_wrapped', ?)",
                       {qint64((*call.body)["wrapped"].get<bool>() ? 1 : 0)});
  return messageResponse(200, QStringLiteral("OK"));
}

}  // namespace

void install_weighing(Domain& domain) {
  // The copy into platform_materials reads catalogue_materials, so that table has to exist before
  // this runs. The unique index on account and idempotency key backs up the repeat check in
  // createBill. INSERT OR IGNORE leaves rows from an earlier start unchanged.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_bills (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  branch_id INTEGER,
  code TEXT,
  car_number TEXT,
  customer_detail TEXT,
  customer_id INTEGER,
  type TEXT NOT NULL,
  weight_type TEXT NOT NULL,
  staff TEXT,
  comment TEXT,
  success INTEGER,
  round_off INTEGER NOT NULL,
  truck_id INTEGER,
  truck_number TEXT,
  amount TEXT,
  customer_signature TEXT,
  staff_signature TEXT,
  brand_activity_id INTEGER,
  brand_activity_name TEXT,
  client_request_id TEXT,
  idempotency_key TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER,
  completed INTEGER NOT NULL DEFAULT 0,
  edits INTEGER NOT NULL DEFAULT 0,
  edit_mode INTEGER,
  billed INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  print_count INTEGER NOT NULL DEFAULT 0,
  copy_count INTEGER NOT NULL DEFAULT 0,
  body TEXT NOT NULL,
  completion_body TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS sim_bills_key ON sim_bills (account_id, idempotency_key);
CREATE TABLE IF NOT EXISTS sim_bill_lines (
  id INTEGER PRIMARY KEY,
  bill_id INTEGER NOT NULL REFERENCES sim_bills(id),
  position INTEGER NOT NULL,
  vanto_material_id INTEGER,
  price REAL,
  is_edit_price INTEGER,
  deduct_name TEXT,
  deduct_volume REAL NOT NULL DEFAULT 0,
  weight REAL,
  weight_in REAL,
  weight_out REAL,
  image TEXT,
  image_in TEXT,
  image_out TEXT,
  input_type TEXT,
  customer_signature TEXT,
  staff_signature TEXT,
  packs TEXT,
  qc_status TEXT,
  qc_request_by TEXT,
  qc_request_reason TEXT,
  qc_result_status TEXT,
  qc_comment TEXT,
  qc_image_urls TEXT,
  inspector TEXT,
  client_request_id TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER,
  body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_photos (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  file_name TEXT NOT NULL,
  content_type TEXT,
  size INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  url TEXT,
  line_id INTEGER
);
CREATE TABLE IF NOT EXISTS sim_bill_type_changes (
  id INTEGER PRIMARY KEY, bill_id INTEGER NOT NULL, from_type TEXT, to_type TEXT NOT NULL, changed_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_bill_confirmations (
  id INTEGER PRIMARY KEY, bill_id INTEGER NOT NULL, comment TEXT, had_body INTEGER NOT NULL, confirmed_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_weighing_settings (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sim_last_sync (
  account_id INTEGER PRIMARY KEY,
  last_sync INTEGER NOT NULL
);
INSERT OR IGNORE INTO sim_last_sync (account_id, last_sync) VALUES (1, 1768453200000);
-- The platform's material master, which "vantoMaterialId" names: the shop's catalogue and platform
-- materials that no branch prices yet.
CREATE TABLE IF NOT EXISTS platform_materials (id INTEGER PRIMARY KEY, name TEXT NOT NULL, unit TEXT NOT NULL, co2 REAL NOT NULL);
INSERT OR IGNORE INTO platform_materials SELECT id, name, unit, co2 FROM catalogue_materials;
INSERT OR IGNORE INTO platform_materials VALUES
  (501, 'ทองแดงรวม', 'KG', 3.0), (502, 'เหล็กรวม', 'KG', 1.7), (503, 'สแตนเลส', 'KG', 2.1), (504, 'ตะกั่ว', 'KG', 1.2),
  (505, 'สังกะสี', 'KG', 1.4), (506, 'กระดาษหนังสือพิมพ์', 'KG', 0.8), (507, 'ถุงพลาสติก', 'KG', 1.3),
  (508, 'ขวดน้ำมันพืช', 'KG', 1.1), (509, 'แบตเตอรี่รถยนต์', 'PIECE', 4.5), (510, 'สายไฟ', 'KG', 2.6),
  (511, 'อะลูมิเนียมหนา', 'KG', 8.7), (512, 'กล่องนม', 'KG', 0.6);
CREATE TABLE IF NOT EXISTS sim_activities (id INTEGER PRIMARY KEY, activity_name TEXT NOT NULL, image TEXT, logo TEXT);
INSERT OR IGNORE INTO sim_activities VALUES
  (1, 'กระป๋องแลกแต้ม', 'https://files.vantora-platform.invalid/activity/1.png', NULL),
  (2, 'ขวดใสคืนชีวิต', 'https://files.vantora-platform.invalid/activity/2.png', 'https://files.vantora-platform.invalid/activity/2-logo.png'),
  (3, 'ทองแดงสะอาด', NULL, NULL);
CREATE TABLE IF NOT EXISTS sim_activity_materials (activity_id INTEGER NOT NULL, material_id INTEGER NOT NULL,
  PRIMARY KEY (activity_id, material_id));
INSERT OR IGNORE INTO sim_activity_materials VALUES (1, 104), (2, 108), (3, 101), (3, 102), (3, 501);
)sql");
  // A data file of an earlier version lacks later columns; a column that is there makes its line fail.
  for (const char* column :
       {"sim_bills ADD COLUMN code TEXT", "sim_bills ADD COLUMN comment TEXT", "sim_bills ADD COLUMN truck_id INTEGER",
        "sim_bills ADD COLUMN truck_number TEXT", "sim_bills ADD COLUMN amount TEXT",
        "sim_bills ADD COLUMN customer_signature TEXT", "sim_bills ADD COLUMN staff_signature TEXT",
        "sim_bills ADD COLUMN brand_activity_id INTEGER", "sim_bills ADD COLUMN brand_activity_name TEXT",
        "sim_bills ADD COLUMN client_request_id TEXT", "sim_bills ADD COLUMN updated_at INTEGER",
        "sim_bills ADD COLUMN edits INTEGER NOT NULL DEFAULT 0", "sim_bills ADD COLUMN edit_mode INTEGER",
        "sim_bills ADD COLUMN billed INTEGER NOT NULL DEFAULT 0", "sim_bills ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0",
        "sim_bills ADD COLUMN print_count INTEGER NOT NULL DEFAULT 0",
        "sim_bills ADD COLUMN copy_count INTEGER NOT NULL DEFAULT 0", "sim_bill_lines ADD COLUMN is_edit_price INTEGER",
        "sim_bill_lines ADD COLUMN weight REAL", "sim_bill_lines ADD COLUMN customer_signature TEXT",
        "sim_bill_lines ADD COLUMN staff_signature TEXT", "sim_bill_lines ADD COLUMN packs TEXT",
        "sim_bill_lines ADD COLUMN qc_request_by TEXT", "sim_bill_lines ADD COLUMN qc_request_reason TEXT",
        "sim_bill_lines ADD COLUMN qc_result_status TEXT", "sim_bill_lines ADD COLUMN qc_comment TEXT",
        "sim_bill_lines ADD COLUMN qc_image_urls TEXT", "sim_bill_lines ADD COLUMN inspector TEXT",
        "sim_bill_lines ADD COLUMN client_request_id TEXT", "sim_bill_lines ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0",
        "sim_bill_lines ADD COLUMN created_at INTEGER", "sim_photos ADD COLUMN line_id INTEGER",
        "sim_photos ADD COLUMN base64 TEXT", "sim_bill_lines ADD COLUMN weighed_out INTEGER NOT NULL DEFAULT 0"}) {
    QString ignored;
    // Each column is a script of its own, so one that already exists does not stop the rest, and
    // the error goes to a string nobody reads. The list matters for a new database as well:
    // sim_photos.base64 and sim_bill_lines.weighed_out are not in the CREATE statements above and
    // come only from here. A NOT NULL column added this way needs a default.
    domain.storage.execScript((std::string("ALTER TABLE ") + column + ";").c_str(), &ignored);
  }
  domain.routes.post(QStringLiteral("/kivra/weighing"), createBill);
  domain.routes.put(QStringLiteral("/kivra/weighing"), editBill);
  domain.routes.put(QStringLiteral("/kivra/weighing/transaction"), editWholeBill);
  domain.routes.del(QStringLiteral("/kivra/weighing/backTransaction/{id}"), deleteBill);
  domain.routes.del(QStringLiteral("/kivra/weighing/backTransactionItem/{id}"), deleteLine);
  domain.routes.post(QStringLiteral("/kivra/weighing/image"), uploadPhoto, RouteOptions{false, true});
  domain.routes.post(QStringLiteral("/kivra/weighing/image/{id}"), uploadLinePhoto, RouteOptions{false, true});
  domain.routes.get(QStringLiteral("/files/weighing/{name}"), photoFile, RouteOptions{true, false});
  domain.routes.get(QStringLiteral("/kivra/weighing/getQcTransactionKIVRA/{code}"), qcByCode);
  domain.routes.get(QStringLiteral("/kivra/weighing/getHoldBill"), holdBills);
  domain.routes.get(QStringLiteral("/kivra/weighing/getAllTransactionPage"), billPage);
  domain.routes.get(QStringLiteral("/kivra/weighing/getAllTransaction"), billsByDay);
  domain.routes.get(QStringLiteral("/kivra/weighing/getAllWeighingIn"), pendingWeighIns);
  domain.routes.put(QStringLiteral("/kivra/weighing/printCount"), printCount);
  domain.routes.put(QStringLiteral("/kivra/weighing/transactions/{transactionId}/change-type"), changeType);
  domain.routes.put(QStringLiteral("/kivra/weighing/transaction/{txId}/success"), confirm);
  domain.routes.post(QStringLiteral("/v1/recycle/kivra/activity"), activities);
  domain.routes.get(QStringLiteral("/kivra/lastsync/getLastSync/{kivraUserId}"), lastSync);
  domain.routes.post(QStringLiteral("/__sim/weighing/qc"), recordQcResult, RouteOptions{true, false});
  domain.routes.post(QStringLiteral("/__sim/weighing/hold-bill-shape"), setHoldBillShape, RouteOptions{true, false});
  domain.storage.execScript(
      "CREATE TABLE IF NOT EXISTS sim_qc_results (id INTEGER PRIMARY KEY, line_id INTEGER NOT NULL, result TEXT NOT NULL,"
      " photos TEXT NOT NULL, created_at INTEGER NOT NULL);");
  {
    QString ignored;
    // confirmQc writes this column and the CREATE statement for sim_bills does not have it, so a
    // new database also gets it from here.
    domain.storage.execScript("ALTER TABLE sim_bills ADD COLUMN qc_confirmed INTEGER NOT NULL DEFAULT 0;", &ignored);
  }
  domain.routes.get(QStringLiteral("/kivra/weighing/getAllQcTransaction"), qcWaitingList);
  domain.routes.get(QStringLiteral("/kivra/weighing/getQcTransaction/{code}"), qcBill);
  // A code with "/" (sent as %2F) decodes to more segments; the handler reads the path as sent.
  domain.routes.get(QStringLiteral("/kivra/weighing/getQcTransaction/{a}/{b}"), qcBill);
  domain.routes.post(QStringLiteral("/kivra/weighing/qc"), submitQcResult, RouteOptions{false, true});
  domain.routes.post(QStringLiteral("/kivra/weighing/qc/confirmed"), confirmQc);
  domain.routes.post(QStringLiteral("/__sim/weighing/qc-list-shape"), setQcListShape, RouteOptions{true, false});
}

}  // namespace vantora::sim::routes
