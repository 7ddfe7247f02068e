#pragma once
// What the file-sharing and link helpers need of the desktop: the Downloads and Documents folders,
// starting a program detached with an argument list (never through a shell), finding a program, and
// opening a URL in the system's registered application. Tests install their own.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace vantora {

class DesktopPlatform {
 public:
  virtual ~DesktopPlatform() = default;

  // The process-wide platform: the real desktop unless a test installed another (not owned).
  static DesktopPlatform& instance();
  static void install(DesktopPlatform* platform);

  // The user's Downloads folder, created when missing; none when the platform gives none.
  virtual std::optional<QString> downloadsFolder();
  // The user's Documents folder (the application's documents folder), created when missing; none when the
  // platform gives none.
  virtual std::optional<QString> documentsFolder();
  // Starts `program` with exactly these arguments, not waiting for it. False when it could not start.
  virtual bool startDetached(const QString& program, const QStringList& arguments);
  // The full path of a program on the search path; empty when there is none.
  virtual QString findExecutable(const QString& name);
  virtual bool openUrl(const QUrl& url);

  // The program and arguments that show `filePath` selected in the desktop's file manager. Windows:
  // explorer.exe "/select," <path>. Linux: the first file manager found that can select a file, else
  // xdg-open on the folder. None when nothing can show it.
  std::optional<std::pair<QString, QStringList>> revealCommand(const QString& filePath);
  // Starts revealCommand(filePath). False when there is none or it did not start.
  bool revealInFileManager(const QString& filePath);
};

}  // namespace vantora
