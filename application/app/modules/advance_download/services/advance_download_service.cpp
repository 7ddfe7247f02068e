/*
 * Fetches the download screen's report data over HTTP and turns each answer into a model. The
 * public calls build a path and query, await fetch for the decoded body, then pick out the part
 * they need and parse it. A null body or a parsing exception ends in that call's empty result,
 * with parsing exceptions logged. The bill-line report is parsed on a pool thread; the other calls
 * parse in the coroutine itself.
 */
#include "app/modules/advance_download/services/advance_download_service.h"

#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/background_call.h"
#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include <utility>

namespace vantora {

namespace {

// Gives null when the value is not an object or lacks the key, which lets lookups be chained
// without type checks. A key holding JSON null still gives a pointer. The pointer refers into the
// given tree, so the body must stay alive while it is used.
const Json* member(const Json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// The launcher handed to BackgroundCall: it queues the job on the application's global thread
// pool.
void readOnPool(std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); }

// The label is read as Latin-1, so pass plain ASCII names; the exception's text is read as UTF-8.
void logFailure(const char* what, const std::exception& error) {
  logger().d(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(what), QString::fromUtf8(error.what())));
}

}  // namespace

// Both arguments are kept as references, so they must outlive the service and any call still in
// progress.
AdvanceDownloadService::AdvanceDownloadService(const ITokenSource& tokens, ApiClient& client)
    : tokens_(tokens), client_(client) {}

// Path and query are taken by value because the coroutine's frame must own them across the
// suspension. The result is either the decoded body or null, so callers need one check before
// parsing.
QCoro::Task<std::shared_ptr<const Json>> AdvanceDownloadService::fetch(QString path, QString query) {
  // The token is read again for each request, so a session that changed since the last call is
  // picked up. Without a session the authorization is set to an empty text.
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request = apiRequest("GET", path);
  // The query goes as written: the values are dates and fixed words.
  for (const auto& [key, value] : QUrlQuery(query).queryItems()) request.query.append({key, value});
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    // Three conditions give null: a status other than 200, no body, or a body that is text instead
    // of decoded JSON. The body test also lets callers dereference a non-null result.
    if (answer.statusCode != 200 || !answer.body || answer.bodyIsText) co_return std::shared_ptr<const Json>();
    co_return answer.body;
  } catch (const std::exception& error) {
    logFailure("report data", error);
  }
  co_return std::shared_ptr<const Json>();
}

// For 1 to 31 January 2024 the query is
// size=10000&dateFrom=2024-01-01&dateTo=2024-01-31&isActive=true&success=true, which fetch splits
// into pairs again. The size caps the rows asked for, so a longer range is not paged here.
QCoro::Task<TransactionModel> AdvanceDownloadService::getAllTransactionKIVRA(QString dateFrom, QString dateTo) {
  const QString query = QStringLiteral("size=%1&dateFrom=%2&dateTo=%3&isActive=true&success=true")
                            .arg(QString::number(kReportRows), dateFrom, dateTo);
  auto fetching = fetch(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA"), query);
  std::shared_ptr<const Json> body = co_await fetching;
  if (!body) co_return TransactionModel{};
  // Up to 10,000 rows: read, and the answer freed, on a worker, so the screen keeps drawing its overlay.
  // The worker takes the answer out of a holder, so the job that the GUI thread destroys afterwards
  // holds no part of it (profiled: the tree was freed there, tens of milliseconds).
  auto held = std::make_shared<std::shared_ptr<const Json>>(std::move(body));
  BackgroundCall<TransactionModel> reading(&readOnPool, [held] {
    std::shared_ptr<const Json> answer = std::exchange(*held, nullptr);
    TransactionModel model;
    // Caught inside the job, so a malformed answer is logged on the worker and the awaiting
    // coroutine simply receives the model without a list. The assignment happens only after
    // fromJson has succeeded.
    try {
      if (const Json* data = member(*answer, "data")) model = TransactionModel::fromJson(*data);
    } catch (const std::exception& error) {
      logFailure("getAllTransactionKIVRA", error);
    }
    // Gives up the worker's reference before the result is handed over; if it is the last one, the
    // tree is freed on this thread.
    answer.reset();
    return model;
  });
  co_return co_await reading;
}

// Walks from data to paymentList. If either is missing, or the latter is not an array, the result
// is an empty list without a log line, the same as for a range with no payments.
QCoro::Task<std::vector<PaymentReportModel>> AdvanceDownloadService::getAllTransactionPaymentByDate(QString dateFrom,
                                                                                                     QString dateTo) {
  const QString query = QStringLiteral("dateFrom=%1&dateTo=%2").arg(dateFrom, dateTo);
  auto fetching = fetch(QStringLiteral("/kivra/weighing/getAllTransactionPaymentByDateOnKIVRA"), query);
  const std::shared_ptr<const Json> body = co_await fetching;
  std::vector<PaymentReportModel> list;
  if (!body) co_return list;
  try {
    const Json* data = member(*body, "data");
    const Json* payments = data ? member(*data, "paymentList") : nullptr;
    if (!payments || !payments->is_array()) co_return list;
    for (const Json& p : *payments) list.push_back(PaymentReportModel::fromJson(p));
  } catch (const std::exception& error) {
    logFailure("getAllTransactionPaymentByDate", error);
    // If the third of five payments raises, the two already read are dropped, so a report is never
    // built on part of the payments.
    list.clear();  // one unreadable payment makes the whole answer unreadable
  }
  co_return list;
}

// The model is read from the whole body, not from a data member as in the dated reports.
QCoro::Task<std::optional<InventoryResponse>> AdvanceDownloadService::getInventory() {
  auto fetching = fetch(QStringLiteral("/kivra/inventory/kivra"), QString());
  const std::shared_ptr<const Json> body = co_await fetching;
  if (!body) co_return std::nullopt;
  try {
    co_return InventoryResponse::fromJson(*body);
  } catch (const std::exception& error) {
    logFailure("getInventory", error);
  }
  co_return std::nullopt;
}

// Also reads the whole body. The caller cannot tell a failed call from an answer without
// customers, since both give a default response.
QCoro::Task<CustomerItemResponse> AdvanceDownloadService::getCustomerListItem() {
  auto fetching = fetch(QStringLiteral("/kivra/customer/getAllCustomerKIVRA"), QString());
  const std::shared_ptr<const Json> body = co_await fetching;
  if (!body) co_return CustomerItemResponse{};
  try {
    co_return CustomerItemResponse::fromJson(*body);
  } catch (const std::exception& error) {
    logFailure("getCustomerListItem", error);
  }
  co_return CustomerItemResponse{};
}

// A missing data member gives none without logging; one that is present but cannot be read is
// logged first.
QCoro::Task<std::optional<DailyPaymentReportModel>> AdvanceDownloadService::getDailyPaymentReport(QString dateFrom, QString dateTo) {
  const QString query = QStringLiteral("dateFrom=%1&dateTo=%2").arg(dateFrom, dateTo);
  auto fetching = fetch(QStringLiteral("/kivra/weighing/getAllTransactionPaymentReportOnKIVRA"), query);
  const std::shared_ptr<const Json> body = co_await fetching;
  if (!body) co_return std::nullopt;
  try {
    const Json* data = member(*body, "data");
    if (!data) co_return std::nullopt;
    co_return DailyPaymentReportModel::fromJson(*data);
  } catch (const std::exception& error) {
    logFailure("getAllTransactionPaymentReportOnKIVRA", error);
  }
  co_return std::nullopt;
}

// The id becomes the last path segment, so 42 asks for /v1/vanto/detail/42. The body's root is the
// profile itself.
QCoro::Task<std::optional<ProfileModel>> AdvanceDownloadService::getVantoDetail(qint64 id) {
  auto fetching = fetch(QStringLiteral("/v1/vanto/detail/") + QString::number(id), QString());
  const std::shared_ptr<const Json> body = co_await fetching;
  if (!body) co_return std::nullopt;
  try {
    co_return ProfileModel::fromJson(*body);
  } catch (const std::exception& error) {
    logFailure("vanto detail", error);
  }
  co_return std::nullopt;
}

// Sends the same query as getAllTransactionKIVRA, row cap included, but parses in the coroutine,
// not on the pool.
QCoro::Task<std::optional<WasteBankReportModel>> AdvanceDownloadService::getWasteBankReport(QString dateFrom, QString dateTo) {
  const QString query = QStringLiteral("size=%1&dateFrom=%2&dateTo=%3&isActive=true&success=true")
                            .arg(QString::number(kReportRows), dateFrom, dateTo);
  auto fetching = fetch(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA"), query);
  const std::shared_ptr<const Json> body = co_await fetching;
  if (!body) co_return std::nullopt;
  try {
    const Json* data = member(*body, "data");
    if (!data) co_return std::nullopt;
    co_return WasteBankReportModel::fromJson(*data);
  } catch (const std::exception& error) {
    logFailure("getWasteBankReportKIVRA", error);
  }
  co_return std::nullopt;
}

}  // namespace vantora
