/*
 * Names, writes and removes short-lived picture files, with the file name prefix as the only mark
 * of ownership. write takes its path from newPath; discard and sweep both ask isOurCopy before
 * deleting, so a prefix missing from kPrefixes would leave its files behind.
 */
#include "app/shared/utils/temporary_pictures.h"

#include "app/core/clock.h"
#include "app/middleware/log/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vantora {

namespace {

QString folderOrTemp(const QString& folder) { return folder.isEmpty() ? QDir::tempPath() : folder; }

bool isOurCopy(const QString& fileName) {
  for (const QString& prefix : TemporaryPictures::kPrefixes) {
    if (fileName.startsWith(prefix)) return true;
  }
  return false;
}

}  // namespace

QString TemporaryPictures::newPath(const QString& prefix, const QString& extension, const QString& folder) {
  const QDir dir(folderOrTemp(folder));
  const QString stem = prefix + QString::number(Clock::instance().msecsSinceEpoch());
  QString path = dir.filePath(stem + extension);
  // This only looks for a free name and creates nothing, so two calls in the same millisecond can
  // return the same path if no file is written between them.
  for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(stem + QLatin1Char('_') + QString::number(n) + extension);
  return path;
}

QString TemporaryPictures::write(const QString& prefix, const QString& extension, const QByteArray& bytes,
                                 const QString& folder) {
  const QString path = newPath(prefix, extension, folder);
  QFile file(path);
  // NewOnly: a file that appeared since the name was chosen is never overwritten.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.remove();
    throw std::runtime_error(("Cannot write " + path + ": " + reason).toStdString());
  }
  return path;
}

bool TemporaryPictures::discard(const QString& path) {
  // Only the file name is compared, not the folder, so a picture the user chose, say
  // "holiday.jpg", is left alone.
  if (path.isEmpty() || !isOurCopy(QFileInfo(path).fileName())) return false;
  if (QFile::remove(path)) return true;
  if (QFileInfo::exists(path)) logger().w(QStringLiteral("A temporary picture could not be deleted: ") + path);
  return false;
}

int TemporaryPictures::sweep(const QString& folder) {
  const QDir dir(folderOrTemp(folder));
  const QDateTime cutoff = Clock::instance().nowUtc().addDays(-1);
  int removed = 0;
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
    // Both times are in UTC. With the Clock at noon, a copy last changed yesterday at 11:59 goes,
    // and one from exactly 12:00 stays.
    if (!isOurCopy(info.fileName()) || info.lastModified().toUTC() >= cutoff) continue;
    if (QFile::remove(info.absoluteFilePath())) ++removed;
  }
  return removed;
}

}  // namespace vantora
