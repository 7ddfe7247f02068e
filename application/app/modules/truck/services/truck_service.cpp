/*
 * Lists, creates and edits a member's trucks and uploads truck photos over the shared API client,
 * turning each outcome into a Result. Every call first copies the current session token into the
 * client, so a changed token is picked up at the next call. Create and edit share one JSON sender,
 * while the list and the photo upload check their answers by hand because they choose their own
 * failure texts.
 */
#include "app/modules/truck/services/truck_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// None for a non-object, a missing "message" or one that is not a string, so callers can fall back
// with value_or.
std::optional<QString> messageOf(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find("message");
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// The server's "message" of a failed answer: from a JSON object, or from a text that holds one.
QString failureTextOf(const std::optional<HttpAnswer>& answer) {
  std::optional<QString> text;
  if (answer && answer->body) {
    if (!answer->bodyIsText) {
      text = messageOf(*answer->body);
    } else if (answer->body->is_string()) {
      // Parsing without exceptions keeps a plain text body from throwing: it comes back discarded
      // and the default text is used. A text body {"message":"x"} yields x.
      const Json decoded = Json::parse(answer->body->get<std::string>(), nullptr, /*allow_exceptions=*/false);
      if (!decoded.is_discarded()) text = messageOf(decoded);
    }
  }
  return text.value_or(TruckService::defaultFailureText());
}

}  // namespace

QString TruckService::defaultFailureText() { return QStringLiteral("เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้"); }

TruckService::TruckService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// Without a session the authorization is set to an empty string, which replaces the token of an
// earlier call.
void TruckService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<Result<QList<TruckResultModel>>> TruckService::getTruckList(qint64 vantoId) {
  using R = Result<QList<TruckResultModel>>;
  authorize();
  std::optional<HttpAnswer> answer;
  std::exception_ptr error;
  std::optional<HttpAnswer> refusal;
  try {
    auto sending = client_.http().send(apiRequest("GET", QString::fromLatin1(kListPath) + QString::number(vantoId)));
    answer = co_await sending;
  } catch (const HttpError& e) {
    // The exception is kept so that the fault can be worked out after the handler; the refusal's
    // answer is kept apart because its body supplies the text to show.
    error = std::current_exception();
    refusal = e.answer();
  }
  // Past this block the answer is set, since the send either assigned it or threw; the code below
  // relies on that when it dereferences it.
  if (error) {
    const ServiceFault fault = serviceFaultOf(error);
    co_return R::failure(fault.status, fault.statusCode, failureTextOf(refusal), fault.serverMessage);
  }
  // A 2xx that is no list of trucks is no answer the screen can show: it says so instead of "no trucks".
  const R unreadable = R::failure(ResultStatus::BadBody, answer->statusCode, defaultFailureText());
  // Only status 200 with a decoded array passes, so even a 204 is unreadable. An empty array
  // passes and gives a successful empty list.
  if (answer->statusCode != 200 || !answer->body || answer->bodyIsText || !answer->body->is_array()) co_return unreadable;
  QList<TruckResultModel> trucks;
  try {
    for (const Json& item : *answer->body) trucks << TruckResultModel::fromJson(item);
  } catch (const JsonFormatError&) {
    co_return unreadable;  // one unreadable truck makes the whole list unreadable
  } catch (const nlohmann::json::exception&) {
    co_return unreadable;
  }
  co_return R::success(std::move(trucks), answer->statusCode);
}

// The parameters are taken by value so that the coroutine owns them: createTruck and editTruck
// return at once and their own request is gone while the call is still running.
QCoro::Task<Result<ApiResponse>> TruckService::send(QByteArray method, QString path, Json body) {
  authorize();
  HttpRequest request = apiRequest(method, path);
  request.setJsonBody(body);
  auto sending = sendForResult<ApiResponse>(client_.http(), std::move(request),
                                            [](const HttpAnswer& answer) { return ApiResponse::fromJson(answer); });
  co_return co_await sending;
}

QCoro::Task<Result<ApiResponse>> TruckService::createTruck(TruckRequestModel request) {
  return send("POST", QString::fromLatin1(kCreatePath), request.toJsonCreate());
}

QCoro::Task<Result<ApiResponse>> TruckService::editTruck(TruckRequestModel request) {
  return send("PUT", QString::fromLatin1(kUpdatePath), request.toJsonEdit());
}

QCoro::Task<Result<ImageResultModel>> TruckService::uploadTruckImage(QString filePath) {
  using R = Result<ImageResultModel>;
  authorize();
  FormData form;
  // An unreadable file ends here, before anything is sent.
  if (!form.addFileFromPath(QStringLiteral("image"), filePath))
    co_return R::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("the truck photo cannot be read"));
  auto uploading = client_.postFormData(QString::fromLatin1(kImagePath), std::move(form));
  const HttpAnswer answer = co_await uploading;
  // The form call answers every failure with its answer (none without one).
  if (!answer.statusCode)
    co_return R::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("the truck photo upload got no answer"));
  // Computed once for both branches below: a refusal may look for its message, and a success may
  // be read, only in a decoded object.
  const bool record = answer.body && !answer.bodyIsText && answer.body->is_object();
  if (*answer.statusCode < 200 || *answer.statusCode > 299) {
    std::optional<QString> sent = record ? messageOf(*answer.body) : std::nullopt;
    // The shown text falls back to the HTTP status text, but the server message stays empty when
    // the server sent none. A 413 without "message" therefore shows its status text and has no
    // server message.
    co_return R::failure(ResultStatus::HttpStatus, answer.statusCode, sent.value_or(answer.statusText), sent);
  }
  if (!record) co_return R::failure(ResultStatus::BadBody, answer.statusCode, QStringLiteral("the photo's answer is no record"));
  try {
    co_return R::success(ImageResultModel::fromJson(*answer.body), answer.statusCode);
  } catch (const JsonFormatError& e) {
    co_return R::failure(ResultStatus::BadBody, answer.statusCode, QString::fromUtf8(e.what()));
  }
}

}  // namespace vantora
