/*
 * Sends the stock calls over HTTP and turns what comes back into Results. The plain calls build a
 * request and pass it with a reader function to send(). The pack read and the weighing bill use
 * the HTTP client directly, because they sort failures their own way: an unreadable success is
 * handled next to the answer, while an HttpError is kept as an exception pointer and turned into a
 * fault after the try. The token is fetched anew for each request.
 */
#include "app/modules/inventory/services/inventory_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const char kSaveFailed[] = "บันทึกไม่สำเร็จ";

// An empty token still gets an Authorization header here; the photo upload builds its request by
// hand to avoid that.
HttpRequest request(QByteArray method, QString path, QByteArray token) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.headers.append({"Authorization", token});
  return r;
}

QString idPath(const char* prefix, qint64 id) { return QString::fromLatin1(prefix) + QString::number(id); }

// The returned reference points into the answer, so the answer must outlive it. The status is not
// looked at, only that a body exists and was not kept as text.
const Json& recordBody(const HttpAnswer& answer) {
  if (!answer.body || answer.bodyIsText) throw JsonFormatError("the answer's body is not a record");
  return *answer.body;
}

InventoryResultModel readStock(const HttpAnswer& answer) { return InventoryResultModel::fromJson(recordBody(answer)); }

// Only a 200 with a list of rows is the list; one row that does not read fails the whole answer.
template <class R>
QList<R> readRows(const HttpAnswer& answer) {
  // A missing status compares unequal to 200 and fails too, as does a 204. The body is tested
  // before it is dereferenced.
  if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_array())
    throw JsonFormatError("the answer is not a list");
  QList<R> rows;
  for (const Json& element : *answer.body) rows.append(R::fromJson(element));
  return rows;
}

UploadImageResultModel readUpload(const HttpAnswer& answer) { return UploadImageResultModel::fromJson(answer); }
ApiResponse readPackAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }

void logFailure(const HttpError& error) {
  logger().d(QStringLiteral("Inventory request failed: ") + error.message());
  if (const auto& answer = error.answer()) {
    logger().d(QStringLiteral("status %1: ").arg(answer->statusCode.value_or(0)) + answer->bodyText());
  }
}

}  // namespace

// Both are kept as references and must outlive the service and its running calls.
InventoryService::InventoryService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// When the source has no token this gives empty bytes instead of an error, so the call still goes
// ahead.
QByteArray InventoryService::token() const { return tokens_.sessionToken().value_or(QString()).toUtf8(); }

// These words end up in the bill's failure text, so changing one changes that text. Kinds without
// a case, MalformedBody among them, become "unknown".
QString InventoryService::failureKind(const HttpError& error) {
  switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case HttpError::Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpError::Kind::BadResponse: return QStringLiteral("badResponse");
    case HttpError::Kind::Cancelled: return QStringLiteral("cancel");
    default: return QStringLiteral("unknown");
  }
}

// BadBody alone is not enough, since a 2xx that does not read has it too; the status tells them
// apart. BadBody with 404 is true, BadBody with 200 or with no status is false.
bool isUnreadablePackRefusal(const Result<InventoryPackDetailResultModel>& answer) {
  const std::optional<int> code = answer.statusCode();
  return !answer && answer.status() == ResultStatus::BadBody && code && (*code < 200 || *code > 299);
}

QCoro::Task<Result<InventoryPackDetailResultModel>> InventoryService::getInventoryPackById(qint64 productId) {
  using R = Result<InventoryPackDetailResultModel>;
  std::exception_ptr error;
  std::optional<HttpAnswer> refusal;
  try {
    auto sending = client_.http().send(request("GET", idPath("/kivra/inventory/packProduct/", productId), token()));
    const HttpAnswer answer = co_await sending;
    if (!answer.body || answer.bodyIsText)
      co_return R::failure(ResultStatus::BadBody, answer.statusCode, QStringLiteral("the pack answer is no record"));
    // Caught in here, where the answer is still in scope, so the failure can keep the answer's
    // status.
    try {
      co_return R::success(InventoryPackDetailResultModel::fromJson(*answer.body), answer.statusCode);
    } catch (const JsonFormatError& e) {
      logger().d(QStringLiteral("Unreadable stock record: ") + QString::fromUtf8(e.what()));
      co_return R::failure(ResultStatus::BadBody, answer.statusCode, QString::fromUtf8(e.what()));
    }
  } catch (const HttpError& e) {
    logFailure(e);
    error = std::current_exception();
    // Only a refusal that brought a body is examined further; timeouts and refusals without a body
    // go straight to failedResult.
    if (e.kind() == HttpError::Kind::BadResponse && e.answer() && e.answer()->hasBody()) refusal = e.answer();
  }
  // Only an HttpError leads here: the other ways through the try return or throw onward, so error
  // is set.
  const ServiceFault fault = serviceFaultOf(error);
  if (refusal) {
    // The refusal's body is the server's word only when it reads as the record.
    bool record = !refusal->bodyIsText;
    // The parse is only a test and its result is dropped. A 404 with a text body skips it and ends
    // as BadBody with 404; a 404 whose body reads as a record goes on to failedResult.
    if (record) {
      try {
        (void)InventoryPackDetailResultModel::fromJson(*refusal->body);
      } catch (const JsonFormatError&) {
        record = false;
      }
    }
    if (!record)
      co_return R::failure(ResultStatus::BadBody, fault.statusCode, QStringLiteral("the refusal's body is no record"));
  }
  co_return failedResult<InventoryPackDetailResultModel>(fault);
}

// Shared path of the calls that need no failure handling of their own: it logs a failed Result and
// returns it unchanged.
template <class T, class Read>
QCoro::Task<Result<T>> InventoryService::send(HttpRequest r, Read read) {
  // Copied first, because r is moved away before the log line needs its path.
  const QString path = r.path;
  auto sending = sendForResult<T>(client_.http(), std::move(r), read);
  Result<T> answer = co_await sending;
  if (!answer) logger().d(QStringLiteral("Inventory request %1 failed: ").arg(path) + answer.message());
  co_return answer;
}

QCoro::Task<Result<InventoryResultModel>> InventoryService::getInventoryById(qint64 productId) {
  return send<InventoryResultModel>(request("GET", idPath("/kivra/inventory/", productId), token()), &readStock);
}

QCoro::Task<Result<QList<InventoryHistoryResultModel>>> InventoryService::getInventoryHistory() {
  return send<QList<InventoryHistoryResultModel>>(
      request("GET", QStringLiteral("/kivra/inventory/getInventoryHistory"), token()), &readRows<InventoryHistoryResultModel>);
}

QCoro::Task<Result<QList<InventoryPackResultModel>>> InventoryService::getInventoryPack() {
  return send<QList<InventoryPackResultModel>>(
      request("GET", QStringLiteral("/kivra/inventory/packProduct/history"), token()), &readRows<InventoryPackResultModel>);
}

QCoro::Task<Result<ReportCreateResponse>> InventoryService::createWeighingInventory(InventoryRequestModel model,
                                                                                    qint64 branchId) {
  const QString failed = QString::fromUtf8(kSaveFailed);
  HttpRequest r = request("POST", QStringLiteral("/kivra/weighing"), token());
  // This bill's branch only: later requests keep the signed-in branch.
  r.headers.append({"branchId", QByteArray::number(branchId)});
  r.setJsonBody(model.toJsonCreate());
  std::exception_ptr error;
  QString text = failed;
  try {
    auto sending = client_.http().send(std::move(r));
    const HttpAnswer answer = co_await sending;
    try {
      co_return Result<ReportCreateResponse>::success(ReportCreateResponse::fromJson(answer), answer.statusCode);
    } catch (const JsonFormatError& e) {
      // A success that does not read is no saved bill that the screens could link to.
      logger().d(QStringLiteral("Unreadable stock bill: ") + QString::fromUtf8(e.what()));
      co_return Result<ReportCreateResponse>::failure(ResultStatus::BadBody, answer.statusCode, failed);
    }
  } catch (const HttpError& e) {
    logFailure(e);
    error = std::current_exception();
    // A malformed body keeps the plain words, the same as a success that does not read; a
    // cancelled request gives "บันทึกไม่สำเร็จ (cancel)".
    if (e.kind() != HttpError::Kind::MalformedBody) text = QStringLiteral("%1 (%2)").arg(failed, failureKind(e));
  }
  const ServiceFault fault = serviceFaultOf(error);
  co_return Result<ReportCreateResponse>::failure(fault.status, fault.statusCode, text, fault.serverMessage);
}

QCoro::Task<Result<UploadImageResultModel>> InventoryService::uploadInventoryImage(QString filePath) {
  FormData form;
  // Done before the request is built, so an unreadable file costs no network call and has no
  // status to report.
  if (!form.addFileFromPath(QStringLiteral("image"), filePath, "application/octet-stream")) {
    logger().d(QStringLiteral("The stock photo cannot be read"));
    co_return Result<UploadImageResultModel>::failure(ResultStatus::NoAnswer, std::nullopt,
                                                      QStringLiteral("the stock photo cannot be read"));
  }
  HttpRequest r;
  r.method = "POST";
  r.path = QStringLiteral("/kivra/weighing/image/inventory");
  // Multipart calls leave out an empty token, as the client's form calls do.
  if (const QByteArray t = token(); !t.isEmpty()) r.headers.append({"Authorization", t});
  r.form = std::move(form);
  auto sending = send<UploadImageResultModel>(std::move(r), &readUpload);
  co_return co_await sending;
}

QCoro::Task<Result<ApiResponse>> InventoryService::createPack(InventoryPackRequestModel model) {
  HttpRequest r = request("POST", QStringLiteral("/kivra/inventory/packProduct"), token());
  r.body = dumpJsonBytes(model.toJsonCreate());
  return send<ApiResponse>(std::move(r), &readPackAnswer);
}

QCoro::Task<Result<ApiResponse>> InventoryService::deletePackById(qint64 id) {
  // The path has the same prefix as the pack read by id; the verb alone makes it a delete.
  return send<ApiResponse>(request("DELETE", idPath("/kivra/inventory/packProduct/", id), token()), &readPackAnswer);
}

}  // namespace vantora
