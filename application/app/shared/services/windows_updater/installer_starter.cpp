/*
 * Gives the build its one way of handing over an installer, chosen by the preprocessor behind a
 * common interface. On Windows start() first has the signature checked and then creates a process;
 * in other builds it confirms that the file exists and reports Kept. Either way a failure raises
 * and a normal return carries the result.
 */
#include "app/shared/services/windows_updater/i_installer_starter.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#ifdef _WIN32
#include <QProcess>

#include "app/shared/services/windows_updater/installer_trust_win32.h"
#endif

namespace vantora {

namespace {

#ifdef _WIN32
class DetachedInstallerStarter final : public IInstallerStarter {
 public:
  InstallerStartResult start(const QString& installerPath, const QStringList& arguments) override {
    const std::wstring path = QDir::toNativeSeparators(installerPath).toStdWString();
    std::wstring reason;
    if (!win32::verifyInstallerSignature(path, &reason))
      throw std::runtime_error(QString::fromStdWString(reason).toStdString());
    // The installer's own folder becomes its working directory. A false return means that no
    // process was created.
    if (!QProcess::startDetached(installerPath, arguments, QFileInfo(installerPath).absolutePath()))
      throw std::runtime_error("the installer could not be started");
    return InstallerStartResult::Started;
  }
};
#else
// No Windows installer runs here: the checked file stays in the download folder for the user.
class KeepInstallerStarter final : public IInstallerStarter {
 public:
  InstallerStartResult start(const QString& installerPath, const QStringList&) override {
    if (!QFileInfo(installerPath).isFile()) throw std::runtime_error("the installer file is gone");
    return InstallerStartResult::Kept;
  }
};
#endif

}  // namespace

std::shared_ptr<IInstallerStarter> platformInstallerStarter() {
#ifdef _WIN32
  return std::make_shared<DetachedInstallerStarter>();
#else
  return std::make_shared<KeepInstallerStarter>();
#endif
}

}  // namespace vantora
