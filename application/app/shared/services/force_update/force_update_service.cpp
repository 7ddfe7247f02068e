#include "app/shared/services/force_update/force_update_service.h"

#include "app/core/async.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/shared/services/device_identity.h"
#include "app/shared/utils/version_util.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

constexpr char kAuthorizationHeader[] = "Authorization";

void recordUpdateFailure(const QString& error) {
  auto entry = CrashReportService::recordError(error);  // queued at once; not awaited
}

}  // namespace

ForceUpdateService::ForceUpdateService(ApiClient& client, std::function<QString()> runningVersion,
                                       std::function<void(const QString&)> recordError)
    : client_(client),
      runningVersion_(runningVersion ? std::move(runningVersion) : std::function<QString()>(&DeviceIdentity::applicationVersion)),
      recordError_(recordError ? std::move(recordError) : std::function<void(const QString&)>(&recordUpdateFailure)) {}

QCoro::Task<std::optional<ForceUpdateResponse>> ForceUpdateService::ask(QString version) {
  QueryParameters query;
  query.append({QString::fromLatin1("platform"), QString::fromLatin1("windows")});
  query.append({QString::fromLatin1("version"), version});
  const HttpAnswer answer = co_await client_.get(QString::fromLatin1(kCheckPath), std::move(query));
  if (answer.statusCode != 200 || !answer.body || answer.bodyIsText || !answer.body->is_object())
    co_return std::nullopt;
  const auto data = answer.body->find("data");
  if (data == answer.body->end() || !data->is_object()) co_return std::nullopt;
  const ForceUpdateResponse response = ForceUpdateResponse::fromJson(*data);  // a wrong kind raises
  co_return response.copyWith(!response.forceUpdate && VersionUtil::isNewer(response.latestVersion, version));
}

QCoro::Task<std::optional<ForceUpdateResponse>> ForceUpdateService::check() {
  // The check goes without the session token. The request copies the defaults when it is issued, so the
  // token can go back as soon as the wait ends, also when it was abandoned.
  const std::optional<QByteArray> token = client_.http().defaultHeader(kAuthorizationHeader);
  client_.unsetAuthorization();
  std::optional<ForceUpdateResponse> result;
  QString failure;
  try {
    const QString version = runningVersion_();
    auto answer = co_await withTimeout(ask(version), kTimeoutMs);
    if (answer) result = std::move(*answer);  // a time-out gives none and is not recorded
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  // A token set meanwhile (a sign-in during the check) is newer than the remembered one and stays.
  if (token && !client_.http().defaultHeader(kAuthorizationHeader))
    client_.http().setDefaultHeader(kAuthorizationHeader, *token);
  if (!failure.isEmpty()) {
    recordError_(QStringLiteral("ForceUpdateService.check: ") + failure);
    co_return std::nullopt;
  }
  co_return result;
}

}  // namespace vantora
