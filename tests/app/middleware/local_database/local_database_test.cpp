/*
 * Checks how the offline queue's SQLite file is created, rebuilt, completed or refused on opening,
 * and how the generic database routine beneath it declares columns, selects and closes. The queue
 * tests first write a file with raw SQL, then open the queue on it, and finally read the file
 * through a separate raw connection as well as through the queue. The file must therefore be ready
 * before openQueue() runs. Version 5 is the current layout: other versions are rebuilt, while a
 * version 5 file only gets its missing columns.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPoint>

#include "app/core/paths.h"
#include "app/middleware/local_database/local_database.h"
#include "app/middleware/log/crash_report_service.h"
#include "queue_fixture.h"

namespace vantora::test {
namespace {

// Each entry is name, type, not-null flag and primary-key flag. The id reads "0 1" because SQLite
// reports no NOT NULL for a key declared without it. The vectors are compared by position, so the
// column order counts too.
const std::vector<std::string> kBillColumns = {
    "id INTEGER 0 1",         "carNumber TEXT 1 0", "customerDetail TEXT 1 0",      "customerId INTEGER 0 0",
    "weightType TEXT 1 0",    "type TEXT 1 0",      "uploadingStatus INTEGER 0 0", "createdAt INTEGER 1 0"};
const std::vector<std::string> kLineColumns = {
    "id INTEGER 0 1",          "transactionId INTEGER 1 0",  "materialId INTEGER 1 0",  "materialName TEXT 1 0",
    "vantoMaterialId INTEGER 1 0", "price REAL 1 0",         "deductName TEXT 1 0",     "deductVolume REAL 1 0",
    "weighingIn REAL 0 0",     "weighingInImage BLOB 0 0",   "weighingInAt INTEGER 0 0", "weighingOut REAL 0 0",
    "weighingOutImage BLOB 0 0", "weighingOutAt INTEGER 0 0", "inputType TEXT 1 0",     "qcStatus TEXT 0 0",
    "qcRequestBy TEXT 0 0",    "qcRequestReason TEXT 0 0",   "packProductIds TEXT 0 0"};

// The queue as files of an older release had it: no customer, no upload state, an "isUploaded" flag, a
// column this release does not know, and lines without photos, times, checks and packs.
void writeOldFile(const QString& path, int version, bool carNumberRequired = true) {
  RawSqlite raw(path);
  // With carNumberRequired false the column loses its NOT NULL, which lets the file hold a row
  // that the current layout cannot take.
  raw.exec(std::string("CREATE TABLE weighingTransaction (id INTEGER PRIMARY KEY, carNumber TEXT") +
           (carNumberRequired ? " NOT NULL" : "") +
           ", customerDetail TEXT NOT NULL, weightType TEXT NOT NULL, type TEXT NOT NULL, isUploaded INTEGER, "
           "createdAt INTEGER NOT NULL, legacyNote TEXT)");
  raw.exec("CREATE TABLE weighingTransactionItem (id INTEGER PRIMARY KEY, transactionId INTEGER NOT NULL, "
           "materialId INTEGER NOT NULL, materialName TEXT NOT NULL, vantoMaterialId INTEGER NOT NULL, "
           "price REAL NOT NULL, deductName TEXT NOT NULL, deductVolume REAL NOT NULL, weighingIn REAL, "
           "inputType TEXT NOT NULL)");
  // The values go by position: 1 is isUploaded and 'x' is legacyNote. Neither has a column in the
  // current layout, so both must be gone after a rebuild.
  raw.exec("INSERT INTO weighingTransaction VALUES (7, 'กท 99', 'addr', 'ONE_TIME', 'SELL', 1, 1709600000000, 'x')");
  raw.exec("INSERT INTO weighingTransactionItem VALUES (70, 7, 3, 'ทองเหลือง', 303, 45.5, 'ความชื้น', 1.25, 88.5, "
           "'weighing')");
  // Bill 8 has no car number. Copying it into the NOT NULL column fails, which is how the tests
  // provoke a rebuild that breaks off halfway.
  if (!carNumberRequired) {
    raw.exec("INSERT INTO weighingTransaction VALUES (8, NULL, 'addr', 'ONE_TIME', 'SELL', 0, 1709600000001, NULL)");
  }
  raw.exec("PRAGMA user_version = " + std::to_string(version));
}

// Pending writes are awaited first, otherwise an entry just reported might not be on disk yet. The
// logs are joined in whatever order the folder gives them, so callers should only search the text,
// not rely on its order.
QString crashLogText() {
  QCoro::waitFor(CrashReportService::waitForPendingWrites());
  QString text;
  QDirIterator it(applicationSupportFolder() + QStringLiteral("/logs"), {QStringLiteral("*.log")}, QDir::Files);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
  }
  return text;
}

using LocalDatabase = QueueFixture;

TEST_F(LocalDatabase, NewFileGetsBothTablesAtVersionFiveInWalMode) {
  openQueue();
  ASSERT_TRUE(opened_);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("PRAGMA user_version"), 5);
  EXPECT_EQ(raw.tableInfo("weighingTransaction"), kBillColumns);
  EXPECT_EQ(raw.tableInfo("weighingTransactionItem"), kLineColumns);
  // WAL mode is stored in the file itself, so this second connection sees the mode that the queue
  // set.
  EXPECT_EQ(*raw.rows("PRAGMA journal_mode").front().front(), "wal");
  // The migration finds every column in place.
  EXPECT_EQ(printedContaining(QStringLiteral("already exists -> skip")), 12);
  // A new table is created complete, so the column check that follows skips all 12 columns it
  // looks for and adds none.
  EXPECT_EQ(printedContaining(QStringLiteral("[DB MIGRATE] added")), 0);
}

// The parameter is the version written into the old file; its tables are the same for each value.
class RebuildOfOtherVersions : public QueueFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RebuildOfOtherVersions, KeepsTheSharedColumnsAndDropsTheRest) {
  writeOldFile(dbPath(), GetParam());
  openQueue();
  ASSERT_TRUE(opened_);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("PRAGMA user_version"), 5);
  EXPECT_EQ(raw.tableInfo("weighingTransaction"), kBillColumns);
  EXPECT_EQ(raw.tableInfo("weighingTransactionItem"), kLineColumns);
  // customerId and uploadingStatus are new and come out null. The old isUploaded of 1 is not
  // carried over into uploadingStatus, so the bill counts as having no upload state.
  EXPECT_EQ(raw.dump("weighingTransaction"), "7|กท 99|addr|<null>|ONE_TIME|SELL|<null>|1709600000000|\n");
  EXPECT_EQ(raw.dump("weighingTransactionItem"),
            "70|7|3|ทองเหลือง|303|45.5|ความชื้น|1.25|88.5|<null>|<null>|<null>|<null>|<null>|weighing|<null>|<null>|"
            "<null>|<null>|\n");
  // The rebuild must leave no helper tables behind. In LIKE the underscore stands for any one
  // character, so the pattern is slightly wider than the literal prefix.
  EXPECT_TRUE(raw.rows("SELECT name FROM sqlite_master WHERE name LIKE 'copy_%'").empty());
  EXPECT_EQ(queue_->transactionCount(), 1);
  // The kept bill reads back through the queue with its line.
  auto listed = QCoro::waitFor(queue_->listTransaction());
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  const auto& bill = listed->front().second.at(0);
  EXPECT_EQ(bill.id(), 7);
  ASSERT_EQ(bill.weighing().size(), 1u);
  EXPECT_EQ(bill.weighing()[0].materialName(), QStringLiteral("ทองเหลือง"));
}

// 4 is an older version, 6 a newer one, and 0 is what SQLite reports when no version was ever set.
// All three differ from 5 and take the same rebuild, so a newer file is brought back to 5 as well.
INSTANTIATE_TEST_SUITE_P(Versions, RebuildOfOtherVersions, ::testing::Values(4, 6, 0));

// The rebuild is all or nothing: after the refused row the version, the columns and both tables
// must read as before, including bill 7, which could have been copied.
TEST_F(LocalDatabase, RebuildThatMeetsRefusedDataLeavesTheFileAsItWas) {
  writeOldFile(dbPath(), 4, /*carNumberRequired=*/false);
  std::string billsBefore, linesBefore;
  std::vector<std::string> infoBefore;
  {
    // The inner block ends this connection before the queue opens the file, so the snapshot cannot
    // get in the way of the rebuild.
    RawSqlite raw(dbPath());
    billsBefore = raw.dump("weighingTransaction");
    linesBefore = raw.dump("weighingTransactionItem");
    infoBefore = raw.tableInfo("weighingTransaction");
  }
  openQueue();
  EXPECT_FALSE(opened_);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("PRAGMA user_version"), 4);
  EXPECT_EQ(raw.tableInfo("weighingTransaction"), infoBefore);
  EXPECT_EQ(raw.dump("weighingTransaction"), billsBefore);
  EXPECT_EQ(raw.dump("weighingTransactionItem"), linesBefore);
  EXPECT_TRUE(raw.rows("SELECT name FROM sqlite_master WHERE name LIKE 'copy_%'").empty());
}

TEST_F(LocalDatabase, VersionFiveFileMissingAColumnGetsItAdded) {
  {
    RawSqlite raw(dbPath());
    raw.exec("CREATE TABLE weighingTransaction (id INTEGER PRIMARY KEY, carNumber TEXT NOT NULL, customerDetail TEXT "
             "NOT NULL, customerId INTEGER, weightType TEXT NOT NULL, type TEXT NOT NULL, uploadingStatus INTEGER, "
             "createdAt INTEGER NOT NULL)");
    // The table is complete except for packProductIds, the last column.
    raw.exec("CREATE TABLE weighingTransactionItem (id INTEGER PRIMARY KEY, transactionId INTEGER NOT NULL, "
             "materialId INTEGER NOT NULL, materialName TEXT NOT NULL, vantoMaterialId INTEGER NOT NULL, price REAL "
             "NOT NULL, deductName TEXT NOT NULL, deductVolume REAL NOT NULL, weighingIn REAL, weighingInImage BLOB, "
             "weighingInAt INTEGER, weighingOut REAL, weighingOutImage BLOB, weighingOutAt INTEGER, inputType TEXT NOT "
             "NULL, qcStatus TEXT, qcRequestBy TEXT, qcRequestReason TEXT)");
    raw.exec("INSERT INTO weighingTransaction VALUES (1, 'c', 'd', NULL, 'ONE_TIME', 'BUY', NULL, 1709600000000)");
    raw.exec("INSERT INTO weighingTransactionItem (id, transactionId, materialId, materialName, vantoMaterialId, "
             "price, deductName, deductVolume, inputType) VALUES (1, 1, 2, 'm', 3, 4.0, '', 0.0, 'manual')");
    // The version matches, so no rebuild takes place and the missing column can only come from the
    // column check.
    raw.exec("PRAGMA user_version = 5");
  }
  openQueue();
  ASSERT_TRUE(opened_);
  RawSqlite raw(dbPath());
  // SQLite appends an added column at the end, which is also its place in a new file.
  EXPECT_EQ(raw.tableInfo("weighingTransactionItem").back(), "packProductIds TEXT 0 0");
  // Of the 12 columns checked 11 are present, and the next line accounts for the twelfth.
  EXPECT_EQ(printedContaining(QStringLiteral("already exists -> skip")), 11);
  EXPECT_EQ(printedContaining(QStringLiteral("[DB MIGRATE] added weighingTransactionItem.packProductIds")), 1);
  auto listed = QCoro::waitFor(queue_->listTransaction());
  ASSERT_TRUE(listed && listed->size() == 1);
  // The row is older than the column, so it holds NULL there and reads back as no value, not as an
  // empty list.
  EXPECT_FALSE(listed->front().second.at(0).weighing().at(0).packProductIds().has_value());
}

// Files the queue cannot use: each gives failure values and a crash-log entry, never a crash.
struct Unusable {
  const char* name;
  // A plain function pointer, so only lambdas without captures fit; the path comes in as the
  // argument.
  void (*prepare)(const QString& path);
};

class UnusableDatabase : public QueueFixture, public ::testing::WithParamInterface<Unusable> {};

// The file is spoiled before the queue opens it. From then on each operation has to answer with an
// empty or false result instead of throwing, so callers need no separate path for a queue that did
// not open.
TEST_P(UnusableDatabase, GivesFailureValuesAndACrashLogEntry) {
  GetParam().prepare(dbPath());
  OfflineQueue& queue = openQueue();
  EXPECT_FALSE(opened_);
  EXPECT_FALSE(queue.isOpen());
  EXPECT_FALSE(QCoro::waitFor(queue.createTransaction(sampleBill())));
  EXPECT_FALSE(QCoro::waitFor(queue.listTransaction()));
  OfflineTransactionEdit edit;
  edit.transactionId = 1;
  edit.uploadingStatus = 1;
  edit.forceNullable = false;
  EXPECT_FALSE(QCoro::waitFor(queue.editTransaction(edit)));
  EXPECT_FALSE(QCoro::waitFor(queue.removeTransaction(1)));
  EXPECT_FALSE(QCoro::waitFor(queue.clearCurrentTransaction(1)));
  EXPECT_FALSE(QCoro::waitFor(queue.removeTransactionItem(1, 1)));
  EXPECT_FALSE(QCoro::waitFor(queue.replaceWeighingImage(QByteArray("x"), true, 1)));
  EXPECT_FALSE(QCoro::waitFor(queue.getWeighingInImageFromTransaction(1)));
  EXPECT_EQ(queue.transactionCount(), 0);
  // The entry has to name the path, so that a report tells which file could not be used.
  EXPECT_TRUE(crashLogText().contains(QStringLiteral("offline queue database ") + dbPath()));
}

// The three cases fail at different points: a folder cannot be opened as a file, 8192 letters lack
// the SQLite header, and the old file opens but its null car number stops the rebuild.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableDatabase,
    ::testing::Values(Unusable{"DirectoryInItsPlace", [](const QString& path) { QDir().mkpath(path); }},
                      Unusable{"NotADatabase",
                               [](const QString& path) {
                                 QFile f(path);
                                 f.open(QIODevice::WriteOnly);
                                 // The QFile is local to the lambda, so its destructor flushes and
                                 // closes the file before the queue is opened.
                                 f.write(QByteArray(8192, 'z'));
                               }},
                      Unusable{"RebuildRefusesData", [](const QString& path) { writeOldFile(path, 4, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Column declarations by kind.
struct DeclarationCase {
  ColumnKind kind;
  ColumnWrapper wrapper;
  // Empty text means that this kind and wrapper give no usable column.
  const char* declaration;
};

class ColumnDeclarations : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(ColumnDeclarations, FollowKindAndWrapper) {
  const auto& c = GetParam();
  EXPECT_EQ(columnDeclaration({QStringLiteral("c"), c.kind, c.wrapper}, false).toStdString(), c.declaration);
}

using K = ColumnKind;
using W = ColumnWrapper;
// SQLite has no boolean or date type, so both are declared INTEGER, and Number becomes REAL. Only
// Integer and Text may be a key here; Real as a key and the kind Other give empty text, which
// makes the creation of a table leave such a column out.
INSTANTIATE_TEST_SUITE_P(
    Table, ColumnDeclarations,
    ::testing::Values(DeclarationCase{K::Integer, W::Required, "INTEGER NOT NULL"},
                      DeclarationCase{K::Boolean, W::Required, "INTEGER NOT NULL"},
                      DeclarationCase{K::DateTime, W::Required, "INTEGER NOT NULL"},
                      DeclarationCase{K::Real, W::Required, "REAL NOT NULL"},
                      DeclarationCase{K::Number, W::Required, "REAL NOT NULL"},
                      DeclarationCase{K::Text, W::Required, "TEXT NOT NULL"},
                      DeclarationCase{K::Bytes, W::Required, "BLOB NOT NULL"},
                      DeclarationCase{K::Boolean, W::Nullable, "INTEGER"}, DeclarationCase{K::Number, W::Nullable, "REAL"},
                      DeclarationCase{K::Text, W::Nullable, "TEXT"}, DeclarationCase{K::Bytes, W::Nullable, "BLOB"},
                      DeclarationCase{K::Integer, W::PrimaryKey, "INTEGER PRIMARY KEY"},
                      DeclarationCase{K::Text, W::PrimaryKey, "TEXT PRIMARY KEY"},
                      DeclarationCase{K::Real, W::PrimaryKey, ""}, DeclarationCase{K::Other, W::Required, ""},
                      DeclarationCase{K::Other, W::Nullable, ""}));

// A small table opened through the generic routine.
class GenericDatabase : public QueueFixture {
 protected:
  // The same definitions serve all three table arguments. The file name is fixed, so two calls in
  // one test reach the same path; that is what the sharing test relies on.
  std::shared_ptr<LocalDatabaseInterface> openGeneric(const TableDefinitions& tables) {
    return QCoro::waitFor(useDatabase(tables, tables, tables, QStringLiteral("generic.db"), {}, folder()));
  }
};

TEST_F(GenericDatabase, AnEmptyFolderIsRefusedAndNoFileIsCreated) {
  const TableDefinitions tables = {{QStringLiteral("t"), {primaryKey(QStringLiteral("a"), K::Integer)}}};
  // The lambda has no captures and takes the tables by value, so they live in the coroutine frame
  // for as long as it runs.
  auto refused = [](TableDefinitions tables) -> QCoro::Task<bool> {
    // Caught inside: QCoro's waitFor never returns from a task that throws.
    try {
      auto opening = useDatabase(tables, tables, tables, QStringLiteral("stray.db"), {}, QString());
      co_await opening;
    } catch (const SqlError&) {
      co_return true;
    }
    co_return false;
  };
  EXPECT_TRUE(QCoro::waitFor(refused(tables)));
  // The name is relative, so this looks in the working directory, where an empty folder would have
  // put the file.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("stray.db")));
}

TEST_F(GenericDatabase, OnlyTheFirstPrimaryKeyAndNamedDeclaredColumnsAreCreated) {
  // Of five columns two remain: b is a second key, the name of three spaces is blank once trimmed,
  // and d has no declaration. The name "  c  " is stored as "c".
  auto db = openGeneric({{QStringLiteral("t"),
                          {primaryKey(QStringLiteral("a"), K::Integer), primaryKey(QStringLiteral("b"), K::Text),
                           required(QStringLiteral("  c  "), K::Text), required(QStringLiteral("   "), K::Text),
                           required(QStringLiteral("d"), K::Other)}}});
  RawSqlite raw(QDir(folder()).filePath(QStringLiteral("generic.db")));
  EXPECT_EQ(raw.tableInfo("t"), (std::vector<std::string>{"a INTEGER 0 1", "c TEXT 1 0"}));
  QCoro::waitFor(db->close());
}

TEST_F(GenericDatabase, SelectConvertsArgumentsAndCleansTheCondition) {
  auto db = openGeneric({{QStringLiteral("t"),
                          {primaryKey(QStringLiteral("id"), K::Integer), required(QStringLiteral("at"), K::DateTime),
                           required(QStringLiteral("flag"), K::Boolean)}}});
  // The 250 ms are deliberate: the two rows differ by 1 ms, so a conversion that cut the time to
  // whole seconds would match neither.
  const QDateTime when(QDate(2024, 3, 5), QTime(8, 0, 0, 250));
  const qint64 ms = when.toMSecsSinceEpoch();
  // The ids are left out, so SQLite gives the rows of the new table 1 and 2 in insertion order;
  // the checks below depend on that.
  QCoro::waitFor(db->getSqlDatabaseInstance().run<void>([ms](SqlSession& s) {
    s.insert(QStringLiteral("t"), {{QStringLiteral("at"), ms}, {QStringLiteral("flag"), qint64{1}}});
    s.insert(QStringLiteral("t"), {{QStringLiteral("at"), ms + 1}, {QStringLiteral("flag"), qint64{0}}});
  }));
  const QStringList id = {QStringLiteral("id")};
  auto byTime = QCoro::waitFor(db->select(id, QStringLiteral("t"), QStringLiteral("at = ?"), {when}));
  ASSERT_TRUE(byTime);
  ASSERT_EQ(byTime->size(), 1u);
  EXPECT_EQ(sqlInteger(byTime->front(), QStringLiteral("id")), 1);

  // The quoted name and the closing semicolon must not break the statement. The argument false is
  // compared as 0 and finds the second row.
  auto byFlag = QCoro::waitFor(db->select(id, QStringLiteral("t"), QStringLiteral("\"flag\" = ?;"), {false}));
  ASSERT_TRUE(byFlag);
  ASSERT_EQ(byFlag->size(), 1u);
  EXPECT_EQ(sqlInteger(byFlag->front(), QStringLiteral("id")), 2);

  // A QPoint has no SQL form. Like the unknown table in the next check, it gives an empty result
  // rather than an exception.
  EXPECT_FALSE(QCoro::waitFor(db->select(id, QStringLiteral("t"), QStringLiteral("id = ?"), {QPoint(1, 2)})));
  EXPECT_FALSE(QCoro::waitFor(db->select(id, QStringLiteral("no_such_table"), {}, {})));
  QCoro::waitFor(db->close());
}

TEST_F(GenericDatabase, SecondOpeningOfAPathSharesTheFirst) {
  const TableDefinitions tables = {{QStringLiteral("t"), {primaryKey(QStringLiteral("id"), K::Integer)}}};
  auto first = openGeneric(tables);
  auto second = openGeneric(tables);
  // The same address means one shared connection, so closing through first also closes it for
  // second, as the end of this test shows.
  EXPECT_EQ(&first->getSqlDatabaseInstance(), &second->getSqlDatabaseInstance());
  QCoro::waitFor(first->close());
  // A closed database raises to whoever still runs statements on it.
  std::function<int(SqlSession&)> job = [](SqlSession& s) { return s.execute(QStringLiteral("SELECT 1")); };
  // The job is taken by value, so the coroutine frame owns it; the database is a reference, and
  // second keeps it in existence until the wait is over.
  auto raised = [](SqliteDatabase& db, std::function<int(SqlSession&)> job) -> QCoro::Task<bool> {
    // Caught inside: QCoro's waitFor never returns from a task that throws.
    try {
      co_await db.run<int>(std::move(job));
    } catch (const SqlError&) {
      co_return true;
    }
    co_return false;
  };
  EXPECT_TRUE(QCoro::waitFor(raised(second->getSqlDatabaseInstance(), job)));
}

}  // namespace
}  // namespace vantora::test
