#pragma once
// The Windows self-update: downloads the installer and its ".sha256" file into "vantora_store_update"
// in the temporary folder, checks size and SHA-256, and hands the file to the installer starter. Every
// failed or cancelled download leaves no installer file behind.
#include "app/shared/services/windows_updater/i_installer_starter.h"
#include "app/shared/services/windows_updater/update_download_client.h"
#include "app/shared/services/windows_updater/update_source_policy.h"
#include "app/shared/services/windows_updater/windows_update_exception.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class UpdateCancelToken;

// What installAndExit did: the installer runs (and the exit action was called), or the verified file was
// kept at `installerPath` for the user to install (`message` says where, in the current language).
struct InstallOutcome {
  InstallerStartResult result = InstallerStartResult::Started;
  QString installerPath;
  QString message() const;
};

class WindowsAppUpdaterService {
 public:
  static constexpr char kFolderName[] = "vantora_store_update";
  static constexpr qint64 kMaxChecksumBytes = 64 * 1024;

  struct Options {
    UpdateSourcePolicy policy{QStringList()};
    std::function<QString()> temporaryFolder;  // default: the user's temporary folder
    std::shared_ptr<IInstallerStarter> starter;  // default: platformInstallerStarter()
    std::function<void(int exitCode)> exitApplication;  // default: QCoreApplication::exit
  };

  // The hosts of the "updateInstallerHosts" setting, the platform starter, the real exit.
  WindowsAppUpdaterService();
  explicit WindowsAppUpdaterService(Options options);

  // The five silent-install arguments, in order.
  static const QStringList& installerArguments();
  static bool isSupportedUrl(const QString& url) { return UpdateSourcePolicy::isSupportedUrl(url); }
  // The first run of exactly 64 hexadecimal characters (zero bytes dropped first, so UTF-16 reads like
  // ASCII), lower-cased; none when there is none.
  static std::optional<QString> parseSha256(const QByteArray& bytes);
  // The file's size against a declared length (only without a content encoding), then its SHA-256
  // (read as a stream) against `expectedDigest`. Raises WindowsUpdateException with verify.
  static void verifyInstaller(const QString& path, std::optional<qint64> contentLength,
                              const QByteArray& contentEncoding, const QString& expectedDigest);

  QString downloadFolder() const;

  // Downloads and verifies the installer; gives its full path. Raises WindowsUpdateException or
  // UpdateCancelledError. `onProgress` gets the fraction received, or none while no total is known.
  // With `publishedSha256` (the version answer's checksum, when it parses as one) the installer may come
  // from any HTTPS host and is checked against it; without it only the policy's hosts are asked, and the
  // ".sha256" file published beside the installer gives the digest.
  QCoro::Task<QString> download(QString installerUrl, std::shared_ptr<UpdateCancelToken> token,
                                std::function<void(std::optional<double>)> onProgress = {},
                                std::optional<QString> publishedSha256 = std::nullopt);
  // Starts the installer with installerArguments() and ends the application, or keeps the file where no
  // installer can run. Raises WindowsUpdateException with launch when the start fails.
  QCoro::Task<InstallOutcome> installAndExit(QString installerPath);
  // Removes the download folder with everything in it; a file-system failure is only printed.
  void deleteDownloadedInstallers();

 private:
  QCoro::Task<QString> expectedDigest(QUrl checksumUrl, std::shared_ptr<UpdateCancelToken> token);
  QCoro::Task<UpdateTransfer> fetchInstaller(QUrl url, QString path, std::shared_ptr<UpdateCancelToken> token,
                                             std::function<void(std::optional<double>)> onProgress);
  QString preparedDownloadFolder() const;

  Options options_;
  bool anyHttpsHost_ = false;  // while a download checked against a published digest runs
  UpdateDownloadClient client_;
};

}  // namespace vantora
