/*
 * Sends the payment calls through the shared ApiClient and sorts their answers into success,
 * failure and unknown outcome. Both paying calls run through send(), which builds the body, adds
 * the idempotency key and records whether an answer came. pay() folds that record into a plain
 * Result for bindPayment() and createKestrelPayVoucher(), while sendPayment() hands it over whole.
 * The reading calls go through sendForResult() with a check that throws JsonTypeError on an
 * unexpected shape. Each request is preceded by authorize(), because the token sits on the client
 * and not on the request.
 */
#include "app/shared/services/payment_service.h"

#include "app/core/money.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A body kept as plain text does not count, so callers can go on to test the JSON type of
// *answer.body.
bool isExactly200(const HttpAnswer& answer) { return answer.statusCode == 200 && answer.body && !answer.bodyIsText; }

}  // namespace

Json PayCheckedRequest::toJson() const {
  Json map = Json::object();
  map["code"] = code.toStdString();
  // The key is present even without a time; it then carries null.
  map["weighingLastUpdatedAt"] = weighingLastUpdatedAt ? Json(*weighingLastUpdatedAt) : Json(nullptr);
  return map;
}

PaymentService::PaymentService(const ITokenSource& tokens, BranchLookup branch)
    : PaymentService(tokens, std::move(branch), ApiClient::instance()) {}

PaymentService::PaymentService(const ITokenSource& tokens, BranchLookup branch, ApiClient& client)
    : tokens_(tokens), branch_(std::move(branch)), client_(client) {}

// Reads the token anew at each call, so a token that changed since the last request is picked up.
// Without a session token the client's authorization is set to an empty text.
void PaymentService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<Result<Json>> PaymentService::methods(const char* path) {
  authorize();
  HttpRequest request;
  request.path = QString::fromLatin1(path);
  auto sending = sendForResult<Json>(client_.http(), std::move(request), [](const HttpAnswer& answer) {
    if (!isExactly200(answer) || !answer.body->is_array()) throw JsonTypeError("the payment methods are no list");
    return *answer.body;
  });
  co_return co_await sending;
}

QCoro::Task<Result<Json>> PaymentService::getEnabledPaymentMethods() { return methods(kEnabledPath); }

QCoro::Task<Result<Json>> PaymentService::getAllPaymentMethods() { return methods(kAllPath); }

QCoro::Task<Result<CashDrawerStatus>> PaymentService::getCashDrawerStatus() {
  // The lookup itself may be an empty std::function, and calling that would throw; both cases end
  // as "no branch".
  const std::optional<qint64> branch = branch_ ? branch_() : std::nullopt;
  if (!branch)
    co_return Result<CashDrawerStatus>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("no branch to ask for"));
  authorize();
  HttpRequest request;
  request.path = QString::fromLatin1(kCashDrawerPath);
  request.query = {{QStringLiteral("branchId"), QString::number(*branch)}};
  auto sending = sendForResult<CashDrawerStatus>(client_.http(), std::move(request), [](const HttpAnswer& answer) {
    if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_object())
      throw JsonTypeError("the cash drawer's answer is no record");
    const auto drawer = answer.body->find("cashDrawer");
    // Accepts the drawer wrapped or bare: {"cashDrawer": {...}} is read from the inner object,
    // while a missing or null "cashDrawer" makes the whole body the drawer.
    std::optional<CashDrawerStatus> status = drawer != answer.body->end() && !drawer->is_null()
                                                 ? CashDrawerStatus::tryParse(&*drawer)
                                                 : CashDrawerStatus::tryParse(answer.body.get());
    if (!status) throw JsonTypeError("the cash drawer does not read");
    return *status;
  });
  co_return co_await sending;
}

Json PaymentService::paymentBody(const PaymentRequest& payment) {
  Json body = Json::object();
  body["paymentTypeId"] = payment.paymentTypeId;
  body["amount"] = formatMoney(payment.amount).toStdString();  // a text, never a JSON number
  body["note"] = payment.note.toStdString();
  body["category"] = payment.category.toStdString();
  Json refs = Json::array();
  // Stays an array even for a single bill: one reference "B7" is sent as ["B7"].
  for (const QString& ref : payment.refNums) refs.push_back(ref.toStdString());
  body["ref_num"] = std::move(refs);
  Json checked = Json::array();
  for (const auto& c : payment.checked) checked.push_back(c.toJson());
  body["createPayCheckedRequest"] = std::move(checked);
  return body;
}

QCoro::Task<Result<Json>> PaymentService::pay(const char* path, PaymentRequest payment, bool logged) {
  auto sending = send(path, std::move(payment), logged);
  const PaymentAnswer answer = co_await sending;
  // The order sorts three cases: a body means success, a stored failure is passed on with its own
  // status, and neither means a 2xx that send() could not use, such as a 204.
  if (answer.body) co_return Result<Json>::success(*answer.body, 200);
  if (answer.failure) co_return Result<Json>::failureOf(*answer.failure);
  // An answer of 2xx that is not exactly 200 with a record.
  co_return Result<Json>::failure(ResultStatus::BadBody, std::nullopt, QStringLiteral("the payment's answer is no record"));
}

// Reports an HttpError inside the returned PaymentAnswer instead of throwing it; an exception of
// another type still leaves through the task. The path is kept as a bare pointer across the await,
// so it has to be one of the static path constants or live as long.
QCoro::Task<PaymentAnswer> PaymentService::send(const char* path, PaymentRequest payment, bool logged) {
  PaymentAnswer out;
  authorize();
  const Json body = paymentBody(payment);
  // Only the ordinary payment is logged; voucher calls pass false, so neither their body nor their
  // answer reaches the log.
  if (logged) logger().d(QStringLiteral("bindPayment body: ") + QString::fromStdString(dumpJson(body)));
  HttpRequest request;
  request.method = "POST";
  request.path = QString::fromLatin1(path);
  if (!payment.idempotencyKey.isEmpty()) request.headers.append({QByteArrayLiteral("Idempotency-Key"), payment.idempotencyKey.toUtf8()});
  request.setJsonBody(body);
  std::exception_ptr error;
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    if (logged) logger().d(QStringLiteral("bindPayment answer: ") + answer.bodyText());
    // Answered and usable are separate facts: a 204 sets answered but leaves body null, and
    // payChosenMethods() then takes it as a refusal and not as an unknown outcome.
    out.answered = answer.statusCode.has_value();
    if (isExactly200(answer) && answer.body->is_object()) out.body = answer.body;
  } catch (const HttpError& e) {
    // A refusal came back, or nothing left this computer; anything else may have paid.
    using K = HttpError::Kind;
    out.answered = e.kind() == K::BadResponse || e.kind() == K::RefusedAddress || e.kind() == K::BadCertificate;
    error = std::current_exception();
  }
  // The fault is turned into a failed Result after the handler has ended, from the exception kept
  // in error.
  if (error) out.failure = failedResult<Done>(serviceFaultOf(error));
  co_return out;
}

QCoro::Task<PaymentAnswer> PaymentService::sendPayment(PaymentRequest payment, bool voucher) {
  // Not a coroutine itself: it returns send()'s task, and the payment is moved on into that one.
  return send(voucher ? kVoucherPath : kPayPath, std::move(payment), !voucher);
}

// Serves implementations that offer only the two Result calls. A Result carries no separate mark
// for an answer, so it is derived from the status: NoAnswer leaves the outcome unknown, while for
// example BadBody counts as answered.
QCoro::Task<PaymentAnswer> IPaymentService::sendPayment(PaymentRequest payment, bool voucher) {
  std::optional<Result<Json>> sent;
  if (voucher) {
    auto creating = createKestrelPayVoucher(std::move(payment));
    sent.emplace(co_await creating);
  } else {
    auto paying = bindPayment(std::move(payment));
    sent.emplace(co_await paying);
  }
  PaymentAnswer out;
  out.answered = *sent || sent->status() != ResultStatus::NoAnswer;
  // Tests the Result for success, not the optional for presence; the optional is filled on both
  // branches above.
  if (*sent) out.body = std::make_shared<const Json>(sent->value());
  else out.failure = Result<Done>::failureOf(*sent);
  co_return out;
}

QCoro::Task<Result<Json>> PaymentService::bindPayment(PaymentRequest payment) {
  return pay(kPayPath, std::move(payment), true);
}

QCoro::Task<Result<Json>> PaymentService::createKestrelPayVoucher(PaymentRequest payment) {
  return pay(kVoucherPath, std::move(payment), false);
}

std::optional<QString> payRejectionMessage(const std::optional<Json>& answer) {
  if (!answer || !answer->is_object()) return std::nullopt;
  const auto message = answer->find("message");
  if (message == answer->end() || !message->is_string()) return std::nullopt;
  const QString text = QString::fromStdString(message->get<std::string>());
  // The blank test trims but the comparison does not: "   " and "success" yield none, while
  // "Success" is returned unchanged as the reason.
  if (text.trimmed().isEmpty() || text == QLatin1String("success")) return std::nullopt;
  return text;
}

bool isPaymentAccepted(const std::optional<Json>& answer) {
  if (!answer || !answer->is_object()) return false;
  const auto message = answer->find("message");
  // The message alone is enough here. With another message or none, {"result": {}} is still
  // accepted, because only an absent or null "result" counts as a refusal.
  if (message != answer->end() && message->is_string() && message->get<std::string>() == "success") return true;
  const auto result = answer->find("result");
  return result != answer->end() && !result->is_null();
}

}  // namespace vantora
