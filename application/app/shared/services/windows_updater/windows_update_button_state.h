#pragma once
// The state of the update button inside the update overlays: idle, downloading (with its percentage),
// installing, failed (with its stage), or kept where no installer can run here. The service is built at
// the first press; dropping the state cancels a running download, whose own error path removes the part.
#include "app/shared/services/windows_updater/windows_update_exception.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class UpdateCancelToken;
class WindowsAppUpdaterService;

class WindowsUpdateButtonState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the update overlays' monitor")
  Q_PROPERTY(QString storeUrl READ storeUrl CONSTANT)
  // False for an address that is not https (or loopback http): the button shows nothing.
  Q_PROPERTY(bool supported READ isSupportedUrl CONSTANT)
  Q_PROPERTY(Step step READ step NOTIFY stepChanged)
  // 0 to 100, or -1 while the total size is not reported.
  Q_PROPERTY(int percentage READ percentage NOTIFY percentageChanged)
  // The stage of the last failure; Download also when none was set.
  Q_PROPERTY(Failure failure READ failureKind NOTIFY stepChanged)
  // Where the verified installer was kept (step Kept), in the current language.
  Q_PROPERTY(QString keptMessage READ keptMessage NOTIFY stepChanged)

 public:
  enum class Step { Idle, Downloading, Installing, Failed, Kept };
  Q_ENUM(Step)
  enum class Failure { Download, Verify, Launch };
  Q_ENUM(Failure)

  using UpdaterFactory = std::function<std::shared_ptr<WindowsAppUpdaterService>()>;
  using UrlOpener = std::function<bool(const QString&)>;
  using ErrorRecorder = std::function<void(const QString& error, const QString& reason)>;

  struct Hooks {
    UpdaterFactory updater;       // default: the service with the setting's hosts
    UrlOpener openExternal;       // default: UrlLauncherUtil::launchExternalApp
    ErrorRecorder recordError;    // default: the crash log
    std::function<void(const QString&)> log;  // default: the crash log's plain entry
  };

  WindowsUpdateButtonState(QString storeUrl, Hooks hooks = {}, QObject* parent = nullptr);
  ~WindowsUpdateButtonState() override;

  QString storeUrl() const { return storeUrl_; }
  // The installer's SHA-256 from the version answer, when it gave one: the download is checked against
  // it (and may then come from any HTTPS host).
  void setPublishedSha256(std::optional<QString> sha256) { publishedSha256_ = std::move(sha256); }
  const std::optional<QString>& publishedSha256() const { return publishedSha256_; }
  bool isSupportedUrl() const { return supported_; }
  Step step() const { return step_; }
  int percentage() const { return percentage_ ? *percentage_ : -1; }
  std::optional<WindowsUpdateFailure> failure() const { return failure_; }
  Failure failureKind() const;
  QString keptMessage() const { return keptMessage_; }

  // "Update" and "Try again": downloads, verifies, starts. Ignored while a download or start runs.
  Q_INVOKABLE void startUpdate();
  // "Download manually": the installer address in the external browser.
  Q_INVOKABLE void downloadManually();
  // Stops a running download silently (the overlay went away).
  void cancel();

 signals:
  void stepChanged();
  void percentageChanged();

 private:
  void run();
  void onProgress(std::optional<double> fraction);
  void fail(WindowsUpdateFailure failure, const QString& error);
  void setStep(Step step);

  QString storeUrl_;
  std::optional<QString> publishedSha256_;
  bool supported_ = false;
  Hooks hooks_;
  std::shared_ptr<WindowsAppUpdaterService> updater_;
  std::shared_ptr<UpdateCancelToken> token_;
  Step step_ = Step::Idle;
  std::optional<int> percentage_ = 0;
  std::optional<WindowsUpdateFailure> failure_;
  QString keptMessage_;
};

}  // namespace vantora
