/*
 * Talks to the platform about customers: search, add, edit, delete, photo upload, card scan and
 * member lookup. Each request first puts the session token on the shared client, then builds its
 * request and turns the answer into a typed value. Most failures become a failed Result, while the
 * scan answers with a plain response and the member lookup with null. Large search pages are
 * parsed on a worker thread, and picture files are read before the sending starts.
 */
#include "app/modules/customer_add/services/customer_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/background_call.h"
#include "app/middleware/worker/worker.h"
#include "app/middleware/api/token_source.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Pages from this many customers on are read on a worker thread.
constexpr size_t kBackgroundReadCustomers = 200;

// Loads the whole file into memory and sends it as the field "image" under its bare file name,
// without the local folder. Both upload calls use it outside their try blocks, so FileReadError
// reaches their caller and is not turned into a failed answer.
FormData customerImageForm(const QString& filePath, const QByteArray& contentType) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) throw FileReadError("cannot read the picture to upload");
  FormData form;
  form.addFile(QStringLiteral("image"), QFileInfo(filePath).fileName(), file.readAll(), contentType);
  return form;
}

ApiResponse readCustomerAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }

}  // namespace

CustomerService::CustomerService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// Reads the token anew for every request, so a changed session takes effect at the next call. The
// header is state of the client, which is why this must run before the send.
void CustomerService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

// Keyword and size go out every time, the rest when it narrows the search. Keyword "an" with page
// 2 and tags 3 and 7 gives keyword=an, size=1000, page=2, tagIds=3,7.
QueryParameters CustomerService::searchQuery(const QString& keyword, const CustomerSearchOptions& options) {
  QueryParameters query{{QStringLiteral("keyword"), keyword},
                        {QStringLiteral("size"), QString::number(options.size.value_or(kDefaultPageSize))}};
  // Page 0 is left out just like an absent page.
  if (options.page && *options.page != 0) query.append({QStringLiteral("page"), QString::number(*options.page)});
  if (options.grade && !options.grade->isEmpty()) query.append({QStringLiteral("grade"), *options.grade});
  if (options.type && !options.type->isEmpty()) query.append({QStringLiteral("type"), *options.type});
  if (options.tagIds && !options.tagIds->isEmpty()) {
    QStringList ids;
    for (const qint64 id : *options.tagIds) ids << QString::number(id);
    query.append({QStringLiteral("tagIds"), ids.join(QLatin1Char(','))});
  }
  return query;
}

// Judges by the name, not by the bytes: "CARD.PNG" gives image/png, and "card.webp" or a name
// without extension gives image/jpeg.
QByteArray CustomerService::idCardContentType(const QString& fileName) {
  return fileName.toLower().endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
}

QCoro::Task<Result<CustomerSearchResponse>> CustomerService::searchCustomer(QString keyword,
                                                                           CustomerSearchOptions options) {
  authorize();
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kSearchPath));
  request.query = searchQuery(keyword, options);
  // Holds the exception so that the failed result is built after the handler has ended.
  std::exception_ptr error;
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    if (!answer.body || answer.bodyIsText || !answer.body->is_object())
      throw JsonFormatError("the customer search answered no object");
    // A page of a thousand customers takes several milliseconds to read: off the UI thread.
    const auto contentIt = answer.body->find("content");
    // 199 customers are read right here, 200 go to the worker. A missing "content" or one that is
    // not an array also stays here, where the reader decides what to make of it.
    if (contentIt == answer.body->end() || !contentIt->is_array() || contentIt->size() < kBackgroundReadCustomers)
      co_return Result<CustomerSearchResponse>::success(CustomerSearchResponse::fromJson(*answer.body), answer.statusCode);
    // The lambda holds its own shared pointer to the body, so the JSON lives as long as the worker
    // needs it and is not copied.
    BackgroundCall<CustomerSearchResponse> reading(&WorkerPool::startInBackground,
                                                   [body = answer.body] { return CustomerSearchResponse::fromJson(*body); });
    CustomerSearchResponse page = co_await reading;
    co_return Result<CustomerSearchResponse>::success(std::move(page), answer.statusCode);
  } catch (...) {
    error = std::current_exception();
  }
  // Transport errors, a wrong body shape and unreadable records all end here, so callers get one
  // kind of failure.
  co_return failedResult<CustomerSearchResponse>(serviceFaultOf(error));
}

// Not a coroutine itself: token, path and body are prepared during the call, and the task of the
// send is handed straight back.
QCoro::Task<Result<ApiResponse>> CustomerService::addCustomer(Customer customer) {
  authorize();
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddPath));
  Json body = customer.toJson();
  // A new customer has no platform id yet, so the model's own "id" must not be sent.
  body.erase("id");
  request.setJsonBody(body);
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readCustomerAnswer);
}

// Unlike adding, the body keeps "id", which is the one place this request names the customer, as
// the path is fixed.
QCoro::Task<Result<ApiResponse>> CustomerService::editCustomer(Customer customer) {
  authorize();
  HttpRequest request = apiRequest("PUT", QString::fromLatin1(kUpdatePath));
  request.setJsonBody(customer.toJson());
  return sendForResult<ApiResponse>(client_.http(), std::move(request), &readCustomerAnswer);
}

// The id is the last path segment, 42 giving "/kivra/customer/42", and no body is set.
QCoro::Task<Result<ApiResponse>> CustomerService::deleteCustomer(qint64 id) {
  authorize();
  return sendForResult<ApiResponse>(client_.http(),
                                    apiRequest("DELETE", QString::fromLatin1(kCustomerPath) + QString::number(id)),
                                    &readCustomerAnswer);
}

QCoro::Task<Result<UploadImageResponse>> CustomerService::uploadCustomerImage(QString filePath) {
  authorize();
  FormData form = customerImageForm(filePath, QByteArray());  // no content type of its own
  auto posting = client_.postFormData(QString::fromLatin1(kImagePath), std::move(form));
  const HttpAnswer answer = co_await posting;
  // The form call answers every failure as an answer: without a status nothing came back.
  if (!answer.statusCode)
    co_return Result<UploadImageResponse>::failure(ResultStatus::NoAnswer, std::nullopt,
                                                   QStringLiteral("the photo upload got no answer"));
  std::exception_ptr error;
  try {
    // The form call does not raise for an error status, so one is raised here to share the path of
    // an unreadable body. 200 and 299 pass, 199 and 300 fail.
    if (*answer.statusCode < 200 || *answer.statusCode > 299)
      throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("The server answered %1").arg(*answer.statusCode),
                      answer);
    co_return Result<UploadImageResponse>::success(UploadImageResponse::fromJson(answer), answer.statusCode);
  } catch (...) {
    error = std::current_exception();
  }
  co_return failedResult<UploadImageResponse>(serviceFaultOf(error));
}

// Gives the caller an ApiResponse in every case but an unreadable file, so a failed scan shows in
// the status and message.
QCoro::Task<ApiResponse> CustomerService::scanIdCard(QString filePath) {
  authorize();
  FormData form = customerImageForm(filePath, idCardContentType(QFileInfo(filePath).fileName()));
  QString failure;
  try {
    const HttpAnswer answer = co_await client_.postFormData(QString::fromLatin1(kScanIdCardPath), std::move(form));
    // An error status is not singled out: any answer with a status is read the same way.
    if (!answer.statusCode) co_return ApiResponse();
    co_return ApiResponse::fromJson(answer);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  // This 500 is made here and did not come from the server; the message is the local error's text.
  co_return ApiResponse(500, failure);
}

// The token is set inside the try, so an error raised there is logged and gives null as well.
QCoro::Task<std::shared_ptr<const Json>> CustomerService::getMRVAppUserInfo(qint64 appUserId) {
  QString failure;
  try {
    authorize();
    const HttpAnswer answer = co_await client_.http().send(
        apiRequest("GET", QString::fromLatin1(kAppUserPath) + QString::number(appUserId)));
    // Shares the answer's body with the caller without copying it. A text, array or missing body
    // gives null without a log entry, since the log is written for exceptions.
    if (answer.body && !answer.bodyIsText && answer.body->is_object()) co_return answer.body;
    co_return std::shared_ptr<const Json>();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  logger().e(QStringLiteral("getMRVAppUserInfo failed"), failure);
  co_return std::shared_ptr<const Json>();
}

}  // namespace vantora
