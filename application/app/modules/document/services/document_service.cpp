/*
 * Builds the HTTP requests behind the document calls and turns the answers into Result values. The
 * public methods put together a path and a body, and most go through number, create or remove;
 * request and formRequest add the headers, and sent passes the request on with a reader. A reader
 * checks the shape of the answer and throws JsonFormatError when it does not fit. Deletions go one
 * step further and judge the status of an answer that did read. The service keeps no state between
 * calls beyond its two references.
 */
#include "app/modules/document/services/document_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace vantora {

namespace {

// Base of the expense paths: the bare path creates (POST) and edits (PUT), while a segment after
// it asks for a number or deletes.
constexpr char kExpensePath[] = "/kivra/expenseDocument";
constexpr char kVatPath[] = "/kivra/vatDocument";

// An id placed into a path stays one segment.
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// The order of the tests matters: the body is dereferenced only once it is known to exist.
bool objectBody(const HttpAnswer& answer) { return answer.body && !answer.bodyIsText && answer.body->is_object(); }

// The returned reference points into `answer`, so it must be used while that answer is alive. The
// status is not looked at here; a reader that depends on it checks it first, as readScan does.
const Json& objectOf(const HttpAnswer& answer) {
  if (!objectBody(answer)) throw JsonFormatError("the answer is not an object");
  return *answer.body;
}

// Only a 200 with a list reads; each element must be an object of `what`.
template <class R>
QList<R> rowsOf(const HttpAnswer& answer, const char* what) {
  // A 204 without a body fails here instead of reading as an empty list. An empty JSON array with
  // a 200 passes and gives an empty list.
  if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_array())
    throw JsonFormatError("the answer is not a list");
  QList<R> rows;
  // An element that does not read throws out of the loop, so the rows gathered so far are dropped
  // and no partial list reaches the caller.
  for (const Json& element : *answer.body) rows.push_back(R::fromJson(json_read::requireObject(element, what)));
  return rows;
}

DocumentNumberResultModel readNumber(const HttpAnswer& answer) { return DocumentNumberResultModel::fromJson(objectOf(answer)); }
QList<DocumentCostResultModel> readCosts(const HttpAnswer& answer) { return rowsOf<DocumentCostResultModel>(answer, "cost category"); }
QList<ExpenseHistoryData> readExpenses(const HttpAnswer& answer) { return rowsOf<ExpenseHistoryData>(answer, "expense document"); }
QList<DocumentVatHistoryResultModel> readVatDocuments(const HttpAnswer& answer) {
  return rowsOf<DocumentVatHistoryResultModel>(answer, "VAT document");
}
DocumentVatListResultModel readVatList(const HttpAnswer& answer) { return DocumentVatListResultModel::fromJson(objectOf(answer)); }
// Gets the whole answer and not just its body, because remove later needs the status code from the
// ApiResponse.
ApiResponse readAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
UploadImageResponse readUpload(const HttpAnswer& answer) { return UploadImageResponse::fromJson(answer); }
ScanReceiptResult readScan(const HttpAnswer& answer) {
  // Tested before the body, so a 201 with a well-formed object is still refused.
  if (answer.statusCode != 200) throw JsonFormatError("a scan reads only from a 200");
  return ScanReceiptResult::fromJson(objectOf(answer));
}

// Sends and reads, logging a failure under `label`.
template <class T, class Read>
QCoro::Task<Result<T>> sent(HttpClient& http, HttpRequest request, Read read, const char* label) {
  // The request was taken by value and is moved on here, so it must not be read afterwards. `http`
  // is a reference and has to outlive the call.
  auto sending = sendForResult<T>(http, std::move(request), read);
  Result<T> answer = co_await sending;
  // A null label keeps the failure out of the log; the caller still receives it. createReceipt and
  // getDocumentVatHistory use this.
  if (!answer && label)
    logger().d(QStringLiteral("%1 failed (%2): ").arg(QString::fromLatin1(label), QString::fromLatin1(resultStatusName(answer.status()))) +
               answer.message());
  co_return answer;
}

}  // namespace

// Both arguments are kept as references, so the token source and the client must outlive the
// service.
DocumentService::DocumentService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// Read anew for each request, so a changed session counts from the next call on. Without a session
// the result is empty bytes, which request still sends as the header value and formRequest leaves
// out.
QByteArray DocumentService::token() const { return tokens_.sessionToken().value_or(QString()).toUtf8(); }

namespace {

// The branch header is added only when a branch is given; the cost categories pass nullopt because
// their call names none.
HttpRequest request(QByteArray method, QString path, QByteArray token, std::optional<qint64> branchId) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.headers.append({"Authorization", token});
  if (branchId) r.headers.append({"branchId", QByteArray::number(*branchId)});
  return r;
}

// Multipart calls leave out an empty token, as the client's form calls do.
HttpRequest formRequest(QString path, QByteArray token, FormData form) {
  // No branch header is set here, as neither the image upload nor the receipt scan takes a branch.
  HttpRequest r;
  r.method = "POST";
  r.path = std::move(path);
  if (!token.isEmpty()) r.headers.append({"Authorization", token});
  r.form = std::move(form);
  return r;
}

}  // namespace

// Shared by the three series of numbers, which differ only in their path. The type must already be
// encoded as a segment when it comes in.
QCoro::Task<Result<DocumentNumberResultModel>> DocumentService::number(QString path, qint64 branchId) {
  return sent<DocumentNumberResultModel>(client_.http(), request("GET", std::move(path), token(), branchId), &readNumber,
                                         "document number");
}

// Encoding keeps the type in one piece: "A/B" gives "/kivra/expenseDocument/A%2FB" and not two
// segments.
QCoro::Task<Result<DocumentNumberResultModel>> DocumentService::getDocumentNumber(qint64 branchId, QString type) {
  return number(QString::fromLatin1(kExpensePath) + QLatin1Char('/') + segment(type), branchId);
}

QCoro::Task<Result<DocumentNumberResultModel>> DocumentService::getDocumentVatNumber(qint64 branchId, QString type) {
  return number(QString::fromLatin1(kVatPath) + QLatin1Char('/') + segment(type), branchId);
}

// The extra "/adj/" selects the adjustment series: "CREDIT_NOTE_TAX" asks for
// "/kivra/vatDocument/adj/CREDIT_NOTE_TAX".
QCoro::Task<Result<DocumentNumberResultModel>> DocumentService::getDocumentVatAdjNumber(qint64 branchId, QString type) {
  return number(QString::fromLatin1(kVatPath) + QStringLiteral("/adj/") + segment(type), branchId);
}

QCoro::Task<Result<QList<DocumentCostResultModel>>> DocumentService::getDocumentCost() {
  return sent<QList<DocumentCostResultModel>>(
      client_.http(), request("GET", QStringLiteral("/kivra/expenseDocument/costCategory"), token(), std::nullopt), &readCosts,
      "cost categories");
}

// Also serves edits, since the method is a parameter. The body comes in as finished bytes, so the
// request does not depend on the caller's model while it is under way.
QCoro::Task<Result<ApiResponse>> DocumentService::create(QByteArray method, QString path, QByteArray body, qint64 branchId,
                                                         bool logged) {
  HttpRequest r = request(std::move(method), std::move(path), token(), branchId);
  r.body = std::move(body);
  return sent<ApiResponse>(client_.http(), std::move(r), &readAnswer, logged ? "document save" : nullptr);
}

QCoro::Task<Result<ApiResponse>> DocumentService::createDocumentExpense(DocumentExpenseRequestModel model, qint64 branchId) {
  return create("POST", QString::fromLatin1(kExpensePath), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

// Uses the same path as creation; the PUT alone tells the platform that an existing document is
// meant.
QCoro::Task<Result<ApiResponse>> DocumentService::editDocumentExpense(DocumentExpenseEditModel model, qint64 branchId) {
  return create("PUT", QString::fromLatin1(kExpensePath), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

QCoro::Task<Result<ApiResponse>> DocumentService::createDocumentVat(DocumentVatRequestModel model, qint64 branchId) {
  return create("POST", QString::fromLatin1(kVatPath), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

QCoro::Task<Result<ApiResponse>> DocumentService::createDocumentVatAdj(DocumentVatAdjRequestModel model, qint64 branchId) {
  return create("POST", QStringLiteral("/kivra/vatDocument/adj"), dumpJsonBytes(model.toJsonCreate()), branchId, true);
}

// toJsonCreate stamps "createdAt" while the body is built, so calling this again for the same
// receipt sends a new time. The false keeps a failure out of the log.
QCoro::Task<Result<ApiResponse>> DocumentService::createReceipt(DocumentReceiveModel model, qint64 branchId) {
  return create("POST", QStringLiteral("/kivra/vatDocument/receive"), dumpJsonBytes(model.toJsonCreate()), branchId,
                false);
}

QCoro::Task<Result<UploadImageResponse>> DocumentService::uploadDocumentImage(QString filePath) {
  FormData form;
  // Checked before anything is sent: a failure here carries no status code, since there was no
  // answer.
  if (!form.addFileFromPath(QStringLiteral("image"), filePath)) {
    logger().d(QStringLiteral("Error during image upload: the image cannot be read"));
    co_return Result<UploadImageResponse>::failure(ResultStatus::NoAnswer, std::nullopt,
                                                   QStringLiteral("the image cannot be read"));
  }
  auto sending = sent<UploadImageResponse>(
      client_.http(), formRequest(QStringLiteral("/kivra/expenseDocument/image"), token(), std::move(form)), &readUpload,
      "image upload");
  co_return co_await sending;
}

// The test ignores case and everything that is not ".png" goes out as JPEG: "Bill.PNG" gives
// image/png, "bill.webp" gives image/jpeg.
QByteArray DocumentService::scanContentType(const QString& fileName) {
  return fileName.toLower().endsWith(QLatin1String(".png")) ? QByteArrayLiteral("image/png")
                                                             : QByteArrayLiteral("image/jpeg");
}

QCoro::Task<Result<ScanReceiptResult>> DocumentService::scanReceipt(QString filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) {
    logger().d(QStringLiteral("scanReceipt failed: the receipt image cannot be read"));
    co_return Result<ScanReceiptResult>::failure(ResultStatus::NoAnswer, std::nullopt,
                                                 QStringLiteral("the receipt image cannot be read"));
  }
  // Only the last part of the path is sent: "/tmp/a/Bill.PNG" goes out as "Bill.PNG", and the
  // content type is derived from that name.
  const QString name = QFileInfo(filePath).fileName();
  FormData form;
  form.addFile(QStringLiteral("image"), name, file.readAll(), scanContentType(name));
  auto sending = sent<ScanReceiptResult>(client_.http(), formRequest(QStringLiteral("/v1/ai/scan-receipt"), token(), std::move(form)),
                                         &readScan, "scanReceipt");
  co_return co_await sending;
}

// The page size is fixed and no page number is sent. The dates go into the query as given, without
// a check of their format.
QCoro::Task<Result<DocumentVatListResultModel>> DocumentService::getDocumentVatList(QString keyword, qint64 branchId,
                                                                                    QString dateFrom, QString dateTo) {
  HttpRequest r = request("GET", QStringLiteral("/kivra/weighing/getAllTransaction"), token(), branchId);
  r.query = {{QStringLiteral("keyword"), keyword},
             {QStringLiteral("size"), QString::number(kVatListPageSize)},
             {QStringLiteral("dateFrom"), dateFrom},
             {QStringLiteral("dateTo"), dateTo}};
  return sent<DocumentVatListResultModel>(client_.http(), std::move(r), &readVatList, "getDocumentVatList");
}

QCoro::Task<Result<QList<ExpenseHistoryData>>> DocumentService::getDocumentExpenseHistory(qint64 branchId, QString date) {
  HttpRequest r = request("GET", QStringLiteral("/kivra/expenseDocument/history"), token(), branchId);
  // The branch travels twice in the history calls, in the header set by request and in the query.
  r.query = {{QStringLiteral("branchId"), QString::number(branchId)}, {QStringLiteral("date"), date}};
  return sent<QList<ExpenseHistoryData>>(client_.http(), std::move(r), &readExpenses, "expense history");
}

QCoro::Task<Result<QList<DocumentVatHistoryResultModel>>> DocumentService::getDocumentVatHistory(qint64 branchId, QString date) {
  HttpRequest r = request("GET", QStringLiteral("/kivra/vatDocument/history"), token(), branchId);
  r.query = {{QStringLiteral("branchId"), QString::number(branchId)}, {QStringLiteral("date"), date}};
  return sent<QList<DocumentVatHistoryResultModel>>(client_.http(), std::move(r), &readVatDocuments, nullptr);
}

// The id is sent twice, encoded in the path and raw in the JSON body under `idKey`, and the branch
// both as a header and in the body.
QCoro::Task<Result<ApiResponse>> DocumentService::remove(QString path, QString idKey, QString id, qint64 branchId,
                                                         bool expense) {
  HttpRequest r = request("DELETE", std::move(path), token(), branchId);
  Json body = Json::object();
  body["branchId"] = branchId;
  body[idKey.toStdString()] = vantora::toJson(id);
  r.setJsonBody(body);
  auto sending = sent<ApiResponse>(client_.http(), std::move(r), &readAnswer, "delete");
  Result<ApiResponse> answer = co_await sending;
  // A refusal, a missing answer or an unreadable body ends here with its own status and text,
  // already logged by sent. Below this line value() may be read.
  if (!answer) co_return answer;
  const std::optional<int> status = answer.value().statusCode;
  // An absent status equals neither number and so takes the failure path, where it is printed as
  // 0. A 202 becomes "Exception: Failed to delete VAT history. Status Code: 202" for a VAT
  // document.
  if (status == 200 || status == 204) {
    logger().d(QStringLiteral("Response Data: ") + (answer.value().data ? jsonToQString(*answer.value().data) : QString()));
    co_return answer;
  }
  QString failure = QStringLiteral("Exception: ");
  if (expense) failure += QStringLiteral("Failed to delete expense history. Status Code: ");
  else failure += QStringLiteral("Failed to delete VAT history. Status Code: ");
  failure += QString::number(status.value_or(0));
  logger().d(QStringLiteral("Unexpected error: ") + failure);
  // The real status code is kept beside BadBody, so a caller can still tell which 2xx came back.
  co_return Result<ApiResponse>::failure(ResultStatus::BadBody, status, failure);
}

QCoro::Task<Result<ApiResponse>> DocumentService::deleteExpenseHistory(qint64 branchId, QString expenseDocumentId) {
  return remove(QString::fromLatin1(kExpensePath) + QLatin1Char('/') + segment(expenseDocumentId),
                QStringLiteral("expenseDocumentId"), expenseDocumentId, branchId, true);
}

// "/item/" separates one line's id from a document's id, which stands directly after the base
// path.
QCoro::Task<Result<ApiResponse>> DocumentService::deleteExpenseHistoryItem(qint64 branchId, QString expenseItemId) {
  return remove(QString::fromLatin1(kExpensePath) + QStringLiteral("/item/") + segment(expenseItemId),
                QStringLiteral("expenseItemId"), expenseItemId, branchId, true);
}

// The last argument only picks the wording of the failure text, here the VAT one.
QCoro::Task<Result<ApiResponse>> DocumentService::deleteVatHistory(qint64 branchId, QString vatDocumentId) {
  return remove(QString::fromLatin1(kVatPath) + QLatin1Char('/') + segment(vatDocumentId),
                QStringLiteral("vatDocumentId"), vatDocumentId, branchId, false);
}

}  // namespace vantora
