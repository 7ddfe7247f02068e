/*
 * Gives the application its access to the desktop through one replaceable object. Callers go
 * through instance(), which returns the installed platform or else the real one, whose virtual
 * methods forward to Qt. Showing a file is built on top of these methods: one step chooses a
 * command by looking for programs, another starts it, so a replacement controls both without
 * overriding either step.
 */
#include "app/shared/utils/desktop_platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vantora {
namespace {

// Not owned: the installed object must outlive its use, or be uninstalled first.
DesktopPlatform* installed = nullptr;

}  // namespace

DesktopPlatform& DesktopPlatform::instance() {
  static DesktopPlatform real;
  return installed ? *installed : real;
}

// Null brings the real desktop back.
void DesktopPlatform::install(DesktopPlatform* platform) { installed = platform; }

std::optional<QString> DesktopPlatform::downloadsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // mkpath also succeeds when the folder already exists, so none means no location or a folder
  // that cannot be created.
  if (folder.isEmpty() || !QDir().mkpath(folder)) return std::nullopt;
  return QDir(folder).absolutePath();
}

std::optional<QString> DesktopPlatform::documentsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return std::nullopt;
  return QDir(folder).absolutePath();
}

bool DesktopPlatform::startDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QString DesktopPlatform::findExecutable(const QString& name) { return QStandardPaths::findExecutable(name); }

bool DesktopPlatform::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

std::optional<std::pair<QString, QStringList>> DesktopPlatform::revealCommand(const QString& filePath) {
  // Made absolute so that the command does not depend on the working directory of the program it
  // starts. Whether the file exists is not checked.
  const QString absolute = QFileInfo(filePath).absoluteFilePath();
#ifdef Q_OS_WIN
  return std::pair{QStringLiteral("explorer.exe"), QStringList{QStringLiteral("/select,"), QDir::toNativeSeparators(absolute)}};
#else
  // File managers that take a file and show it selected in its folder, most common desktops first.
  struct Manager {
    const char* program;
    const char* selectOption;  // null: the file itself selects
  };
  // The order decides when several are installed: with both dolphin and nemo present, dolphin is
  // used.
  static constexpr Manager managers[] = {
      {"nautilus", "--select"}, {"dolphin", "--select"}, {"caja", "--select"}, {"nemo", nullptr}};
  for (const Manager& manager : managers) {
    const QString program = findExecutable(QString::fromLatin1(manager.program));
    if (program.isEmpty()) continue;
    QStringList arguments;
    if (manager.selectOption) arguments << QString::fromLatin1(manager.selectOption);
    // "--" ends the options: a file name that starts with "-" is never read as one.
    arguments << QStringLiteral("--") << absolute;
    return std::pair{program, arguments};
  }
  const QString opener = findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return std::nullopt;
  // Only the folder is passed, because xdg-open on the file would open the file itself: for
  // /home/user/a.pdf it gets /home/user.
  return std::pair{opener, QStringList{QFileInfo(absolute).absolutePath()}};
#endif
}

bool DesktopPlatform::revealInFileManager(const QString& filePath) {
  const auto command = revealCommand(filePath);
  // True means that the program started, not that the file was shown.
  return command && startDetached(command->first, command->second);
}

}  // namespace vantora
