/*
 * Talks to the deposit endpoints and turns each answer into a typed result or a failure with a
 * text for the screen. Every call first puts the current session token on the shared client and
 * then sends its request. Most reads go through getBody, which settles transport failures and
 * error messages, and then through parsed, which converts the body. Approvals and staff
 * withdrawals share postForTransaction, while reject needs only an id in the answer. The setting
 * is the exception: it has no failure result and falls back to defaults.
 */
#include "app/modules/deposit/services/deposit_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"
#include "app/modules/deposit/models/deposit_json.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const char kLoadFailed[] = "โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง";
const char kApproveFailed[] = "อนุมัติไม่สำเร็จ";
const char kWithdrawFailed[] = "ถอนไม่สำเร็จ";
const char kRejectFailed[] = "ทำรายการไม่สำเร็จ กรุณาลองใหม่อีกครั้ง";

// A failure with the text the screens show (without any "Exception: ") and the server's own text.
template <class T>
Result<T> failed(ResultStatus status, std::optional<int> code, QString shown, std::optional<QString> server = std::nullopt) {
  // Every occurrence of the prefix is removed from the shown text, which is a copy of its own. The
  // server's text is passed on unchanged beside it.
  return Result<T>::failure(status, code, shown.remove(QStringLiteral("Exception: ")), std::move(server));
}
template <class T>
Result<T> failed(ResultStatus status, std::optional<int> code, const char* shown) {
  return failed<T>(status, code, QString::fromUtf8(shown));
}

// The non-null "message" of an object body, as text.
std::optional<QString> messageOf(const Json* body) {
  if (!body || !body->is_object()) return std::nullopt;
  const auto it = body->find("message");
  if (it == body->end() || it->is_null()) return std::nullopt;
  return jsonToQString(*it);
}

// A body held as text has no fields to look in, so it never yields a message.
std::optional<QString> messageOf(const HttpAnswer& answer) {
  return answer.bodyIsText ? std::nullopt : messageOf(answer.body.get());
}

// An error without an answer, such as a lost connection, has no message either.
std::optional<QString> messageOf(const HttpError& error) {
  return error.answer() ? messageOf(*error.answer()) : std::nullopt;
}

// Checks only that an id is there, not its type or value: {"id": 0} passes, {"id": null} does not.
bool hasId(const Json& body) {
  if (!body.is_object()) return false;
  const auto it = body.find("id");
  return it != body.end() && !it->is_null();
}

QString statusText(const HttpError& error) {
  return error.answer() && error.answer()->statusCode ? QString::number(*error.answer()->statusCode)
                                                      : QStringLiteral("null");
}

QString labelText(const char* label) { return QString::fromUtf8(label); }

// The HTTP client's description of a failed write, with the server's own word when it gave one.
QString describe(const HttpError& error) {
  // With status 422 and the message "Too low" this gives "Too low (422)". Both arguments go into
  // one arg call, so a "%2" inside the server's message is not taken for a placeholder.
  if (const auto message = messageOf(error)) return QStringLiteral("%1 (%2)").arg(*message, statusText(error));
  return error.message();
}

HttpRequest getRequest(QString path, QueryParameters query = {}) {
  HttpRequest request;
  request.path = std::move(path);
  request.query = std::move(query);
  return request;
}

HttpRequest postRequest(QString path, const Json& body) {
  HttpRequest request;
  request.method = "POST";
  request.path = std::move(path);
  request.setJsonBody(body);
  return request;
}

// Unlike a plain find, this raises for a body that is not an object, which parsed turns into the
// load failure. A missing key reads as null, and the static null keeps the returned reference
// valid.
const Json& member(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) throw JsonFormatError("the body is not an object");
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

void logFailure(const char* label, const HttpError& error) {
  logger().e(QStringLiteral("Deposit %1 request failed with status %2").arg(labelText(label), statusText(error)),
             error.message());
}

// An answer without a body becomes a JSON null, so callers can inspect the result without a
// pointer check.
Json bodyOf(const HttpAnswer& answer) { return answer.body ? *answer.body : Json(); }

// The common GET: a refusal, a lost answer and a 2xx that carries a "message" fail. A 403 and the 2xx
// show the server's text; the others the load failure.
QCoro::Task<Result<Json>> getBody(HttpClient& http, HttpRequest request, const char* label) {
  // These are filled in the catch block and used after it. Both successful and message-bearing
  // answers return inside the try, so the code below it runs only after an HttpError.
  std::exception_ptr error;
  QString shown = QString::fromUtf8(kLoadFailed);
  std::optional<QString> server;
  try {
    auto sending = http.send(std::move(request));
    const HttpAnswer answer = co_await sending;
    // This test comes before the body is handed on, so no endpoint read through here can carry a
    // non-null "message" in a valid top-level object.
    if (const auto message = messageOf(answer)) {
      logger().e(QStringLiteral("Deposit %1 request returned an error: %2").arg(labelText(label), *message));
      co_return failed<Json>(ResultStatus::BadBody, answer.statusCode, *message, message);
    }
    co_return Result<Json>::success(bodyOf(answer), answer.statusCode);
  } catch (const HttpError& e) {
    logFailure(label, e);
    error = std::current_exception();
    server = messageOf(e);
    // A 403 with the message "No access" shows that text. A 500 with the same message shows the
    // load failure, yet the result still carries "No access" as the server's text. The answer can
    // be dereferenced because `server` was read from it.
    if (server && e.answer()->statusCode == 403) shown = *server;
  }
  const ServiceFault fault = serviceFaultOf(error);
  co_return failed<Json>(fault.status, fault.statusCode, shown, server);
}

// Reads the body of `answer` with `parse`; a body of the wrong shape is logged and fails as the load failure.
template <class T, class Parse>
Result<T> parsed(const char* label, const Result<Json>& answer, Parse parse) {
  // A failure from getBody is passed on as it is, and `parse` is not run.
  if (!answer) return Result<T>::failureOf(answer);
  const Json& body = answer.value();
  // Parse functions report a wrong shape by raising JsonFormatError; errors of the JSON library
  // itself are treated the same way. Other exceptions are not caught here.
  try {
    return Result<T>::success(parse(body), answer.statusCode());
  } catch (const JsonFormatError& error) {
    logger().e(QStringLiteral("Unexpected deposit %1 response: %2").arg(labelText(label), jsonToQString(body)),
               QString::fromUtf8(error.what()));
  } catch (const nlohmann::json::exception& error) {
    logger().e(QStringLiteral("Unexpected deposit %1 response: %2").arg(labelText(label), jsonToQString(body)),
               QString::fromUtf8(error.what()));
  }
  return failed<T>(ResultStatus::BadBody, answer.statusCode(), kLoadFailed);
}

// The objects of a list that read; the others are dropped, each unreadable one logged.
template <class T>
QList<T> parseList(const char* label, const Json& data) {
  QList<T> rows;
  // A body that is not a list is logged and gives an empty list, which the caller receives as a
  // success. Use requireList where that must be a failure.
  if (!data.is_array()) {
    logger().e(QStringLiteral("Unexpected deposit %1 response: %2").arg(labelText(label), jsonToQString(data)));
    return rows;
  }
  for (const Json& element : data) {
    if (!element.is_object()) continue;
    // The try stands inside the loop so that one unreadable record costs only itself, not the rows
    // around it.
    try {
      rows.append(T::fromJson(element));
    } catch (const std::exception& error) {
      logger().e(QStringLiteral("Unable to parse a deposit %1 response").arg(labelText(label)),
                 QString::fromUtf8(error.what()));
    }
  }
  return rows;
}

template <class T>
QList<T> requireList(const char* label, const Json& data) {
  // Raises where parseList would return an empty list; parsed catches it and reports the load
  // failure. Single unreadable elements are still dropped by parseList.
  if (!data.is_array()) throw JsonFormatError("the body is not a list");
  return parseList<T>(label, data);
}

QueryParameters monthQuery(const std::optional<QDate>& month) {
  // Without a valid month no date limits are sent. Any day of the month will do: 2024-02-15 gives
  // dateFrom 2024-02-01 and dateTo 2024-02-29.
  if (!month || !month->isValid()) return {};
  const QDate first(month->year(), month->month(), 1);
  const QDate last(month->year(), month->month(), first.daysInMonth());
  return {{QStringLiteral("dateFrom"), first.toString(QStringLiteral("yyyy-MM-dd"))},
          {QStringLiteral("dateTo"), last.toString(QStringLiteral("yyyy-MM-dd"))}};
}

std::optional<QString> noteOrNull(std::optional<QString> note) {
  // A note of spaces alone counts as none. Any other note keeps its outer spaces, as the trimming
  // serves only the test.
  if (note && note->trimmed().isEmpty()) return std::nullopt;
  return note;
}

// A missing text becomes JSON null, so the key stays in the request body.
Json textOrNull(const std::optional<QString>& text) { return text ? toJson(*text) : Json(); }

// A write answered by the transaction it made: a body with an "id" reads as it; else the body's
// "message", else `failedText`. A failure of the client shows its description.
QCoro::Task<Result<DepositTransaction>> postForTransaction(HttpClient& http, HttpRequest request, const char* label,
                                                           const char* failedText) {
  using R = Result<DepositTransaction>;
  // As in getBody, these carry the error out of the catch block; the code after the try is reached
  // only by that way.
  std::exception_ptr error;
  QString shown;
  std::optional<QString> server;
  try {
    auto sending = http.send(std::move(request));
    const HttpAnswer answer = co_await sending;
    const Json result = bodyOf(answer);
    // The id is looked for before the message, so a transaction that comes with a message still
    // counts as a success.
    if (hasId(result)) {
      // If the record does not read, control falls through to the message check below and the call
      // fails with BadBody. The server did answer with an id in that case, so this failure does
      // not mean that nothing was written.
      try {
        co_return R::success(DepositTransaction::fromJson(result), answer.statusCode);
      } catch (const JsonFormatError& e) {
        logger().e(QStringLiteral("Unexpected deposit %1 response").arg(labelText(label)), QString::fromUtf8(e.what()));
      } catch (const nlohmann::json::exception& e) {
        logger().e(QStringLiteral("Unexpected deposit %1 response").arg(labelText(label)), QString::fromUtf8(e.what()));
      }
    }
    if (const auto message = messageOf(answer)) co_return failed<DepositTransaction>(ResultStatus::BadBody, answer.statusCode, *message, message);
    co_return failed<DepositTransaction>(ResultStatus::BadBody, answer.statusCode, failedText);
  } catch (const HttpError& e) {
    logFailure(label, e);
    error = std::current_exception();
    // Writes show the server's message with the status code for any status, whereas getBody shows
    // it for a 403 only.
    shown = describe(e);
    server = messageOf(e);
  }
  const ServiceFault fault = serviceFaultOf(error);
  co_return failed<DepositTransaction>(fault.status, fault.statusCode, shown, server);
}

}  // namespace

DepositService::DepositService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// Runs at the start of every request method, because the token is read anew each time: a session
// that changed in between takes effect with the next call. Without a token an empty text is set,
// which replaces the one left from the call before.
void DepositService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<Result<double>> DepositService::getBalance(qint64 customerId) {
  authorize();
  const char* label = "balance";
  HttpRequest request =
      getRequest(QStringLiteral("/kivra/deposit/balance"), {{QStringLiteral("customerId"), QString::number(customerId)}});
  auto sending = getBody(client_.http(), std::move(request), label);
  const Result<Json> body = co_await sending;
  co_return parsed<double>(label, body, [](const Json& b) {
    const auto balance = deposit_json::asNullableDouble(member(b, "balance"));
    // A missing or unreadable balance fails the call instead of passing for 0. A balance sent as
    // the text "1350.50" is accepted.
    if (!balance) throw JsonFormatError("no balance");
    return *balance;
  });
}

// Uses the lenient parseList, so a body that is not a list ends as an empty queue with a log
// entry, not as a failure.
QCoro::Task<Result<QList<DepositTransaction>>> DepositService::getPending() {
  authorize();
  const char* label = "pending";
  auto sending = getBody(client_.http(), getRequest(QStringLiteral("/kivra/deposit/pending")), label);
  const Result<Json> body = co_await sending;
  co_return parsed<QList<DepositTransaction>>(label, body,
                                              [label](const Json& b) { return parseList<DepositTransaction>(label, b); });
}

QCoro::Task<Result<DepositTransactionPage>> DepositService::getApproved(std::optional<QDate> date, int page) {
  authorize();
  const char* label = "approved";
  QueryParameters query;
  // Without a valid date the limits are left out, and the page covers withdrawals of no particular
  // day.
  if (date && date->isValid()) {
    // The calendar day in local time: its midnight to one millisecond before the next day's.
    const qint64 from = date->startOfDay().toMSecsSinceEpoch();
    // The end is taken from the next day's midnight rather than by adding 24 hours, since a day
    // with a clock change is shorter or longer. At UTC+7, 2024-05-01 runs from 1714496400000 to
    // 1714582799999.
    const qint64 to = date->addDays(1).startOfDay().toMSecsSinceEpoch() - 1;
    query.append({QStringLiteral("from"), QString::number(from)});
    query.append({QStringLiteral("to"), QString::number(to)});
  }
  query.append({QStringLiteral("page"), QString::number(page)});
  query.append({QStringLiteral("size"), QString::number(kApprovedPageSize)});
  auto sending = getBody(client_.http(), getRequest(QStringLiteral("/kivra/deposit/withdraw/approved"), query), label);
  const Result<Json> body = co_await sending;
  co_return parsed<DepositTransactionPage>(label, body, [label](const Json& b) {
    DepositTransactionPage result;
    // The body must be an object, or member raises and the call fails. Missing "items" is milder:
    // it is logged and gives an empty page.
    result.items = parseList<DepositTransaction>(label, member(b, "items"));
    result.total = deposit_json::asInt(member(b, "total"));
    const Json& more = member(b, "hasMore");
    // Only a JSON true counts. The type is tested first because get<bool> raises on other types,
    // so "true" or 1 means no further page.
    result.hasMore = more.is_boolean() && more.get<bool>();
    return result;
  });
}

QCoro::Task<Result<QList<DepositMember>>> DepositService::getMembers() {
  authorize();
  const char* label = "members";
  auto sending = getBody(client_.http(), getRequest(QStringLiteral("/kivra/deposit/members")), label);
  const Result<Json> body = co_await sending;
  // requireList makes a body of another shape a failure, so the screen does not mistake it for a
  // shop without members.
  co_return parsed<QList<DepositMember>>(label, body, [label](const Json& b) { return requireList<DepositMember>(label, b); });
}

QCoro::Task<Result<DepositMember>> DepositService::getMemberDetail(qint64 customerId) {
  authorize();
  const char* label = "member detail";
  auto sending = getBody(client_.http(), getRequest(QStringLiteral("/kivra/deposit/members/%1").arg(customerId)), label);
  const Result<Json> body = co_await sending;
  co_return parsed<DepositMember>(label, body, [](const Json& b) { return DepositMember::fromJson(b); });
}

// Returns a plain record, so callers cannot tell a failed request from a server that sent a
// minimum of 0 and disabled.
QCoro::Task<DepositSetting> DepositService::getSetting() {
  authorize();
  try {
    auto sending = client_.http().send(getRequest(QStringLiteral("/kivra/deposit/setting")));
    const HttpAnswer answer = co_await std::move(sending);
    // DepositSetting::fromJson does not check for an object itself, so the shape is tested here.
    // Any other body is logged and ends in the defaults below.
    if (answer.body && !answer.bodyIsText && answer.body->is_object()) co_return DepositSetting::fromJson(*answer.body);
    logger().e(QStringLiteral("Unexpected deposit setting response: ") + answer.bodyText());
  } catch (const std::exception& error) {
    // Without the setting the form applies no minimum.
    logger().e(QStringLiteral("Deposit setting request failed"), QString::fromUtf8(error.what()));
  }
  co_return DepositSetting{};
}

// The month narrows the summary through monthQuery. A body that is not a list fails the call,
// while a single group that does not read is dropped.
QCoro::Task<Result<QList<GroupSummary>>> DepositService::getGroupSummaries(std::optional<QDate> month) {
  authorize();
  const char* label = "group summary";
  auto sending = getBody(client_.http(), getRequest(QStringLiteral("/kivra/deposit/group-summary"), monthQuery(month)), label);
  const Result<Json> body = co_await sending;
  co_return parsed<QList<GroupSummary>>(label, body, [label](const Json& b) { return requireList<GroupSummary>(label, b); });
}

QCoro::Task<Result<DepositStats>> DepositService::getStats(std::optional<QDate> month) {
  authorize();
  const char* label = "stats";
  auto sending = getBody(client_.http(), getRequest(QStringLiteral("/kivra/deposit/stats"), monthQuery(month)), label);
  const Result<Json> body = co_await sending;
  co_return parsed<DepositStats>(label, body, [](const Json& b) {
    // Needed because DepositStats::fromJson makes no such check. Here one wrongly typed strict
    // field fails the whole answer, as there is no list to drop it from.
    if (!b.is_object()) throw JsonFormatError("the body is not an object");
    return DepositStats::fromJson(b);
  });
}

// Succeeds only when the answer holds the transaction with an id. Otherwise the server's message
// is shown, or kApproveFailed when there is none.
QCoro::Task<Result<DepositTransaction>> DepositService::approve(qint64 transactionId, QString passcode) {
  authorize();
  Json body = Json::object();
  body["transactionId"] = transactionId;
  body["passcode"] = toJson(passcode);
  auto sending = postForTransaction(client_.http(), postRequest(QStringLiteral("/kivra/deposit/withdraw/approve"), body),
                                    "approve", kApproveFailed);
  co_return co_await sending;
}

QCoro::Task<Result<Done>> DepositService::reject(qint64 transactionId, std::optional<QString> note) {
  authorize();
  Json body = Json::object();
  body["transactionId"] = transactionId;
  // The note key is sent in either case, as null when the note is missing or blank.
  body["note"] = textOrNull(noteOrNull(std::move(note)));
  std::exception_ptr error;
  std::optional<QString> server;
  try {
    auto sending = client_.http().send(postRequest(QStringLiteral("/kivra/deposit/withdraw/reject"), body));
    const HttpAnswer answer = co_await sending;
    // The id alone confirms the rejection; the rest of the record is not read, so an odd field in
    // it cannot turn a completed rejection into a failure.
    if (hasId(bodyOf(answer))) co_return Result<Done>::success(Done{}, answer.statusCode);
    if (const auto message = messageOf(answer)) co_return failed<Done>(ResultStatus::BadBody, answer.statusCode, *message, message);
    co_return failed<Done>(ResultStatus::BadBody, answer.statusCode, kRejectFailed);
  } catch (const HttpError& e) {
    logFailure("reject", e);
    error = std::current_exception();
    server = messageOf(e);
  }
  const ServiceFault fault = serviceFaultOf(error);
  // The server's message is shown as it is for any status, without the code that describe would
  // append. If there is none, the fixed text stands in.
  co_return failed<Done>(fault.status, fault.statusCode, server.value_or(QString::fromUtf8(kRejectFailed)), server);
}

QCoro::Task<Result<DepositTransaction>> DepositService::staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                                                     std::optional<QString> note, QString idempotencyKey) {
  authorize();
  Json body = Json::object();
  body["customerId"] = customerId;
  body["amount"] = amount;  // a real: written with its decimal point (100.0)
  body["staffSignature"] = toJson(staffSignature);
  body["note"] = textOrNull(noteOrNull(std::move(note)));
  HttpRequest request = postRequest(QStringLiteral("/kivra/deposit/withdraw/staff"), body);
  // The key comes from the caller and none is made here. By the usual meaning of this header, a
  // retry of the same withdrawal should carry the same key and a new withdrawal a new one. An
  // empty key sends no header.
  if (!idempotencyKey.isEmpty()) request.headers.append({"Idempotency-Key", idempotencyKey.toUtf8()});
  auto sending = postForTransaction(client_.http(), std::move(request), "staff withdrawal", kWithdrawFailed);
  co_return co_await sending;
}

}  // namespace vantora
