/*
 * Exercises a container of JSON entries that answers reads from memory and saves its contents to a
 * main file and a backup. A write or removal shows in reads at once, while its task completes
 * later, when the file work is done, and tells whether the change landed. The fixture opens
 * containers in a temporary folder and ends their Scope to imitate a restart, so that what is read
 * next comes from the files. Parameterized suites block the disk or damage the files before the
 * container opens, and a child process is killed while writing to check what it leaves behind.
 */
#include "app/shared/repositories/key_value_container.h"

#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include <functional>

#include <QCoro/QCoroTask>

namespace vantora {
namespace {

// Each test gets its own temporary folder and its own Scope, so the containers called "box" in
// different tests never share files or memory.
class KeyValueContainerTest : public ::testing::Test {
 protected:
  // dir_ is declared after containers_ and would therefore be destroyed first. Ending the Scope
  // here closes the containers while their folder still exists.
  void TearDown() override { containers_.reset(); }

  KeyValueContainer& open(const QString& name = QStringLiteral("box")) {
    return KeyValueContainer::open(name, dir_.path());
  }
  // What a new process would read: the files only.
  KeyValueContainer& reopen(const QString& name = QStringLiteral("box")) {
    // emplace destroys the old Scope before it builds the new one, so the next open has to read
    // the files. Use the returned reference from here on, not one taken before the call.
    containers_.emplace();
    return open(name);
  }
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};
  // The result is empty both when the file cannot be opened and when its bytes are not JSON, so a
  // test that needs to tell these apart must check the file itself.
  std::optional<Json> fileEntries(const QString& file) const {
    QFile f(dir_.filePath(file));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return parseJson(f.readAll());
  }
  // Truncates first, so the bytes given are the whole content. A failed ASSERT leaves only this
  // helper; the calling test runs on.
  void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(dir_.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  QTemporaryDir dir_;
};

TEST_F(KeyValueContainerTest, WriteIsReadableAtOnceAndOnDiskWhenItsTaskCompletes) {
  auto& box = open();
  auto task = box.write(QStringLiteral("language"), Json("th"));
  ASSERT_TRUE(box.read(QStringLiteral("language")).has_value());
  EXPECT_EQ(*box.read(QStringLiteral("language")), Json("th"));
  // The value is already readable, yet the task must still be open: file work needs the event
  // loop, which has not run since the write.
  EXPECT_FALSE(task.isReady());
  EXPECT_FALSE(fileEntries(QStringLiteral("box.gs")).has_value()) << "file written before the task ran";

  QCoro::waitFor(task);
  // A completed write means both files are up to date, not just the main one; the backup is no
  // older generation of the data.
  for (const auto* file : {"box.gs", "box.bak"}) {
    auto onDisk = fileEntries(QString::fromLatin1(file));
    ASSERT_TRUE(onDisk.has_value()) << file;
    EXPECT_EQ(dumpJson(*onDisk), R"({"language":"th"})") << file;
  }
}

TEST_F(KeyValueContainerTest, OpeningTheSameNameGivesTheSameContainer) {
  auto& a = open(QStringLiteral("one"));
  EXPECT_EQ(&a, &open(QStringLiteral("one")));
  // The same folder spelled with an extra "/./" must lead to the same container. Two containers
  // over one pair of files would overwrite each other's entries.
  EXPECT_EQ(&a, &KeyValueContainer::open(QStringLiteral("one"), dir_.path() + QStringLiteral("/./")));
  EXPECT_NE(&a, &open(QStringLiteral("two")));
  // The name alone does not identify a container: "one" in another folder is a separate one.
  QTemporaryDir other;
  EXPECT_NE(&a, &KeyValueContainer::open(QStringLiteral("one"), other.path()));
}

TEST_F(KeyValueContainerTest, AbsentKeyReadsNoneAndRemovalPersists) {
  auto& box = open();
  EXPECT_FALSE(box.read(QStringLiteral("missing")).has_value());
  QCoro::waitFor(box.write(QStringLiteral("a"), Json(1)));
  QCoro::waitFor(box.write(QStringLiteral("b"), Json(2)));
  // The task is kept unfinished on purpose, so the next check sees the removal in memory before
  // any wait for the disk.
  auto removal = box.remove(QStringLiteral("a"));
  EXPECT_FALSE(box.read(QStringLiteral("a")).has_value()) << "removal not visible at once";
  QCoro::waitFor(removal);
  QCoro::waitFor(box.remove(QStringLiteral("never-there")));  // completes, changes nothing

  auto& again = reopen();
  EXPECT_FALSE(again.read(QStringLiteral("a")).has_value());
  ASSERT_TRUE(again.read(QStringLiteral("b")).has_value());
  EXPECT_EQ(dumpJson(*again.read(QStringLiteral("b"))), "2");
}

// Every JSON kind must come back from the file exactly as written: an integer stays an integer and a real
// stays a real (12.0 is not 12), key order is kept, texts stay UTF-8.
TEST_F(KeyValueContainerTest, ValuesSurviveARestartWithTheirExactType) {
  // The texts are compared after a round trip, so each must already be in the form dumpJson
  // prints. 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through one would
  // give 9007199254740992.
  const std::vector<std::string> values = {
      "12", "12.0", "-7", "0.1", "1e+20", "9007199254740993", "true", "false", "null", R"("ข้าวหอม")",
      R"("")", R"([1,2.0,"x",null])", R"({"z":1,"a":{"b":2.5,"c":[]}})", "{}", "[]"};
  auto& box = open();
  for (size_t i = 0; i < values.size(); ++i) {
    auto parsed = parseJson(values[i]);
    ASSERT_TRUE(parsed) << values[i];
    auto task = box.write(QStringLiteral("k%1").arg(i), *parsed);
    // Waits for the last write only. The file holds the whole container, so the rewrite that
    // completes this write must carry the earlier keys too; a missing k0 after the reopen would
    // show that it did not.
    if (i + 1 == values.size()) QCoro::waitFor(task);
  }
  auto& again = reopen();
  for (size_t i = 0; i < values.size(); ++i) {
    auto stored = again.read(QStringLiteral("k%1").arg(i));
    ASSERT_TRUE(stored.has_value()) << values[i];
    EXPECT_EQ(dumpJson(*stored), values[i]);
  }
}

TEST_F(KeyValueContainerTest, ABurstOfWritesEndsWithTheLastStateOnDisk) {
  auto& box = open();
  std::vector<QCoro::Task<bool>> tasks;
  // The counter runs from 0 to 199 without a return to the event loop, so the writes pile up
  // before any file work can be reported back.
  for (int i = 0; i < 200; ++i) tasks.push_back(box.write(QStringLiteral("counter"), Json(i)));
  tasks.push_back(box.write(QStringLiteral("other"), Json("x")));
  // Only the newest task is waited for. The 200 before it must be complete by then, because the
  // state that reached the disk includes or replaces their values.
  QCoro::waitFor(tasks.back());
  for (auto& t : tasks) EXPECT_TRUE(t.isReady()) << "an earlier write still pending after a later one";

  // A write made while a rewrite is running must not be lost either.
  auto first = box.write(QStringLiteral("counter"), Json(1000));
  QCoreApplication::processEvents();  // lets the rewrite start
  // Arrives after the event loop had a chance to start saving 1000. The container has to notice
  // the newer value and save again, or the file would stay at 1000.
  auto second = box.write(QStringLiteral("counter"), Json(1001));
  QCoro::waitFor(second);
  EXPECT_TRUE(first.isReady());
  auto onDisk = fileEntries(QStringLiteral("box.gs"));
  ASSERT_TRUE(onDisk.has_value());
  // The counter keeps its place ahead of "other" although it was rewritten last.
  EXPECT_EQ(dumpJson(*onDisk), R"({"counter":1001,"other":"x"})");
}

TEST_F(KeyValueContainerTest, AReadSharesTheStoredValueAndALaterWriteLeavesItAsRead) {
  auto& box = open();
  auto a = box.write(QStringLiteral("z"), Json::array({1, 2, 3}));
  auto b = box.write(QStringLiteral("a"), Json(1));
  // Both reads must point at one stored object, which the address comparison below checks; equal
  // contents alone would not reveal a copy.
  const StoredJson first = box.read(QStringLiteral("z"));
  const StoredJson second = box.read(QStringLiteral("z"));
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ(first.ref().get(), second.ref().get()) << "the value was copied on read";
  // Asking for an optional Json instead of a StoredJson gives the caller a value of its own, which
  // is compared by content.
  const std::optional<Json> own = box.read(QStringLiteral("z"));
  EXPECT_EQ(own, Json::array({1, 2, 3}));

  // The write has to put a new value in place of the old one rather than edit it, since the first
  // read still refers to the old array.
  auto c = box.write(QStringLiteral("z"), Json::array({4}));
  EXPECT_EQ(dumpJson(*first), "[1,2,3]") << "a write changed a value already read";
  EXPECT_EQ(dumpJson(*box.read(QStringLiteral("z"))), "[4]");
  // Key order as written: a key keeps its place when rewritten, and goes last when removed and written again.
  auto d = box.remove(QStringLiteral("a"));
  // The order goes from z, a to z after the removal, then z, m, and finally z, m, a.
  auto e = box.write(QStringLiteral("m"), Json(2));
  auto f = box.write(QStringLiteral("a"), Json(3));
  EXPECT_TRUE(QCoro::waitFor(f));
  EXPECT_EQ(dumpJson(*fileEntries(QStringLiteral("box.gs"))), R"({"z":[4],"m":2,"a":3})");
}

// The entries of today's crash log ("" when there is none).
QString crashLogText() {
  // Reports are written in the background, so reading the file without this wait could miss one
  // that was just logged.
  QCoro::waitFor(CrashReportService::waitForPendingWrites());
  // The file name comes from the application clock, so under a fake clock this looks for the file
  // of the faked day.
  QFile f(applicationSupportFolder() + QStringLiteral("/logs/") + CrashReportService::fileName(Clock::instance().now()));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Runs the event loop until `done` holds, for at most a few seconds of real time (the file work runs on a
// worker thread); the waits of the container itself run on the fake clock.
template <class Predicate>
bool spinUntil(Predicate done) {
  // Ten seconds of real time. This timer ignores the fake clock, so a test that never advances it
  // still ends.
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) {
    // Returns as soon as no events are pending, so the loop polls the predicate instead of
    // sleeping until something happens.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Asked once more after the loop, so a condition that came true just as the time ran out still
  // counts.
  return done();
}

// One way to make saving fail, with its reversal. Both functions get the container's folder, which
// does not exist yet when block is called.
struct Blockage {
  const char* name;
  // Makes `folder`'s container "box" unwritable, even for root; the second one undoes it.
  std::function<void(const QString& folder)> block;
  std::function<void(const QString& folder)> unblock;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const Blockage& b, std::ostream* os) { *os << b.name; }

class KeyValueContainerBlockedTest : public KeyValueContainerTest, public ::testing::WithParamInterface<Blockage> {};

TEST_P(KeyValueContainerBlockedTest, AWriteThatCannotReachTheDiskFailsStaysPendingAndLandsOnARetry) {
  // Retry delays are measured on this clock, so a retry happens only when the test advances it and
  // cannot slip in between two checks.
  ScopedFakeClock clock(QDateTime::currentDateTime());
  const QString folder = dir_.filePath(QStringLiteral("store"));
  GetParam().block(folder);
  std::vector<QString> errors;
  test::captureLog([&](Logger::Level level, const QString& text) {
    if (level == Logger::Level::Error) errors.push_back(text);
  });
  // The log may already hold entries from other tests. Its length is remembered so that only the
  // text added after this point is examined.
  const QString logBefore = crashLogText();

  auto& box = KeyValueContainer::open(QStringLiteral("box"), folder);
  EXPECT_FALSE(QCoro::waitFor(box.write(QStringLiteral("k"), Json(1)))) << "a write that did not land reported success";
  EXPECT_EQ(dumpJson(*box.read(QStringLiteral("k"))), "1") << "the in-memory value must stay";
  EXPECT_TRUE(box.hasPendingWrites());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("box.gs"))) << errors[0].toStdString();
  const QString logged = crashLogText().mid(logBefore.size());
  EXPECT_TRUE(logged.contains(QStringLiteral("ERROR: key-value container"))) << logged.toStdString();
  EXPECT_TRUE(logged.contains(folder + QStringLiteral("/box.gs"))) << logged.toStdString();

  // Still blocked: a later write and the retries fail too, without a new report each time.
  EXPECT_FALSE(QCoro::waitFor(box.write(QStringLiteral("k2"), Json(2))));
  // Makes the planned retry due while the path is still blocked, so this attempt fails as well.
  clock->advance(KeyValueContainer::kFirstRetryDelayMs);
  QCoro::waitFor(CrashReportService::waitForPendingWrites());
  // The retry does its file work on a worker thread, and the next timer is set only after the
  // failure has come back through the event loop. Checking without spinning would be too early.
  EXPECT_TRUE(spinUntil([&] { return clock->pendingTimers() > 0; })) << "no retry planned after a failed retry";
  EXPECT_TRUE(box.hasPendingWrites());
  EXPECT_EQ(errors.size(), 1u);
  // The crash log has to be unchanged to the character: one lasting fault is reported once,
  // however many attempts fail.
  EXPECT_EQ(crashLogText().mid(logBefore.size()), logged);

  // Writable again: the next retry lands, with no new write to trigger it.
  GetParam().unblock(folder);
  // Advancing by the longest delay reaches the next retry whatever the delay has grown to after
  // the failures so far.
  clock->advance(KeyValueContainer::kMaxRetryDelayMs);
  EXPECT_TRUE(spinUntil([&] { return !box.hasPendingWrites(); })) << "the retry did not land";
  test::releaseLog();
  EXPECT_TRUE(QCoro::waitFor(box.waitForPendingWrites()));

  // Drops the containers, so k and k2 can only come from the files the retry wrote.
  containers_.emplace();
  auto& restarted = KeyValueContainer::open(QStringLiteral("box"), folder);
  ASSERT_TRUE(restarted.read(QStringLiteral("k")).has_value()) << "lost after a restart";
  EXPECT_EQ(dumpJson(*restarted.read(QStringLiteral("k"))), "1");
  EXPECT_EQ(dumpJson(*restarted.read(QStringLiteral("k2"))), "2");
}

// Neither case relies on permissions, which root may bypass. In the first, the folder path is
// taken by a plain file, so nothing can be created below it. In the second, the folder is usable
// but a directory sits where box.gs belongs.
INSTANTIATE_TEST_SUITE_P(
    Blockages, KeyValueContainerBlockedTest,
    ::testing::Values(
        Blockage{"FolderIsAFile",
                 [](const QString& folder) {
                   // Opening for writing creates an empty file, and it is closed again when the
                   // lambda ends.
                   QFile f(folder);
                   ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 },
                 [](const QString& folder) { ASSERT_TRUE(QFile::remove(folder)); }},
        Blockage{"FileIsAFolder",
                 [](const QString& folder) { ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/box.gs"))); },
                 [](const QString& folder) { ASSERT_TRUE(QDir(folder).rmdir(QStringLiteral("box.gs"))); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure at the very end (a quit while the disk is gone) is told to the caller of the flush too.
TEST_F(KeyValueContainerTest, AFlushAtQuitThatCannotWriteSaysSo) {
  const QString folder = dir_.filePath(QStringLiteral("gone"));
  {
    QFile f(folder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto& box = KeyValueContainer::open(QStringLiteral("box"), folder);
  auto pending = box.write(QStringLiteral("k"), Json(1));
  // Works without the event loop: when it returns, the open task is already settled, here with
  // false.
  EXPECT_FALSE(KeyValueContainer::flushAllNow());
  EXPECT_TRUE(pending.isReady());
  EXPECT_FALSE(QCoro::waitFor(pending));
  ASSERT_TRUE(QFile::remove(folder));
  // The failed flush must not drop the change. With the path free again, a second flush finds it
  // still pending and saves it.
  EXPECT_TRUE(KeyValueContainer::flushAllNow());
  EXPECT_FALSE(box.hasPendingWrites());
}

struct DamagedFiles {
  const char* name;
  // No value differs from an empty byte array: the first creates no file, the second creates one
  // of zero bytes, which counts as damaged.
  std::optional<QByteArray> main;  // none: no such file
  std::optional<QByteArray> backup;
  // The value under "v" as JSON text, so a string keeps its quotes and 1.0 stays distinct from 1;
  // "absent" when there is no such entry.
  const char* expected;  // the entries then read
  bool lost = false;     // a file was there and nothing decodes: the crash log says so, once
};

void PrintTo(const DamagedFiles& c, std::ostream* os) { *os << c.name; }

class KeyValueContainerRecoveryTest : public KeyValueContainerTest,
                                      public ::testing::WithParamInterface<DamagedFiles> {};

TEST_P(KeyValueContainerRecoveryTest, ReadsTheBackupWhenTheMainFileDoesNotDecode) {
  const auto& c = GetParam();
  // The files must be in place before open, because the container reads them at that moment.
  if (c.main) writeFile(QStringLiteral("box.gs"), *c.main);
  if (c.backup) writeFile(QStringLiteral("box.bak"), *c.backup);
  const QString logBefore = crashLogText();
  auto& box = open();
  auto value = box.read(QStringLiteral("v"));
  EXPECT_EQ(value ? dumpJson(*value) : std::string("absent"), c.expected);
  const QString logged = crashLogText().mid(logBefore.size());
  // The count must be exact: one report when data was lost, and none when the backup stepped in or
  // there was nothing to lose.
  EXPECT_EQ(logged.count(QStringLiteral("ERROR: key-value container lost")), c.lost ? 1 : 0) << logged.toStdString();
  if (c.lost) EXPECT_TRUE(logged.contains(box.filePath()) && logged.contains(box.backupPath())) << logged.toStdString();

  // The next write repairs both files.
  QCoro::waitFor(box.write(QStringLiteral("w"), Json(1)));
  // Both files must hold the same object again, even when one was missing or damaged before the
  // write.
  auto repaired = fileEntries(QStringLiteral("box.gs"));
  ASSERT_TRUE(repaired && repaired->is_object());
  EXPECT_EQ(dumpJson(*repaired), dumpJson(*fileEntries(QStringLiteral("box.bak"))));
}

// "[1,2]" is valid JSON but not an object, so it is treated like a truncated file. With neither
// file present the container simply starts empty, which is no loss and is not logged.
INSTANTIATE_TEST_SUITE_P(
    Files, KeyValueContainerRecoveryTest,
    ::testing::Values(DamagedFiles{"MainGood", QByteArray(R"({"v":"main"})"), QByteArray(R"({"v":"bak"})"), R"("main")"},
                      DamagedFiles{"MainTruncated", QByteArray(R"({"v":"ma)"), QByteArray(R"({"v":1.0})"), "1.0"},
                      DamagedFiles{"MainEmpty", QByteArray(""), QByteArray(R"({"v":2})"), "2"},
                      DamagedFiles{"MainNotAnObject", QByteArray("[1,2]"), QByteArray(R"({"v":3})"), "3"},
                      DamagedFiles{"MainMissing", std::nullopt, QByteArray(R"({"v":4})"), "4"},
                      DamagedFiles{"BothDamaged", QByteArray("{"), QByteArray("nul"), "absent", true},
                      DamagedFiles{"MainDamagedNoBackup", QByteArray("{\"v"), std::nullopt, "absent", true},
                      DamagedFiles{"NoMainBackupDamaged", std::nullopt, QByteArray(""), "absent", true},
                      DamagedFiles{"NeitherThere", std::nullopt, std::nullopt, "absent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueContainerTest, ListenersHearEveryWriteAndRemovalUntilTheirSubscriptionEnds) {
  auto& box = open();
  auto& other = open(QStringLiteral("other"));
  int calls = 0;
  std::optional<Json> seen;
  auto subscription = box.listen([&] {
    ++calls;
    // Reading inside the callback proves the order: the change is in memory before listeners run,
    // and they run within the write itself.
    seen = box.read(QStringLiteral("k"));
  });
  auto w = box.write(QStringLiteral("k"), Json(5));
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(seen.has_value()) << "listener ran before the change was visible";
  EXPECT_EQ(*seen, Json(5));
  auto r = box.remove(QStringLiteral("k"));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(seen.has_value());
  auto o = other.write(QStringLiteral("k"), Json(1));
  EXPECT_EQ(calls, 2) << "heard a change of another container";

  subscription.reset();
  QCoro::waitFor(box.write(QStringLiteral("k"), Json(6)));
  EXPECT_EQ(calls, 2);
  QCoro::waitFor(o);
}

TEST_F(KeyValueContainerTest, AListenerMayEndItsOwnSubscription) {
  auto& box = open();
  int calls = 0;
  // Declared before listen is called because the callback captures it by reference and resets it
  // later.
  std::unique_ptr<KeyValueContainer::Subscription> subscription;
  subscription = box.listen([&] {
    ++calls;
    // Ends the subscription from inside its own callback, so the container must cope with its
    // listener list changing while it goes through it.
    subscription.reset();
  });
  auto second = box.listen([&] { ++calls; });
  auto a = box.write(QStringLiteral("k"), Json(1));
  auto b = box.write(QStringLiteral("k"), Json(2));
  // The first write reaches both listeners, which makes 2. The first has then left, so the second
  // write adds one more.
  EXPECT_EQ(calls, 3);
  QCoro::waitFor(b);
}

TEST_F(KeyValueContainerTest, OpenAsyncReadsTheFileAndJoinsAContainerAlreadyOpen) {
  writeFile(QStringLiteral("async.gs"), R"({"n":12.0})");
  KeyValueContainer* opened = QCoro::waitFor(KeyValueContainer::openAsync(QStringLiteral("async"), dir_.path()));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(dumpJson(*opened->read(QStringLiteral("n"))), "12.0");
  EXPECT_EQ(opened, &open(QStringLiteral("async")));
  EXPECT_EQ(opened, QCoro::waitFor(KeyValueContainer::openAsync(QStringLiteral("async"), dir_.path())));

  // Opened synchronously while the asynchronous read runs: both give the one container with its change.
  writeFile(QStringLiteral("race.gs"), R"({"n":1})");
  // The read has been started but not waited for, so the synchronous open below overtakes it.
  auto pending = KeyValueContainer::openAsync(QStringLiteral("race"), dir_.path());
  auto& sync = open(QStringLiteral("race"));
  auto w = sync.write(QStringLiteral("n"), Json(2));
  KeyValueContainer* joined = QCoro::waitFor(pending);
  EXPECT_EQ(joined, &sync);
  // The file says 1. The late result of the asynchronous read must not replace the 2 already
  // written in memory.
  EXPECT_EQ(dumpJson(*joined->read(QStringLiteral("n"))), "2");
  QCoro::waitFor(w);
}

#ifdef VANTORA_KV_WRITER_CHILD
// A process killed at any moment of its write loop leaves a container that reads back one whole state,
// never older than the last write it saw complete.
// What a container keeps for others goes with it: a container opened anew starts without.
TEST_F(KeyValueContainerTest, ACompanionLivesAsLongAsItsContainer) {
  // Only the addresses of these two serve as keys; their equal values play no part.
  static const char key = 0;
  static const char otherKey = 0;
  auto kept = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = kept;
  // Moving the pointer in leaves the container as sole owner, and the weak pointer then shows when
  // the companion is released.
  open().companion(&key) = std::move(kept);
  EXPECT_FALSE(open().companion(&otherKey)) << "each owner has its own slot";
  EXPECT_EQ(open().companion(&key).get(), watch.lock().get());
  EXPECT_FALSE(open(QStringLiteral("other")).companion(&key)) << "each container has its own";
  reopen();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(open().companion(&key));
}

TEST_F(KeyValueContainerTest, AProcessKilledWhileWritingLeavesAWholeState) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const QString name = QStringLiteral("killed%1").arg(round);
    QProcess child;
    child.setProgram(QStringLiteral(VANTORA_KV_WRITER_CHILD));
    child.setArguments({dir_.path(), name});
    child.start();
    ASSERT_TRUE(child.waitForStarted(30000));
    qint64 acknowledged = 0;
    // The rounds kill after 1, 3, 5, 7, 9 and 11 printed numbers, so the kill falls at different
    // points of the child's run.
    const int killAfter = 1 + round * 2;
    int lines = 0;
    while (lines < killAfter) {
      ASSERT_TRUE(child.waitForReadyRead(60000)) << "child stopped writing";
      while (child.canReadLine()) {
        acknowledged = child.readLine().trimmed().toLongLong();
        ++lines;
      }
    }
    child.kill();  // SIGKILL: no clean-up of any kind
    child.waitForFinished(30000);
    // Numbers printed before the kill can still sit in the pipe, and they count as completed
    // writes. A last line without its newline was cut off and is ignored.
    while (child.canReadLine()) {
      const QByteArray line = child.readLine();
      if (line.endsWith('\n')) acknowledged = line.trimmed().toLongLong();
    }

    // Each file on its own is whole: the rewrite replaces it, never truncates it in place.
    for (const QString& file : {name + QStringLiteral(".gs"), name + QStringLiteral(".bak")}) {
      auto entries = fileEntries(file);
      EXPECT_TRUE(entries && entries->is_object()) << file.toStdString() << " is torn";
    }
    auto& box = open(name);
    auto state = box.read(QStringLiteral("state"));
    ASSERT_TRUE(state.has_value()) << "container lost its contents";
    ASSERT_TRUE(state->is_object());
    const auto i = state->at("i").get<qint64>();
    // The child has one write under way at a time, so the state may be one ahead of the last
    // number read: a write can land just before its number is printed.
    EXPECT_GE(i, acknowledged) << "a completed write was lost";
    // The letter is derived from i, for example 'b' for both 1 and 27, so a blob from a different
    // state than the number would normally show.
    EXPECT_EQ(state->at("blob").get<std::string>(), std::string(256 * 1024, static_cast<char>('a' + i % 26)));
    EXPECT_TRUE(state->at("real").is_number_float());
  }
}
#endif

}  // namespace
}  // namespace vantora
