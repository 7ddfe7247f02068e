/*
 * Runs an OfflineQueue on an SQLite file and compares what its calls answer with what RawSqlite
 * reads from the same file. Queue calls are coroutines, so the tests finish them with
 * QCoro::waitFor before looking at the result. Tests of refused writes take the stored rows or
 * their number as the measure and expect them unchanged, because a bill, its lines and the kept
 * count must change together or not at all. Time comes from the fixture's fake clock and moves
 * only when a test advances it, which makes stored times and day groups exact. The table-driven
 * suites at the end of their sections cover the list filters and the decoding of stored pack ids.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <nlohmann/json.hpp>

#include <set>

#include "queue_fixture.h"

namespace vantora::test {
namespace {

// A fatal failure in SetUp keeps the test body from running, so the tests use queue_ without
// checking again that it opened.
class OfflineQueueOps : public QueueFixture {
 protected:
  void SetUp() override {
    QueueFixture::SetUp();
    openQueue();
    ASSERT_TRUE(opened_);
  }

  // Flattens the day groups in the order they were listed, so a comparison of the ids checks the
  // order of days and the order of bills within a day at once. ASSERT_TRUE cannot be used in a
  // function that returns a value, so a failed listing is recorded with ADD_FAILURE and gives an
  // empty list.
  std::vector<qint64> listedIds(OfflineListOptions options = {}) {
    std::vector<qint64> ids;
    auto listed = QCoro::waitFor(queue_->listTransaction(options));
    if (!listed) {
      ADD_FAILURE() << "listTransaction failed";
      return ids;
    }
    for (const auto& [day, bills] : *listed) {
      for (const auto& bill : bills) ids.push_back(bill.id());
    }
    return ids;
  }

  // The smallest line id is taken as the line made with the bill, so lines added later by an edit
  // do not change the answer. The bill must still have a line, since MIN over no rows is NULL.
  qint64 firstLineOf(qint64 bill) {
    RawSqlite raw(dbPath());
    return raw.integer("SELECT MIN(id) FROM weighingTransactionItem WHERE transactionId = " + std::to_string(bill));
  }

  // Takes the edit by value, so a test can keep its own copy, alter a field and send it again.
  std::optional<OfflineWeighingTransactionMofifcationResult> edit(OfflineTransactionEdit e) {
    return QCoro::waitFor(queue_->editTransaction(std::move(e)));
  }
};

TEST_F(OfflineQueueOps, TheHundredAndFirstBillIsRefusedWithNothingChanged) {
  for (int i = 0; i < 99; ++i) create();
  EXPECT_EQ(queue_->transactionCount(), 99);
  create();
  EXPECT_EQ(queue_->transactionCount(), 100);
  std::string bills, lines;
  {
    // This reader lives only inside the block, so it is gone before the refused creation runs. A
    // second one reads the tables afterwards.
    RawSqlite raw(dbPath());
    bills = raw.dump("weighingTransaction");
    lines = raw.dump("weighingTransactionItem");
  }
  EXPECT_FALSE(QCoro::waitFor(queue_->createTransaction(sampleBill())));
  EXPECT_EQ(printedContaining(QStringLiteral("[OFFLINE] createTransaction() aborted: itemCount=100 >= maximum=100")), 1);
  EXPECT_EQ(queue_->transactionCount(), 100);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.dump("weighingTransaction"), bills);
  EXPECT_EQ(raw.dump("weighingTransactionItem"), lines);
}

// With 98 bills stored there is room for two more. Passing the quick check is therefore not
// enough: three of the five must still be refused at the time of writing, or the table would end
// with 103 bills.
TEST_F(OfflineQueueOps, CreationsStartedTogetherCannotOverfillTheQueue) {
  for (int i = 0; i < 98; ++i) create();
  // All five start before any of them has recounted, so all pass the quick check on the last count.
  std::vector<QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>>> running;
  for (int i = 0; i < 5; ++i) running.push_back(queue_->createTransaction(sampleBill()));
  int created = 0;
  // Only the number of successes is fixed. Which two of the five get the free places is left open.
  for (auto& task : running) created += QCoro::waitFor(task).has_value() ? 1 : 0;
  EXPECT_EQ(created, 2);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransaction"), 100);
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem"), 100);
  EXPECT_EQ(queue_->transactionCount(), 100);
}

TEST_F(OfflineQueueOps, CreatedBillHasItsTimesAndEmptyStates) {
  auto result = QCoro::waitFor(queue_->createTransaction(sampleBill()));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->createdAt, clock_->msecsSinceEpoch());
  RawSqlite raw(dbPath());
  const auto bill = raw.rows("SELECT uploadingStatus, customerId, createdAt FROM weighingTransaction WHERE id = " +
                             std::to_string(result->transactionId));
  ASSERT_EQ(bill.size(), 1u);
  // A cell without a value means SQL NULL, so an empty text or a 0 stored in its place would fail
  // here.
  EXPECT_FALSE(bill[0][0]);
  EXPECT_FALSE(bill[0][1]);
  const auto line = raw.rows("SELECT weighingOut, packProductIds, weighingInAt, weighingInImage FROM "
                             "weighingTransactionItem WHERE id = " + std::to_string(result->transactionItemId));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_FALSE(line[0][0]);
  EXPECT_FALSE(line[0][1]);
  // The line's weighing-in time must equal the bill's creation time.
  EXPECT_EQ(line[0][2], bill[0][2]);
  EXPECT_FALSE(line[0][3]);
}

// A bill weighed with several lines, queued by one creation.
OfflineNewTransaction billWithLines(int further) {
  OfflineNewTransaction b = sampleBill();
  for (int l = 1; l <= further; ++l) {
    _CreatedOfflineWeighingTransactionItem line;
    line.materialId = l;
    line.materialName = QStringLiteral("line %1").arg(l);
    line.vantoMaterialId = 500 + l;
    line.price = 7.25;
    line.deductVolume = 0.5;
    line.weighingIn = 40 + l;
    // Just one line gets a photo, so a photo stored with the wrong line can be told from a correct
    // one.
    if (l == 1) line.weighingInImage = QByteArray("photo 1");
    line.inputType = QStringLiteral("manual");
    b.furtherLines.push_back(line);
  }
  return b;
}

TEST_F(OfflineQueueOps, ABillCreatedWithItsLinesHoldsThemInOrderWithTheBillsTime) {
  const auto created = QCoro::waitFor(queue_->createTransaction(billWithLines(3)));
  ASSERT_TRUE(created);
  ASSERT_EQ(created->furtherTransactionItemIds.size(), 3u);
  EXPECT_EQ(queue_->transactionCount(), 1);
  const auto listed = QCoro::waitFor(queue_->listTransaction({}));
  // The conditions are joined in this order because front() may only be called once the list is
  // known to hold a day.
  ASSERT_TRUE(listed && listed->size() == 1 && listed->front().second.size() == 1);
  const auto& lines = listed->front().second.front().weighing();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].id(), created->transactionItemId);
  // Index 0 is the bill's own line, which has its id in transactionItemId. The further lines start
  // at 1, so their ids are found at i - 1.
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].id(), created->furtherTransactionItemIds[i - 1]);
    EXPECT_EQ(lines[i].materialName(), QStringLiteral("line %1").arg(i));
    EXPECT_EQ(lines[i].weighingIn(), 40.0 + static_cast<double>(i));
    EXPECT_FALSE(lines[i].weighingOut());
  }
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem WHERE weighingInAt = " +
                        std::to_string(created->createdAt)),
            4);
  EXPECT_EQ(QCoro::waitFor(queue_->getWeighingInImageFromTransaction(created->furtherTransactionItemIds[0])),
            QByteArray("photo 1"));
  EXPECT_FALSE(QCoro::waitFor(queue_->getWeighingInImageFromTransaction(created->furtherTransactionItemIds[1])));
}

TEST_F(OfflineQueueOps, ALineThatCannotBeWrittenLeavesNoPartOfItsBill) {
  create();
  {
    RawSqlite raw(dbPath());
    raw.exec("CREATE TRIGGER refuse_line BEFORE INSERT ON weighingTransactionItem WHEN NEW.materialName = 'line 2' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  EXPECT_FALSE(QCoro::waitFor(queue_->createTransaction(billWithLines(3))));
  EXPECT_EQ(queue_->transactionCount(), 1);
  RawSqlite raw(dbPath());
  // The one bill and one line left are those of the plain create() at the start.
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransaction"), 1);
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem"), 1);
  // The count still holds: the next creation is counted from it.
  raw.exec("DROP TRIGGER refuse_line");
  EXPECT_TRUE(QCoro::waitFor(queue_->createTransaction(billWithLines(2))));
  EXPECT_EQ(queue_->transactionCount(), 2);
}

// All four bills have the same createdAt, so time alone cannot order them. The listing needs a
// second key that follows the order of creation, and it must turn round together with the
// direction: descending is the exact reverse of ascending.
TEST_F(OfflineQueueOps, BillsOfOneMillisecondKeepTheirQueueOrder) {
  std::vector<qint64> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(create());  // the fake clock stands still
  OfflineListOptions oldestFirst;
  oldestFirst.descending = false;
  EXPECT_EQ(listedIds(oldestFirst), ids);
  EXPECT_EQ(listedIds(), std::vector<qint64>(ids.rbegin(), ids.rend()));
}

// The clock starts at 10:30 on 5 March 2024. One day later is 10:30 on 6 March, and one more
// second stays on that day, so the groups hold one and two bills. By default both the days and the
// bills inside a day are listed newest first.
TEST_F(OfflineQueueOps, BillsAreGroupedByLocalDay) {
  const qint64 first = create();
  clock_->advance(24 * 3600 * 1000);
  const qint64 second = create();
  clock_->advance(1000);
  const qint64 third = create();
  auto listed = QCoro::waitFor(queue_->listTransaction());
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].first, QStringLiteral("2024-03-06"));
  EXPECT_EQ((*listed)[1].first, QStringLiteral("2024-03-05"));
  ASSERT_EQ((*listed)[0].second.size(), 2u);
  EXPECT_EQ((*listed)[0].second[0].id(), third);
  EXPECT_EQ((*listed)[0].second[1].id(), second);
  EXPECT_EQ((*listed)[1].second[0].id(), first);
  OfflineListOptions oldestFirst;
  oldestFirst.descending = false;
  auto ascending = QCoro::waitFor(queue_->listTransaction(oldestFirst));
  ASSERT_TRUE(ascending && ascending->size() == 2u);
  EXPECT_EQ((*ascending)[0].first, QStringLiteral("2024-03-05"));
}

TEST_F(OfflineQueueOps, EditOfOnlyTheUploadStateChangesOnlyThatColumn) {
  const qint64 bill = create();
  RawSqlite raw(dbPath());
  auto expected = raw.rows("SELECT * FROM weighingTransaction");
  OfflineTransactionEdit e;
  e.transactionId = bill;
  e.uploadingStatus = 1;
  // With forceNullable off, fields left unset in the edit keep their stored values. The whole row
  // is compared, so a write to any other column is noticed.
  e.forceNullable = false;
  ASSERT_TRUE(edit(e));
  expected[0][6] = "1";  // "uploadingStatus", the seventh column
  EXPECT_EQ(raw.rows("SELECT * FROM weighingTransaction"), expected);
}

TEST_F(OfflineQueueOps, ForcedNullTextIsRefusedAndNothingOfTheEditStays) {
  const qint64 bill = create();
  RawSqlite raw(dbPath());
  const std::string bills = raw.dump("weighingTransaction");
  const std::string lines = raw.dump("weighingTransactionItem");
  // forceNullable stays at its default here, under which an unset field is written as NULL. The
  // new customerDetail and the added line belong to the same edit, so they must disappear with the
  // refused carNumber.
  OfflineTransactionEdit e;
  e.transactionId = bill;
  e.customerDetail = QStringLiteral("new");
  e.weightType = QStringLiteral("IN_OUT");
  e.type = QStringLiteral("SELL");
  e.items.push_back(OfflineWeighingTransactionItem::created(sampleLine(5)));
  EXPECT_FALSE(edit(e));  // no carNumber: NULL into a NOT NULL column
  EXPECT_EQ(raw.dump("weighingTransaction"), bills);
  EXPECT_EQ(raw.dump("weighingTransactionItem"), lines);
}

// The queue is empty, so id 42 matches nothing. The edit must fail as a whole, or its new line
// would be stored with no bill to belong to.
TEST_F(OfflineQueueOps, EditOfABillThatIsNotQueuedLeavesNoLines) {
  OfflineTransactionEdit e;
  e.transactionId = 42;
  e.uploadingStatus = 1;
  e.forceNullable = false;
  e.items.push_back(OfflineWeighingTransactionItem::created(sampleLine(5)));
  EXPECT_FALSE(edit(e));
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem"), 0);
}

TEST_F(OfflineQueueOps, EditWritesLinesWithTheirTimes) {
  const qint64 bill = create(sampleBill(QStringLiteral("car"), QStringLiteral("IN_OUT")));
  const qint64 line = firstLineOf(bill);
  clock_->advance(5000);
  // Taken after the clock moved on by 5000 ms, so it differs from the bill's creation time. A line
  // added by the edit must carry this time and not the bill's.
  const qint64 now = clock_->msecsSinceEpoch();

  // First a change without weighing out but with packs, and a new line.
  _ModifiedOfflineWeighingTransactionItem change;
  change.id = line;
  change.materialId = 12;
  change.materialName = QStringLiteral("อะลูมิเนียม");
  change.vantoMaterialId = 512;
  change.price = 30;
  change.deductName = QStringLiteral("ถุง");
  change.deductVolume = 2;
  change.packProductIds = std::vector<qint64>{4, 9};
  OfflineTransactionEdit e;
  e.transactionId = bill;
  e.carNumber = QStringLiteral("car");
  e.customerDetail = QStringLiteral("d");
  e.weightType = QStringLiteral("IN_OUT");
  e.type = QStringLiteral("BUY");
  e.items = {OfflineWeighingTransactionItem::modified(change), OfflineWeighingTransactionItem::created(sampleLine(8))};
  auto result = edit(e);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->createdItemIds.size(), 1u);
  // The first half of each pair is the position in e.items. The change is at 0 and the new line at
  // 1, so the new id is reported for 1.
  EXPECT_EQ(result->createdItemIds[0].first, 1);
  RawSqlite raw(dbPath());
  auto row = raw.rows("SELECT weighingOut, weighingOutAt, packProductIds, price, materialName FROM "
                      "weighingTransactionItem WHERE id = " + std::to_string(line))[0];
  // As long as no outgoing weight is given, both the weight and its time stay NULL, even though
  // the rest of the line is rewritten.
  EXPECT_FALSE(row[0]);
  EXPECT_FALSE(row[1]);
  EXPECT_EQ(row[2], "[4,9]");
  EXPECT_EQ(row[3], "30.0");
  EXPECT_EQ(raw.integer("SELECT weighingInAt FROM weighingTransactionItem WHERE id = " +
                        std::to_string(result->createdItemIds[0].second)),
            now);

  // Then the weighing out, without packs: the time is set and the packs are cleared.
  change.weighingOut = 55.5;
  change.packProductIds.reset();
  e.items = {OfflineWeighingTransactionItem::modified(change)};
  ASSERT_TRUE(edit(e));
  row = raw.rows("SELECT weighingOut, weighingOutAt, packProductIds FROM weighingTransactionItem WHERE id = " +
                 std::to_string(line))[0];
  EXPECT_EQ(row[0], "55.5");
  // The clock has not moved since the first edit, so the time of weighing out is the same value as
  // before.
  EXPECT_EQ(row[1], std::to_string(now));
  EXPECT_FALSE(row[2]);
  EXPECT_EQ(queue_->transactionCount(), 1);
}

// A line is changed or removed only through its own bill; an id of another bill's line, or of no line,
// fails the whole operation and leaves both bills as they were.
TEST_F(OfflineQueueOps, LinesAreChangedAndRemovedOnlyThroughTheirOwnBill) {
  const qint64 a = create(sampleBill(QStringLiteral("a")));
  const qint64 b = create(sampleBill(QStringLiteral("b")));
  const qint64 lineOfA = firstLineOf(a);
  const qint64 lineOfB = firstLineOf(b);
  std::string lines;
  {
    RawSqlite raw(dbPath());
    lines = raw.dump("weighingTransactionItem");
  }
  struct Case {
    const char* name;
    qint64 bill;
    qint64 line;
  } cases[] = {{"another bill's line", a, lineOfB}, {"no such line", a, lineOfB + 100}, {"no such bill", b + 100, lineOfB}};
  // Every edit puts a valid new line ahead of the bad change and also sets the upload state. The
  // dump and the NULL check therefore show that work done before the failure is undone, not merely
  // that the bad change is refused.
  for (const Case& c : cases) {
    _ModifiedOfflineWeighingTransactionItem change;
    change.id = c.line;
    change.materialName = QStringLiteral("changed");
    change.weighingOut = 9;
    OfflineTransactionEdit e;
    e.transactionId = c.bill;
    e.forceNullable = false;
    e.uploadingStatus = 1;
    e.items = {OfflineWeighingTransactionItem::created(sampleLine(3)), OfflineWeighingTransactionItem::modified(change)};
    EXPECT_FALSE(edit(e)) << c.name;
    EXPECT_FALSE(QCoro::waitFor(queue_->removeTransactionItem(c.bill, c.line))) << c.name;
    RawSqlite raw(dbPath());
    EXPECT_EQ(raw.dump("weighingTransactionItem"), lines) << c.name;
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransaction WHERE uploadingStatus IS NOT NULL"), 0) << c.name;
    EXPECT_EQ(queue_->transactionCount(), 2) << c.name;
  }

  // Through its own bill the same change is made.
  _ModifiedOfflineWeighingTransactionItem change;
  change.id = lineOfB;
  change.materialName = QStringLiteral("changed");
  OfflineTransactionEdit e;
  e.transactionId = b;
  e.forceNullable = false;
  e.uploadingStatus = 0;
  e.items = {OfflineWeighingTransactionItem::modified(change)};
  ASSERT_TRUE(edit(e));
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem WHERE materialName = 'changed' AND id = " +
                        std::to_string(lineOfB)),
            1);
  // This was the only line of bill a, so the bill goes with it and the count drops from 2 to 1.
  EXPECT_TRUE(QCoro::waitFor(queue_->removeTransactionItem(a, lineOfA)));
  EXPECT_EQ(queue_->transactionCount(), 1);
}

// Once committed, a write is reported as done even when the size read after it fails: a caller that
// retried a "failed" creation would queue the bill twice.
TEST_F(OfflineQueueOps, CommittedWritesSucceedWhenOnlyTheSizeCannotBeRead) {
  create();
  const qint64 sizeBefore = queue_->databaseFileSize();
  ASSERT_GT(sizeBefore, 0);
  // The open handle keeps writing to the moved file; its size can no longer be read by name.
  const QString moved = dbPath() + QStringLiteral(".moved");
  // Only the name changes: the queue's open connection goes on reading and writing the same file,
  // while a look-up of the size by path finds nothing.
  ASSERT_TRUE(QFile::rename(dbPath(), moved));
  int notified = 0;
  queue_->setChangeHandler([&] { ++notified; });

  auto created = QCoro::waitFor(queue_->createTransaction(sampleBill(QStringLiteral("second"))));
  ASSERT_TRUE(created);
  EXPECT_EQ(queue_->transactionCount(), 2);
  EXPECT_EQ(queue_->databaseFileSize(), sizeBefore);  // the last size read stays
  EXPECT_EQ(listedIds().size(), 2u);
  EXPECT_TRUE(QCoro::waitFor(queue_->removeTransaction(created->transactionId)));
  EXPECT_EQ(queue_->transactionCount(), 1);
  // One notice for the creation and one for the removal. The failed size reading must not suppress
  // them, or listeners would miss changes that are already stored.
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(listedIds().size(), 1u);
  EXPECT_FALSE(QCoro::waitFor(queue_->obtainCountableData()));  // a plain recount still tells
  EXPECT_GE(printedContaining(QStringLiteral("size of the offline queue could not be read")), 2);
  // The file gets its name back before TearDown closes the queue.
  ASSERT_TRUE(QFile::rename(moved, dbPath()));
}

// The count kept between writes is read again when another connection has committed in between: the
// limit of 100 holds against a bill queued by another process.
TEST_F(OfflineQueueOps, TheLimitCountsBillsQueuedByAnotherConnection) {
  // The queue itself has counted 99 when the other connection adds the hundredth bill. A check
  // against the kept count alone would let one more in and end at 101. The added row has no line,
  // so the limit has to count bills, not lines.
  for (int i = 0; i < 99; ++i) create();
  ASSERT_EQ(queue_->transactionCount(), 99);
  {
    RawSqlite raw(dbPath());
    raw.exec("INSERT INTO weighingTransaction (carNumber, customerDetail, weightType, type, createdAt) "
             "VALUES ('other', 'd', 'ONE_TIME', 'BUY', 1)");
  }
  EXPECT_FALSE(QCoro::waitFor(queue_->createTransaction(sampleBill())));
  EXPECT_EQ(printedContaining(QStringLiteral("[OFFLINE] createTransaction() aborted: itemCount=100 >= maximum=100")), 1);
  {
    RawSqlite raw(dbPath());
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransaction"), 100);
    raw.exec("DELETE FROM weighingTransaction WHERE carNumber = 'other'");
  }
  // With the other bill deleted the table is back at 99, so the earlier refusal must not stick:
  // the count is taken anew and the creation fills the last place.
  EXPECT_TRUE(QCoro::waitFor(queue_->createTransaction(sampleBill())));
  EXPECT_EQ(queue_->transactionCount(), 100);
}

// The filters over one set of bills.
struct FilterCase {
  const char* name;
  OfflineListOptions options;
  std::set<int> bills;  // indexes into the bills made by the fixture below
};

// WithParamInterface is used because OfflineQueueOps already brings in ::testing::Test, and
// TestWithParam would add it a second time.
class ListFilters : public OfflineQueueOps, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ListFilters, ListTheirBills) {
  // 0: one-time; 1: in/out weighed out; 2: in/out with one of two lines out; 3: in/out not out;
  // 4: in/out only (not an in/out bill for the filters); 5: a bill whose only line was removed.
  const std::vector<const char*> types = {"ONE_TIME", "IN_OUT", "IN_OUT", "IN_OUT", "IN_OUT_ONLY", "ONE_TIME"};
  std::vector<qint64> ids;
  for (const char* t : types) ids.push_back(create(sampleBill(QStringLiteral("car"), QString::fromLatin1(t))));
  // Weighs out the bill's first line. With addOpenLine it also adds a line that has no outgoing
  // weight, which gives bill 2 its one finished and one open line. ASSERT_TRUE inside leaves just
  // the lambda, not the test.
  auto weighOut = [&](qint64 bill, bool addOpenLine) {
    _ModifiedOfflineWeighingTransactionItem change;
    change.id = firstLineOf(bill);
    change.materialName = QStringLiteral("m");
    change.weighingOut = 10;
    OfflineTransactionEdit e;
    e.transactionId = bill;
    e.forceNullable = false;
    e.uploadingStatus = 0;
    e.items = {OfflineWeighingTransactionItem::modified(change)};
    if (addOpenLine) e.items.push_back(OfflineWeighingTransactionItem::created(sampleLine(3)));
    ASSERT_TRUE(edit(e));
  };
  weighOut(ids[1], false);
  weighOut(ids[2], true);
  {
    RawSqlite raw(dbPath());
    // The line is deleted directly in the table, because removeTransactionItem would remove the
    // bill along with its last line and there would be no empty bill to test.
    raw.exec("DELETE FROM weighingTransactionItem WHERE transactionId = " + std::to_string(ids[5]));
  }
  std::set<qint64> expected;
  for (int i : GetParam().bills) expected.insert(ids[i]);
  const auto listed = listedIds(GetParam().options);
  // The set ignores order and repeats, so the size is compared as well. A query that joins bills
  // to lines could return bill 2 twice, once for each line.
  EXPECT_EQ(std::set<qint64>(listed.begin(), listed.end()), expected);
  EXPECT_EQ(listed.size(), expected.size()) << "a bill listed twice";
}

OfflineListOptions options(bool completed, bool incomplete, bool uploadable) {
  OfflineListOptions o;
  o.onlyCompletedTransactions = completed;
  o.onlyIncompletedInOutTransactions = incomplete;
  o.onlyUploadableTransactions = uploadable;
  return o;
}

// Bill 5 is in no row, since a bill without lines is never listed. Bill 2 counts as completed and
// as incomplete, because one of its lines is out and the other is not. Bill 4 was never weighed
// out but is still completed, as its type is not treated as in/out. When the uploadable and
// incomplete flags are both set, the result is that of uploadable alone. The names become part of
// the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFilters,
    ::testing::Values(FilterCase{"All", options(false, false, false), {0, 1, 2, 3, 4}},
                      FilterCase{"Completed", options(true, false, false), {0, 1, 2, 4}},
                      FilterCase{"Uploadable", options(false, false, true), {0, 1, 2, 4}},
                      FilterCase{"IncompleteInOut", options(false, true, false), {2, 3}},
                      FilterCase{"UploadableWins", options(false, true, true), {0, 1, 2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineQueueOps, RemovingTheLastLineRemovesTheBill) {
  const qint64 bill = create();
  OfflineTransactionEdit e;
  e.transactionId = bill;
  e.forceNullable = false;
  e.uploadingStatus = 0;
  e.items = {OfflineWeighingTransactionItem::created(sampleLine(2))};
  auto added = edit(e);
  ASSERT_TRUE(added);
  const qint64 second = added->createdItemIds[0].second;
  // Read after the second line was added, yet it still finds the original one, which has the
  // smaller id.
  const qint64 first = firstLineOf(bill);

  EXPECT_TRUE(QCoro::waitFor(queue_->removeTransactionItem(bill, first)));
  EXPECT_EQ(queue_->transactionCount(), 1);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem"), 1);

  EXPECT_TRUE(QCoro::waitFor(queue_->removeTransactionItem(bill, second)));
  EXPECT_EQ(queue_->transactionCount(), 0);
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransaction"), 0);
}

TEST_F(OfflineQueueOps, RemoveAndClearDeleteTheBillWithItsLines) {
  const qint64 a = create();
  const qint64 b = create();
  int notified = 0;
  queue_->setChangeHandler([&] { ++notified; });
  EXPECT_TRUE(QCoro::waitFor(queue_->removeTransaction(a)));
  EXPECT_TRUE(QCoro::waitFor(queue_->clearCurrentTransaction(b)));
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(queue_->transactionCount(), 0);
  // The file keeps a size above zero even when no bill is left in it.
  EXPECT_GT(queue_->databaseFileSize(), 0);
  RawSqlite raw(dbPath());
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM weighingTransactionItem"), 0);
}

TEST_F(OfflineQueueOps, PhotosAreReplacedAndReadByLine) {
  OfflineNewTransaction withPhoto = sampleBill();
  // A default QByteArray is null in Qt's terms, yet it must be stored as an empty blob. If it
  // became NULL, a photo that is empty could not be told from one never taken.
  withPhoto.weighingInImage = QByteArray();  // taken, but empty
  auto created = QCoro::waitFor(queue_->createTransaction(withPhoto));
  ASSERT_TRUE(created);
  const qint64 line = created->transactionItemId;
  auto in = QCoro::waitFor(queue_->getWeighingInImageFromTransaction(line));
  ASSERT_TRUE(in);
  EXPECT_TRUE(in->isEmpty());
  EXPECT_FALSE(QCoro::waitFor(queue_->getWeighingOutImageFromTransaction(line)));  // NULL

  // The length is given because the data contains a zero byte. Without it the text would end after
  // 8 of the 10 bytes, and the test would not show that binary data survives.
  const QByteArray photo("\x89PNG\r\n\x1a\n\0\x01", 10);
  // The flag picks the side: true replaces the weighing-out photo, false the weighing-in one. An
  // id without a line makes the replacement fail.
  EXPECT_TRUE(QCoro::waitFor(queue_->replaceWeighingImage(photo, true, line)));
  EXPECT_EQ(QCoro::waitFor(queue_->getWeighingOutImageFromTransaction(line)), photo);
  EXPECT_FALSE(QCoro::waitFor(queue_->replaceWeighingImage(photo, false, line + 100)));
  EXPECT_FALSE(QCoro::waitFor(queue_->getWeighingInImageFromTransaction(line + 100)));

  // Listings carry the photos only when asked.
  OfflineListOptions with;
  with.imagesIncluded = true;
  auto listed = QCoro::waitFor(queue_->listTransaction(with));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->front().second[0].weighing()[0].weighingOutImage(), photo);
  listed = QCoro::waitFor(queue_->listTransaction());
  EXPECT_FALSE(listed->front().second[0].weighing()[0].weighingOutImage());
}

TEST_F(OfflineQueueOps, ToMapHasTheServerBillShape) {
  OfflineNewTransaction bill = sampleBill();
  bill.customerId = 31;
  bill.qcStatus = QStringLiteral("WAITING");
  const qint64 id = create(bill);
  // The change leaves out deductName, and the forced NULLs are off. The weight, input type and
  // qcStatus are not part of it either and must come through from the creation.
  _ModifiedOfflineWeighingTransactionItem change;
  change.id = firstLineOf(id);
  change.materialId = 11;
  change.materialName = QStringLiteral("ทองแดง");
  change.vantoMaterialId = 501;
  change.price = 12;
  change.deductVolume = 0.5;
  change.packProductIds = std::vector<qint64>{4, 9};
  OfflineTransactionEdit e;
  e.transactionId = id;
  e.forceNullable = false;
  e.uploadingStatus = 1;
  e.items = {OfflineWeighingTransactionItem::modified(change)};
  ASSERT_TRUE(edit(e));

  auto listed = QCoro::waitFor(queue_->listTransaction());
  ASSERT_TRUE(listed);
  const auto& item = listed->front().second.at(0);
  EXPECT_EQ(item.uploadingStatus(), 1);
  const std::string created = std::to_string(clock_->msecsSinceEpoch());
  // The text is compared as a whole, so the order of the keys and the number format count too: a
  // price of 12 appears as 12.0. A missing weight is written as null instead of being left out,
  // and uploadingStatus does not appear although it is set to 1.
  EXPECT_EQ(dumpJson(item.toMap()),
            "{\"id\":" + std::to_string(id) +
                ",\"customerDetail\":\"12 ถนนสุขุมวิท\",\"carNumber\":\"1กข 1234\",\"customerId\":31,"
                "\"type\":\"BUY\",\"createdAt\":" + created +
                ",\"weightType\":\"ONE_TIME\",\"success\":true,\"weighingItemResponseList\":[{\"id\":" +
                std::to_string(change.id) +
                ",\"materialId\":11,\"materialName\":\"ทองแดง\",\"vantoMaterialId\":501,\"price\":12.0,"
                "\"deductName\":\"\",\"deductVolume\":0.5,\"inputType\":\"weighing\",\"weighingIn\":100.25,"
                "\"weighingOut\":null,\"qcStatus\":\"WAITING\",\"qcRequestBy\":null,\"qcRequestReason\":null,"
                "\"packProductIds\":[4,9]}]}");
}

// Stored pack texts that are not a list of ids read back as none.
class PackTexts : public ::testing::TestWithParam<std::pair<const char*, std::optional<std::vector<qint64>>>> {};

// The row holds this one column only, so the item must also cope with the other columns being
// absent.
TEST_P(PackTexts, DecodeOnlyArraysOfIntegers) {
  SqlRow row;
  row.insert(QStringLiteral("packProductIds"), SqlValue{QString::fromUtf8(GetParam().first)});
  EXPECT_EQ(ItemOfOfflineWeighingTransactionListItem(row).packProductIds(), GetParam().second);
}

// An empty array is a list with no ids, which differs from having no list. One element that is not
// an integer discards the whole array: [1,"x"] gives nothing, not {1}.
INSTANTIATE_TEST_SUITE_P(Table, PackTexts,
                         ::testing::Values(std::make_pair("[4,9]", std::optional<std::vector<qint64>>({4, 9})),
                                           std::make_pair("[]", std::optional<std::vector<qint64>>(std::vector<qint64>{})),
                                           std::make_pair("{\"a\":1}", std::optional<std::vector<qint64>>()),
                                           std::make_pair("[1,\"x\"]", std::optional<std::vector<qint64>>()),
                                           std::make_pair("not json", std::optional<std::vector<qint64>>())));

}  // namespace
}  // namespace vantora::test
