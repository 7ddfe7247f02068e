// Bills sent by the app: the creation (POST /kivra/weighing), the in/out completion (PUT /kivra/weighing)
// and line photos (POST /kivra/weighing/image). Everything that arrives is stored, so that a test can read
// back exactly what the app sent: sim_bills, sim_bill_lines (one row per line, in the order sent) and
// sim_photos (the bytes' SHA-256, size, file name and the part's content type).
#include "simulator/core/route_table.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

bool isNumber(const Json& v) { return v.is_number(); }
bool isNumberOrNull(const Json& v) { return v.is_null() || v.is_number(); }
bool isTextOrNull(const Json& v) { return v.is_null() || v.is_string(); }

std::optional<QString> invalidLine(const Json& line) {
  if (!line.is_object()) return QStringLiteral("every line must be an object");
  const auto need = [&](const char* key, bool (*ok)(const Json&)) -> bool {
    const auto it = line.find(key);
    return it != line.end() && ok(*it);
  };
  if (!need("vantoMaterialId", [](const Json& v) { return v.is_number_integer(); }))
    return QStringLiteral("vantoMaterialId must be an integer");
  if (!need("price", isNumber)) return QStringLiteral("price must be a number");
  if (!need("deductVolume", isNumber)) return QStringLiteral("deductVolume must be a number");
  if (!need("weightIn", isNumberOrNull)) return QStringLiteral("weightIn must be a number or null");
  for (const char* key : {"deductName", "image", "imageIn", "imageOut", "inputType"}) {
    if (!need(key, isTextOrNull)) return QStringLiteral("%1 must be a text or null").arg(QString::fromLatin1(key));
  }
  return std::nullopt;
}

Json billJson(Storage& storage, qint64 billId) {
  const auto bill = storage.queryRow(
      "SELECT id, branch_id AS branchId, car_number AS carNumber, customer_detail AS customerDetail,"
      " customer_id AS customerId, type, weight_type AS weightType, staff, success, round_off AS roundOff,"
      " created_at AS createdAt FROM sim_bills WHERE id = ?",
      {billId});
  if (!bill) return nullptr;
  Json data = *bill;
  data["success"] = data["success"].is_null() ? Json(nullptr) : Json(data["success"].get<std::int64_t>() != 0);
  data["roundOff"] = data["roundOff"].get<std::int64_t>() != 0;
  Json lines = storage.queryRows(
      "SELECT id, vanto_material_id AS vantoMaterialId, price, deduct_name AS deductName,"
      " deduct_volume AS deductVolume, weight_in AS weighingIn, weight_out AS weighingOut, image, image_in AS imageIn,"
      " image_out AS imageOut, input_type AS inputType, qc_status AS qcStatus FROM sim_bill_lines"
      " WHERE bill_id = ? ORDER BY position",
      {billId});
  data["weighingItemResponseList"] = std::move(lines);
  return data;
}

Json success(Json data) {
  Json body = Json::object();
  body["message"] = "success";
  body["data"] = std::move(data);
  return body;
}

Response createBill(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::AllowNone);
  if (!branch.ok) return branch.error;
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("the bill must be an object"));
  const Json& b = *call.body;
  for (const char* key : {"carNumber", "customerDetail", "type", "weightType"}) {
    if (!b.contains(key) || !b[key].is_string())
      return messageResponse(400, QStringLiteral("%1 must be a text").arg(QString::fromLatin1(key)));
  }
  const QString type = QString::fromStdString(b["type"].get<std::string>());
  if (type != QLatin1String("BUY") && type != QLatin1String("SELL"))
    return messageResponse(400, QStringLiteral("type must be BUY or SELL"));
  if (!b.contains("customerId") || !(b["customerId"].is_null() || b["customerId"].is_number_integer()))
    return messageResponse(400, QStringLiteral("customerId must be an integer or null"));
  if (!b.contains("staff") || !isTextOrNull(b["staff"])) return messageResponse(400, QStringLiteral("staff must be a text or null"));
  if (b.contains("success") && !b["success"].is_boolean()) return messageResponse(400, QStringLiteral("success must be a boolean"));
  if (!b.contains("roundOff") || !b["roundOff"].is_boolean()) return messageResponse(400, QStringLiteral("roundOff must be a boolean"));
  if (!b.contains("weighingRequestsList") || !b["weighingRequestsList"].is_array() || b["weighingRequestsList"].empty())
    return messageResponse(400, QStringLiteral("weighingRequestsList must be a non-empty array"));
  for (const Json& line : b["weighingRequestsList"]) {
    if (auto reason = invalidLine(line)) return messageResponse(400, *reason);
  }

  const qint64 account = call.session->accountId;
  const QByteArray key = call.request.header("Idempotency-Key").trimmed();
  if (!key.isEmpty()) {
    // A repeated creation (the answer of the first one was lost) gives the bill stored the first time.
    if (const auto earlier = call.storage.queryInteger(
            "SELECT id FROM sim_bills WHERE account_id = ? AND idempotency_key = ?", {account, key}))
      return jsonResponse(200, success(billJson(call.storage, *earlier)));
  }

  const auto text = [&](const Json& v) { return v.is_null() ? SqlValue() : SqlValue(QString::fromStdString(v.get<std::string>())); };
  const auto real = [&](const Json& v) { return v.is_null() ? SqlValue() : SqlValue(v.get<double>()); };
  call.storage.execScript("BEGIN IMMEDIATE;");
  const int inserted = call.storage.execute(
      "INSERT INTO sim_bills (account_id, branch_id, car_number, customer_detail, customer_id, type, weight_type, staff,"
      " success, round_off, idempotency_key, created_at, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {account, branch.branchId, text(b["carNumber"]), text(b["customerDetail"]),
       b["customerId"].is_null() ? SqlValue() : SqlValue(static_cast<qint64>(b["customerId"].get<std::int64_t>())),
       type, text(b["weightType"]), text(b["staff"]),
       b.contains("success") ? SqlValue(b["success"].get<bool>()) : SqlValue(), b["roundOff"].get<bool>(),
       key.isEmpty() ? SqlValue() : SqlValue(key), QDateTime::currentMSecsSinceEpoch(),
       QString::fromStdString(b.dump())});
  if (inserted != 1) {
    call.storage.execScript("ROLLBACK;");
    return messageResponse(500, QStringLiteral("the bill could not be stored"));
  }
  const qint64 billId = call.storage.lastInsertId();
  int position = 0;
  for (const Json& line : b["weighingRequestsList"]) {
    const auto field = [&](const char* k) { return line.contains(k) ? line[k] : Json(nullptr); };
    call.storage.execute(
        "INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, deduct_name, deduct_volume, weight_in,"
        " weight_out, image, image_in, image_out, input_type, qc_status, body)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {billId, position++, static_cast<qint64>(line["vantoMaterialId"].get<std::int64_t>()), real(line["price"]),
         text(field("deductName")), real(line["deductVolume"]), real(field("weightIn")),
         isNumber(field("weightOut")) ? real(field("weightOut")) : SqlValue(), text(field("image")),
         text(field("imageIn")), text(field("imageOut")), text(field("inputType")),
         field("qcStatus").is_string() ? text(field("qcStatus")) : SqlValue(), QString::fromStdString(line.dump())});
  }
  call.storage.execScript("COMMIT;");
  call.storage.execute("INSERT OR REPLACE INTO sim_last_sync (account_id, last_sync) VALUES (?, ?)",
                       {account, QDateTime::currentMSecsSinceEpoch()});
  return jsonResponse(200, success(billJson(call.storage, billId)));
}

Response completeInOutBill(const Call& call) {
  if (!call.body || !call.body->is_object()) return messageResponse(400, QStringLiteral("the completion must be an object"));
  const Json& b = *call.body;
  if (!b.contains("transactionId") || !b["transactionId"].is_number_integer())
    return messageResponse(400, QStringLiteral("transactionId must be an integer"));
  if (!b.contains("transactionItemRequest") || !b["transactionItemRequest"].is_object())
    return messageResponse(400, QStringLiteral("transactionItemRequest must be an object"));
  const Json& line = b["transactionItemRequest"];
  if (!line.contains("transactionItemId") || !line["transactionItemId"].is_number_integer())
    return messageResponse(400, QStringLiteral("transactionItemId must be an integer"));
  if (!line.contains("weight") || !line["weight"].is_number()) return messageResponse(400, QStringLiteral("weight must be a number"));
  const qint64 billId = b["transactionId"].get<std::int64_t>();
  const qint64 lineId = line["transactionItemId"].get<std::int64_t>();
  if (!call.storage.queryInteger("SELECT id FROM sim_bills WHERE id = ? AND account_id = ?", {billId, call.session->accountId}))
    return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
  if (!call.storage.queryInteger("SELECT id FROM sim_bill_lines WHERE id = ? AND bill_id = ?", {lineId, billId}))
    return messageResponse(404, QStringLiteral("ไม่พบรายการชั่ง"));
  const auto text = [&](const char* k) {
    return line.contains(k) && line[k].is_string() ? SqlValue(QString::fromStdString(line[k].get<std::string>())) : SqlValue();
  };
  // Setting the same weighing-out again changes nothing: a repeated completion is harmless.
  call.storage.execute("UPDATE sim_bill_lines SET weight_out = ?, image_out = ?, qc_status = COALESCE(?, qc_status) WHERE id = ?",
                       {line["weight"].get<double>(), text("image"), text("qcStatus"), lineId});
  call.storage.execute("UPDATE sim_bills SET success = 1, completed = completed + 1, completion_body = ? WHERE id = ?",
                       {QString::fromStdString(b.dump()), billId});
  return jsonResponse(200, success(billJson(call.storage, billId)));
}

// The parts of a multipart/form-data body: name, file name, content type (null when the part has none).
struct FormPart {
  QByteArray name;
  QByteArray fileName;
  QByteArray contentType;
  QByteArray body;
};

std::vector<FormPart> parseMultipart(const Request& request) {
  std::vector<FormPart> parts;
  const QByteArray type = request.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (at < 0) return parts;
  QByteArray boundary = type.mid(at + 9).trimmed();
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  const QByteArray& body = request.body;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") break;
    pos += 2;  // CRLF
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
    if (headerEnd < 0) break;
    const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
    if (next < 0) break;
    FormPart part;
    for (const QByteArray& header : body.mid(pos, headerEnd - pos).split('\n')) {
      const QByteArray h = header.trimmed();
      const qsizetype colon = h.indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = h.left(colon).trimmed().toLower();
      const QByteArray value = h.mid(colon + 1).trimmed();
      if (name == "content-type") part.contentType = value;
      if (name == "content-disposition") {
        for (const QByteArray& item : value.split(';')) {
          const QByteArray t = item.trimmed();
          const auto unquote = [](QByteArray v) { return v.startsWith('"') ? v.mid(1, v.size() - 2) : v; };
          if (t.startsWith("name=")) part.name = unquote(t.mid(5));
          if (t.startsWith("filename=")) part.fileName = unquote(t.mid(9));
        }
      }
    }
    part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
    parts.push_back(std::move(part));
    pos = next + 2;
  }
  return parts;
}

Response uploadPhoto(const Call& call) {
  if (!call.request.header("Content-Type").trimmed().toLower().startsWith("multipart/form-data"))
    return messageResponse(400, QStringLiteral("a multipart form is required"));
  const auto parts = parseMultipart(call.request);
  const FormPart* image = nullptr;
  for (const FormPart& part : parts) {
    if (part.name == "image" && !part.fileName.isEmpty()) image = &part;
  }
  if (!image || image->body.isEmpty()) return messageResponse(400, QStringLiteral("a file part \"image\" is required"));
  const QByteArray digest = QCryptographicHash::hash(image->body, QCryptographicHash::Sha256).toHex();
  call.storage.execute(
      "INSERT INTO sim_photos (account_id, file_name, content_type, size, sha256) VALUES (?, ?, ?, ?, ?)",
      {call.session->accountId, image->fileName, image->contentType.isNull() ? SqlValue() : SqlValue(image->contentType),
       static_cast<qint64>(image->body.size()), digest});
  const qint64 id = call.storage.lastInsertId();
  const QString url = QStringLiteral("https://files.vantora-platform.invalid/weighing/%1-%2.bin").arg(id).arg(QString::fromLatin1(digest.left(12)));
  call.storage.execute("UPDATE sim_photos SET url = ? WHERE id = ?", {url, id});
  Json body = Json::object();
  body["id"] = id;
  body["url"] = url.toStdString();
  body["picPath"] = url.toStdString();
  return jsonResponse(200, body);
}

Response lastSync(const Call& call) {
  bool ok = false;
  const qint64 id = call.param(QStringLiteral("kivraUserId")).toLongLong(&ok);
  if (!ok || id != call.session->accountId) return messageResponse(404, QStringLiteral("ไม่พบข้อมูลผู้ใช้"));
  Json body = Json::object();
  body["id"] = id;
  const auto last = call.storage.queryInteger("SELECT last_sync FROM sim_last_sync WHERE account_id = ?", {id});
  body["lastSyncDateTime"] = last ? Json(*last) : Json(nullptr);
  return jsonResponse(200, body);
}

}  // namespace

void install_weighing(Domain& domain) {
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_bills (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  branch_id INTEGER,
  car_number TEXT NOT NULL,
  customer_detail TEXT NOT NULL,
  customer_id INTEGER,
  type TEXT NOT NULL,
  weight_type TEXT NOT NULL,
  staff TEXT,
  success INTEGER,
  round_off INTEGER NOT NULL,
  idempotency_key TEXT,
  created_at INTEGER NOT NULL,
  completed INTEGER NOT NULL DEFAULT 0,
  body TEXT NOT NULL,
  completion_body TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS sim_bills_key ON sim_bills (account_id, idempotency_key);
CREATE TABLE IF NOT EXISTS sim_bill_lines (
  id INTEGER PRIMARY KEY,
  bill_id INTEGER NOT NULL REFERENCES sim_bills(id),
  position INTEGER NOT NULL,
  vanto_material_id INTEGER NOT NULL,
  price REAL NOT NULL,
  deduct_name TEXT,
  deduct_volume REAL NOT NULL,
  weight_in REAL,
  weight_out REAL,
  image TEXT,
  image_in TEXT,
  image_out TEXT,
  input_type TEXT,
  qc_status TEXT,
  body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_photos (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  file_name TEXT NOT NULL,
  content_type TEXT,
  size INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  url TEXT
);
CREATE TABLE IF NOT EXISTS sim_last_sync (
  account_id INTEGER PRIMARY KEY,
  last_sync INTEGER NOT NULL
);
INSERT OR IGNORE INTO sim_last_sync (account_id, last_sync) VALUES (1, 1768453200000);
)sql");
  domain.routes.post(QStringLiteral("/kivra/weighing"), createBill);
  domain.routes.put(QStringLiteral("/kivra/weighing"), completeInOutBill);
  domain.routes.post(QStringLiteral("/kivra/weighing/image"), uploadPhoto, RouteOptions{false, true});
  domain.routes.get(QStringLiteral("/kivra/lastsync/getLastSync/{kivraUserId}"), lastSync);
}

}  // namespace vantora::sim::routes
