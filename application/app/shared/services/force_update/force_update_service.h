#pragma once
#include "app/shared/services/force_update/i_force_update_service.h"

#include <QString>

#include <functional>

namespace vantora {

class ApiClient;

class ForceUpdateService : public IForceUpdateService {
 public:
  static constexpr char kCheckPath[] = "/v1/kivra/app-version/check";
  static constexpr qint64 kTimeoutMs = 5000;

  // `runningVersion` gives the version text sent and compared (the program's version up to its "+");
  // `recordError` keeps an unexpected failure (the crash log by default).
  explicit ForceUpdateService(ApiClient& client, std::function<QString()> runningVersion = {},
                              std::function<void(const QString&)> recordError = {});

  QCoro::Task<std::optional<ForceUpdateResponse>> check() override;

 private:
  QCoro::Task<std::optional<ForceUpdateResponse>> ask(QString version);

  ApiClient& client_;
  std::function<QString()> runningVersion_;
  std::function<void(const QString&)> recordError_;
};

}  // namespace vantora
