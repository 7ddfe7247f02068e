// Where the data key comes from across runs: the key file is the one source, a keyring only keeps a copy.
#include "app/shared/utils/data_protection.h"
#include "app/shared/utils/data_protection_keyring.h"

#include "session_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace vantora {
namespace {

using test::SessionFixture;

// A key of the right length made of one repeated byte, so keys with different fill characters are
// sure to differ.
QByteArray filledKey(char fill) { return QByteArray(DataProtection::kKeySize, fill); }

// Gives -1 when the path cannot be read, which no expected mode equals. The mask keeps the set-id
// and sticky bits, so a match with 0600 also shows that none of those is set.
int permissionsOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

// A keyring that keeps its key across "runs" and can be locked; its calls come from any thread.
class FakeKeyring final : public keyring::Keyring {
 public:
  // The two arguments give three keyrings: one with a key, an empty one (NotFound), and one that
  // does not answer (Unavailable), whatever it holds.
  explicit FakeKeyring(std::optional<QByteArray> held = std::nullopt, bool answers = true)
      : held_(std::move(held)), answers_(answers) {}

  keyring::Lookup lookupDataKey() override {
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex_);
      ++lookups_;
      lookupThread_ = std::this_thread::get_id();
      // The hook is copied under the lock and called after it is released. A hook may therefore
      // block for long, or call this object's other methods, without a deadlock on the mutex,
      // which is not recursive.
      hook = duringLookup_;
    }
    if (hook) hook();
    std::lock_guard lock(mutex_);
    if (!answers_) return {keyring::Status::Unavailable, {}, QStringLiteral("the collection is locked")};
    if (!held_) return {keyring::Status::NotFound, {}, {}};
    return {keyring::Status::Found, *held_, {}};
  }

  // A keyring that does not answer refuses the key and leaves the held key and the count as they
  // were, so stores() counts only keys that were taken.
  bool storeDataKey(const QByteArray& key, QString* error) override {
    std::lock_guard lock(mutex_);
    if (!answers_) {
      if (error) *error = QStringLiteral("the collection is locked");
      return false;
    }
    held_ = key;
    ++stores_;
    return true;
  }

  std::optional<QByteArray> held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }
  int lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
  }
  int stores() const {
    std::lock_guard lock(mutex_);
    return stores_;
  }
  std::thread::id lookupThread() const {
    std::lock_guard lock(mutex_);
    return lookupThread_;
  }
  // Must be called before the look-up it is meant for, since the look-up takes its copy of the
  // hook when it begins.
  void setDuringLookup(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    duringLookup_ = std::move(hook);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<QByteArray> held_;
  bool answers_;
  int lookups_ = 0;
  int stores_ = 0;
  std::thread::id lookupThread_;
  std::function<void()> duringLookup_;
};

// The caller keeps its own pointer to the ring, so a test can give the same ring to a later run
// and look at what it holds.
DataProtection::Options withKeyring(std::shared_ptr<keyring::Keyring> ring) {
  DataProtection::Options options;
  options.keyring = std::move(ring);
  return options;
}

class DataKeySourceTest : public SessionFixture {
 protected:
  static QString keyFile() { return DataProtection::defaultKeyFilePath(); }

  // A failed ASSERT here ends only this helper, not the test that called it. The file is closed,
  // and so written out, when f goes out of scope.
  static void writeKeyFileBytes(const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyFile()).absolutePath()));
    QFile f(keyFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Checks both kinds of saved data, the session token and the offline sign-in, since each has to
  // be opened with the data key. The run's name goes into each failure message.
  static void expectSessionReadable(const char* run) {
    EXPECT_EQ(repo().get(), QStringLiteral("tok-1")) << run;
    EXPECT_TRUE(repo().hasOfflineCredentials()) << run;
    const auto signIn = QCoro::waitFor(repo().verifyOfflineCredentials(QStringLiteral("pw-1"), QStringLiteral("anna")));
    ASSERT_TRUE(signIn.has_value()) << run;
    EXPECT_EQ(signIn->token, QStringLiteral("offline-tok-1")) << run;
  }
};

TEST_F(DataKeySourceTest, TheSessionSurvivesAKeyringThatIsGoneOrChangedInTheNextRun) {
  const struct {
    const char* what;
    // A function and not a ready set of options, so each keyring is made only when its second run
    // begins.
    std::function<DataProtection::Options()> nextRun;
  } cases[] = {
      {"locked", [] { return withKeyring(std::make_shared<FakeKeyring>(std::nullopt, false)); }},
      {"no keyring at all", [] { return fileKeyOnly(); }},
      {"an empty new keyring", [] { return withKeyring(std::make_shared<FakeKeyring>()); }},
      {"a keyring with another key", [] { return withKeyring(std::make_shared<FakeKeyring>(filledKey('z'))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left behind; otherwise its key file would serve this case too.
    wipe();
    auto ring = std::make_shared<FakeKeyring>();
    restart(withKeyring(ring));
    QCoro::waitFor(repo().set(QStringLiteral("tok-1")));
    QCoro::waitFor(repo().saveOfflineCredentials(std::nullopt, QStringLiteral("pw-1"), QStringLiteral("offline-tok-1"),
                                                 QStringLiteral("anna")));
    EXPECT_EQ(DataProtection::forCurrentUser().keySource(), DataProtection::KeySource::KeyFile);
    const auto fileKey = readKeyFile(keyFile());
    ASSERT_TRUE(fileKey.has_value()) << "the key file is written although a keyring answered";
    // Both sides are optionals, and the file's key is known to be there from the ASSERT above, so
    // equality means that the ring holds a key and that it is the same one.
    EXPECT_EQ(ring->held(), fileKey) << "the keyring keeps a copy of the file's key";
    EXPECT_EQ(permissionsOf(keyFile()), 0600);

    // From here the first keyring is out of reach, so the values can only be opened with the key
    // from the file. In the last case the new ring offers a different key, which must not win.
    restart(c.nextRun());
    expectSessionReadable("second run");
    EXPECT_EQ(readKeyFile(keyFile()), fileKey) << "no new key file is made";

    // The first ring still holds its copy of the file's key, so its return must change nothing.
    restart(withKeyring(ring));
    expectSessionReadable("keyring back");
  }
}

TEST_F(DataKeySourceTest, AKeyOnlyInTheKeyringOfAnOlderVersionIsWrittenToTheKeyFile) {
  const QByteArray ringKey = filledKey('r');
  const struct {
    const char* what;
    std::optional<QByteArray> fileBytes;  // none: no key file
  } cases[] = {{"no key file", std::nullopt}, {"a damaged key file", QByteArray(31, 'd')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    // The damaged file has 31 bytes, a length that is not taken for a key, so the keyring's key
    // must replace it just as when there is no file.
    if (c.fileBytes) writeKeyFileBytes(*c.fileBytes);
    // Stored in sealed form under the ring's key before the run begins. Reading it back therefore
    // proves that this very key was used, not a newly made one.
    putRaw(Repo::kAuthToken, *DataProtection(ringKey).protect(QStringLiteral("old-tok"), QStringLiteral("authToken")));
    auto ring = std::make_shared<FakeKeyring>(ringKey);
    restart(withKeyring(ring));

    EXPECT_EQ(repo().get(), QStringLiteral("old-tok"));
    EXPECT_EQ(DataProtection::forCurrentUser().keySource(), DataProtection::KeySource::KeyFile);
    EXPECT_EQ(readKeyFile(keyFile()), ringKey) << "the file takes the keyring's key";
    EXPECT_EQ(permissionsOf(keyFile()), 0600);
    EXPECT_EQ(permissionsOf(QFileInfo(keyFile()).absolutePath()), 0700);
    EXPECT_EQ(ring->stores(), 0) << "the keyring already holds that key";

    // Without a keyring the token can be opened only if the ring's key really went into the file.
    restart(fileKeyOnly());
    EXPECT_EQ(repo().get(), QStringLiteral("old-tok")) << "readable once the keyring is gone";
  }
}

TEST_F(DataKeySourceTest, WhenFileAndKeyringDisagreeTheFileProtectsAndTheKeyringOnlyReads) {
  // The file gets its own key before the ring is offered, so the run starts with two valid keys
  // that differ.
  const auto fileKey = readOrCreateKeyFile(keyFile());
  ASSERT_TRUE(fileKey.has_value());
  const QByteArray ringKey = filledKey('r');
  ASSERT_NE(*fileKey, ringKey);
  auto ring = std::make_shared<FakeKeyring>(ringKey);
  restart(withKeyring(ring));

  DataProtection& protection = DataProtection::forCurrentUser();
  EXPECT_EQ(protection.keySource(), DataProtection::KeySource::KeyFile);
  const QString fresh = *protection.protect(QStringLiteral("new"), QStringLiteral("authToken"));
  // Opening the new value with each key by itself shows which one sealed it: the file's key works
  // and the ring's key does not.
  EXPECT_EQ(DataProtection(*fileKey).unprotect(fresh, QStringLiteral("authToken")), QStringLiteral("new"));
  EXPECT_FALSE(DataProtection(ringKey).unprotect(fresh, QStringLiteral("authToken")).has_value());

  // Sealed with the ring's key alone, so protection can open it only by trying the ring's key
  // besides the file's.
  const QString older = *DataProtection(ringKey).protect(QStringLiteral("older"), QStringLiteral("authToken"));
  EXPECT_EQ(protection.unprotect(older, QStringLiteral("authToken")), QStringLiteral("older"))
      << "what an older version protected with the keyring's key still opens while the keyring answers";
  EXPECT_EQ(readKeyFile(keyFile()), fileKey);
  EXPECT_EQ(ring->held(), ringKey) << "the keyring's key is not overwritten";
  EXPECT_EQ(ring->stores(), 0);
  EXPECT_TRUE(printed().contains(QStringLiteral("another data key"))) << printed().toStdString();

  // New values do not depend on the ring: with the keyring gone, the file's key still opens this
  // one.
  restart(fileKeyOnly());
  EXPECT_EQ(DataProtection::forCurrentUser().unprotect(fresh, QStringLiteral("authToken")), QStringLiteral("new"));
}

TEST_F(DataKeySourceTest, PreparationLooksUpTheKeyringOnAWorkerWhileTheGuiLoopTurns) {
  auto ring = std::make_shared<FakeKeyring>();
  std::mutex mutex;
  std::condition_variable releasedSignal;
  bool released = false;
  // Atomic because the look-up's thread writes it and the test's thread reads it. guiTurned needs
  // no such care, as the queued call both runs and is checked on the GUI thread.
  std::atomic<bool> releasedByGuiLoop{false};
  bool guiTurned = false;
  // The look-up blocks until the GUI thread's event loop runs a queued call; were the look-up on the GUI
  // thread, that call could not run and only the guard below would end the wait.
  ring->setDuringLookup([&] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          guiTurned = true;
          std::lock_guard lock(mutex);
          released = true;
          releasedSignal.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex);
    // The predicate covers a release that came before the wait began, when the notification would
    // be missed. The result is false only if 20 seconds pass without a release.
    releasedByGuiLoop = releasedSignal.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
  });
  restart(withKeyring(ring));

  // waitFor() turns the event loop while the preparation runs, and that is what lets the queued
  // call through to release the look-up.
  QCoro::waitFor(DataProtection::prepareForCurrentUser());
  EXPECT_TRUE(guiTurned);
  EXPECT_TRUE(releasedByGuiLoop) << "the GUI thread was blocked by the keyring";
  EXPECT_NE(ring->lookupThread(), std::this_thread::get_id());

  EXPECT_EQ(DataProtection::forCurrentUser().keySource(), DataProtection::KeySource::KeyFile);
  EXPECT_EQ(ring->lookups(), 1) << "the prepared key serves without another look-up";
  EXPECT_EQ(ring->held(), readKeyFile(keyFile()));
}

// The Secret Service library is opened at the first keyring call: with a session bus named but not there,
// the calls reach D-Bus (and fail as a keyring that is absent), never stopping at a library that could not
// be opened or lacks an entry.
TEST(SecretServiceKeyring, ItsLibraryOpensAtTheFirstCallAndAnAbsentBusIsAnAbsentKeyring) {
  // A null value means that the variable was not set, which is kept apart from an empty one so
  // that it can be restored exactly.
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const QString missingBus = QStringLiteral("unix:path=%1/no-such-bus").arg(QCoreApplication::applicationDirPath());
  qputenv("DBUS_SESSION_BUS_ADDRESS", missingBus.toUtf8());
  ASSERT_TRUE(keyring::sessionBusPresent());
  const keyring::Lookup lookup = keyring::lookupDataKey(5000);
  QString storeError;
  const bool stored = keyring::storeDataKey(filledKey('k'), 5000, &storeError);
  // Restored before the skip below, which returns from the test; later tests in this process must
  // not see the missing bus.
  if (saved.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
  if (lookup.error == QStringLiteral("built without Secret Service")) GTEST_SKIP() << "this build has no libsecret";

  EXPECT_EQ(lookup.status, keyring::Status::Unavailable);
  EXPECT_FALSE(lookup.error.isEmpty());
  EXPECT_FALSE(stored);
  EXPECT_FALSE(storeError.isEmpty());
  // Both calls must fail for a reason other than the library or the time limit, which leaves the
  // bus that is not there.
  for (const QString& error : {lookup.error, storeError}) {
    EXPECT_FALSE(error.startsWith(QStringLiteral("libsecret"))) << error.toStdString();
    EXPECT_NE(error, QStringLiteral("the keyring did not answer in time"));
  }
}

}  // namespace
}  // namespace vantora
