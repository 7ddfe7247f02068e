// The shop's customers: search with paging, add, update, delete, the document photo upload, the ID-card
// reader and the member-app accounts customers link to.
#include "simulator/core/multipart.h"
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include <QCryptographicHash>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// The order is a contract with customerJson, which reads by position: bank_account, bank_name and
// bank_number are columns 13 to 15 and group_id is 16. A column put in the middle shifts all that
// follow.
const char* const kCustomerColumns =
    "id, type, tax, name, address, tel, grade, img, customer_number, app_user_id, is_customer, is_buyer,"
    " is_supplier, bank_account, bank_name, bank_number, group_id";

// Turns one row selected with kCustomerColumns into the record the app reads. Search, add and
// update share it, so a stored customer looks the same in a list and in the answer to a save.
Json customerJson(const Statement& row) {
  using K = ColumnKind;
  // The names pair with the first sixteen columns in order; group_id, the seventeenth, is added by
  // hand below.
  Json c = rowObject(row, {{"id", K::Integer}, {"type", K::Text}, {"tax", K::Text}, {"name", K::Text},
                           {"address", K::Text}, {"tel", K::Text}, {"grade", K::Text}, {"img", K::Text},
                           {"customerNumber", K::Text}, {"appUserId", K::Integer}, {"isCustomer", K::Flag},
                           {"isBuyer", K::Flag}, {"isSupplier", K::Flag}, {"bankAccount", K::Text},
                           {"bankName", K::Text}, {"bankNumber", K::Text}});
  // Not stored but derived: one filled bank field is enough. Seeded customer 5 has just a bank
  // name and is active, while customer 1 has none of the three and is not.
  c["isBankActive"] = !row.isNull(13) || !row.isNull(14) || !row.isNull(15);
  c["groupId"] = row.integerOrNull(16);
  c["tags"] = Json::array();
  return c;
}

// Checks the paging values first, then runs one filter twice: once to count the matches and once
// to read the page. Without "size" and "page" the answer is the first 1000 customers.
Response search(const Call& call) {
  const Request& r = call.request;
  qint64 size = 1000, page = 0;
  if (r.hasQuery(QStringLiteral("size")) && (!parseWholeNumber(r.queryValue(QStringLiteral("size")), &size) || size < 1))
    return messageResponse(400, QStringLiteral("size must be a positive integer"));
  if (r.hasQuery(QStringLiteral("page")) && (!parseWholeNumber(r.queryValue(QStringLiteral("page")), &page) || page < 0))
    return messageResponse(400, QStringLiteral("page must be an integer from 0"));
  if (r.hasQuery(QStringLiteral("tagIds"))) {
    // One part that is not a whole number refuses the whole search, so "1,x" is a 400.
    for (const QString& id : r.queryValue(QStringLiteral("tagIds")).split(QLatin1Char(','))) {
      qint64 ignored = 0;
      if (!parseWholeNumber(id, &ignored)) return messageResponse(400, QStringLiteral("tagIds must be integers"));
    }
  }
  const QString keyword = r.queryValue(QStringLiteral("keyword"));
  const QString grade = r.queryValue(QStringLiteral("grade"));
  const QString type = r.queryValue(QStringLiteral("type"));
  // instr() rather than LIKE: a keyword's "%" and "_" are plain characters.
  const char* filter =
      " FROM customer_records WHERE account_id = ? AND deleted = 0"
      " AND (? = '' OR instr(name, ?) > 0 OR instr(COALESCE(tel, ''), ?) > 0 OR instr(COALESCE(customer_number, ''), ?) > 0)"
      " AND (? = '' OR grade = ?) AND (? = '' OR type = ?)";
  // The count uses the filter without LIMIT, so the total covers all pages. The values follow the
  // question marks: the account, the keyword four times (the empty test and three columns), then
  // grade and type twice each. An empty text makes its own condition true and so switches that
  // filter off.
  const qint64 total = call.storage
                           .queryInteger((std::string("SELECT COUNT(*)") + filter).c_str(),
                                         {call.session->accountId, keyword, keyword, keyword, keyword, grade, grade,
                                          type, type})
                           .value_or(0);
  Statement rows(call.storage.handle(),
                 (std::string("SELECT ") + kCustomerColumns + filter + " ORDER BY id LIMIT ? OFFSET ?").c_str());
  // The first nine values repeat those of the count and have to stay in step with it. Page 2 of
  // size 50 skips 2 * 50 = 100 rows and reads the 101st to the 150th; ordering by id keeps the
  // pages from overlapping.
  rows.bindAll({call.session->accountId, keyword, keyword, keyword, keyword, grade, grade, type, type, size, page * size});
  Json content = Json::array();
  while (rows.next()) content.push_back(customerJson(rows));
  Json body = pageObject(std::move(content), page, size, total);
  // These describe the shop rather than a customer, so they stand beside the page's content and
  // are the same for each search.
  body["bankAccount"] = "ร้านรับซื้อของเก่า วันทอง";
  body["bankName"] = "ธนาคารกรุงเทพ";
  body["bankNumber"] = "012-3-45678-9";
  return jsonResponse(200, body);
}

// The body's members with their kinds checked; a 400 in `error` for a wrong kind.
struct CustomerBody {
  std::vector<SqlValue> values;  // in the column order of kWritable
};
// The position in this list is used as an index elsewhere: 2 is the name and 7 the member link.
// The INSERT and the UPDATE name their columns in the same order, so a new key needs a change in
// both statements and in their bind numbers.
const char* const kWritable[] = {"type", "tax", "name", "address", "tel", "grade", "img", "appUserId", "isCustomer",
                                 "isBuyer", "isSupplier", "bankAccount", "bankName", "bankNumber", "groupId"};

// Reads the fifteen writable members for add and update. With nullopt the refusal is in `error`;
// otherwise `values` holds one entry for each key, in order.
std::optional<CustomerBody> readCustomer(const Call& call, Response* error) {
  if (!call.body || !call.body->is_object()) {
    *error = messageResponse(400, QStringLiteral("a customer object is required"));
    return std::nullopt;
  }
  CustomerBody body;
  for (const char* key : kWritable) {
    const auto it = call.body->find(key);
    // An absent member and a null one are the same here, and both store NULL. An update therefore
    // replaces the whole record: a client that leaves out "tel" clears it.
    if (it == call.body->end() || it->is_null()) {
      body.values.emplace_back();
      continue;
    }
    // The kind follows from the key's name: two keys are integers, those beginning with "is" are
    // flags and the rest are texts. A new text key that begins with "is" would be taken for a
    // flag.
    const bool integer = std::string(key) == "appUserId" || std::string(key) == "groupId";
    const bool flag = std::string(key).rfind("is", 0) == 0;
    // Kinds are not converted: "groupId": "2" and "isBuyer": 1 are both refused.
    if (integer ? !it->is_number_integer() : flag ? !it->is_boolean() : !it->is_string()) {
      *error = messageResponse(400, QStringLiteral("%1 has the wrong type").arg(QLatin1String(key)));
      return std::nullopt;
    }
    if (integer) body.values.emplace_back(static_cast<qint64>(it->get<std::int64_t>()));
    else if (flag) body.values.emplace_back(it->get<bool>());
    else body.values.emplace_back(QString::fromStdString(it->get<std::string>()));
  }
  // Tested after the loop, when entry 2 is sure to exist. The column is NOT NULL, so a missing
  // name would otherwise fail in the database and answer 500.
  if (body.values[2].type() == SqlValue::Type::Null) {
    *error = messageResponse(400, QStringLiteral("name is required"));
    return std::nullopt;
  }
  return body;
}

// The platform answers a second link of one member with 200 and this message.
std::optional<Response> memberLinkedTwice(const Call& call, const CustomerBody& body, std::optional<qint64> self) {
  // Entry 7 is "appUserId" in kWritable.
  const SqlValue& member = body.values[7];
  // No link, nothing to compare: many customers may be without a member.
  if (member.type() != SqlValue::Type::Integer) return std::nullopt;
  // `self` is null for a new customer, so a match on any record counts; for an update the record's
  // own row is left out. Saving customer 2 again with member 9001 passes, while giving 9001 to
  // customer 1 is refused. Deleted customers do not count, so deleting one frees its member for
  // another.
  if (!call.storage.queryInteger(
          "SELECT id FROM customer_records WHERE account_id = ? AND app_user_id = ? AND deleted = 0 AND (? IS NULL OR id <> ?)",
          {call.session->accountId, member.integer(), self, self}))
    return std::nullopt;
  return messageResponse(200, QStringLiteral("Customer appUserId = %1 already exists").arg(member.integer()));
}

// Reads the record back from the table, so the answer shows what was stored, the customer number
// included. Both callers pass the id of a row they have just written, which is why the result of
// next() is not looked at.
Response saved(const Call& call, qint64 id) {
  Statement row(call.storage.handle(), (std::string("SELECT ") + kCustomerColumns + " FROM customer_records WHERE id = ?").c_str());
  row.bind(1, id);
  row.next();
  Json body = Json::object();
  body["message"] = "Success";  // the text the shop app takes for a stored record
  body["data"] = customerJson(row);
  return jsonResponse(200, body);
}

// The order is: read the body, refuse an id, refuse a second link of the member, insert, then
// number the record. Nothing is written before the checks are through.
Response addCustomer(const Call& call) {
  Response error;
  const auto body = readCustomer(call, &error);
  if (!body) return error;
  // The presence of the key is enough for the refusal, even with null as its value. It is read
  // after readCustomer, which has made sure that the body is an object.
  if (call.body->contains("id")) return messageResponse(400, QStringLiteral("a new customer has no id"));
  if (auto twice = memberLinkedTwice(call, *body, std::nullopt)) return *twice;
  Statement insert(call.storage.handle(),
                   "INSERT INTO customer_records (account_id, type, tax, name, address, tel, grade, img, app_user_id,"
                   " is_customer, is_buyer, is_supplier, bank_account, bank_name, bank_number, group_id)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, call.session->accountId);
  // Place 1 is the account, so entry i goes to place i + 2: the type (0) to place 2 and the group
  // (14) to place 16.
  for (size_t i = 0; i < body->values.size(); ++i) insert.bind(int(i) + 2, body->values[i]);
  if (!insert.run()) return messageResponse(500, insert.error());
  const qint64 id = call.storage.lastInsertId();
  // The number is made from the id, which exists only after the insert, hence a second statement.
  // Id 8 gives "C0008"; four digits are the least width, so id 12345 gives "C12345".
  call.storage.execute("UPDATE customer_records SET customer_number = printf('C%04d', id) WHERE id = ?", {id});
  return saved(call, id);
}

// Overwrites all writable columns of one customer, whose id comes in the body and not in the path.
// The account, the customer number and the deleted mark are not in the statement and keep their
// values.
Response updateCustomer(const Call& call) {
  Response error;
  const auto body = readCustomer(call, &error);
  if (!body) return error;
  const auto id = call.body->find("id");
  if (id == call.body->end() || !id->is_number_integer()) return messageResponse(400, QStringLiteral("id is required"));
  const qint64 customerId = id->get<std::int64_t>();
  // The UPDATE below selects by id alone, so this look-up is what keeps one shop from changing
  // another's customer or a deleted one.
  if (!call.storage.queryInteger("SELECT id FROM customer_records WHERE id = ? AND account_id = ? AND deleted = 0",
                                 {customerId, call.session->accountId}))
    return messageResponse(404, QStringLiteral("ไม่พบลูกค้า"));
  if (auto twice = memberLinkedTwice(call, *body, customerId)) return *twice;
  Statement update(call.storage.handle(),
                   "UPDATE customer_records SET type = ?, tax = ?, name = ?, address = ?, tel = ?, grade = ?, img = ?,"
                   " app_user_id = ?, is_customer = ?, is_buyer = ?, is_supplier = ?, bank_account = ?, bank_name = ?,"
                   " bank_number = ?, group_id = ? WHERE id = ?");
  // There is no account in this statement, so the entries start at place 1 and fill 1 to 15; the
  // id takes place 16.
  for (size_t i = 0; i < body->values.size(); ++i) update.bind(int(i) + 1, body->values[i]);
  update.bind(16, customerId);
  if (!update.run()) return messageResponse(500, update.error());
  return saved(call, customerId);
}

// Marks the row and keeps it, so its id stays taken. Search, update and the member check all ask
// for deleted = 0 and pass over it from then on.
Response deleteCustomer(const Call& call) {
  qint64 id = 0;
  if (!parseWholeNumber(call.param(QStringLiteral("id")), &id)) return messageResponse(400, QStringLiteral("id must be an integer"));
  // The number of changed rows decides the answer: a missing id, a customer of another shop and
  // one already deleted each change none and answer 404.
  if (call.storage.execute("UPDATE customer_records SET deleted = 1 WHERE id = ? AND account_id = ? AND deleted = 0",
                           {id, call.session->accountId}) < 1)
    return messageResponse(404, QStringLiteral("ไม่พบลูกค้า"));
  return messageResponse(200, QStringLiteral("success"));
}

// Stored under the SHA-256 of the bytes: the file name a client sends never becomes a path.
Response uploadImage(const Call& call) {
  const auto parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  if (!image || image->bytes.isEmpty()) return messageResponse(400, QStringLiteral("an image file part is required"));
  const QString digest = QString::fromLatin1(QCryptographicHash::hash(image->bytes, QCryptographicHash::Sha256).toHex());
  // The digest is the primary key, so the same bytes sent again add no row; the table keeps the
  // file name and the content type of the first upload.
  call.storage.execute("INSERT OR IGNORE INTO uploaded_images (digest, file_name, content_type, size, data) VALUES (?, ?, ?, ?, ?)",
                       {digest, QString::fromUtf8(image->fileName), image->contentType, qint64(image->bytes.size()),
                        image->bytes.toBase64()});
  // Looked up by digest and not taken from the last insert, because an ignored insert makes no new
  // id. The same picture thus answers the same id each time.
  const qint64 id = call.storage.queryInteger("SELECT rowid FROM uploaded_images WHERE digest = ?", {digest}).value_or(0);
  Json body = Json::object();
  body["id"] = static_cast<std::int64_t>(id);
  body["uid"] = digest.toStdString();
  // The name in the answer is the one sent with this upload, which may differ from the stored one
  // when the bytes were known already.
  body["name"] = image->fileName.toStdString();
  body["filename"] = (digest + QStringLiteral(".jpg")).toStdString();
  body["status"] = "ACTIVE";
  body["url"] = ("https://images.vantora.invalid/customer/" + digest).toStdString();
  // Both times are a constant and not the clock, so an upload answers the same times on each run.
  body["createdAt"] = static_cast<std::int64_t>(1767225600000);
  body["updatedAt"] = static_cast<std::int64_t>(1767225600000);
  return jsonResponse(200, body);
}

// Checks the upload as a real reader would, then answers one fixed card whatever the picture
// shows. A missing or empty file is a 400 and is tested before the picture's type, which gives the
// 415.
Response scanIdCard(const Call& call) {
  const auto parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  if (!image || image->bytes.isEmpty()) return messageResponse(400, QStringLiteral("an image file part is required"));
  // The type is the one declared by the form part; the bytes themselves are not looked at.
  if (image->contentType != "image/png" && image->contentType != "image/jpeg")
    return messageResponse(415, QStringLiteral("the card must be a PNG or JPEG picture"));
  Json body = Json::object();
  body["name"] = "นายสมปอง ทดสอบ";
  body["address"] = "123 หมู่ 4 ตำบลบางพลีใหญ่ อำเภอบางพลี จังหวัดสมุทรปราการ 10540";
  body["idCardNumber"] = "1103700123456";
  return jsonResponse(200, body);
}

// Looks a member up by the id of the member app. The table has no account column, so each shop
// sees the same members; the link to a shop's customer is in customer_records.
Response appUser(const Call& call) {
  qint64 id = 0;
  if (!parseWholeNumber(call.param(QStringLiteral("appUserId")), &id)) return messageResponse(400, QStringLiteral("appUserId must be an integer"));
  Statement row(call.storage.handle(), "SELECT app_user_id, name, avatar, tel FROM app_members WHERE app_user_id = ?");
  row.bind(1, id);
  if (!row.next()) return messageResponse(404, QStringLiteral("ไม่พบสมาชิก"));
  Json member = Json::object();
  member["appUserId"] = static_cast<std::int64_t>(row.integer(0));
  member["name"] = row.text(1).toStdString();
  // A stored path is a picture of this host, so the app loads it from wherever it reached the platform.
  const QString avatar = row.isNull(2) ? QString() : row.text(2);
  member["avatar"] = row.isNull(2) ? Json(nullptr)
                     : avatar.startsWith(QLatin1Char('/'))
                         ? Json((QStringLiteral("http://") + QString::fromLatin1(call.request.header("Host")) + avatar).toStdString())
                         : Json(avatar.toStdString());
  member["tel"] = row.textOrNull(3);
  return jsonResponse(200, member);
}

}  // namespace

void install_customers(Domain& domain) {
  // The seeds have fixed ids and are ignored when the id is there, so edits and deletions of
  // seeded customers outlast a restart. The customer rows give their values by position, nineteen
  // each, so a new column in the table needs a value in all seven. Member 9003 is left without a
  // customer, for trying out a new link.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS customer_records (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  type TEXT, tax TEXT, name TEXT NOT NULL, address TEXT, tel TEXT, grade TEXT, img TEXT,
  customer_number TEXT, app_user_id INTEGER,
  is_customer INTEGER, is_buyer INTEGER, is_supplier INTEGER,
  bank_account TEXT, bank_name TEXT, bank_number TEXT, group_id INTEGER,
  deleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS app_members (
  app_user_id INTEGER PRIMARY KEY, name TEXT NOT NULL, avatar TEXT, tel TEXT
);
CREATE TABLE IF NOT EXISTS uploaded_images (
  digest TEXT PRIMARY KEY, file_name TEXT, content_type TEXT, size INTEGER NOT NULL, data TEXT NOT NULL
);
INSERT OR IGNORE INTO app_members VALUES (9001, 'มาลี ขายดี', '/files/member-avatar/9001', '0898765432');
INSERT OR IGNORE INTO app_members VALUES (9002, 'ประยุทธ์ เก็บดี', NULL, '0861112222');
INSERT OR IGNORE INTO app_members VALUES (9003, 'สุดา ยังไม่ผูก', NULL, '0873334444');
-- Both legal forms, every grade, the three kinds, bank fields and linked members.
INSERT OR IGNORE INTO customer_records VALUES
  (1, 1, 'ORDIRADY', '3100500111111', 'นายสมศักดิ์ เก็บของ', '15 ซอยลาดพร้าว 101 กรุงเทพมหานคร', '0812345678', 'NORMAL', NULL, 'C0001', NULL, 1, 0, 0, NULL, NULL, NULL, NULL, 0),
  (2, 1, 'ORDIRADY', '3100500222222', 'นางสาวมาลี ขายดี', '8 หมู่ 3 ตำบลบางพลี สมุทรปราการ', '0898765432', 'RECURRING', NULL, 'C0002', 9001, 1, 1, 0, 'มาลี ขายดี', 'กสิกรไทย', '123-4-56789-0', 1, 0),
  (3, 1, 'JURISTIC', '0105559876543', 'บริษัท รีไซเคิลไทย จำกัด', '1 นิคมอุตสาหกรรมบางปู สมุทรปราการ', '020001111', 'VIP', NULL, 'C0003', NULL, 0, 1, 1, 'บริษัท รีไซเคิลไทย จำกัด', 'ไทยพาณิชย์', '987-6-54321-0', 2, 0),
  (4, 1, 'ORDIRADY', NULL, 'นายประยุทธ์ เก็บดี', '22 ถนนรามอินทรา กรุงเทพมหานคร', '0861112222', 'VIP', NULL, 'C0004', 9002, 1, 0, 1, NULL, NULL, NULL, NULL, 0),
  (5, 1, 'JURISTIC', '0105551112223', 'ห้างหุ้นส่วน ค้าของเก่า', '5 ถนนสุขุมวิท ชลบุรี', '038111222', 'NORMAL', NULL, 'C0005', NULL, 0, 1, 0, NULL, 'กรุงไทย', NULL, NULL, 0),
  (6, 1, 'JURISTIC', '0105553334445', 'บริษัท กระดาษดี จำกัด', '9 นิคมอมตะนคร ชลบุรี', '038333444', 'RECURRING', NULL, 'C0006', NULL, 0, 0, 1, NULL, NULL, NULL, 2, 0),
  (7, 1, 'ORDIRADY', '3100500777777', 'นายวิชัย รับซื้อ', '12 ถนนสุขุมวิท กรุงเทพมหานคร', '0877777777', 'NORMAL', NULL, 'C0007', NULL, 1, 0, 0, NULL, NULL, NULL, NULL, 0);
)sql");
  domain.routes.get(QStringLiteral("/kivra/customer/search"), search);
  domain.routes.post(QStringLiteral("/kivra/customer/addCustomer"), addCustomer);
  domain.routes.put(QStringLiteral("/kivra/customer/updateCustomer"), updateCustomer);
  domain.routes.del(QStringLiteral("/kivra/customer/{id}"), deleteCustomer);
  domain.routes.post(QStringLiteral("/kivra/customer/image"), uploadImage);
  domain.routes.post(QStringLiteral("/v1/ai/scan-id-card"), scanIdCard);
  domain.routes.get(QStringLiteral("/kivra/customer/getDataAppUser/{appUserId}"), appUser);
}

}  // namespace vantora::sim::routes
