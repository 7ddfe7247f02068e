// The queue where the disk runs out: a write-ahead log that stays bounded on a disk with room, and on a
// file system of 1 MB of its own the queue says it is full, keeps every bill it took and takes bills again
// once there is room. The small file system is a tmpfs in a private mount namespace: the test runs itself
// once more under `unshare -m` with the tmpfs mounted over a fresh folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <set>

#include "app/shared/repositories/offline_queue.h"
#include "queue_fixture.h"

namespace vantora::test {
namespace {

constexpr char kSmallDiskFolder[] = "VANTORA_QUEUE_SMALL_DISK";
constexpr int kPhotoBytes = 24 * 1024;

OfflineNewTransaction billWithPhoto(int n) {
  OfflineNewTransaction bill = sampleBill(QStringLiteral("1กข %1").arg(n));
  bill.weighingInImage = QByteArray(kPhotoBytes, static_cast<char>('a' + n % 26));
  return bill;
}

// Every queued bill id with the first byte and the size of its photo.
std::map<qint64, std::pair<char, qsizetype>> queuedPhotos(OfflineQueue& queue) {
  std::map<qint64, std::pair<char, qsizetype>> photos;
  OfflineListOptions options;
  options.imagesIncluded = true;
  const auto listed = QCoro::waitFor(queue.listTransaction(options));
  EXPECT_TRUE(listed.has_value());
  if (!listed) return photos;
  for (const auto& [day, bills] : *listed) {
    for (const auto& bill : bills) {
      const auto image = bill.weighing().front().weighingInImage().value_or(QByteArray());
      photos[bill.id()] = {image.isEmpty() ? '\0' : image.front(), image.size()};
    }
  }
  return photos;
}

using QueueLog = QueueFixture;

TEST_F(QueueLog, TheWriteAheadLogStaysBoundedWhileBillsWithPhotosAreQueued) {
  OfflineQueue& queue = openQueue();
  qint64 largest = 0;
  for (int i = 0; i < 80; ++i) {
    create(billWithPhoto(i));
    largest = std::max(largest, QFileInfo(dbPath() + QStringLiteral("-wal")).size());
  }
  EXPECT_EQ(queue.transactionCount(), 80);
  // 80 photos of 24 KB are about 2 MB: a log that kept them all would be past that.
  EXPECT_LT(largest, 512 * 1024) << "the log grew to " << largest << " bytes";
  EXPECT_EQ(queuedPhotos(queue).size(), 80u);
}

// The body, inside the namespace with the small file system mounted at `root`.
void fillTheSmallDisk(const QString& root) {
  // Room that the test gives back later, as a cleaned-up folder or a synchronised queue would.
  QFile ballast(root + QStringLiteral("/ballast"));
  ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
  ASSERT_EQ(ballast.write(QByteArray(256 * 1024, 'b')), 256 * 1024);
  ballast.close();

  OfflineQueue queue;
  ASSERT_TRUE(QCoro::waitFor(queue.open(QStringLiteral("smalldisk"), root)));
  std::map<qint64, char> taken;
  int n = 0;
  for (; n < OfflineQueue::maximumQueuedTransactions && !queue.isStorageFull(); ++n) {
    const auto created = QCoro::waitFor(queue.createTransaction(billWithPhoto(n)));
    if (created) taken[created->transactionId] = static_cast<char>('a' + n % 26);
  }
  ASSERT_TRUE(queue.isStorageFull()) << "the disk should fill before " << n << " bills";
  ASSERT_GT(taken.size(), 5u);
  EXPECT_EQ(queue.transactionCount(), static_cast<int>(taken.size()));

  // Still full: refused again, nothing half-written.
  EXPECT_FALSE(QCoro::waitFor(queue.createTransaction(billWithPhoto(n))).has_value());
  EXPECT_TRUE(queue.isStorageFull());
  const auto kept = queuedPhotos(queue);
  ASSERT_EQ(kept.size(), taken.size()) << "bills lost on the full disk";
  for (const auto& [id, first] : taken) {
    ASSERT_EQ(kept.count(id), 1u) << "bill " << id << " lost";
    EXPECT_EQ(kept.at(id), std::make_pair(first, qsizetype{kPhotoBytes})) << "bill " << id;
  }

  // Room again: bills are taken, the report of a full disk ends.
  ASSERT_TRUE(QFile::remove(root + QStringLiteral("/ballast")));
  const auto after = QCoro::waitFor(queue.createTransaction(billWithPhoto(n)));
  ASSERT_TRUE(after.has_value()) << "no bill taken once there was room";
  EXPECT_FALSE(queue.isStorageFull());
  const auto second = QCoro::waitFor(queue.createTransaction(billWithPhoto(n + 1)));
  EXPECT_TRUE(second.has_value());
  const size_t expected = taken.size() + (second ? 2 : 1);
  EXPECT_EQ(queue.transactionCount(), static_cast<int>(expected));
  QCoro::waitFor(queue.close());

  // Everything is in the file, as a next start reads it.
  OfflineQueue reopened;
  ASSERT_TRUE(QCoro::waitFor(reopened.open(QStringLiteral("smalldisk"), root)));
  EXPECT_EQ(queuedPhotos(reopened).size(), expected);
  QCoro::waitFor(reopened.close());
}

TEST(QueueOnASmallDisk, ReportsFullLosesNothingAndTakesBillsAgainOnceThereIsRoom) {
  const QByteArray mounted = qgetenv(kSmallDiskFolder);
  if (!mounted.isEmpty()) {
    fillTheSmallDisk(QString::fromLocal8Bit(mounted));
    return;
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kSmallDiskFolder), folder.path());
  child.setProcessEnvironment(environment);
  // Exit 77: the namespace was made but the tmpfs could not be mounted.
  const QString script = QStringLiteral("mount -t tmpfs -o size=1m vantora-small-disk \"$1\" || exit 77; exec \"$2\" \"$3\"");
  child.start(QStringLiteral("unshare"),
              {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
               QStringLiteral("-c"), script, QStringLiteral("sh"), folder.path(), QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=QueueOnASmallDisk.*")});
  if (!child.waitForStarted(-1)) GTEST_SKIP() << "unshare is not installed: no private mount namespace for the 1 MB disk";
  ASSERT_TRUE(child.waitForFinished(-1));
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (child.exitCode() == 77 || output.contains(QStringLiteral("unshare failed"))) {
    GTEST_SKIP() << "mounting a 1 MB tmpfs in a private mount namespace is not permitted here (needs root or "
                    "CAP_SYS_ADMIN):\n"
                 << output.toStdString();
  }
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  // The mount went with the namespace: the folder is empty again here.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("smalldisk.db"))));
}

}  // namespace
}  // namespace vantora::test
