/*
 * Sends the weighing screens' requests over the shared API client and turns the answers into
 * models, failures or texts. A call first puts the authorization, and where it takes a branch the
 * branch, on the client, then builds its request and sends it through sendWrite, sendAnswered,
 * sendForAnswer, sendForResult or the client itself. Both settings live on the client and not on
 * the request, so they must come before the send. Failures surface differently per method: as a
 * failed Result, as an empty value or as a text to show. Payment calls go to payments_, built on
 * the same token source and client.
 */
#include "app/modules/weighing/services/weighing_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/api/token_source.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Gives the body only when it was parsed as a JSON object; a missing body, plain text or a list
// gives null. The pointer refers into the answer, so use it only while the answer lives.
const Json* objectBody(const HttpAnswer& answer) {
  return answer.body && !answer.bodyIsText && answer.body->is_object() ? answer.body.get() : nullptr;
}

// The body's "message" when the body is an object with a text there.
std::optional<QString> bodyMessage(const HttpAnswer& answer) {
  const Json* body = objectBody(answer);
  if (!body) return std::nullopt;
  const auto it = body->find("message");
  if (it == body->end() || it->is_null()) return std::nullopt;
  return jsonToQString(*it);
}

QByteArray trueText() { return QByteArrayLiteral("true"); }

}  // namespace

WeighingService::WeighingService(const ITokenSource& tokens, ShopSessionLookup mainController)
    : WeighingService(tokens, std::move(mainController), ApiClient::instance()) {}

// The client is kept by reference like the token source, so it must outlive the service too.
WeighingService::WeighingService(const ITokenSource& tokens, ShopSessionLookup mainController, ApiClient& client)
    : tokens_(tokens),
      client_(client),
      payments_(tokens,
                [main = std::move(mainController)]() -> std::optional<qint64> {
                  // Runs when payments_ asks for the branch, not at construction, so the service
                  // can be built before a shop session exists. An empty lookup, or one returning
                  // null, gives no branch.
                  const IShopSession* home = main ? main() : nullptr;
                  return home ? home->currentBranchId() : std::nullopt;
                },
                client) {}

// Without a stored token an empty text is passed on instead of skipping the call, so an earlier
// session's token is not simply left standing.
void WeighingService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

// Two pairs of kinds share a name: a malformed body is "badResponse" and a refused address is
// "connectionError", so a name cannot be mapped back to one kind. The names become part of a
// failed create's text, so renaming one changes what is shown.
QString WeighingService::errorKindName(const HttpError& error) {
  switch (error.kind()) {
    case HttpError::Kind::BadResponse: return QStringLiteral("badResponse");
    case HttpError::Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case HttpError::Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpError::Kind::Connection: return QStringLiteral("connectionError");
    case HttpError::Kind::BadCertificate: return QStringLiteral("badCertificate");
    case HttpError::Kind::TooManyRedirects: return QStringLiteral("tooManyRedirects");
    case HttpError::Kind::MalformedBody: return QStringLiteral("badResponse");
    case HttpError::Kind::RefusedAddress: return QStringLiteral("connectionError");
    case HttpError::Kind::Cancelled: return QStringLiteral("cancel");
    case HttpError::Kind::Unknown: return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

// ---- bills ---------------------------------------------------------------------------------------------

QCoro::Task<Result<ReportCreateResponse>> WeighingService::createWeighing(Report bill, qint64 branchId) {
  // This method is no coroutine: its steps run at the call, and only sendWrite's task is awaited.
  // An exception while the body is built therefore leaves the call itself, not the task. The other
  // methods that return a sender's task behave alike.
  authorize();
  client_.setBranchId(branchId);
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kWeighingPath));
  Json body = bill.toJsonCreate();
  // A report that already carries an id still goes out as a new bill without one.
  body.erase("id");
  request.setJsonBody(body);
  return sendWrite(std::move(request), true);
}

// Ends in one of three ways: a readable success, a success whose body does not read (BadBody), or
// an HttpError, whose failure is put together after the handler. Exceptions of other types are not
// caught here and reach whoever awaits the task.
QCoro::Task<Result<ReportCreateResponse>> WeighingService::sendWrite(HttpRequest request, bool create) {
  // Copied now because the request is moved into send(), and the handler needs the path when no
  // answer came.
  const QString path = request.path;
  QElapsedTimer elapsed;
  elapsed.start();
  std::exception_ptr error;
  std::optional<HttpAnswer> failed;
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    if (create)
      logger().d(QStringLiteral("[CREATE_WEIGHING] success status=%1 time=%2ms")
                     .arg(answer.statusCode.value_or(0))
                     .arg(elapsed.elapsed()));
    // The inner try keeps an unreadable answer apart from a failed request. The server did answer
    // with a success here, so its status code is passed on with the failure.
    try {
      co_return Result<ReportCreateResponse>::success(ReportCreateResponse::fromJson(answer), answer.statusCode);
    } catch (const JsonFormatError& e) {
      // A success that does not read names no stored bill the screen could go on with.
      logger().d(QStringLiteral("Unreadable bill answer: ") + QString::fromUtf8(e.what()));
      co_return Result<ReportCreateResponse>::failure(ResultStatus::BadBody, answer.statusCode,
                                                      QStringLiteral("บันทึกไม่สำเร็จ"), bodyMessage(answer));
    }
  } catch (const HttpError& e) {
    error = std::current_exception();
    // An error such as a connection timeout may hold no answer; an empty one for the path lets the
    // code below read it without checking.
    HttpAnswer answer = e.answer().value_or(HttpAnswer::empty(path));
    if (create) {
      const QString kind = errorKindName(e);
      logger().d(QStringLiteral("[CREATE_WEIGHING] failed"));
      logger().d(QStringLiteral("[CREATE_WEIGHING] type=") + kind);
      logger().d(QStringLiteral("[CREATE_WEIGHING] message=") + e.message());
      logger().d(QStringLiteral("[CREATE_WEIGHING] statusCode=") +
                 (answer.statusCode ? QString::number(*answer.statusCode) : QStringLiteral("null")));
      logger().d(QStringLiteral("[CREATE_WEIGHING] response=") + answer.bodyText());
      // A receive timeout, for example, gives "บันทึกไม่สำเร็จ (receiveTimeout)" as the create's
      // own text. An edit leaves the status text as it came.
      answer.statusText = QStringLiteral("บันทึกไม่สำเร็จ (") + kind + QLatin1Char(')');
    }
    // Each other way out of the try block is a co_return or a throw, so `failed` is always set
    // when the code below dereferences it.
    failed = std::move(answer);
  }
  const ServiceFault fault = serviceFaultOf(error);
  // The screens show the body's "message", else a create's own text; an edit without one shows none.
  const ReportCreateResponse shown =
      create ? ReportCreateResponse::fromJson(*failed) : ReportCreateResponse::fromJson(*failed, bodyMessage(*failed));
  // Two texts travel: the one to show, and the body's own "message", which stays unset when the
  // server sent none, so a caller can tell the server's words from the local text.
  co_return Result<ReportCreateResponse>::failure(fault.status, failed->statusCode, shown.message().value_or(QString()),
                                                  bodyMessage(*failed));
}

QCoro::Task<Result<ReportCreateResponse>> WeighingService::editWeighing(Report bill) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kWeighingPath));
  request.setJsonBody(bill.toJsonEdit());
  return sendWrite(std::move(request), false);
}

QCoro::Task<Result<ReportCreateResponse>> WeighingService::editWeighingAllTransaction(Report bill, bool editMode) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kTransactionPath));
  // The header goes out on every call, while the "editMode" query parameter is added only when the
  // flag is set.
  request.headers.append({QByteArray(kEditModeHeader), trueText()});
  if (editMode) request.query.append({QStringLiteral("editMode"), QStringLiteral("true")});
  request.setJsonBody(bill.toJsonEditTransaction(editMode));
  return sendWrite(std::move(request), false);
}

// One flag picks the overload above, where it drives both query and body; with two, lastLineIsNew
// shapes only the body and editMode only the query. So (bill, true) sends editMode=true, while
// (bill, true, false) sends the same body without that parameter.
QCoro::Task<Result<ReportCreateResponse>> WeighingService::editWeighingAllTransaction(Report bill, bool lastLineIsNew, bool editMode) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kTransactionPath));
  request.headers.append({QByteArray(kEditModeHeader), trueText()});
  if (editMode) request.query.append({QStringLiteral("editMode"), QStringLiteral("true")});
  request.setJsonBody(bill.toJsonEditTransaction(lastLineIsNew));
  return sendWrite(std::move(request), false);
}

// An error status is no failure here: its answer is read just like a success, so the caller has to
// look into the ApiResponse. When no answer came at all, a default one is returned.
QCoro::Task<ApiResponse> WeighingService::sendAnswered(HttpRequest request) {
  std::optional<HttpAnswer> failed;
  try {
    co_return ApiResponse::fromJson(co_await client_.http().send(std::move(request)));
  } catch (const HttpError& error) {
    if (!error.answer()) co_return ApiResponse();
    failed = *error.answer();
  }
  co_return ApiResponse::fromJson(*failed);
}

QCoro::Task<Result<ApiResponse>> WeighingService::sendForAnswer(HttpRequest request) {
  return sendForResult<ApiResponse>(client_.http(), std::move(request),
                                    [](const HttpAnswer& answer) { return ApiResponse::fromJson(answer); });
}

QCoro::Task<Result<ApiResponse>> WeighingService::deleteTransaction(qint64 billId) {
  authorize();
  HttpRequest request = apiRequest("DELETE", QString::fromLatin1(kBackTransactionPath) + QString::number(billId));
  request.headers.append({QByteArray(kEditModeHeader), trueText()});
  return sendForAnswer(std::move(request));
}

QCoro::Task<Result<ApiResponse>> WeighingService::deleteTransactionItem(qint64 itemId, bool editMode) {
  authorize();
  HttpRequest request = apiRequest("DELETE", QString::fromLatin1(kBackTransactionItemPath) + QString::number(itemId));
  request.headers.append({QByteArray(kEditModeHeader), trueText()});
  if (editMode) request.query.append({QStringLiteral("editMode"), QStringLiteral("true")});
  return sendForAnswer(std::move(request));
}

QCoro::Task<std::optional<UploadWeighingImageResponse>> WeighingService::uploadWeighingImageById(QString filePath,
                                                                                              qint64 itemId) {
  auto uploading = uploadWeighingImageAnswer(std::move(filePath), itemId);
  // The status is dropped here; a caller that must tell a 404 from a lost connection needs
  // uploadWeighingImageAnswer.
  const UploadAnswer answer = co_await uploading;
  co_return answer.response;
}

// What is left unset tells how far the upload got. Neither field is set when the file did not open
// or no answer came; a status alone means an error status or a body that is no object; both are
// set once an object was read. Standard exceptions are logged and not passed on.
QCoro::Task<IWeighingService::UploadAnswer> WeighingService::uploadWeighingImageAnswer(QString filePath, qint64 itemId) {
  UploadAnswer result;
  try {
    authorize();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) co_return result;
    HttpRequest request = apiRequest("POST", QString::fromLatin1(kImagePath) + QString::number(itemId));
    FormData form;
    // The whole image is read into memory before the wait, so the file is not needed once sending
    // has begun.
    form.addFile(QStringLiteral("image"), QFileInfo(filePath).fileName(), file.readAll());
    request.form = std::move(form);
    const HttpAnswer answer = co_await client_.http().send(std::move(request));
    // Set before the body is read, so the status survives when reading the response throws.
    result.status = answer.statusCode;
    if (const Json* body = objectBody(answer)) result.response = UploadWeighingImageResponse::fromJson(*body);
  } catch (const HttpError& error) {
    if (error.answer()) result.status = error.answer()->statusCode;
    logger().d(QStringLiteral("uploadWeighingImageById failed: ") + QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("uploadWeighingImageById failed: ") + QString::fromUtf8(error.what()));
  }
  co_return result;
}

QCoro::Task<Result<QcTransactionResponse>> WeighingService::getQcStatusTransactionByCode(qint64 branchId, QString code) {
  authorize();
  client_.setBranchId(branchId);
  auto asking = sendForResult<QcTransactionResponse>(
      client_.http(), apiRequest("GET", QString::fromLatin1(kQcPath) + code), [](const HttpAnswer& answer) {
        if (answer.body && !answer.bodyIsText) {
          if (answer.body->is_object()) return QcTransactionResponse::fromJson(*answer.body);
          if (answer.body->is_array()) {
            // The first object of a list counts: [null, {"a":1}, {"a":2}] gives the one with 1. A
            // list without objects, also an empty one, falls through to the throw below.
            for (const Json& element : *answer.body)
              if (element.is_object()) return QcTransactionResponse::fromJson(element);
          }
        }
        throw JsonFormatError("the QC answer holds no record");
      });
  Result<QcTransactionResponse> answer = co_await asking;
  if (!answer) logger().d(QStringLiteral("[getQcStatusTransactionByCode] error: ") + answer.message());
  co_return answer;
}

QCoro::Task<Result<HoldBillResponse>> WeighingService::getHoldBill() {
  authorize();
  std::exception_ptr error;
  try {
    auto sending = client_.http().send(apiRequest("GET", QString::fromLatin1(kHoldBillPath)));
    const HttpAnswer answer = co_await sending;
    if (answer.statusCode != 200) {
      // Another success than 200 carries no list of held bills.
      const QString text = QStringLiteral("getHoldBill failed (status: %1)").arg(answer.statusCode.value_or(0));
      logger().d(text);
      co_return Result<HoldBillResponse>::failure(ResultStatus::HttpStatus, answer.statusCode, text);
    }
    const Json* body = objectBody(answer);
    if (!body) throw JsonFormatError("the held bills answered no object");
    const auto data = body->find("data");
    // Takes a wrapped or a bare page: {"data":{...}} gives the inner object, while a missing or
    // null "data" gives the body itself. A list under "data" is turned down by the next check.
    const Json& page = data != body->end() && !data->is_null() ? *data : *body;
    if (!page.is_object()) throw JsonFormatError("\"data\" of the held bills must be an object");
    co_return Result<HoldBillResponse>::success(HoldBillResponse::fromJson(page), answer.statusCode);
  } catch (...) {
    // Whatever was thrown is kept and sorted after the handler, so the unreadable bodies above
    // also end as a failed Result.
    error = std::current_exception();
  }
  const ServiceFault fault = serviceFaultOf(error);
  logger().d(QStringLiteral("getHoldBill failed: ") + fault.message);
  co_return failedResult<HoldBillResponse>(fault);
}

QCoro::Task<ReportSearchResponse> WeighingService::getAllWeighingTransaction(QString keyword, qint64 branchId,
                                                                            bool sevenDays,
                                                                            UnauthorizedCallback onUnauthorized,
                                                                            qint64 page) {
  // C++ allows no co_await inside a catch handler, so a 401 is only noted there and the callback
  // is awaited after the block.
  bool unauthorized = false;
  try {
    authorize();
    client_.setBranchId(branchId);
    HttpRequest request = apiRequest("GET", QString::fromLatin1(kBillPagePath));
    request.query = {{QStringLiteral("keyword"), keyword},
                     {QStringLiteral("size"), QString::number(page == 0 ? 100 : 60)},
                     {QStringLiteral("is7Days"), sevenDays ? QStringLiteral("true") : QStringLiteral("false")},
                     {QStringLiteral("page"), QString::number(page)}};
    const HttpAnswer answer = co_await client_.http().send(std::move(request));
    // Points into `answer` and stays null when the body is no object, or "data" or "content" is
    // missing; those cases count as an empty list. A "data" of another type throws instead.
    const Json* content = nullptr;
    if (const Json* body = objectBody(answer)) {
      const auto data = body->find("data");
      if (data != body->end() && !data->is_null()) {
        if (!data->is_object()) throw JsonFormatError("\"data\" of the bill page must be an object");
        const auto list = data->find("content");
        if (list != data->end() && list->is_array()) content = &*list;
      }
    }
    co_return ReportSearchResponse::fromJson(content ? *content : Json::array());
  } catch (const HttpError& error) {
    unauthorized = error.answer() && error.answer()->statusCode == 401;
    logger().d(QStringLiteral("getAllWeighingTransaction failed: ") + error.message());
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("getAllWeighingTransaction failed: ") + QString::fromUtf8(error.what()));
  }
  // The request is not repeated after the callback: the caller still gets the empty result and has
  // to ask again.
  if (unauthorized && onUnauthorized) co_await onUnauthorized();
  ReportSearchResponse empty;
  // `days` is set to an empty value instead of being left unset, so a caller can read it after a
  // failure too.
  empty.days.emplace();
  co_return empty;
}

QCoro::Task<Result<ReportSearchResponse>> WeighingService::getAllWeighingIn(QString keyword, qint64 branchId) {
  authorize();
  client_.setBranchId(branchId);
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kWeighingInPath));
  request.query = {{QStringLiteral("keyword"), keyword}, {QStringLiteral("size"), QStringLiteral("100")}};
  return sendForResult<ReportSearchResponse>(client_.http(), std::move(request), [](const HttpAnswer& answer) {
    const Json* body = objectBody(answer);
    // The default iterator is never compared, because the check below stops at a missing body
    // first. Unlike in getAllWeighingTransaction, a missing or null "data" is an error here.
    const auto data = body ? body->find("data") : Json::const_iterator();
    if (!body || data == body->end() || !data->is_array()) throw JsonFormatError("\"data\" of the weigh-ins must be a list");
    return ReportSearchResponse::fromJson(*data);
  });
}

QCoro::Task<Result<ApiResponse>> WeighingService::saveWeighingPrintCount(bool copy, qint64 billId) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kPrintCountPath));
  Json body = Json::object();
  body["copy"] = copy;
  body["transactionId"] = billId;
  request.setJsonBody(body);
  auto saving = sendForResult<ApiResponse>(client_.http(), std::move(request), [](const HttpAnswer& answer) {
    logger().d(QStringLiteral("Response from saveWeighingPrintCount: ") + answer.bodyText());
    return ApiResponse::fromJson(answer);
  });
  Result<ApiResponse> answer = co_await saving;
  if (!answer) logger().d(QStringLiteral("Error in saveWeighingPrintCount: ") + answer.message());
  co_return answer;
}

// The returned text is the reason to show; no value means cancelled, or that there was no voucher
// to cancel.
QCoro::Task<std::optional<QString>> WeighingService::cancelKestrelPay(QString voucherCode) {
  if (voucherCode.isEmpty()) co_return std::nullopt;
  const QString refused = QString::fromUtf8(kCancelFailedMessage);
  try {
    authorize();
    HttpRequest request = apiRequest("POST", QString::fromLatin1(kCancelVoucherPath));
    // The code travels as bare UTF-8 text and not as JSON, so the content type is set by hand.
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain; charset=utf-8")});
    request.body = voucherCode.toUtf8();
    const HttpAnswer answer = co_await client_.http().send(std::move(request));
    if (answer.statusCode != 200) co_return refused;
    const std::optional<QString> message = bodyMessage(answer);
    // A 200 without "message" or with "CANCEL_SUCCESS" counts as cancelled; another message is
    // returned as the reason despite the 200. Another status, even a 204, has already been refused
    // above.
    if (!message || *message == QLatin1String("CANCEL_SUCCESS")) co_return std::nullopt;
    co_return message;
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("Exception caught: ") + QString::fromUtf8(error.what()));
  }
  co_return refused;
}

QCoro::Task<ApiResponse> WeighingService::changeTransactionType(qint64 billId, QString type) {
  authorize();
  HttpRequest request =
      apiRequest("PUT", QStringLiteral("/kivra/weighing/transactions/%1/change-type").arg(billId));
  Json body = Json::object();
  body["type"] = type.toStdString();
  request.setJsonBody(body);
  return sendAnswered(std::move(request));
}

QCoro::Task<ApiResponse> WeighingService::confirmBill(qint64 billId, std::optional<QString> comment) {
  authorize();
  HttpRequest request = apiRequest("PUT", QStringLiteral("/kivra/weighing/transaction/%1/success").arg(billId));
  // A null and an empty comment are treated alike: the request goes out without a body.
  if (comment && !comment->isEmpty()) {
    Json body = Json::object();
    body["comment"] = comment->toStdString();
    request.setJsonBody(body);
  }
  return sendAnswered(std::move(request));
}

QCoro::Task<Result<QList<ActivityResultModel>>> WeighingService::getActivity(QList<qint64> materialIds) {
  using Activities = QList<ActivityResultModel>;
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kActivityPath));
  // The ids form the whole body: 3 and 8 are sent as [3,8], and an empty list still sends [].
  Json ids = Json::array();
  for (const qint64 id : materialIds) ids.push_back(id);
  request.setJsonBody(ids);
  // The reader's value is optional so that a success other than 200 comes through as "no list"
  // with its status, instead of being mistaken for an unreadable body.
  auto asking = sendForResult<std::optional<Activities>>(
      client_.http(), std::move(request), [](const HttpAnswer& answer) -> std::optional<Activities> {
        if (answer.statusCode != 200) return std::nullopt;  // another 2xx: told below
        if (!answer.body || answer.bodyIsText || !answer.body->is_array())
          throw JsonFormatError(("the activities are not a list: " + answer.bodyText()).toStdString());
        Activities activities;
        for (const Json& element : *answer.body) activities.append(ActivityResultModel::fromJson(element));
        return activities;
      });
  Result<std::optional<Activities>> answer = co_await asking;
  if (!answer) {
    logger().d(QStringLiteral("The activities could not be read: ") + answer.message());
    co_return Result<Activities>::failureOf(answer);
  }
  // A 204, for example, arrives here as a successful Result holding no list and becomes the
  // HttpStatus failure "The server answered 204".
  if (!answer.value()) {
    logger().d(QStringLiteral("Error response status: %1").arg(answer.statusCode().value_or(0)));
    co_return Result<Activities>::failure(ResultStatus::HttpStatus, answer.statusCode(),
                                          QStringLiteral("The server answered %1").arg(answer.statusCode().value_or(0)));
  }
  co_return Result<Activities>::success(std::move(*std::move(answer).value()), answer.statusCode());
}

// ---- payments -----------------------------------------------------------------------------------------

QCoro::Task<Result<Json>> WeighingService::getEnabledPaymentMethods() { return payments_.getEnabledPaymentMethods(); }
QCoro::Task<Result<Json>> WeighingService::getAllPaymentMethods() { return payments_.getAllPaymentMethods(); }
QCoro::Task<Result<CashDrawerStatus>> WeighingService::getCashDrawerStatus() { return payments_.getCashDrawerStatus(); }
QCoro::Task<Result<Json>> WeighingService::bindPayment(PaymentRequest payment) {
  return payments_.bindPayment(std::move(payment));
}
QCoro::Task<Result<Json>> WeighingService::createKestrelPayVoucher(PaymentRequest payment) {
  return payments_.createKestrelPayVoucher(std::move(payment));
}

QCoro::Task<PaymentAnswer> WeighingService::sendPayment(PaymentRequest payment, bool voucher) {
  return payments_.sendPayment(std::move(payment), voucher);
}

}  // namespace vantora
