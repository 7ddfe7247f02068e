/*
 * Copies produced files into a folder under free names and hands links to the desktop. shareFiles,
 * saveToDownloadsAndReveal and saveToDownloads call one another in that order; the last one picks
 * the folder and the names before any background work, then saveAll runs on the global thread pool
 * and passes the items one by one to saveNamed. There a free name is claimed by creating the file,
 * and writeAll fills it. A failure travels back as text in SavedFiles, beside the paths already
 * written.
 */
#include "app/shared/utils/share_file_util.h"

#include "app/core/clock.h"
#include "app/middleware/worker/background_call.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/shared/utils/platform_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

namespace vantora {
namespace {

// Beyond this many numbered names something is wrong with the folder; stop rather than loop on.
constexpr int kMaxNumberedNames = 10000;

// Bytes in memory win over the path when an item has both. On false, `out` may hold part of the
// content, and the caller has to remove it.
bool writeAll(QFile& out, const FileItem& item, QString* error) {
  if (item.bytes) {
    if (out.write(*item.bytes) != item.bytes->size()) {
      *error = out.errorString();
      return false;
    }
  } else {
    QFile in(item.path);
    if (!in.open(QIODevice::ReadOnly)) {
      *error = in.errorString();
      return false;
    }
    QByteArray chunk;
    // Reading 1 MiB at a time (1 << 20 bytes) keeps a large file out of memory. An empty chunk
    // ends the loop both at the end of the file and on a read error, so the error is checked after
    // it.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
      if (out.write(chunk) != chunk.size()) {
        *error = out.errorString();
        return false;
      }
    }
    if (in.error() != QFileDevice::NoError) {
      *error = in.errorString();
      return false;
    }
  }
  // QFile buffers its writes, so a full disk may show only here. Flushing before success is
  // reported lets the caller still delete the incomplete file.
  if (!out.flush()) {
    *error = out.errorString();
    return false;
  }
  return true;
}

QString generatedName(const QString& mimeType) {
  return QStringLiteral("kivra-") + Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
         ShareFileUtil::extensionOfMimeType(mimeType);
}

// The file name of every item, chosen on the GUI thread (the clock lives there).
QStringList namesOf(const QList<FileItem>& items) {
  QStringList names;
  // Two items without a path and with the same MIME type get equal names within one second;
  // saveNamed then numbers the later one.
  for (const FileItem& item : items) names << ShareFileUtil::safeFileName(ShareFileUtil::_fileNameOf(item), generatedName(item.mimeType));
  return names;
}

// Declared ahead because saveAll calls it; the definition stands in the second unnamed namespace,
// which is the same one within this source file.
std::optional<QString> saveNamed(const FileItem& item, const QString& name, const QString& folder, QString* error);

// `names` runs parallel to `items`, one name for each. The first failure ends the run, so `paths`
// then covers the items before the failed one.
SavedFiles saveAll(const QList<FileItem>& items, const QStringList& names, const QString& folder) {
  SavedFiles saved;
  for (qsizetype i = 0; i < items.size(); ++i) {
    QString error;
    const std::optional<QString> path = saveNamed(items[i], names[i], folder, &error);
    if (!path) {
      saved.error = error;
      return saved;
    }
    saved.paths << *path;
  }
  return saved;
}

void startOnPool(std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); }

}  // namespace

QString ShareFileUtil::extensionOfMimeType(const QString& mimeType) {
  if (mimeType == QLatin1String("application/pdf")) return QStringLiteral(".pdf");
  if (mimeType == QLatin1String("image/png")) return QStringLiteral(".png");
  if (mimeType == QLatin1String("image/jpeg")) return QStringLiteral(".jpg");
  if (mimeType == QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"))
    return QStringLiteral(".xlsx");
  return {};
}

QString ShareFileUtil::_fileNameOf(const FileItem& item) {
  if (!item.path.isEmpty()) {
    // Either separator ends a component: the name may come from a Windows path.
    const qsizetype slash = std::max(item.path.lastIndexOf(QLatin1Char('/')), item.path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator both searches give -1, so mid(0) keeps the whole text. A path ending in
    // a separator gives an empty name, which safeFileName replaces with its fallback.
    return item.path.mid(slash + 1);
  }
  return generatedName(item.mimeType);
}

// Trimming comes after the replacements, so "a.pdf. " becomes "a.pdf" and ".." becomes empty and
// yields the fallback. The fallback is returned unchecked, so it must already be a usable file
// name.
QString ShareFileUtil::safeFileName(const QString& name, const QString& fallback) {
  QString safe = fileSafeName(name);
  for (QChar& c : safe) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('-');
  }
  // Windows drops trailing blanks and dots; a name of dots only would name the folder or its parent.
  while (!safe.isEmpty() && (safe.back() == QLatin1Char(' ') || safe.back() == QLatin1Char('.'))) safe.chop(1);
  if (safe.trimmed().isEmpty()) return fallback;
  return safe;
}

std::optional<QString> ShareFileUtil::saveToDirectory(const FileItem& item, const QString& folder, QString* error) {
  return saveNamed(item, safeFileName(_fileNameOf(item), generatedName(item.mimeType)), folder, error);
}

namespace {

std::optional<QString> saveNamed(const FileItem& item, const QString& name, const QString& folder, QString* error) {
  if (!item.bytes && item.path.isEmpty()) {
    *error = QStringLiteral("The file has neither bytes nor a path");
    return std::nullopt;
  }
  // The number goes before the last dot only: "report.tar.gz" becomes "report.tar (1).gz". A name
  // without a dot gets it at the end.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? name : name.left(dot);
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  const QDir dir(folder);
  for (int n = 0; n <= kMaxNumberedNames; ++n) {
    const QString candidate =
        dir.absoluteFilePath(n == 0 ? name : stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension);
    // The safe name has no separator; this only guards the rule.
    if (QFileInfo(candidate).absolutePath() != dir.absolutePath()) {
      *error = QStringLiteral("The file name leaves the folder");
      return std::nullopt;
    }
    QFile out(candidate);
    // NewOnly is O_CREAT|O_EXCL: the existence check and the creation are one step.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      const QFileInfo taken(candidate);
      // A dangling link does not count as existing, yet exclusive creation refuses it, hence the
      // second test. Any other failure, such as a missing permission, would repeat for the next
      // number, so it ends the search.
      if (taken.exists() || taken.isSymLink()) continue;
      *error = out.errorString();
      return std::nullopt;
    }
    if (!writeAll(out, item, error)) {
      out.close();
      out.remove();  // ours, and incomplete
      return std::nullopt;
    }
    out.close();
    return candidate;
  }
  *error = QStringLiteral("No free file name");
  return std::nullopt;
}

}  // namespace

QCoro::Task<SavedFiles> ShareFileUtil::saveToDownloads(QList<FileItem> items) {
  const std::optional<QString> folder = DesktopPlatform::instance().downloadsFolder();
  if (!folder) co_return SavedFiles{{}, QStringLiteral("The Downloads folder cannot be determined")};
  // Nothing to save is a success here, with no paths and no error; saveToDownloadsAndReveal
  // rejects an empty list itself because it needs a last path.
  if (items.isEmpty()) co_return SavedFiles{};
  const QStringList names = namesOf(items);
  // A named awaitable: GCC 12 destroys non-trivial temporaries inside a co_await expression twice.
  BackgroundCall<SavedFiles> call(&startOnPool, [items, names, folder = *folder] { return saveAll(items, names, folder); });
  co_return co_await call;
}

QCoro::Task<SavedFiles> ShareFileUtil::saveToDownloadsAndReveal(QList<FileItem> items) {
  if (items.isEmpty()) co_return SavedFiles{{}, QStringLiteral("No file to save")};
  SavedFiles saved = co_await saveToDownloads(std::move(items));
  if (!saved.ok()) co_return saved;
  // The list was not empty and the save succeeded, so there is a last path. If the file manager
  // fails, ok() turns false although the files are saved and `paths` still names them.
  if (!DesktopPlatform::instance().revealInFileManager(saved.paths.back()))
    saved.error = QStringLiteral("The file manager could not be started");
  co_return saved;
}

QCoro::Task<SavedFiles> ShareFileUtil::shareFiles(QList<FileItem> items) {
  co_return co_await saveToDownloadsAndReveal(std::move(items));
}

bool UrlLauncherUtil::launchExternalApp(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.isRelative()) return false;
  const QString scheme = parsed.scheme().toLower();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  if (web && parsed.host().isEmpty()) return false;
  if (!web && scheme != QLatin1String("mailto") && scheme != QLatin1String("tel")) return false;
  return DesktopPlatform::instance().openUrl(parsed);
}

}  // namespace vantora
