/*
 * Fetches an installer, verifies it and hands it to the starter. download() settles the expected
 * SHA-256 first, from the caller or from a checksum file beside the installer, then streams the
 * body into a folder of its own and verifies size and digest; a failure in those last two steps
 * deletes the file before the exception leaves. installAndExit() takes the path that download()
 * returned, starts it, logs and asks the application to quit, or leaves it running when the file
 * was merely kept. anyHttpsHost_ links download() to the client's address check, so one object
 * should run one download at a time.
 */
#include "app/shared/services/windows_updater/windows_app_updater_service.h"

#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/shared/services/windows_updater/update_cancel_token.h"
#include "l10n/current_language.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vantora {

namespace {

// One MiB at a time, so hashing does not load the whole installer into memory.
constexpr qint64 kHashChunkBytes = 1 << 20;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void deleteIfPresent(const QString& path) {
  // exists() follows links and is false for a dangling one, so links are tested separately;
  // remove() deletes the link and not its target.
  if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink())) QFile::remove(path);
}

}  // namespace

QString InstallOutcome::message() const {
  return currentLocalizations().txtWindowsUpdateInstallerKept(QDir::toNativeSeparators(installerPath));
}

WindowsAppUpdaterService::WindowsAppUpdaterService()
    : WindowsAppUpdaterService(Options{UpdateSourcePolicy::fromSettings(), {}, {}, {}}) {}

WindowsAppUpdaterService::WindowsAppUpdaterService(Options options)
    : options_(std::move(options)),
      client_([this](const QUrl& url, QString* reason) {
        // Runs for the first address and for each redirect. With a digest from the caller the
        // content is pinned, so the host list is skipped; the scheme rule still holds.
        if (!anyHttpsHost_) return options_.policy.allows(url, reason);
        if (UpdateSourcePolicy::isSupportedUrl(url)) return true;
        if (reason) *reason = QStringLiteral("the installer address is not HTTPS");
        return false;
      }) {
  if (!options_.temporaryFolder) options_.temporaryFolder = [] { return QDir::tempPath(); };
  if (!options_.starter) options_.starter = platformInstallerStarter();
  if (!options_.exitApplication) options_.exitApplication = [](int code) { QCoreApplication::exit(code); };
}

const QStringList& WindowsAppUpdaterService::installerArguments() {
  static const QStringList arguments{QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                                     QStringLiteral("/NORESTART"), QStringLiteral("/CLOSEAPPLICATIONS"),
                                     QStringLiteral("/RELAUNCH=1")};
  return arguments;
}

std::optional<QString> WindowsAppUpdaterService::parseSha256(const QByteArray& bytes) {
  QByteArray text = bytes;
  // Dropping NULs turns UTF-16 text of ASCII characters into plain text. The first 64 hex digits
  // in a row win: in "SHA256 (setup.exe) = " the run A256 ends at the blank, and at the 64th digit
  // i - 63 is the run's start.
  text.removeIf([](char c) { return c == '\0'; });
  qsizetype run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    run = isHexDigit(text[i]) ? run + 1 : 0;
    if (run == 64) return QString::fromLatin1(text.mid(i - 63, 64)).toLower();
  }
  return std::nullopt;
}

void WindowsAppUpdaterService::verifyInstaller(const QString& path, std::optional<qint64> contentLength,
                                               const QByteArray& contentEncoding, const QString& expectedDigest) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw WindowsUpdateException(WindowsUpdateFailure::verify, QStringLiteral("cannot read the installer file"));
  // A content encoding makes the declared length that of the encoded body, not of the file.
  if (contentLength && contentEncoding.isEmpty() && file.size() != *contentLength)
    throw WindowsUpdateException(WindowsUpdateFailure::verify, QString::fromLatin1(WindowsUpdateException::kSizeMismatch));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(kHashChunkBytes);
    // An empty chunk is an error only when the file reports one; otherwise atEnd() decides.
    if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
      throw WindowsUpdateException(WindowsUpdateFailure::verify, QStringLiteral("cannot read the installer file"));
    hash.addData(chunk);
  }
  // toHex() gives lower-case digits, so expectedDigest must be lower case; parseSha256() sees to
  // that.
  if (QString::fromLatin1(hash.result().toHex()) != expectedDigest)
    throw WindowsUpdateException(WindowsUpdateFailure::verify, QString::fromLatin1(WindowsUpdateException::kDigestMismatch));
}

QString WindowsAppUpdaterService::downloadFolder() const {
  // The folder is asked for anew on each call, so download(), installAndExit() and
  // deleteDownloadedInstallers() meet in the same place only while temporaryFolder keeps its
  // answer.
  return QDir(options_.temporaryFolder()).filePath(QString::fromLatin1(kFolderName));
}

QString WindowsAppUpdaterService::preparedDownloadFolder() const {
  const QString folder = downloadFolder();
  // mkpath() also succeeds for a folder that already exists, so what is there has to be examined
  // next.
  if (!QDir().mkpath(folder))
    throw WindowsUpdateException(WindowsUpdateFailure::download, QStringLiteral("cannot create the download folder"));
  const QFileInfo info(folder);
  // A shared temporary folder (Linux) could hold someone else's folder or a link of that name: the
  // installer must land in a folder that only this user can write.
  if (info.isSymLink() || !info.isDir())
    throw WindowsUpdateException(WindowsUpdateFailure::download, QStringLiteral("the download folder is not a folder"));
#ifndef _WIN32
  // Ownership comes first: permissions set on another user's folder could be changed back by its
  // owner.
  if (info.ownerId() != ::getuid())
    throw WindowsUpdateException(WindowsUpdateFailure::download, QStringLiteral("the download folder belongs to another user"));
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
  return info.absoluteFilePath();
}

// Coroutines here keep throws out of catch blocks and locals out of try blocks: GCC 12 miscompiles both
// across a suspension.
QCoro::Task<QString> WindowsAppUpdaterService::expectedDigest(QUrl checksumUrl, std::shared_ptr<UpdateCancelToken> token) {
  std::optional<QByteArray> bytes;
  std::optional<UpdateDownloadError> failure;
  try {
    bytes = co_await client_.getBytes(std::move(checksumUrl), std::move(token), kMaxChecksumBytes);
  } catch (const UpdateDownloadError& error) {
    failure = error;
  }
  if (failure) {
    // An answer (such as 404) means the checksum is not published: the update cannot be verified.
    throw WindowsUpdateException(failure->status() ? WindowsUpdateFailure::verify : WindowsUpdateFailure::download,
                                 failure->message());
  }
  const auto digest = parseSha256(*bytes);
  if (!digest) throw WindowsUpdateException(WindowsUpdateFailure::verify, QString::fromLatin1(WindowsUpdateException::kNoDigest));
  co_return *digest;
}

QCoro::Task<UpdateTransfer> WindowsAppUpdaterService::fetchInstaller(QUrl url, QString path,
                                                                    std::shared_ptr<UpdateCancelToken> token,
                                                                    std::function<void(std::optional<double>)> onProgress) {
  deleteIfPresent(path);  // an earlier file (or a link) is replaced, never written through
  // Shared because std::function copies its sink; all copies then write to the one open file.
  auto file = std::make_shared<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw WindowsUpdateException(WindowsUpdateFailure::download, QStringLiteral("cannot create the installer file"));
  UpdateDownloadClient::Sink sink = [file](const QByteArray& chunk, QString* error) {
    if (file->write(chunk) == chunk.size()) return true;
    *error = QStringLiteral("cannot write the installer file: ") + file->errorString();
    return false;
  };
  UpdateDownloadClient::Progress progress = [onProgress](qint64 received, qint64 total) {
    // A total of -1 or 0 reports unknown progress and avoids dividing by zero; 50 of 200 bytes
    // reports 0.25.
    if (onProgress) onProgress(total < 1 ? std::nullopt : std::optional<double>(double(received) / double(total)));
  };
  std::optional<UpdateTransfer> transfer;
  std::optional<UpdateDownloadError> failure;
  try {
    transfer = co_await client_.get(std::move(url), std::move(token), std::move(sink), std::move(progress));
  } catch (const UpdateDownloadError& error) {
    failure = error;
  }
  if (failure) throw WindowsUpdateException(WindowsUpdateFailure::download, failure->message());
  // QFile buffers writes, so a failure may show up only now. The data must be on file before
  // verifyInstaller() opens the same path.
  if (!file->flush()) throw WindowsUpdateException(WindowsUpdateFailure::download, QStringLiteral("cannot write the installer file"));
  file->close();
  co_return *transfer;
}

QCoro::Task<QString> WindowsAppUpdaterService::download(QString installerUrl, std::shared_ptr<UpdateCancelToken> token,
                                                        std::function<void(std::optional<double>)> onProgress,
                                                        std::optional<QString> publishedSha256) {
  const QUrl url(installerUrl, QUrl::StrictMode);
  // A published value without 64 hex digits in a row counts as none, which leads back to the host
  // list and the checksum file.
  const std::optional<QString> published = publishedSha256 ? parseSha256(publishedSha256->toLatin1()) : std::nullopt;
  // Set before the first request, since the client's address check reads it on each hop.
  anyHttpsHost_ = published.has_value();
  QString refusal;
  if (published ? !UpdateSourcePolicy::isSupportedUrl(url) : !options_.policy.allows(url, &refusal)) {
    if (published) refusal = QStringLiteral("the installer address is not HTTPS");
    throw WindowsUpdateException(WindowsUpdateFailure::download, refusal);
  }
  QString digest;
  if (published) {
    digest = *published;
  } else {
    // The checksum's address is the installer's with ".sha256" after the whole text, also after a query.
    const QUrl checksumUrl(installerUrl + QStringLiteral(".sha256"), QUrl::StrictMode);
    // Awaited before any folder or file is made, so a missing checksum costs no installer
    // download.
    digest = co_await expectedDigest(checksumUrl, token);
  }

  const QString folder = preparedDownloadFolder();
  const QString path = QDir(folder).filePath(installerFileName(url));
  // A second barrier behind installerFileName(): the file must be a direct child of the folder,
  // compared as absolute paths.
  if (QFileInfo(path).absolutePath() != folder)
    throw WindowsUpdateException(WindowsUpdateFailure::download, QStringLiteral("the installer name leaves the download folder"));

  std::exception_ptr failure;
  std::optional<UpdateTransfer> transfer;
  try {
    transfer = co_await fetchInstaller(url, path, token, std::move(onProgress));
  } catch (...) {
    // Cancellation lands here too, so a partial file is removed like a failed one.
    failure = std::current_exception();
  }
  if (!failure) {
    try {
      verifyInstaller(path, transfer->contentLength, transfer->contentEncoding, digest);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    deleteIfPresent(path);
    std::rethrow_exception(failure);
  }
  co_return path;
}

QCoro::Task<InstallOutcome> WindowsAppUpdaterService::installAndExit(QString installerPath) {
  // Only a file of our own download folder is ever started.
  const QFileInfo installer(installerPath);
  // Direct children only; a file in a subfolder is refused, as is a folder.
  if (installer.absolutePath() != QFileInfo(downloadFolder()).absoluteFilePath() || !installer.isFile())
    throw WindowsUpdateException(WindowsUpdateFailure::launch, QStringLiteral("the installer is not in the download folder"));
  InstallOutcome outcome;
  outcome.installerPath = installer.absoluteFilePath();
  QString startFailure;
  try {
    outcome.result = options_.starter->start(outcome.installerPath, installerArguments());
  } catch (const std::exception& error) {
    startFailure = QString::fromUtf8(error.what());
    // The text doubles as the failure flag, so an exception with an empty message needs one to be
    // noticed.
    if (startFailure.isEmpty()) startFailure = QStringLiteral("the installer could not be started");
  }
  if (!startFailure.isEmpty()) throw WindowsUpdateException(WindowsUpdateFailure::launch, startFailure);
  if (outcome.result == InstallerStartResult::Kept) {
    // Named: GCC 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<> logged = CrashReportService::log(QStringLiteral("Windows update: kept ") + outcome.installerPath);
    co_await logged;
    co_return outcome;
  }
  QCoro::Task<> logged = CrashReportService::log(QStringLiteral("Windows update: started ") + outcome.installerPath);
  co_await logged;
  // The log entry is awaited before the quit. QCoreApplication::exit() merely asks the event loop
  // to end, so the outcome is still returned.
  options_.exitApplication(0);
  co_return outcome;
}

void WindowsAppUpdaterService::deleteDownloadedInstallers() {
  const QString folder = downloadFolder();
  const QFileInfo info(folder);
  // Links come first because isDir() follows them, and a recursive delete must not start from a
  // link.
  if (info.isSymLink()) {
    // Only the link goes; what it points at is not ours.
    if (!QFile::remove(folder)) logger().e(QStringLiteral("WindowsAppUpdaterService: delete installers failed: cannot remove the link"));
    return;
  }
  if (!info.isDir()) return;
  // Files in use stay behind and are reported in the log; the caller gets no exception.
  if (!QDir(folder).removeRecursively())
    logger().e(QStringLiteral("WindowsAppUpdaterService: delete installers failed: ") +
               QStringLiteral("some files could not be removed (still in use?)"));
}

}  // namespace vantora
