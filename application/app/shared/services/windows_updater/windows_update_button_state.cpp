#include "app/shared/services/windows_updater/windows_update_button_state.h"

#include "app/core/async.h"
#include "app/core/controller.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/shared/services/windows_updater/update_cancel_token.h"
#include "app/shared/services/windows_updater/windows_app_updater_service.h"
#include "app/shared/utils/share_file_util.h"

#include <cmath>

namespace vantora {

namespace {

// The download then the installer; every failure reaches `done`, which the state shows.
QCoro::Task<> runUpdate(QPointer<WindowsUpdateButtonState> self, std::shared_ptr<WindowsAppUpdaterService> updater,
                        QString url, std::optional<QString> sha256, std::shared_ptr<UpdateCancelToken> token,
                        std::function<void(std::optional<double>)> onProgress,
                        std::function<void(QString path, std::optional<InstallOutcome>, std::exception_ptr)> done) {
  QString path;
  std::exception_ptr error;
  try {
    path = co_await updater->download(url, token, std::move(onProgress), sha256);
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return;  // the control went away: its cancel removed the part
  if (error) {
    done({}, std::nullopt, error);
    co_return;
  }
  done(path, std::nullopt, nullptr);
  if (!self) co_return;
  std::optional<InstallOutcome> outcome;
  try {
    outcome = co_await updater->installAndExit(path);
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return;
  done(path, outcome, error);
}

}  // namespace

WindowsUpdateButtonState::WindowsUpdateButtonState(QString storeUrl, Hooks hooks, QObject* parent)
    : QObject(parent), storeUrl_(std::move(storeUrl)), hooks_(std::move(hooks)) {
  if (!hooks_.updater) hooks_.updater = [] { return std::make_shared<WindowsAppUpdaterService>(); };
  if (!hooks_.openExternal) hooks_.openExternal = [](const QString& url) { return UrlLauncherUtil::launchExternalApp(url); };
  if (!hooks_.recordError) {
    hooks_.recordError = [](const QString& error, const QString& reason) {
      auto write = CrashReportService::recordError(error, {}, false, reason);
    };
  }
  if (!hooks_.log) hooks_.log = [](const QString& message) { auto write = CrashReportService::log(message); };
  supported_ = WindowsAppUpdaterService::isSupportedUrl(storeUrl_);
  if (!supported_) hooks_.log(QStringLiteral("Windows update: storeUrl is not https"));
}

WindowsUpdateButtonState::~WindowsUpdateButtonState() { cancel(); }

WindowsUpdateButtonState::Failure WindowsUpdateButtonState::failureKind() const {
  if (!failure_) return Failure::Download;
  switch (*failure_) {
    case WindowsUpdateFailure::verify: return Failure::Verify;
    case WindowsUpdateFailure::launch: return Failure::Launch;
    case WindowsUpdateFailure::download: break;
  }
  return Failure::Download;
}

void WindowsUpdateButtonState::cancel() {
  if (token_) token_->cancel();
  token_.reset();
}

void WindowsUpdateButtonState::startUpdate() {
  if (!supported_ || step_ == Step::Downloading || step_ == Step::Installing) return;
  run();
}

void WindowsUpdateButtonState::downloadManually() {
  if (!hooks_.openExternal(storeUrl_)) logger().w(QStringLiteral("Windows update: the browser could not be opened"));
}

void WindowsUpdateButtonState::run() {
  if (!updater_) updater_ = hooks_.updater();
  cancel();
  token_ = std::make_shared<UpdateCancelToken>();
  failure_.reset();
  keptMessage_.clear();
  percentage_ = 0;
  emit percentageChanged();
  setStep(Step::Downloading);
  QPointer<WindowsUpdateButtonState> self(this);
  launch(runUpdate(
      self, updater_, storeUrl_, publishedSha256_, token_,
      [self](std::optional<double> fraction) {
        if (self) self->onProgress(fraction);
      },
      [this](QString, std::optional<InstallOutcome> outcome, std::exception_ptr error) {
        if (error) {
          try {
            std::rethrow_exception(error);
          } catch (const UpdateCancelledError&) {
            return;  // ends silently; the step stays as it was
          } catch (const WindowsUpdateException& e) {
            fail(e.failure(), e.text());
          } catch (const std::exception& e) {
            fail(WindowsUpdateFailure::download, QString::fromUtf8(e.what()));
          } catch (...) {
            fail(WindowsUpdateFailure::download, QStringLiteral("unknown error"));
          }
          return;
        }
        if (!outcome) {
          setStep(Step::Installing);
          return;
        }
        token_.reset();
        if (outcome->result == InstallerStartResult::Kept) {
          keptMessage_ = outcome->message();
          setStep(Step::Kept);
        }
      }), "WindowsUpdateButtonState");
}

void WindowsUpdateButtonState::onProgress(std::optional<double> fraction) {
  std::optional<int> value;
  if (fraction) value = static_cast<int>(std::floor(std::clamp(*fraction, 0.0, 1.0) * 100.0));
  if (value == percentage_) return;
  percentage_ = value;
  emit percentageChanged();
}

void WindowsUpdateButtonState::fail(WindowsUpdateFailure failure, const QString& error) {
  hooks_.recordError(error, QStringLiteral("Windows update"));
  token_.reset();
  failure_ = failure;
  setStep(Step::Failed);
}

void WindowsUpdateButtonState::setStep(Step step) {
  if (step_ == step) return;
  step_ = step;
  emit stepChanged();
}

}  // namespace vantora
