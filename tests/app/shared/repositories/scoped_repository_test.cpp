/*
 * Tests the shared base of repositories that exist once per scope id, using three small kinds that
 * differ in caching, equality and notification. An instance comes from the cache of its kind,
 * prepares its stores asynchronously and then becomes ready; the id of the current one is kept in
 * the default container. OfflineLike waits at a gate during preparation, which lets a test look at
 * an instance before it is ready. The gate, the failure flag and the default container outlive a
 * test, so the fixture resets them and gives each kind a new cache.
 */
#include "app/shared/repositories/scoped_repository.h"

#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/cryptography.h"
#include "app/shared/utils/platform_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <nlohmann/json.hpp>

#include <coroutine>
#include <set>

namespace vantora {
namespace {

// Three kinds shaped like the settings (cached, identity, notifies on change, writes at once), payment
// (fresh current instance, equal by scope id, silent container, notifies after readiness) and offline
// (an extra store opened during preparation that a test holds back, notifies before readiness) stores.
class SettingsLike : public ScopedRepository<SettingsLike> {
 public:
  // A function-local static, so the returned reference stays valid and each call gives the same
  // description.
  static const ScopedRepositoryKind& kind() {
    static const ScopedRepositoryKind k{QStringLiteral("settings_"), QStringLiteral("settings_repository"), true,
                                        ScopedRepositoryKind::ReadyNotification::None,
                                        ScopedRepositoryKind::Equality::Identity};
    return k;
  }
  static std::shared_ptr<SettingsLike> getCurrentRepository() { return cachedCurrentRepository(); }
  static QCoro::Task<> unsetCurrentRepository() { return unsetCurrent(); }
  // Returns nothing to wait for: the id can be read from memory at once, and saving it goes on in
  // the background.
  void setAsCurrentRepository() { writeCurrentIdNow(); }

 private:
  // The constructor is private, so instances are made through the base, which needs this access to
  // build them.
  friend class ScopedRepository<SettingsLike>;
  explicit SettingsLike(const QString& id) : ScopedRepository(id) {}
};

class PaymentLike : public ScopedRepository<PaymentLike> {
 public:
  static const ScopedRepositoryKind& kind() {
    static const ScopedRepositoryKind k{QStringLiteral("payment_"), QStringLiteral("currentPaymentId"), false,
                                        ScopedRepositoryKind::ReadyNotification::AfterReady,
                                        ScopedRepositoryKind::Equality::ScopeId};
    return k;
  }
  static std::shared_ptr<PaymentLike> getCurrentRepository() { return freshCurrentRepository(); }
  // Passing true makes the task last until the id is on disk, which the payment test checks by
  // reading the file. OfflineLike passes false.
  QCoro::Task<> setAsCurrentRepository() { return writeCurrentIdWhenReady(true); }

 private:
  friend class ScopedRepository<PaymentLike>;
  explicit PaymentLike(const QString& id) : ScopedRepository(id) {}
};

// A gate that a test opens by hand.
struct Gate {
  bool open = false;
  std::vector<std::coroutine_handle<>> waiters;
  void release() {
    // Set before anything is resumed, so a coroutine that reaches the gate again passes straight
    // through.
    open = true;
    // The list is moved out first because a resumed coroutine runs inside this loop and could add
    // to waiters, which would invalidate the iteration.
    auto w = std::move(waiters);
    for (auto h : w) h.resume();
  }
  struct Awaiter {
    Gate& gate;
    bool await_ready() const noexcept { return gate.open; }
    // Only the handle is kept. The coroutine stays suspended until release resumes it, so a gate
    // left closed would hold its preparation forever.
    void await_suspend(std::coroutine_handle<> h) { gate.waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
};

class OfflineLike : public ScopedRepository<OfflineLike> {
 public:
  static const ScopedRepositoryKind& kind() {
    static const ScopedRepositoryKind k{QStringLiteral("offline_mode_"), QStringLiteral("offline_mode_datastore"), true,
                                        ScopedRepositoryKind::ReadyNotification::BeforeReady,
                                        ScopedRepositoryKind::Equality::Identity};
    return k;
  }
  static std::shared_ptr<OfflineLike> getCurrentRepository() { return cachedCurrentRepository(); }
  QCoro::Task<> setAsCurrentRepository() { return writeCurrentIdWhenReady(false); }
  static bool dispose(const QString& id) { return removeInstance(id); }

  // One gate serves all OfflineLike instances, so a release lets every waiting preparation
  // continue.
  static Gate& gate() {
    static Gate g;
    return g;
  }
  // Counts over the whole test run and is not reset, so tests compare it with a value taken
  // beforehand.
  static int& preparations() {
    static int n = 0;
    return n;
  }
  static bool& failPreparation() {
    static bool fail = false;
    return fail;
  }
  bool storesOpen = false;
  bool failureSeen = false;

 protected:
  QCoro::Task<> prepareStores() override {
    // Counted before the wait, so a preparation shows up as soon as it starts, even if the gate
    // never opens.
    ++preparations();
    Gate::Awaiter wait{gate()};
    co_await wait;
    // Read after the gate, so a test can still choose failure while the preparation is held. The
    // exception reaches the instance through preparationFailed, and storesOpen stays false.
    if (failPreparation()) throw std::runtime_error("queue database unreadable");
    storesOpen = true;
  }
  void preparationFailed(std::exception_ptr) override { failureSeen = true; }

 private:
  friend class ScopedRepository<OfflineLike>;
  explicit OfflineLike(const QString& id) : ScopedRepository(id) {}
};

// Runs the event loop until the instance is ready. An OfflineLike needs its gate released first,
// or this would not return.
void drain(const std::shared_ptr<ScopedRepositoryCore>& repo) {
  QCoro::waitFor(repo->waitUntilReady());
}

class ScopedRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& defaults = KeyValueContainer::defaultContainer();
    // The ids of current repositories live in the shared default container, so one left by an
    // earlier test would otherwise be found here.
    for (const auto* kind : {&SettingsLike::kind(), &PaymentLike::kind(), &OfflineLike::kind()})
      QCoro::waitFor(defaults.remove(kind->currentIdKey));
    OfflineLike::gate().open = false;
    OfflineLike::failPreparation() = false;
  }
  void TearDown() override {
    // Must come first: a preparation still held at the gate is resumed and can finish before the
    // caches that hold its instance are dropped.
    OfflineLike::gate().release();
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    settingsLike.reset();
    paymentLike.reset();
    offlineLike.reset();
  }
  // Each cache takes over for its kind while it lives, so a test never meets an instance made by
  // another one.
  std::optional<SettingsLike::Cache> settingsLike{std::in_place};
  std::optional<PaymentLike::Cache> paymentLike{std::in_place};
  std::optional<OfflineLike::Cache> offlineLike{std::in_place};
};

TEST_F(ScopedRepositoryTest, SameScopeIdGivesTheSameInstanceAndOnePreparation) {
  const int before = OfflineLike::preparations();
  auto a = OfflineLike::instance(QStringLiteral("41"));
  auto b = OfflineLike::instance(QStringLiteral("41"));  // while the first is still preparing
  EXPECT_EQ(a.get(), b.get());
  auto other = OfflineLike::instance(QStringLiteral("42"));
  EXPECT_NE(a.get(), other.get());
  OfflineLike::gate().release();
  drain(a);
  drain(other);
  // Two for three calls: the second request for 41 joined the preparation already running, and 42
  // added its own.
  EXPECT_EQ(OfflineLike::preparations() - before, 2) << "one preparation per scope id";

  EXPECT_EQ(SettingsLike::instance(QStringLiteral("7")).get(), SettingsLike::instance(QStringLiteral("7")).get());
  // Disposal drops the cache entry: the next construction is a new instance.
  EXPECT_TRUE(OfflineLike::dispose(QStringLiteral("41")));
  // The variable a still holds the old instance, so its address cannot have been reused and the
  // comparison is meaningful.
  EXPECT_NE(OfflineLike::instance(QStringLiteral("41")).get(), a.get());
}

// A cache holds what was made while it lives; at its end the cache before it serves again, and other
// kinds never see it.
TEST_F(ScopedRepositoryTest, AnInnerCacheServesWhileItLivesAndTheOneBeforeComesBack) {
  auto outer = SettingsLike::instance(QStringLiteral("51"));
  auto payment = PaymentLike::instance(QStringLiteral("51"));
  drain(outer);
  std::weak_ptr<SettingsLike> innerSeen;
  {
    // From here to the end of the block, SettingsLike instances are looked up and made in this
    // cache; the outer one is set aside but keeps its contents.
    SettingsLike::Cache inner;
    EXPECT_TRUE(inner.instances().empty());
    auto fresh = SettingsLike::instance(QStringLiteral("51"));
    EXPECT_NE(fresh.get(), outer.get()) << "made anew, reading its stores again";
    EXPECT_EQ(SettingsLike::instance(QStringLiteral("51")).get(), fresh.get());
    EXPECT_EQ(PaymentLike::instance(QStringLiteral("51")).get(), payment.get()) << "another kind's cache";
    ASSERT_EQ(inner.instances().size(), 1u);
    EXPECT_EQ(inner.instances().front().get(), fresh.get());
    drain(fresh);
    // The weak pointer does not keep the instance alive. At the closing brace fresh goes first and
    // then the cache, after which nothing should hold it.
    innerSeen = fresh;
  }
  EXPECT_TRUE(innerSeen.expired()) << "forgotten with its cache";
  EXPECT_EQ(SettingsLike::instance(QStringLiteral("51")).get(), outer.get());
}

TEST_F(ScopedRepositoryTest, ContainerNamesDifferPerScopeAndPerKind) {
  auto settings7 = SettingsLike::instance(QStringLiteral("7"));
  auto settings8 = SettingsLike::instance(QStringLiteral("8"));
  auto payment7 = PaymentLike::instance(QStringLiteral("7"));
  auto offline7 = OfflineLike::instance(QStringLiteral("7"));
  // The name is the hash of the kind's prefix followed by the scope id, so changing either one
  // leads to a different container and leaves existing data behind.
  EXPECT_EQ(settings7->containerName(), sha256Hash(QStringLiteral("settings_7")));
  EXPECT_EQ(payment7->containerName(), sha256Hash(QStringLiteral("payment_7")));
  std::set<QString> names{settings7->containerName(), settings8->containerName(), payment7->containerName(),
                          offline7->containerName()};
  // Scope 7 appears in three kinds and scope 8 in one, so any clash between kinds or scopes would
  // make the set smaller.
  EXPECT_EQ(names.size(), 4u);
  for (const auto& n : names) {
    // SHA-256 gives 32 bytes, which is 64 hexadecimal digits.
    EXPECT_EQ(n.size(), 64);
    EXPECT_EQ(n, n.toLower());
  }
  drain(settings7);
  ASSERT_NE(settings7->storage(), nullptr);
  EXPECT_EQ(settings7->storage(), &KeyValueContainer::open(settings7->containerName(), storageFolder()));
  EXPECT_EQ(&payment7->container(), &KeyValueContainer::open(payment7->containerName()));
}

TEST_F(ScopedRepositoryTest, ReadinessWaitsForTheKindsStoresAndThenReturnsAtOnce) {
  auto repo = OfflineLike::instance(QStringLiteral("55"));
  EXPECT_FALSE(repo->isReady());
  auto first = repo->waitUntilReady();
  auto second = repo->waitUntilReady();
  // Gives all other work a chance to finish, so the closed gate is the only thing left that can
  // hold readiness back.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(first.isReady()) << "ready before the kind's stores were open";
  EXPECT_FALSE(repo->storesOpen);

  OfflineLike::gate().release();
  QCoro::waitFor(first);
  EXPECT_TRUE(repo->storesOpen);
  // Only the first wait was run to its end; the second must have been completed by the same event.
  EXPECT_TRUE(second.isReady());
  EXPECT_TRUE(repo->isReady());
  EXPECT_TRUE(repo->waitUntilReady().isReady()) << "a wait on a ready instance must return at once";
}

TEST_F(ScopedRepositoryTest, AFailedPreparationStillCompletesReadiness) {
  OfflineLike::failPreparation() = true;
  auto repo = OfflineLike::instance(QStringLiteral("66"));
  OfflineLike::gate().release();
  // Would hang if an exception in the preparation left the waiting callers unanswered.
  drain(repo);
  EXPECT_TRUE(repo->failureSeen);
  EXPECT_FALSE(repo->storesOpen);
}

TEST_F(ScopedRepositoryTest, CurrentRepositoryIsNoneForAMissingOrNonTextId) {
  auto& defaults = KeyValueContainer::defaultContainer();
  EXPECT_EQ(SettingsLike::getCurrentRepository(), nullptr);
  // Only JSON text counts as an id. The number 7 is not taken as "7", nor is a text inside an
  // array or object.
  for (const char* stored : {"7", "7.0", "null", "true", R"(["7"])", R"({"id":"7"})"}) {
    auto write = defaults.write(SettingsLike::kind().currentIdKey, *parseJson(std::string(stored)));
    EXPECT_EQ(SettingsLike::getCurrentRepository(), nullptr) << stored;
    // The loop writes the settings key only, so this kind sees a missing id and must not pick up
    // the other's.
    EXPECT_EQ(PaymentLike::getCurrentRepository(), nullptr) << stored;
  }
  auto write = defaults.write(PaymentLike::kind().currentIdKey, Json(""));
  EXPECT_EQ(PaymentLike::getCurrentRepository(), nullptr) << "an empty id gives no payment store";
}

TEST_F(ScopedRepositoryTest, SettingsCurrentIdIsWrittenAtOnceAndUnsetAtOnce) {
  auto repo = SettingsLike::instance(QStringLiteral("12"));
  repo->setAsCurrentRepository();
  auto stored = KeyValueContainer::defaultContainer().read(QStringLiteral("settings_repository"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, Json("12"));
  EXPECT_EQ(SettingsLike::getCurrentRepository().get(), repo.get());

  auto unset = SettingsLike::unsetCurrentRepository();
  // Checked before the wait: the id is gone from memory as soon as unset is called.
  EXPECT_EQ(SettingsLike::getCurrentRepository(), nullptr);
  QCoro::waitFor(unset);
}

TEST_F(ScopedRepositoryTest, OfflineCurrentIdWaitsForReadiness) {
  auto repo = OfflineLike::instance(QStringLiteral("77"));
  auto setting = repo->setAsCurrentRepository();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // The id must not appear while preparation is held, or another caller could take up a current
  // repository whose stores are not open.
  EXPECT_FALSE(KeyValueContainer::defaultContainer().read(QStringLiteral("offline_mode_datastore")).has_value());
  OfflineLike::gate().release();
  QCoro::waitFor(setting);
  // The cached kind returns the very instance that was set, not a second one for the same id.
  EXPECT_EQ(OfflineLike::getCurrentRepository().get(), repo.get());
}

TEST_F(ScopedRepositoryTest, PaymentCurrentRepositoryIsAFreshEqualInstanceAndTheWriteIsOnDisk) {
  auto repo = PaymentLike::instance(QStringLiteral("9"));
  // Completes only after the save, so the file can be read directly below without another wait.
  QCoro::waitFor(repo->setAsCurrentRepository());
  // Waited for the write: a new process would read it.
  QFile file(KeyValueContainer::defaultContainer().filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto onDisk = parseJson(file.readAll());
  ASSERT_TRUE(onDisk && onDisk->contains("currentPaymentId"));
  EXPECT_EQ(onDisk->at("currentPaymentId"), Json("9"));

  auto current = PaymentLike::getCurrentRepository();
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current.get(), repo.get()) << "the payment store's current instance is never the cached one";
  EXPECT_TRUE(*current == *repo);
  // Instances that compare equal must also hash equally, or they would be told apart in a hashed
  // container.
  EXPECT_EQ(current->hashValue(), repo->hashValue());
  EXPECT_FALSE(*current == *PaymentLike::instance(QStringLiteral("10")));
  // The fresh instance for scope 9 must not take the place of the cached one.
  EXPECT_EQ(PaymentLike::instance(QStringLiteral("9")).get(), repo.get()) << "the fresh one entered the cache";
  drain(current);

  // Settings compare by identity only.
  auto s = SettingsLike::instance(QStringLiteral("9"));
  EXPECT_TRUE(*s == *s);
  // Both have scope id 9, but they are of different kinds, so the shared id does not make them
  // equal.
  EXPECT_FALSE(*s == *repo);
}

TEST_F(ScopedRepositoryTest, ContainerChangesNotifyListenersOnlyWhereTheKindSaysSo) {
  auto settings = SettingsLike::instance(QStringLiteral("31"));
  auto payment = PaymentLike::instance(QStringLiteral("31"));
  int settingsCalls = 0, paymentCalls = 0;
  const auto settingsListener = settings->addListener([&] { ++settingsCalls; });
  payment->addListener([&] { ++paymentCalls; });
  drain(settings);
  drain(payment);
  EXPECT_EQ(settingsCalls, 0);
  EXPECT_EQ(paymentCalls, 1) << "the payment store notifies once it is ready";

  auto w1 = settings->storage()->write(QStringLiteral("k"), Json(1));
  auto w2 = payment->storage()->write(QStringLiteral("k"), Json(1));
  auto w3 = settings->storage()->remove(QStringLiteral("k"));
  // One call for the write and one for the removal, both made before any wait for the disk.
  EXPECT_EQ(settingsCalls, 2);
  EXPECT_EQ(paymentCalls, 1) << "a payment container change notified listeners";

  settings->removeListener(settingsListener);
  auto w4 = settings->storage()->write(QStringLiteral("k"), Json(2));
  EXPECT_EQ(settingsCalls, 2);
  QCoro::waitFor(w4);
}

TEST_F(ScopedRepositoryTest, OfflineListenersHearOfReadinessBeforeItCompletes) {
  auto repo = OfflineLike::instance(QStringLiteral("88"));
  std::vector<bool> readyWhenNotified;
  // Records the state at the moment of the call; looking after drain would show a ready instance
  // whichever came first.
  repo->addListener([&] { readyWhenNotified.push_back(repo->isReady()); });
  OfflineLike::gate().release();
  drain(repo);
  ASSERT_EQ(readyWhenNotified.size(), 1u);
  EXPECT_FALSE(readyWhenNotified[0]);
}

TEST_F(ScopedRepositoryTest, AListenerMayRemoveAnotherDuringNotification) {
  auto repo = SettingsLike::instance(QStringLiteral("99"));
  int second = 0;
  // The first callback needs the id of a listener that is added after it, so it captures this
  // variable by reference and reads it when notified.
  ScopedRepositoryCore::ListenerId secondId = 0;
  repo->addListener([&] { repo->removeListener(secondId); });
  secondId = repo->addListener([&] { ++second; });
  repo->notifyListeners();
  // The removal takes effect within the same round: the second listener was registered when it
  // began but must no longer be called.
  EXPECT_EQ(second, 0);
  repo->notifyListeners();
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace vantora
