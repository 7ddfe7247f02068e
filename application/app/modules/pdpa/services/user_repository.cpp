/*
 * Reads the account's profile and derives from it whether the privacy notice still has to be
 * shown. Failures of the profile call end as an empty value, which isPdpaAccepted() takes as
 * accepted, so an unreachable server does not bring up the notice.
 */
#include "app/modules/pdpa/services/user_repository.h"

#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/modules/user/services/i_user_service.h"

#include <nlohmann/json.hpp>

namespace vantora {

UserRepository::UserRepository(IUserService& users) : users_(users) {}

QCoro::Task<std::optional<Json>> UserRepository::fetchUserData() {
  auto reading = users_.getUserData();
  const Result<ApiResponse> response = co_await reading;
  if (response) {
    // Any other success status, or a 200 without data, also gives no record, and nothing is logged
    // for it.
    if (response.value().statusCode == 200 && response.value().data) co_return *response.value().data;
    co_return std::nullopt;
  }
  // An error status answered: no record, as before, without a crash report.
  if (response.status() == ResultStatus::HttpStatus) co_return std::nullopt;
  const QString failure = response.message();
  logger().e(QStringLiteral("Error fetching user data: ") + failure);
  // The outcome of the crash report is not used and does not change the answer.
  [[maybe_unused]] auto recorded = CrashReportService::recordError(QStringLiteral("Error fetching user data: ") + failure);
  co_return std::nullopt;
}

QCoro::Task<bool> UserRepository::isPdpaAccepted() {
  const std::optional<Json> body = co_await fetchUserData();
  if (!body || !body->is_object()) co_return true;
  const auto data = body->find("data");
  if (data == body->end() || !data->is_object()) co_return true;
  const auto flag = data->find("isPDPA");
  if (flag == data->end() || flag->is_null()) co_return true;
  // A null flag was already taken as accepted above; a value such as 1 or "true" ends here and
  // brings up the notice.
  if (!flag->is_boolean()) {
    logger().w(QStringLiteral("isPDPA is not a flag: the notice is asked for"));
    co_return false;
  }
  co_return flag->get<bool>();
}

}  // namespace vantora
