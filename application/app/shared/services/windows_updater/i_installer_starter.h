#pragma once
// Starts a verified installer. On Windows it runs detached and outlives the application; where no
// Windows installer can run, the verified file is kept for the user to install by hand.
#include <QString>
#include <QStringList>

#include <memory>

namespace vantora {

enum class InstallerStartResult {
  Started,  // the installer runs; the application ends
  Kept,     // nothing was started; the file stays where it is
};

class IInstallerStarter {
 public:
  virtual ~IInstallerStarter() = default;
  // Raises std::runtime_error when the installer cannot be started (or its signature is refused).
  virtual InstallerStartResult start(const QString& installerPath, const QStringList& arguments) = 0;
};

// Windows: checks the installer's Authenticode signature, then starts it detached. Elsewhere: keeps it.
std::shared_ptr<IInstallerStarter> platformInstallerStarter();

}  // namespace vantora
