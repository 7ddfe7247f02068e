// Accounting documents: numbers per series and branch, expense and VAT documents kept as the bodies sent,
// their histories per day, the cost categories, evidence images, a canned receipt scan and the fixed
// assets that the expense documents' asset lines made, depreciated on each call. The bills that VAT
// documents are built from come from the weighing routes' day list, which marks a line on a VAT document.
#include "simulator/core/multipart.h"
#include "simulator/core/records.h"
#include "simulator/core/route_table.h"

#include "application/app/core/money.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <cmath>

#include <QDate>
#include <QDateTime>

namespace vantora::sim::routes {

// Named, not anonymous: the unity build puts the domains into one file.
namespace document_routes {

// Matches the first ten characters of an ISO date, the form in which storeDocument cuts
// document_date.
const char* const kCreatedAtFormat = "yyyy-MM-dd";

QString today() { return QDate::currentDate().toString(QString::fromLatin1(kCreatedAtFormat)); }

// The next number of a series: the series, the month and one more than the documents stored in it.
Response nextNumber(const Call& call, const char* kind) {
  // branchId is an optional and may be dereferenced just after ok has been tested, so this check
  // has to stay ahead of the query.
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const QString series = call.param(QStringLiteral("type"));
  // A closed list: the series comes from the path, so another word in its place is answered with
  // 400 instead of a number for a series that does not exist.
  static const QStringList known{QStringLiteral("CR"), QStringLiteral("PV"), QStringLiteral("UR"), QStringLiteral("RV"),
                                 QStringLiteral("IT"), QStringLiteral("RT"), QStringLiteral("TB"), QStringLiteral("CT"),
                                 QStringLiteral("DT")};
  if (!known.contains(series)) return messageResponse(400, QStringLiteral("unknown document series"));
  // The count takes in deleted rows, so deleting a document does not give its number out again. It
  // has no month condition either: with 12 CR documents stored, the next is 0013 whichever month
  // it is.
  const qint64 stored = call.storage
                            .queryInteger("SELECT COUNT(*) FROM sim_documents WHERE account_id = ? AND branch_id = ?"
                                          " AND series = ? AND kind = ?",
                                          {call.session->accountId, *branch.branchId, series, QString::fromLatin1(kind)})
                            .value_or(0);
  Json body = Json::object();
  // Series, year and month, then the counter padded to four digits: CR with 4 stored documents
  // gives CR, the six digits of the month, and 0005. Above 9999 the counter grows to five digits,
  // since the width is a minimum.
  body["documentId"] = QStringLiteral("%1%2%3")
                           .arg(series, QDate::currentDate().toString(QStringLiteral("yyyyMM")))
                           .arg(stored + 1, 4, 10, QLatin1Char('0'))
                           .toStdString();
  body["message"] = nullptr;
  body["vatRate"] = 7;
  return jsonResponse(200, body);
}

// Reads a text field without throwing: a missing key, a null or a number gives an empty string.
// Callers can therefore test isEmpty() instead of checking the type first.
QString text(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The series column is cut from the number itself, and nextNumber counts by that column. A
// document whose number starts with other letters does not move the counter of its series.
QString seriesOf(const QString& documentId) { return documentId.left(2); }

// Stores a document body; 400 when its number is taken in the branch.
Response storeDocument(const Call& call, const char* kind, const QString& documentId, const QString& type,
                       const QString& date) {
  // The branch comes from checkBranch and not from the body, so the body may be stored as it was
  // sent.
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  if (documentId.isEmpty()) return messageResponse(400, QStringLiteral("documentId is required"));
  // The search covers both kinds, so an expense and a VAT document of one branch cannot share a
  // number here. Deleted rows are left out, which frees their number for a new document.
  if (call.storage.queryInteger("SELECT id FROM sim_documents WHERE account_id = ? AND branch_id = ? AND document_id = ?"
                                " AND deleted = 0",
                                {call.session->accountId, *branch.branchId, documentId})) {
    Json body = Json::object();
    body["message"] = "DOCUMENT_ID_ALREADY_EXISTS";
    return jsonResponse(400, body);
  }
  // The body is the record that history reads back; the columns beside it repeat what the queries
  // filter on. The date is cut to ten characters because history compares it as text with a plain
  // day: a value such as 2024-01-15T08:30:00 would otherwise match no day.
  call.storage.execute("INSERT INTO sim_documents (account_id, branch_id, kind, series, document_id, type, document_date,"
                       " body) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {call.session->accountId, *branch.branchId, QString::fromLatin1(kind), seriesOf(documentId),
                        documentId, type, date.left(10), QString::fromStdString(call.body->dump())});
  // Must be read before another insert runs, as it refers to the last one.
  const qint64 id = call.storage.lastInsertId();
  // Each expense line gets its own id, kept while other lines are deleted.
  if (QByteArray(kind) == "EXPENSE") {
    // The line ids contain the row id, which is known only after the insert, so the body is
    // written a second time with them.
    Json stored = *call.body;
    qint64 position = 0;
    // The id is the row id times 1000 plus the place in the list from 1: the second line of row 12
    // gets 12002. removeDocument divides by 1000 to get back to row 12, so the two must change
    // together; the scheme has room for 999 lines in a document.
    for (Json& line : stored["expenseItem"])
      if (line.is_object()) line["id"] = id * 1000 + ++position;
    call.storage.execute("UPDATE sim_documents SET body = ? WHERE id = ?", {QString::fromStdString(stored.dump()), id});
  }
  Json body = Json::object();
  body["message"] = "success";
  body["id"] = id;
  return jsonResponse(200, body);
}

// Guards the handlers that read a JSON body: after true, *call.body may be dereferenced and
// searched by key. The error is filled only when the result is false.
bool objectBody(const Call& call, Response* error) {
  if (call.body && call.body->is_object()) return true;
  *error = messageResponse(400, QStringLiteral("a JSON object is required"));
  return false;
}

Response createExpense(const Call& call) {
  Response error;
  if (!objectBody(call, &error)) return error;
  const Json& b = *call.body;
  // storeDocument walks this list to number the lines, so its shape is settled before anything is
  // written. The contains test comes first because operator[] on a const object requires the key
  // to exist.
  if (!b.contains("expenseItem") || !b["expenseItem"].is_array())
    return messageResponse(400, QStringLiteral("expenseItem must be a list"));
  // A missing documentId arrives as an empty string and is turned down by storeDocument; a missing
  // type or date is stored empty.
  return storeDocument(call, "EXPENSE", text(b, "documentId"), text(b, "type"), text(b, "documentDate"));
}

// Changes a stored expense by laying the sent keys over its stored body, so a client may send just
// the fields that changed.
Response editExpense(const Call& call) {
  Response error;
  if (!objectBody(call, &error)) return error;
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const Json& b = *call.body;
  // This is the row id that createExpense answered with, not the printed document number.
  if (!b.contains("id") || !b["id"].is_number_integer()) return messageResponse(400, QStringLiteral("id must be an integer"));
  const qint64 id = b["id"].get<std::int64_t>();
  // The account is part of the condition, so another account's id gives the same 404 as one that
  // does not exist.
  const auto row = call.storage.queryRow("SELECT body FROM sim_documents WHERE id = ? AND account_id = ? AND kind = 'EXPENSE'"
                                         " AND deleted = 0",
                                         {id, call.session->accountId});
  if (!row) return messageResponse(404, QStringLiteral("ไม่พบเอกสาร"));
  Json stored = Json::parse((*row)["body"].get<std::string>());
  // The merge works on top-level keys: a sent expenseItem replaces the whole list, while a key
  // that was not sent keeps its stored value. The id is skipped because it names the row and is no
  // part of the stored body.
  for (auto it = b.begin(); it != b.end(); ++it)
    if (it.key() != "id") stored[it.key()] = it.value();
  // The number is written to its column as well as to the body, because the duplicate check in
  // storeDocument looks at the column.
  call.storage.execute("UPDATE sim_documents SET body = ?, document_id = ? WHERE id = ?",
                       {QString::fromStdString(stored.dump()), text(stored, "documentId"), id});
  return messageResponse(200, QStringLiteral("success"));
}

// Bill lines put on a VAT document are marked as having one.
void markBillLines(const Call& call, const Json& items) {
  // Anything but a list is passed over quietly, so the caller gets no error from the marking.
  if (!items.is_array()) return;
  for (const Json& item : items) {
    // A line that did not come from a bill has no such id and leaves no mark. On an item that is
    // not an object, find returns end(), so it is skipped too.
    const auto it = item.find("weighingTransactionItemId");
    // line_id is the primary key, and OR IGNORE lets a line that is already marked be sent again
    // without an error.
    if (it != item.end() && it->is_number_integer())
      call.storage.execute("INSERT OR IGNORE INTO sim_tax_document_lines (line_id) VALUES (?)",
                           {static_cast<qint64>(it->get<std::int64_t>())});
  }
}

// Stores a VAT document and then marks the bill lines it was built from.
Response createVat(const Call& call) {
  Response error;
  if (!objectBody(call, &error)) return error;
  const Json& b = *call.body;
  if (!b.contains("vatItem") || !b["vatItem"].is_array()) return messageResponse(400, QStringLiteral("vatItem must be a list"));
  Response answer = storeDocument(call, "VAT", text(b, "documentId"), text(b, "type"), text(b, "documentDate"));
  // Marking waits for the 200: a document refused for a taken number or a missing branch must
  // leave its bill lines free for the next attempt.
  if (answer.status == 200) markBillLines(call, b["vatItem"]);
  return answer;
}

// An adjustment names the document it adjusts in vatDocumentId. It is stored under the same kind
// as other VAT documents, so it appears in the same history and is counted by the same nextNumber
// query. Its lines mark no bill lines.
Response createVatAdj(const Call& call) {
  Response error;
  if (!objectBody(call, &error)) return error;
  const Json& b = *call.body;
  if (!b.contains("vatDocumentId") || !b["vatDocumentId"].is_number_integer())
    return messageResponse(400, QStringLiteral("vatDocumentId must be an integer"));
  return storeDocument(call, "VAT", text(b, "documentId"), text(b, "type"), text(b, "documentDate"));
}

// A receipt gets no row of its own: its number is written into receive_id of the invoice, and
// history derives documentRef and isReceive from that column.
Response createReceipt(const Call& call) {
  Response error;
  if (!objectBody(call, &error)) return error;
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  const Json& b = *call.body;
  if (!b.contains("vatDocumentId") || !b["vatDocumentId"].is_number_integer() || text(b, "receiveId").isEmpty())
    return messageResponse(400, QStringLiteral("vatDocumentId and receiveId are required"));
  const qint64 id = b["vatDocumentId"].get<std::int64_t>();
  // The number of changed rows serves as the existence test, which saves a separate query. Zero
  // rows means the id is unknown, belongs to another account or is an expense.
  if (call.storage.execute("UPDATE sim_documents SET receive_id = ? WHERE id = ? AND account_id = ? AND kind = 'VAT'",
                           {text(b, "receiveId"), id, call.session->accountId}) != 1)
    return messageResponse(404, QStringLiteral("ไม่พบเอกสาร"));
  return messageResponse(200, QStringLiteral("success"));
}

Response costCategories(const Call& call) {
  // The rows go out as they are queried, so the SQL alias groupType decides the key in the answer.
  return jsonResponse(200, call.storage.queryRows("SELECT id, name, group_type AS groupType FROM sim_cost_categories ORDER BY id"));
}

// Stores an evidence image and answers with the address under which documentImage serves it.
Response uploadImage(const Call& call) {
  const auto parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  // An empty file is refused like a missing one, before a row is made.
  if (!image || image->bytes.isEmpty()) return messageResponse(400, QStringLiteral("image is required"));
  // The bytes are kept as base64 text, while size holds the length of the raw bytes: 3 bytes are
  // stored as 4 characters with size 3.
  call.storage.execute("INSERT INTO sim_document_images (account_id, file_name, content_type, size, base64) VALUES (?, ?, ?, ?, ?)",
                       {call.session->accountId, QString::fromUtf8(image->fileName), QString::fromUtf8(image->contentType),
                        static_cast<qint64>(image->bytes.size()), QString::fromLatin1(image->bytes.toBase64())});
  const qint64 id = call.storage.lastInsertId();
  Json body = Json::object();
  body["id"] = id;
  body["name"] = image->fileName.toStdString();
  body["filename"] = image->fileName.toStdString();
  body["status"] = "ACTIVE";
  // Built from the Host header of the request, so the address uses the host name and port by which
  // the client reached the simulator. The path must agree with the /document-images/{id} route.
  body["url"] = (QStringLiteral("http://") + QString::fromLatin1(call.request.header("Host")) +
                 QStringLiteral("/document-images/%1").arg(id)).toStdString();
  return jsonResponse(200, body);
}

// The way back from uploadImage: finds the row by the id in the path and decodes its base64 text.
Response documentImage(const Call& call) {
  qint64 id = 0;
  if (!parseWholeNumber(call.param(QStringLiteral("id")), &id)) return messageResponse(400, QStringLiteral("id must be an integer"));
  // A row whose base64 is NULL counts as no image and gives 404 instead of an empty picture.
  Statement row(call.storage.handle(), "SELECT base64, content_type FROM sim_document_images WHERE id = ? AND base64 IS NOT NULL");
  // Parameters are numbered from 1, while the columns read below are numbered from 0.
  row.bind(1, id);
  if (!row.next()) return messageResponse(404, QStringLiteral("no such image"));
  const QByteArray type = row.text(1).toLatin1();
  // image/jpeg stands in when the upload named no content type.
  return textResponse(200, QByteArray::fromBase64(row.text(0).toLatin1()), type.isEmpty() ? QByteArray("image/jpeg") : type);
}

// The upload must hold an image, but its content has no effect: a fixed receipt with today's date
// comes back, which lets a test compare exact values.
Response scanReceipt(const Call& call) {
  const auto parts = parseMultipart(call.request);
  const FormPart* image = imagePart(parts);
  if (!image || image->bytes.isEmpty()) return messageResponse(400, QStringLiteral("image is required"));
  Json item = Json::object();
  item["name"] = "ค่าน้ำมัน";
  item["quantity"] = 1.0;
  // The price includes VAT, in line with vatInclusive below: 107 is 100 plus 7 percent. With a
  // quantity of 1 it equals totalAmount, so the two have to be changed together.
  item["unitPrice"] = 107.0;
  item["hasVat"] = true;
  Json body = Json::object();
  body["validDocument"] = true;
  body["documentDate"] = today().toStdString();
  body["documentNumber"] = "INV-001";
  body["taxInvoice"] = true;
  body["vatInclusive"] = true;
  body["totalAmount"] = 107.0;
  body["expenseTypeId"] = 1;
  body["items"] = Json::array({item});
  return jsonResponse(200, body);
}

// Lists one day's documents of one kind. Names, lines and tax amounts are read from the stored
// body; the sums are worked out anew on each call.
Response history(const Call& call, const char* kind) {
  qint64 branch = 0;
  // Here the branch comes from the query string and not through checkBranch, and a missing or
  // malformed value gives 400.
  if (!parseWholeNumber(call.request.queryValue(QStringLiteral("branchId")), &branch))
    return messageResponse(400, QStringLiteral("branchId must be an integer"));
  const QString date = call.request.queryValue(QStringLiteral("date"));
  // The day is compared as text, so the caller has to send it as yyyy-MM-dd. The account condition
  // keeps a branch id of another account from showing its documents.
  Statement rows(call.storage.handle(), "SELECT id, body, receive_id FROM sim_documents WHERE account_id = ? AND branch_id = ?"
                                        " AND kind = ? AND document_date = ? AND deleted = 0 ORDER BY id");
  rows.bindAll({call.session->accountId, branch, QString::fromLatin1(kind), date});
  Json list = Json::array();
  const bool vat = QByteArray(kind) == "VAT";
  while (rows.next()) {
    const Json sent = Json::parse(rows.text(1).toStdString());
    Json out = Json::object();
    out["id"] = rows.integer(0);
    out["type"] = sent.value("type", "");
    out["documentDate"] = sent.value("documentDate", "");
    out["documentId"] = sent.value("documentId", "");
    // A received invoice is referenced by its receipt's number.
    if (vat) out["documentRef"] = rows.isNull(2) ? Json(nullptr) : Json(rows.text(2).toStdString());
    // A missing customer, one that is not an integer, and zero or a negative id all come out as
    // null.
    const qint64 customer = sent.contains("customerId") && sent["customerId"].is_number_integer()
                                ? sent["customerId"].get<std::int64_t>() : 0;
    out["customerId"] = customer > 0 ? Json(customer) : Json(nullptr);
    out["customerName"] = sent.contains("customerName") ? sent["customerName"] : Json(nullptr);
    if (!vat) {
      out["customerAddress"] = nullptr;
      out["customerTax"] = nullptr;
    }
    // A VAT document stored without its type of price is given back without one.
    const std::string vatType = sent.contains("vatType") && sent["vatType"].is_string() ? sent["vatType"].get<std::string>() : "";
    // An expense without a price type is reported as NO_VAT, so the key is present in each expense
    // entry.
    if (!vat || !vatType.empty()) out["vatType"] = vatType.empty() ? std::string("NO_VAT") : vatType;
    // The sums of the lines: those with VAT, those without, and what follows from them.
    const Json& lines = sent.contains(vat ? "vatItem" : "expenseItem") ? sent[vat ? "vatItem" : "expenseItem"] : Json::array();
    double withVat = 0, withoutVat = 0;
    for (const Json& line : lines) {
      // The value of a line is its amount before VAT, and its own vatRate decides which sum it
      // joins. A line without a rate counts as one without VAT.
      const double value = line.value("value", 0.0);
      (line.value("vatRate", 0.0) > 0 ? withVat : withoutVat) += value;
    }
    // The VAT is taken from the document as sent, not worked out from the lines, so the client's
    // rounding is kept.
    const double vatAmount = sent.value("vatAmount", 0.0);
    const double withholding = sent.value("withHoldingTaxAmount", 0.0);
    out["itemsVat"] = withVat;
    out["itemsNoVat"] = withoutVat;
    out["totalValueBeforeVat"] = withVat + withoutVat;
    out["vatAmount"] = vatAmount;
    if (vat) out["correctValue"] = nullptr;
    // For the seeded invoice: lines of 1000 and 300 plus 91 VAT give 1391.
    out["totalAmount"] = withVat + withoutVat + vatAmount;
    out["withHoldingTaxPercent"] = sent.value("withHoldingTaxPercent", 0.0);
    out["withHoldingTaxAmount"] = withholding;
    // Withholding is taken off after VAT has been added. The seeded PV voucher has lines of 2570,
    // no VAT and 77.10 withheld, so 2492.90 is paid.
    out["payAmount"] = withVat + withoutVat + vatAmount - withholding;
    if (vat) {
      Json items = Json::array();
      qint64 position = 0;
      for (const Json& line : lines) {
        Json item = Json::object();
        // storeDocument writes no ids into VAT lines, so they are formed here from row id and
        // place, as for expenses: the second line of row 7 is 7002.
        item["id"] = rows.integer(0) * 1000 + ++position;
        item["name"] = line.value("name", "");
        item["amount"] = line.value("amount", 0.0);
        item["price"] = line.value("price", 0.0);
        item["value"] = line.value("value", 0.0);
        item["vatRate"] = line.value("vatRate", 0.0);
        item["note"] = line.value("note", "");
        items.push_back(item);
      }
      out["vatDocumentItems"] = items;
      out["isReceive"] = !rows.isNull(2);
    } else {
      // Tells whether the body has a filled asset list, the one assetHistory reads. The isAsset
      // flag of a single line is separate and does not affect it.
      out["isAsset"] = sent.contains("asset") && sent["asset"].is_array() && !sent["asset"].empty();
      out["uploadFilePath"] = sent.value("uploadFilePath", "");
      Json items = Json::array();
      qint64 position = 0;
      for (const Json& line : lines) {
        Json item = Json::object();
        ++position;
        item["id"] = line.contains("id") && line["id"].is_number_integer() ? line["id"] : Json(rows.integer(0) * 1000 + position);
        item["name"] = line.value("name", "");
        item["amount"] = line.value("amount", 0.0);
        item["unitPriceByUser"] = line.value("unitPriceByUser", 0.0);
        item["value"] = line.value("value", 0.0);
        item["vatRate"] = line.value("vatRate", 0.0);
        // Missing ids become null instead of being left out, so the keys are present in each line.
        item["costCategoryId"] = line.contains("costCategoryId") ? line["costCategoryId"] : Json(nullptr);
        item["productGroupId"] = line.contains("productGroupId") ? line["productGroupId"] : Json(nullptr);
        item["note"] = line.contains("note") && line["note"].is_string() ? line["note"] : Json("");
        item["isAsset"] = line.value("isAsset", false);
        items.push_back(item);
      }
      out["expenseItem"] = items;
    }
    list.push_back(out);
  }
  return jsonResponse(200, list);
}

// DELETE with {"branchId", "<idKey>"}: 200 with a message, or 204 without a body when the control row says so.
Response removeDocument(const Call& call, const char* idKey, bool line) {
  Response error;
  if (!objectBody(call, &error)) return error;
  const Json& b = *call.body;
  // The id has to be sent as a JSON string equal to the one in the path: text() turns a number
  // into an empty string, which does not match.
  if (!b.contains("branchId") || !b["branchId"].is_number_integer() || text(b, idKey) != call.param(QStringLiteral("id")))
    return messageResponse(400, QStringLiteral("branchId and %1 must match the path").arg(QString::fromLatin1(idKey)));
  bool ok = false;
  // The path id is text, and one that is not a number cannot name a row, hence 404 and not 400.
  const qint64 id = call.param(QStringLiteral("id")).toLongLong(&ok);
  if (!ok) return messageResponse(404, QStringLiteral("ไม่พบเอกสาร"));
  if (line) {
    const auto row = call.storage.queryRow("SELECT id, body FROM sim_documents WHERE id = ? AND account_id = ? AND kind = 'EXPENSE'"
                                           " AND deleted = 0",
                                           {id / 1000, call.session->accountId});
    if (!row) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
    Json stored = Json::parse((*row)["body"].get<std::string>());
    Json kept = Json::array();
    bool found = false;
    // Copies the lines that stay, with the ids they already have. A line without an id reads as 0
    // and is kept.
    for (const Json& item : stored["expenseItem"]) {
      if (item.is_object() && item.value("id", std::int64_t{0}) == id) found = true;
      else kept.push_back(item);
    }
    // Returns before the update, so an unknown line leaves the document untouched.
    if (!found) return messageResponse(404, QStringLiteral("ไม่พบรายการ"));
    stored["expenseItem"] = kept;
    call.storage.execute("UPDATE sim_documents SET body = ? WHERE id = ?", {QString::fromStdString(stored.dump()), id / 1000});
  }
  // Deleting sets a flag and keeps the row, which nextNumber goes on counting. The condition
  // deleted = 0 makes a second delete of the same document change no row and answer 404.
  if (!line &&
      call.storage.execute("UPDATE sim_documents SET deleted = 1 WHERE id = ? AND account_id = ? AND deleted = 0",
                           {id, call.session->accountId}) != 1)
    return messageResponse(404, QStringLiteral("ไม่พบเอกสาร"));
  // Read after the removal has been carried out, so the chosen status changes the answer and not
  // the effect: with 500 set, the document is gone all the same. Without a control row the answer
  // is 200.
  const qint64 status = call.storage.queryInteger("SELECT status FROM sim_document_delete_status WHERE id = 1").value_or(200);
  if (status == 204) return textResponse(204, QByteArray());
  return jsonResponse(static_cast<int>(status), Json::object({{"message", "success"}}));
}

// Lets a test choose how later deletes answer. The setting is stored in the database and holds
// until another call replaces it.
Response setDeleteStatus(const Call& call) {
  if (!call.body || !call.body->contains("status") || !(*call.body)["status"].is_number_integer())
    return messageResponse(400, QStringLiteral("status must be an integer"));
  // The fixed id 1 keeps the table at a single row, the one removeDocument reads.
  call.storage.execute("INSERT OR REPLACE INTO sim_document_delete_status (id, status) VALUES (1, ?)",
                       {static_cast<qint64>((*call.body)["status"].get<std::int64_t>())});
  return messageResponse(200, QStringLiteral("OK"));
}

// One document of each kind on today and on yesterday, as the app sends them: the expense kinds (a
// certificate, a voucher, two receipt records, a purchase-VAT record) and the VAT kinds (an open and a
// received tax invoice, a receipt / tax invoice, an abbreviated receipt, a credit and a debit note).
Response seedDocuments(const Call& call) {
  if (!call.body || !call.body->contains("branchId") || !(*call.body)["branchId"].is_number_integer())
    return messageResponse(400, QStringLiteral("branchId must be an integer"));
  const qint64 branch = (*call.body)["branchId"].get<std::int64_t>();
  // The account is taken from the branch and not from a session, so the caller needs to name just
  // the branch.
  const auto account = call.storage.queryInteger("SELECT account_id FROM branches WHERE id = ?", {branch});
  if (!account) return messageResponse(404, QStringLiteral("no such branch"));
  // Prices include VAT when a rate is given, and value is the net amount rounded to two decimals:
  // 2 x 535 at 7 percent is 1070 / 1.07 = 1000. Without a rate it is the plain product, 1070.
  const auto expenseLine = [](const char* name, double amount, double price, double vatRate, bool asset) {
    Json line = Json::object();
    line["name"] = name;
    line["amount"] = amount;
    line["unitPriceByUser"] = price;
    line["value"] = vatRate > 0 ? std::round(amount * price / 1.07 * 100) / 100 : amount * price;
    line["vatRate"] = vatRate;
    line["isAsset"] = asset;
    line["costCategoryId"] = 1;
    return line;
  };
  // Unlike expenseLine, the price here is before VAT, so value is the plain product: 4 x 250 =
  // 1000.
  const auto vatLine = [](const char* name, double amount, double price) {
    Json line = Json::object();
    line["name"] = name;
    line["amount"] = amount;
    line["price"] = price;
    line["value"] = amount * price;
    line["vatRate"] = 7.0;
    line["note"] = "";
    return line;
  };
  struct Kind {
    const char* kind;
    const char* series;
    const char* type;
    const char* vatType;
  };
  // The order matters: the two IT rows must come before CT and DT, which refer to an invoice
  // already inserted that day. The row's place also goes into the document number.
  const Kind kinds[] = {{"EXPENSE", "CR", "CERTIFICATE_IN_RECEIPT", "NO_VAT"}, {"EXPENSE", "PV", "PAYMENT_VOCHER", "NO_VAT"},
                        {"EXPENSE", "UR", "UPLOAD_RECEIPT", "NO_VAT"},         {"EXPENSE", "UR", "UPLOAD_RECEIPT", "INCLUDED_VAT"},
                        {"EXPENSE", "RV", "RECEIVE_VAT", "NOT_INCLUDE_VAT"},   {"VAT", "IT", "INVOICE_VAT", "NOT_INCLUDE_VAT"},
                        {"VAT", "IT", "INVOICE_VAT", "NOT_INCLUDE_VAT"},       {"VAT", "RT", "RECEIVE_VAT_RT", "INCLUDED_VAT"},
                        {"VAT", "TB", "RECEIVE_VAT_ABB", "INCLUDED_VAT"},      {"VAT", "CT", "CREDIT_NOTE_TAX", "NOT_INCLUDE_VAT"},
                        {"VAT", "DT", "DEBIT_NOTE_TAX", "NOT_INCLUDE_VAT"}};
  qint64 made = 0;
  // Yesterday comes first, so row ids rise with the date.
  for (int back = 1; back >= 0; --back) {
    const QDate day = QDate::currentDate().addDays(-back);
    // Reset for each day, so the notes of a day point to that day's own open invoice.
    qint64 invoiceId = 0;
    int position = 0;
    for (const Kind& k : kinds) {
      const bool expense = QByteArray(k.kind) == "EXPENSE";
      // The series, the day and the place in the table as two digits. The place runs on across
      // series, so the two UR documents end in 03 and 04 and do not clash.
      const QString number = QStringLiteral("%1%2%3").arg(QString::fromLatin1(k.series), day.toString(QStringLiteral("yyyyMMdd")))
                                 .arg(++position, 2, 10, QLatin1Char('0'));
      Json body = Json::object();
      body["documentDate"] = day.toString(Qt::ISODate).toStdString();
      body["documentId"] = number.toStdString();
      body["type"] = k.type;
      body["vatType"] = k.vatType;
      body["customerId"] = 3;
      body["customerName"] = expense ? "ร้านวัสดุภัณฑ์" : "บริษัท ทองดี จำกัด";
      const bool withVat = QByteArray(k.vatType) != "NO_VAT";
      if (expense) {
        // The scale is flagged as an asset in the CR document alone, which gives the list both
        // flagged and plain lines.
        body["expenseItem"] = Json::array({expenseLine("ค่าน้ำมัน", 2, 535, withVat ? 7 : 0, false),
                                           expenseLine("ตาชั่ง", 1, 1500, withVat ? 7 : 0, QByteArray(k.series) == "CR")});
        // The net lines are 1000 and 1500 / 1.07 = 1401.87, together 2401.87; 7 percent of that is
        // 168.13, and the total is again 2570. A changed price above means working this out anew.
        body["vatAmount"] = withVat ? 168.13 : 0.0;
        body["withHoldingTaxPercent"] = QByteArray(k.series) == "PV" ? 3.0 : 0.0;
        // 3 percent of the PV document's 2570 is 77.10.
        body["withHoldingTaxAmount"] = QByteArray(k.series) == "PV" ? 77.1 : 0.0;
        body["uploadFilePath"] = "";
      } else {
        body["vatItem"] = Json::array({vatLine("ทองแดงปอกสาย", 4, 250), vatLine("ทองเหลือง", 2, 150)});
        // 7 percent of the lines' 1000 + 300.
        body["vatAmount"] = 91.0;
        if (QByteArray(k.series) == "CT" || QByteArray(k.series) == "DT") body["vatDocumentId"] = invoiceId;
      }
      call.storage.execute("INSERT INTO sim_documents (account_id, branch_id, kind, series, document_id, type, document_date, body)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           {*account, branch, QString::fromLatin1(k.kind), QString::fromLatin1(k.series), number,
                            QString::fromLatin1(k.type), day.toString(Qt::ISODate), QString::fromStdString(body.dump())});
      const qint64 id = call.storage.lastInsertId();
      ++made;
      if (expense) {
        qint64 line = 0;
        // The same numbering as in storeDocument, repeated because these rows are inserted
        // directly; without the ids, removeDocument would not find the seeded lines.
        for (Json& item : body["expenseItem"]) item["id"] = id * 1000 + ++line;
        call.storage.execute("UPDATE sim_documents SET body = ? WHERE id = ?", {QString::fromStdString(body.dump()), id});
      } else if (QByteArray(k.series) == "IT" && invoiceId == 0) {
        invoiceId = id;  // the first invoice stays open; the second has its receipt
      } else if (QByteArray(k.series) == "IT") {
        // The receipt number is the invoice number with RE in place of IT, so the pair is easy to
        // match. The copy is needed because replace changes the string it is called on.
        call.storage.execute("UPDATE sim_documents SET receive_id = ? WHERE id = ?", {QString(number).replace(0, 2, QStringLiteral("RE")), id});
      }
    }
  }
  Json answer = Json::object();
  answer["message"] = "OK";
  // Eleven kinds on two days make 22.
  answer["documents"] = made;
  return jsonResponse(200, answer);
}

// ---- fixed assets ------------------------------------------------------------------------------------------

// One asset as stored: an asset line of an expense document, or one of the demo shop's earlier assets.
struct StoredAsset {
  // The row id for a demo asset; for an asset from a document, the document's row id times 1000
  // plus its place in the list.
  qint64 id = 0;
  Json name;     // a text, or null
  Json picture;  // an address, or null
  QDate purchased;
  double purchaseValue = 0;
  double salvageValue = 0;
  // Zero stands for an asset that does not lose value.
  qint64 usefulLifeYears = 0;
};

// Straight-line depreciation by month, from the month after the purchase up to the current month: each
// month takes (cost - salvage) / months of life; the last month leaves exactly the salvage value.
Json depreciated(const StoredAsset& a, const QDate& today) {
  // A negative life is treated as zero, which also keeps the bounds of the clamp below in order.
  const qint64 lifeMonths = std::max<qint64>(0, a.usefulLifeYears * 12);
  // Counts calendar months and ignores the day: something bought on the 31st is one month old on
  // the 1st of the next month.
  const qint64 monthsSince = (qint64(today.year()) * 12 + today.month()) - (qint64(a.purchased.year()) * 12 + a.purchased.month());
  // A purchase date in the future gives 0, and an asset past its life stays at the full number of
  // months, so the life left cannot go below zero.
  const qint64 elapsed = std::clamp<qint64>(monthsSince, 0, lifeMonths);
  // A salvage value above the cost gives 0 here, so an asset does not gain value with time.
  const double depreciable = std::max(0.0, a.purchaseValue - a.salvageValue);
  double accumulated = 0;
  // The test for life avoids a division by zero. A car of 480000 with 30000 salvage and 5 years
  // loses 450000 / 60 = 7500 a month, so 97500 after 13 months and 382500 remains. At the end of
  // life the full amount is used directly, so no rounding is left over.
  if (lifeMonths > 0)
    accumulated = elapsed == lifeMonths ? depreciable : roundDecimal(depreciable * double(elapsed) / double(lifeMonths), 2);
  Json out = Json::object();
  out["id"] = a.id;
  out["name"] = a.name;
  out["picture"] = a.picture;
  // Sent as the start of that day with a time part, not as a bare date.
  out["purchaseDate"] = a.purchased.startOfDay().toString(Qt::ISODate).toStdString();
  out["purchaseValue"] = a.purchaseValue;
  out["accumulated"] = accumulated;
  out["remaining"] = roundDecimal(a.purchaseValue - accumulated, 2);
  out["salvageValue"] = a.salvageValue;
  out["remainingUsefulLife"] = lifeMonths - elapsed;
  return out;
}

// Takes whole and decimal numbers alike; a missing key, a null or a number sent as text counts as
// 0.
double numberOr0(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// GET /kivra/expenseDocument/assetHistory (branchId header): the branch's assets, the earlier ones first,
// then those of its expense documents in the order stored.
Response assetHistory(const Call& call) {
  const BranchCheck branch = checkBranch(call, BranchRule::Required);
  if (!branch.ok) return branch.error;
  // Taken once, so the whole list is depreciated to the same month even when the call runs over
  // midnight.
  const QDate today = QDate::currentDate();
  const std::string host = "http://" + call.request.header("Host").toStdString();
  Json list = Json::array();
  // The demo assets come first because their rows are read first; the list is not sorted
  // afterwards.
  Statement earlier(call.storage.handle(), "SELECT id, name, picture, purchase_date, purchase_value, salvage_value, useful_life"
                                           " FROM sim_demo_assets WHERE account_id = ? AND branch_id = ? ORDER BY id");
  earlier.bindAll({call.session->accountId, *branch.branchId});
  while (earlier.next()) {
    StoredAsset a;
    a.id = earlier.integer(0);
    a.name = earlier.text(1).toStdString();
    // Stored as a path, so the host of this request is put in front to make a full address.
    a.picture = earlier.isNull(2) ? Json(nullptr) : Json(host + earlier.text(2).toStdString());
    a.purchased = QDate::fromString(earlier.text(3), Qt::ISODate);
    a.purchaseValue = earlier.real(4);
    a.salvageValue = earlier.real(5);
    a.usefulLifeYears = earlier.integer(6);
    list.push_back(depreciated(a, today));
  }
  Statement documents(call.storage.handle(), "SELECT id, body, document_date FROM sim_documents WHERE account_id = ? AND branch_id = ?"
                                             " AND kind = 'EXPENSE' AND deleted = 0 ORDER BY id");
  documents.bindAll({call.session->accountId, *branch.branchId});
  while (documents.next()) {
    const Json body = Json::parse(documents.text(1).toStdString());
    // Assets come from the body's own asset list and not from expenseItem; a document without that
    // list adds nothing.
    const auto lines = body.find("asset");
    if (lines == body.end() || !lines->is_array()) continue;
    qint64 position = 0;
    for (const Json& line : *lines) {
      // Moves on before the check, so a skipped entry still uses up its place and the ids of those
      // after it do not depend on it.
      ++position;
      if (!line.is_object()) continue;
      StoredAsset a;
      // The third asset of row 12 gets 12003. Row ids start at 1, so these ids begin above 1000,
      // clear of the demo assets' 1 to 5.
      a.id = documents.integer(0) * 1000 + position;
      a.name = line.contains("name") && line["name"].is_string() ? line["name"] : Json(nullptr);
      // Taken as sent, without the host in front; an empty text becomes null like a missing one.
      a.picture = line.contains("picture") && line["picture"].is_string() && !line["picture"].get<std::string>().empty()
                      ? line["picture"] : Json(nullptr);
      // The line's own purchase date is used if it has one, otherwise the document's. The two
      // checks below handle a date that cannot be read: first the document's date, then today, so
      // depreciated gets a valid date.
      const QString date = line.contains("purchaseDate") && line["purchaseDate"].is_string()
                               ? QString::fromStdString(line["purchaseDate"].get<std::string>()) : documents.text(2);
      a.purchased = QDate::fromString(date.left(10), Qt::ISODate);
      if (!a.purchased.isValid()) a.purchased = QDate::fromString(documents.text(2).left(10), Qt::ISODate);
      if (!a.purchased.isValid()) a.purchased = today;
      a.purchaseValue = numberOr0(line, "purchaseValue");
      a.salvageValue = numberOr0(line, "salvageValue");
      // Whole years only: a life sent as 2.5 or as text becomes 0, and the asset then keeps its
      // full value.
      a.usefulLifeYears = line.contains("usefulLife") && line["usefulLife"].is_number_integer() ? line["usefulLife"].get<std::int64_t>() : 0;
      list.push_back(depreciated(a, today));
    }
  }
  return jsonResponse(200, list);
}

}  // namespace document_routes

// Prepares the tables and seed rows first and then registers the handlers, which rely on those
// tables.
void install_documents(Domain& domain) {
  // Can run on each start: existing tables are left alone, and OR IGNORE keeps category rows that
  // are already there.
  domain.storage.execScript(R"sql(
CREATE TABLE IF NOT EXISTS sim_documents (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  branch_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  series TEXT NOT NULL,
  document_id TEXT NOT NULL,
  type TEXT,
  document_date TEXT,
  receive_id TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  body TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sim_tax_document_lines (line_id INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS sim_document_images (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, file_name TEXT, content_type TEXT, size INTEGER NOT NULL, base64 TEXT
);
CREATE TABLE IF NOT EXISTS sim_document_delete_status (id INTEGER PRIMARY KEY, status INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sim_cost_categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL, group_type TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sim_demo_assets (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, branch_id INTEGER NOT NULL, name TEXT NOT NULL, picture TEXT,
  purchase_date TEXT NOT NULL, purchase_value REAL NOT NULL, salvage_value REAL NOT NULL, useful_life INTEGER NOT NULL
);
INSERT OR IGNORE INTO sim_cost_categories VALUES (1, 'ค่าน้ำมัน', 'ค่าใช้จ่ายในการขาย');
INSERT OR IGNORE INTO sim_cost_categories VALUES (2, 'ค่าไฟฟ้า', 'ค่าใช้จ่ายในการบริหาร');
INSERT OR IGNORE INTO sim_cost_categories VALUES (3, 'ค่าซ่อมบำรุง', 'ค่าใช้จ่ายในการบริหาร');
)sql");
  // The demo shop's assets bought before its first document here, seeded once with dates counted back
  // from the first start: months of life left are then known to a test run on a fresh store.
  if (!domain.storage.queryInteger("SELECT COUNT(*) FROM sim_demo_assets").value_or(0)) {
    const QDate today = QDate::currentDate();
    // addMonths moves to the last day of a shorter month, such as from the 31st to the 30th. That
    // leaves the depreciation as it is, since it ignores the day.
    const auto monthsAgo = [&today](int months) { return today.addMonths(-months).toString(Qt::ISODate); };
    // The account is fixed at 1 in the SQL, so the values below begin with the id and the branch.
    const char* add = "INSERT INTO sim_demo_assets (id, account_id, branch_id, name, picture, purchase_date, purchase_value,"
                      " salvage_value, useful_life) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)";
    // 13 of 60 months are used up on the day of seeding, which leaves 47.
    domain.storage.execute(add, {1, 1, "Company car", "/images/weigh-in.png", monthsAgo(13), 480000.0, 30000.0, 5});
    // Halfway through its 12 months: 1400 / 12 x 6 = 700 lost, 800 remaining.
    domain.storage.execute(add, {2, 1, "ตาชั่งดิจิทัล 60 กก.", nullptr, monthsAgo(6), 1500.0, 100.0, 1});
    // Cents in the price bring out the rounding: 1184567.89 x 30 / 120 is 296141.9725, given as
    // 296141.97, and 938425.92 remains.
    domain.storage.execute(add, {3, 1, "เครื่องอัดก้อนกระดาษ", "/images/logo.png", monthsAgo(30), 1234567.89, 50000.0, 10});
    // Twice as old as its life of 12 months, so it stands at its salvage value of 1000 with no
    // months left.
    domain.storage.execute(add, {4, 1, "คอมพิวเตอร์หน้าร้าน", nullptr, monthsAgo(24), 25000.0, 1000.0, 1});
    // The one demo asset in branch 2, which shows whether the list is kept apart by branch.
    domain.storage.execute(add, {5, 2, "รถยกสินค้า", nullptr, monthsAgo(2), 350000.0, 50000.0, 5});
  }
  RouteTable& r = domain.routes;
  // The three fixed paths here have the same shape as the {type} path below. In nextNumber their
  // last part would be an unknown series and give 400.
  r.get(QStringLiteral("/kivra/expenseDocument/costCategory"), document_routes::costCategories);
  r.get(QStringLiteral("/kivra/expenseDocument/assetHistory"), document_routes::assetHistory);
  // The lambdas fix the kind, so one handler serves both families of paths.
  r.get(QStringLiteral("/kivra/expenseDocument/history"), [](const Call& c) { return document_routes::history(c, "EXPENSE"); });
  r.get(QStringLiteral("/kivra/expenseDocument/{type}"), [](const Call& c) { return document_routes::nextNumber(c, "EXPENSE"); });
  r.post(QStringLiteral("/kivra/expenseDocument"), document_routes::createExpense);
  r.put(QStringLiteral("/kivra/expenseDocument"), document_routes::editExpense);
  r.post(QStringLiteral("/kivra/expenseDocument/image"), document_routes::uploadImage, RouteOptions{false, true});
  // The flag picks the meaning of the id: true for a line id such as 12002, false for the row id
  // of a whole document.
  r.del(QStringLiteral("/kivra/expenseDocument/item/{id}"), [](const Call& c) { return document_routes::removeDocument(c, "expenseItemId", true); });
  r.del(QStringLiteral("/kivra/expenseDocument/{id}"), [](const Call& c) { return document_routes::removeDocument(c, "expenseDocumentId", false); });
  r.get(QStringLiteral("/kivra/vatDocument/history"), [](const Call& c) { return document_routes::history(c, "VAT"); });
  // Adjustments are stored as kind VAT too, so both number paths lead to the same count.
  r.get(QStringLiteral("/kivra/vatDocument/adj/{type}"), [](const Call& c) { return document_routes::nextNumber(c, "VAT"); });
  r.get(QStringLiteral("/kivra/vatDocument/{type}"), [](const Call& c) { return document_routes::nextNumber(c, "VAT"); });
  r.post(QStringLiteral("/kivra/vatDocument"), document_routes::createVat);
  r.post(QStringLiteral("/kivra/vatDocument/adj"), document_routes::createVatAdj);
  r.post(QStringLiteral("/kivra/vatDocument/receive"), document_routes::createReceipt);
  r.del(QStringLiteral("/kivra/vatDocument/{id}"), [](const Call& c) { return document_routes::removeDocument(c, "vatDocumentId", false); });
  r.post(QStringLiteral("/v1/ai/scan-receipt"), document_routes::scanReceipt, RouteOptions{false, true});
  // The pattern must stay in step with the address that uploadImage hands out.
  r.get(QStringLiteral("/document-images/{id}"), document_routes::documentImage, RouteOptions{true, false});
  // Control paths for tests, kept under /__sim apart from the paths the app calls.
  r.post(QStringLiteral("/__sim/documents/delete-status"), document_routes::setDeleteStatus, RouteOptions{true, false});
  r.post(QStringLiteral("/__sim/documents/seed"), document_routes::seedDocuments, RouteOptions{true, false});
}

}  // namespace vantora::sim::routes
