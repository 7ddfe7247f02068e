#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <set>

#include "app/shared/repositories/offline_queue.h"
#include "raw_sqlite.h"

namespace vantora::test {
namespace {

// A writer killed with SIGKILL in the middle of its run leaves only whole transactions: every bill it
// reported has its five lines, no bill has a part of an edit's lines, and no line lost its bill.
TEST(OfflineQueueKill, KilledWriterLeavesOnlyWholeBills) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(QUEUE_WRITER_CHILD), {folder.path(), QStringLiteral("killscope")});
  ASSERT_TRUE(child.waitForStarted(-1));

  std::set<long long> reported;
  QByteArray pending;
  // Past the first queue wrap-around (it removes bills to make room), then kill at once.
  while (reported.size() < 120) {
    ASSERT_TRUE(child.waitForReadyRead(-1)) << "the writer ended early";
    pending += child.readAllStandardOutput();
    qsizetype nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const QByteArray line = pending.left(nl);
      pending.remove(0, nl + 1);
      ASSERT_TRUE(line.startsWith("done ")) << line.constData();
      reported.insert(line.mid(5).toLongLong());
    }
  }
  child.kill();  // SIGKILL
  ASSERT_TRUE(child.waitForFinished(-1));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  RawSqlite raw(folder.filePath(QStringLiteral("killscope.db")));
  EXPECT_EQ(*raw.rows("PRAGMA integrity_check").front().front(), "ok");
  EXPECT_EQ(raw.integer("PRAGMA user_version"), 5);
  std::map<long long, long long> linesPerBill;
  for (const auto& row : raw.rows("SELECT id FROM weighingTransaction")) linesPerBill[std::stoll(*row[0])] = 0;
  for (const auto& row : raw.rows("SELECT transactionId, length(weighingInImage) FROM weighingTransactionItem")) {
    const long long bill = std::stoll(*row[0]);
    ASSERT_TRUE(linesPerBill.count(bill)) << "line without its bill " << bill;
    ++linesPerBill[bill];
    EXPECT_EQ(row[1], "4096");
  }
  EXPECT_LE(linesPerBill.size(), static_cast<size_t>(OfflineQueue::maximumQueuedTransactions));
  for (const auto& [bill, lines] : linesPerBill) {
    // 1: created, its edit not yet committed; 5: created and edited. Never a part of an edit.
    EXPECT_TRUE(lines == 1 || lines == 5) << "bill " << bill << " has " << lines << " lines";
    if (reported.count(bill)) {
      EXPECT_EQ(lines, 5) << "reported bill " << bill;
    }
  }
  // The newest reported bills were never removed to make room: they must all be there.
  for (auto it = reported.rbegin(); it != reported.rend() && std::distance(reported.rbegin(), it) < 50; ++it) {
    EXPECT_TRUE(linesPerBill.count(*it)) << "reported bill " << *it << " lost";
  }
}

}  // namespace
}  // namespace vantora::test
