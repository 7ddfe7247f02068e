/*
 * Asks the platform for one app user over the shared HTTP client and reduces the outcome to a JSON
 * object or null, so callers need no error handling of their own for a failed request.
 */
#include "app/modules/scan_customer_qrcode/services/scan_customer_qrcode_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace vantora {

QCoro::Task<std::shared_ptr<const Json>> ScanCustomerQrcodeService::getMRVAppUserInfo(qint64 appUserId) {
  QString failure;
  try {
    // Set again before each request, so that the session token of this moment is sent; without one
    // the value is empty.
    client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
    auto sending = client_.http().send(apiRequest("GET", QString::fromLatin1(kAppUserPath) + QString::number(appUserId)));
    const HttpAnswer answer = co_await std::move(sending);
    if (answer.body && !answer.bodyIsText && answer.body->is_object()) co_return answer.body;
    // An answer of another shape gives null without a log line; only an exception is logged.
    co_return std::shared_ptr<const Json>();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  logger().e(QStringLiteral("getMRVAppUserInfo"), failure);
  co_return std::shared_ptr<const Json>();
}

}  // namespace vantora
