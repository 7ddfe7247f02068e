#pragma once
// Sharing a produced file on the desktop: it is saved into the user's Downloads folder under a name that
// overwrites nothing, and the file manager shows the last saved file. The name of a file never leaves the
// folder it is saved into, whatever the producer (or the server behind it) named it.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantora {

// A produced file: bytes in memory, or a file at `path` to copy. `path` also gives the saved name.
struct FileItem {
  QString path;
  QString mimeType;
  std::optional<QByteArray> bytes;
};

// The outcome of a save: the paths written, in item order, and the error that stopped it (empty when all
// were saved). Files saved before an error stay in place.
struct SavedFiles {
  QStringList paths;
  QString error;
  bool ok() const { return error.isEmpty(); }
};

class ShareFileUtil {
 public:
  // The application's share action: exactly saveToDownloadsAndReveal.
  static QCoro::Task<SavedFiles> shareFiles(QList<FileItem> items);
  // saveToDownloads, then the file manager shows the last saved file. An empty list is an error.
  static QCoro::Task<SavedFiles> saveToDownloadsAndReveal(QList<FileItem> items);
  // Saves the items one after the other into the Downloads folder. The file work runs off the GUI thread.
  static QCoro::Task<SavedFiles> saveToDownloads(QList<FileItem> items);

  // Saves one item into `folder` under a free name: the safe name, else "stem (n).ext" with the first
  // free n from 1. The file is created exclusively, so an existing file is never overwritten, even by a
  // racing writer. Returns the path written, or none with `error` set. Blocking: call off the GUI thread.
  static std::optional<QString> saveToDirectory(const FileItem& item, const QString& folder, QString* error);

  // The name to save an item under, before it is made safe: the last component of its path, or
  // "kivra-yyyyMMdd-HHmmss" (Clock time) with the extension of its MIME type.
  static QString _fileNameOf(const FileItem& item);
  // A name that stays inside any folder: Windows-unsafe characters and control characters replaced,
  // blanks and dots trimmed from its end; a name left empty or made of dots only becomes `fallback`.
  static QString safeFileName(const QString& name, const QString& fallback);
  static QString extensionOfMimeType(const QString& mimeType);
};

class UrlLauncherUtil {
 public:
  // Opens a web, mail or phone address in the application the system registered for it. False for
  // anything else (a relative or unparsable text, file: and other local schemes) and when the system
  // refused.
  static bool launchExternalApp(const QString& url);
};

}  // namespace vantora
