// The member side's trucks ("/v1/truck/..."): the trucks of a platform member, their create and edit, and
// their photos. Controls under /__sim/trucks/ reshape the answers the app must survive.
#include "simulator/core/multipart.h"
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// Keeps truck records and their photos in SQLite and answers them in the member-side JSON form.
// Create and edit share truckValues, which checks a body and returns its values in a fixed order
// that both SQL statements rely on. A photo is uploaded first, and its id is then sent as the
// truck's "imageId". The control handlers write sim_truck_settings through setSetting; truckList
// and uploadTruckImage read it back here on each request, so a change works from the next call on.
// A name with no row gives the fallback, so a fresh database behaves normally.
QString setting(Storage& storage, const char* name, const QString& fallback) {
  Statement row(storage.handle(), "SELECT value FROM sim_truck_settings WHERE name = ?");
  row.bind(1, QString::fromLatin1(name));
  return row.next() ? row.text(0) : fallback;
}

// The replace depends on name being the primary key of sim_truck_settings: a second write
// overwrites the row instead of adding another.
void setSetting(Storage& storage, const char* name, const QString& value) {
  storage.execute("INSERT OR REPLACE INTO sim_truck_settings (name, value) VALUES (?, ?)", {QString::fromLatin1(name), value});
}

// Built from the request's own Host header, so the address works for whatever host and port the
// client used to get here.
QString origin(const Request& request) { return QStringLiteral("http://") + QString::fromLatin1(request.header("Host")); }

// The path has to stay in step with the image route registered in install_trucks, which serves the
// bytes by this id.
QString imageUrl(const Request& request, qint64 imageId) {
  return origin(request) + QStringLiteral("/v1/truck/image/") + QString::number(imageId);
}

// Both truck writes take the member from here and not from the body. In updateTruck it is also
// part of the WHERE clause, so an edit reaches just the trucks of the session's own member.
qint64 memberOf(const Call& call) {
  return call.storage.queryInteger("SELECT vanto_id FROM accounts WHERE id = ?", {call.session->accountId}).value_or(0);
}

// Reads the row by position, so it depends on the column order of the SELECT in truckList: id 0,
// name 1, type 2, the two licence parts 3 and 4, up to image_id at 10.
Json truckJson(const Call& call, const Statement& row) {
  using K = ColumnKind;
  Json t = Json::object();
  t["id"] = static_cast<std::int64_t>(row.integer(0));
  writeColumns(t, row, {{"name", K::Text}, {"type", K::Text}}, 1);
  const QString first = row.text(3), last = row.text(4);
  // Seeded truck 1 has the parts 70 and 1234, which gives "70-1234". The joined text is not
  // stored, and truckValues refuses a body that sends it.
  t["fullLicense"] = (first + QLatin1Char('-') + last).toStdString();
  // Starts at column 3 again, so the licence parts are also answered separately. The names must
  // follow the SELECT's order from there.
  writeColumns(t, row, {{"firstLicense", K::Text}, {"lastLicense", K::Text}, {"tel", K::Text}, {"weight", K::Real},
                        {"province", K::Text}, {"createdAt", K::Integer}, {"updatedAt", K::Integer},
                        {"imageId", K::Integer}}, 3);
  t["imageUrl"] = row.isNull(10) ? Json(nullptr) : Json(imageUrl(call.request, row.integer(10)).toStdString());
  t["vanto"] = nullptr;
  t["poLink"] = false;
  return t;
}

Response truckList(const Call& call) {
  qint64 member = 0;
  // The id is checked before the shape is looked up, so a malformed id gets its 400 under any list
  // shape.
  if (!parseWholeNumber(call.param(QStringLiteral("vantoId")), &member))
    return messageResponse(400, QStringLiteral("vantoId must be an integer"));
  const QString shape = setting(call.storage, "list_shape", QStringLiteral("array"));
  if (shape == QLatin1String("empty401")) return textResponse(401, QByteArray(), QByteArray());
  if (shape == QLatin1String("object")) return messageResponse(200, QStringLiteral("OK"));
  Statement rows(call.storage.handle(),
                 "SELECT id, name, type, first_license, last_license, tel, weight, province, created_at, updated_at,"
                 " image_id FROM truck_records WHERE vanto_id = ? ORDER BY id");
  rows.bind(1, member);
  Json list = Json::array();
  while (rows.next()) list.push_back(truckJson(call, rows));
  // Turns just the first truck's id into a text (1 becomes "1") and leaves the others as numbers,
  // so one list mixes both kinds.
  if (shape == QLatin1String("text_id") && !list.empty()) list[0]["id"] = std::to_string(list[0]["id"].get<std::int64_t>());
  return jsonResponse(200, list);
}

bool textOrNull(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it == body.end() || it->is_null() || it->is_string();
}

// Needs textOrNull, or a stricter check, to have passed for the key: get<std::string>() throws on
// a value of another kind. A missing key and a null both become SQL NULL.
SqlValue textValue(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it == body.end() || it->is_null() ? SqlValue() : SqlValue(QString::fromStdString(it->get<std::string>()));
}

// The checked values of a create or edit body: first, last, name, type, tel, province, weight, image id.
bool truckValues(const Call& call, std::vector<SqlValue>* values, Response* error) {
  // Returns false so that a check can fill the error and leave in one statement.
  auto refuse = [error](const QString& text) {
    *error = messageResponse(400, text);
    return false;
  };
  if (!call.body || !call.body->is_object()) return refuse(QStringLiteral("a truck object is required"));
  const Json& b = *call.body;
  if (b.contains("fullLicense")) return refuse(QStringLiteral("fullLicense is composed by the platform"));
  // Stricter than the texts below: both parts must be present and non-empty, matching the NOT NULL
  // columns they go into.
  for (const char* key : {"firstLicense", "lastLicense"}) {
    const auto it = b.find(key);
    if (it == b.end() || !it->is_string() || it->get<std::string>().empty())
      return refuse(QStringLiteral("%1 must be a text").arg(QLatin1String(key)));
  }
  for (const char* key : {"name", "type", "tel", "province"})
    if (!textOrNull(b, key)) return refuse(QStringLiteral("%1 must be a text").arg(QLatin1String(key)));
  const auto weight = b.find("weight");
  if (weight != b.end() && !weight->is_null() && !weight->is_number()) return refuse(QStringLiteral("weight must be a number"));
  const auto image = b.find("imageId");
  if (image == b.end() || !image->is_number_integer()) return refuse(QStringLiteral("imageId must be an integer"));
  // 0 means a truck without a photo: it skips the lookup and is stored as NULL, so the list
  // answers null for both "imageId" and "imageUrl". Another number must name a stored image.
  const qint64 imageId = image->get<std::int64_t>();
  if (imageId != 0 && !call.storage.queryInteger("SELECT id FROM truck_images WHERE id = ?", {imageId}))
    return refuse(QStringLiteral("no such image"));
  // The order is a contract with both writers: 0 first licence, 1 last licence, 2 name, 3 type, 4
  // tel, 5 province, 6 weight, 7 image id. A new value belongs at the end, or both SQL statements
  // must change with it.
  for (const char* key : {"firstLicense", "lastLicense", "name", "type", "tel", "province"}) values->push_back(textValue(b, key));
  values->push_back(weight == b.end() || weight->is_null() ? SqlValue() : SqlValue(weight->get<double>()));
  values->push_back(imageId == 0 ? SqlValue() : SqlValue(imageId));
  return true;
}

Response createTruck(const Call& call) {
  std::vector<SqlValue> v;
  Response error;
  if (!truckValues(call, &v, &error)) return error;
  if (call.body->contains("id")) return messageResponse(400, QStringLiteral("a new truck has no id"));
  // Taken once, so a new truck has equal creation and update times.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  call.storage.execute("INSERT INTO truck_records (vanto_id, first_license, last_license, name, type, tel, province, weight,"
                       " image_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {memberOf(call), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], now, now});
  return messageResponse(200, QStringLiteral("success"));
}

Response updateTruck(const Call& call) {
  std::vector<SqlValue> v;
  Response error;
  if (!truckValues(call, &v, &error)) return error;
  const auto id = call.body->find("id");
  if (id == call.body->end() || !id->is_number_integer()) return messageResponse(400, QStringLiteral("id is required"));
  // Fewer than one changed row means that the id is unknown or belongs to another member; both get
  // the same 404. An edit writes all eight values, so an optional one left out is cleared.
  if (call.storage.execute("UPDATE truck_records SET first_license = ?, last_license = ?, name = ?, type = ?, tel = ?,"
                           " province = ?, weight = ?, image_id = ?, updated_at = ? WHERE id = ? AND vanto_id = ?",
                           {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], QDateTime::currentMSecsSinceEpoch(),
                            qint64(id->get<std::int64_t>()), memberOf(call)}) < 1)
    return messageResponse(404, QStringLiteral("ไม่พบรถบรรทุก"));
  return messageResponse(200, QStringLiteral("success"));
}

Response uploadTruckImage(const Call& call) {
  const std::vector<FormPart> parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  if (!image || image->bytes.isEmpty()) return messageResponse(400, QStringLiteral("the file part \"image\" is required"));
  // The hex digest is stored with the photo, and its first 16 characters serve as the "uid" of the
  // answer.
  const QByteArray digest = QCryptographicHash::hash(image->bytes, QCryptographicHash::Sha256).toHex();
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  call.storage.execute("INSERT INTO truck_images (file_name, content_type, base64, sha256, created_at) VALUES (?, ?, ?, ?, ?)",
                       {QString::fromUtf8(image->fileName), image->contentType.isNull() ? SqlValue() : SqlValue(QString::fromLatin1(image->contentType)),
                        QString::fromLatin1(image->bytes.toBase64()), QString::fromLatin1(digest), now});
  // Read straight after the insert, before another insert on this connection could change it.
  const qint64 id = call.storage.lastInsertId();
  Json body = Json::object();
  body["id"] = static_cast<std::int64_t>(id);
  body["uid"] = QString::fromLatin1(digest.left(16)).toStdString();
  body["name"] = QString::fromUtf8(image->fileName).toStdString();
  body["filename"] = QStringLiteral("truck-%1").arg(id).toStdString();
  body["status"] = "ACTIVE";
  if (setting(call.storage, "upload_without_url", QStringLiteral("0")) != QLatin1String("1"))
    body["url"] = imageUrl(call.request, id).toStdString();
  body["createdAt"] = static_cast<std::int64_t>(now);
  body["updatedAt"] = static_cast<std::int64_t>(now);
  return jsonResponse(200, body);
}

Response imageFile(const Call& call) {
  qint64 id = 0;
  if (!parseWholeNumber(call.param(QStringLiteral("id")), &id)) return messageResponse(400, QStringLiteral("id must be an integer"));
  Statement row(call.storage.handle(), "SELECT base64, content_type FROM truck_images WHERE id = ?");
  row.bind(1, id);
  if (!row.next()) return messageResponse(404, QStringLiteral("no such image"));
  // A photo uploaded without a content type is served as image/png.
  return textResponse(200, QByteArray::fromBase64(row.text(0).toLatin1()), row.isNull(1) ? QByteArray("image/png") : row.text(1).toLatin1());
}

// POST /__sim/trucks/list-shape {"shape": "array" | "object" | "empty401" | "text_id"}: the list's answer.
Response setListShape(const Call& call) {
  static const QStringList shapes{QStringLiteral("array"), QStringLiteral("object"), QStringLiteral("empty401"),
                                  QStringLiteral("text_id")};
  const Json* b = call.body;
  if (!b || !b->is_object() || !b->contains("shape") || !(*b)["shape"].is_string() ||
      !shapes.contains(QString::fromStdString((*b)["shape"].get<std::string>())))
    return messageResponse(400, QStringLiteral("shape is one of array, object, empty401, text_id"));
  setSetting(call.storage, "list_shape", QString::fromStdString((*b)["shape"].get<std::string>()));
  return messageResponse(200, QStringLiteral("OK"));
}

// POST /__sim/trucks/upload-without-url {"on": boolean}: uploads answer without "url".
Response setUploadWithoutUrl(const Call& call) {
  const Json* b = call.body;
  if (!b || !b->is_object() || !b->contains("on") || !(*b)["on"].is_boolean())
    return messageResponse(400, QStringLiteral("on (boolean) is required"));
  // The value column holds text, so the switch is kept as "1" or "0"; uploadTruckImage compares
  // with "1".
  setSetting(call.storage, "upload_without_url", (*b)["on"].get<bool>() ? QStringLiteral("1") : QStringLiteral("0"));
  return messageResponse(200, QStringLiteral("OK"));
}

}  // namespace

void install_trucks(Domain& domain) {
  // Photos are kept as base64 text; the seeded one is a 2x2 navy PNG, so it loads as a picture.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_truck_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS truck_images (
  id INTEGER PRIMARY KEY, file_name TEXT, content_type TEXT, base64 TEXT NOT NULL, sha256 TEXT, created_at INTEGER
);
CREATE TABLE IF NOT EXISTS truck_records (
  id INTEGER PRIMARY KEY, vanto_id INTEGER NOT NULL, first_license TEXT NOT NULL, last_license TEXT NOT NULL,
  name TEXT, type TEXT, tel TEXT, province TEXT, weight REAL, image_id INTEGER, created_at INTEGER, updated_at INTEGER
);
INSERT OR IGNORE INTO truck_images VALUES (1, 'truck.png', 'image/png',
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGMw8qkGIgYIBQAaJgPlwGq3EwAAAABJRU5ErkJggg==', NULL, 1700000000000);
INSERT OR IGNORE INTO truck_records VALUES
  (1, 4101, '70', '1234', 'สมชาย ใจดี', 'รถบรรทุก 6 ล้อ', '0812345678', 'กรุงเทพมหานคร', 5200.0, 1, 1700000000000, 1700000000000),
  (2, 4101, '81', '5678', 'สมหญิง รักงาน', 'รถกระบะ 4 ล้อ', NULL, 'นนทบุรี', 1850.5, NULL, 1700000100000, 1700000100000),
  (3, 4101, 'ผข', '99', 'ประยุทธ ขยัน', NULL, '0898765432', NULL, NULL, NULL, 1700000200000, 1700000200000);
)sql");
  domain.routes.get(QStringLiteral("/v1/truck/vanto/{vantoId}"), truckList);
  domain.routes.post(QStringLiteral("/v1/truck/kivra/createTruck"), createTruck);
  domain.routes.put(QStringLiteral("/v1/truck/kivra/updateTruck"), updateTruck);
  domain.routes.post(QStringLiteral("/v1/truck/image"), uploadTruckImage);
  domain.routes.get(QStringLiteral("/v1/truck/image/{id}"), imageFile, RouteOptions{true, false});
  domain.routes.post(QStringLiteral("/__sim/trucks/list-shape"), setListShape, RouteOptions{true, false});
  domain.routes.post(QStringLiteral("/__sim/trucks/upload-without-url"), setUploadWithoutUrl, RouteOptions{true, false});
}

}  // namespace vantora::sim::routes
