/*
 * Checks the list of enabled payment types, kept as ids joined by semicolons in one container per
 * scope. The fixture tests put a list on disk, restart, take a repository and let it prepare, then
 * compare its own copy, the container and the notifications. A repository reads the list while
 * preparing and does not follow foreign writes, yet a switch builds on what is stored at that
 * time. Preparation is asynchronous, so a test that needs the list calls drain or awaits first.
 */
#include "app/shared/repositories/payment_repository.h"

#include "settings_test_support.h"

#include "app/shared/utils/cryptography.h"

#include <QFile>

namespace vantora {
namespace {

using test::ScopedStoreTest;

TEST(PaymentEnabledListRule, AnIdIsOnOnlyWhenItEqualsAWholeElement) {
  struct Case {
    const char* list;
    qint64 id;
    bool on;
  };
  // Elements are compared as text, so "07" and " 7" are not 7, and the empty elements of ";" are
  // not 0. The id 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through
  // floating point would fail.
  const Case cases[] = {
      {"", 1, false},       {"1", 1, true},        {"1;12", 2, false},  {"1;12", 1, true},
      {"1;12", 12, true},   {"1;11", 11, true},    {"11", 1, false},    {"12;3", 2, false},
      {"3;;9", 3, true},    {"3;;9", 9, true},     {";", 0, false},     {";7;", 7, true},
      {"07", 7, false},     {" 7", 7, false},      {"-1;2", -1, true},  {"-1;2", 1, false},
      {"123", 12, false},   {"123", 23, false},
      // Payment type ids are 64-bit: no id is cut to 32 bits.
      {"4294967299", 4294967299, true}, {"4294967299", 3, false}, {"3", 4294967299, false},
      {"1;9007199254740993", 9007199254740993, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isPaymentMethodEnabledIn(QString::fromLatin1(c.list), c.id), c.on) << '"' << c.list << "\" id " << c.id;
}

class PaymentRepositoryTest : public ScopedStoreTest {
 protected:
  // Must give the same name as the repository uses for the scope, or the lists stored in advance
  // would never be found.
  static QString containerOf(const QString& scopeId) { return sha256Hash(QStringLiteral("payment_") + scopeId); }
  // Asks the container and not a repository, whose own copy may be older. No value means the key
  // was never written, which differs from a stored empty text.
  static std::optional<Json> storedList(const QString& scopeId) {
    return KeyValueContainer::open(containerOf(scopeId)).read(QString::fromLatin1(PaymentRepository::kEnabledList));
  }
};

TEST_F(PaymentRepositoryTest, TheStoredListIsReadOnceAtPreparationAndListenersHearOfReadiness) {
  storeOnDiskAndRestart(containerOf(QStringLiteral("40")), {{QStringLiteral("enabledList"), Json("3;12")}});
  auto repo = PaymentRepository::instance(QStringLiteral("40"));
  std::vector<bool> readyWhenNotified;
  // Records the state seen inside the callback, so the later comparison with {true} checks both
  // the number of calls and that readiness came first.
  repo->addListener([&] { readyWhenNotified.push_back(repo->isReady()); });
  ASSERT_FALSE(repo->isReady());
  EXPECT_EQ(repo->enabledList(), QString()) << "reads as empty while preparing";
  EXPECT_FALSE(repo->isPaymentMethodEnabled(3));

  drain(repo);
  EXPECT_EQ(repo->enabledList(), QStringLiteral("3;12"));
  EXPECT_TRUE(repo->isPaymentMethodEnabled(12));
  EXPECT_EQ(readyWhenNotified, std::vector<bool>{true}) << "one notification, after readiness";

  // The container is not watched: a change by anyone else neither notifies nor shows.
  auto w = repo->container().write(QStringLiteral("enabledList"), Json("5"));
  EXPECT_EQ(readyWhenNotified.size(), 1u);
  EXPECT_EQ(repo->enabledList(), QStringLiteral("3;12"));
}

TEST_F(PaymentRepositoryTest, AStoredValueThatIsNoTextReadsAsAnEmptyList) {
  for (const char* json : {"12", "null", "[\"12\"]", "{\"enabledList\":\"12\"}"}) {
    // A scope of its own for each value, so no case can see the list or the instance of another.
    const QString id = QStringLiteral("41-") + QString::fromLatin1(json);
    storeOnDiskAndRestart(containerOf(id), {{QStringLiteral("enabledList"), *parseJson(std::string(json))}});
    auto repo = PaymentRepository::instance(id);
    drain(repo);
    EXPECT_EQ(repo->enabledList(), QString()) << json;
    EXPECT_FALSE(repo->isPaymentMethodEnabled(12)) << json;
  }
}

TEST_F(PaymentRepositoryTest, SwitchingChangesOnlyWholeElementsAndWritesOnlyOnChange) {
  struct Case {
    const char* before;  // nullptr: never stored
    qint64 id;
    bool enable;
    // An empty text means that the last id was removed and "" was stored; the key itself stays.
    const char* after;  // nullptr: nothing written
  };
  // Removing drops every equal element and the empty ones too: "3;3" without 3 gives "", and
  // "3;;9" without 9 gives "3". Adding only appends, so "3;;9" with 4 becomes "3;;9;4". "12" with
  // 1 becomes "12;1", because 1 is no whole element there.
  const Case cases[] = {
      {"1;11", 1, false, "11"},   {"1;11", 11, false, "1"},   {"1;11", 2, false, nullptr},
      {"1;11", 2, true, "1;11;2"}, {"1;11", 1, true, nullptr}, {"3;5;7", 7, false, "3;5"},
      {"3;5;7", 5, false, "3;7"}, {"3;5;7", 3, false, "5;7"}, {nullptr, 4, true, "4"},
      {"", 4, true, "4"},         {"", 4, false, nullptr},    {"4", 4, false, ""},
      {"3", 4294967299, true, "3;4294967299"}, {"3;4294967299", 4294967299, false, "3"},
      {"3;;9", 9, false, "3"},    {"3;;9", 4, true, "3;;9;4"}, {"3;3", 3, false, ""},
      {"12", 1, true, "12;1"},    {"12", 2, false, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString scope = QStringLiteral("50-%1").arg(n++);
    std::vector<std::pair<QString, Json>> entries;
    if (c.before) entries.emplace_back(QStringLiteral("enabledList"), Json(c.before));
    storeOnDiskAndRestart(containerOf(scope), entries);
    const std::string label = std::string(c.before ? c.before : "(none)") + (c.enable ? " +" : " -") +
                              std::to_string(c.id);

    auto repo = PaymentRepository::instance(scope);
    drain(repo);
    int notified = 0;
    // Added after drain, so the notification about readiness is not counted and one call means one
    // change.
    repo->addListener([&] { ++notified; });
    QCoro::waitFor(repo->setPaymentMethodEnabled(c.id, c.enable));

    const auto stored = storedList(scope);
    if (c.after) {
      EXPECT_EQ(stored, Json(c.after)) << label;
      EXPECT_EQ(repo->enabledList(), QString::fromLatin1(c.after)) << label;
      EXPECT_EQ(notified, 1) << label;
      EXPECT_EQ(repo->isPaymentMethodEnabled(c.id), c.enable) << label;
    } else {
      EXPECT_EQ(stored, c.before ? std::optional<Json>(Json(c.before)) : std::nullopt) << label;
      EXPECT_EQ(notified, 0) << label << ": nothing changed, nobody is told";
    }
    // Lets go of the repository while notified, which the listener holds by reference, still
    // exists. It is declared later and would otherwise be destroyed first.
    repo.reset();
  }
}

TEST_F(PaymentRepositoryTest, ASwitchBeforeReadinessWaitsAndIsOnDiskWhenDone) {
  storeOnDiskAndRestart(containerOf(QStringLiteral("60")), {{QStringLiteral("enabledList"), Json("2")}});
  auto repo = PaymentRepository::instance(QStringLiteral("60"));
  auto switching = repo->setPaymentMethodEnabled(8, true);
  // The switch has to wait for the stored list. Had it started from the empty list seen while
  // preparing, the result would be "8" and not "2;8".
  EXPECT_FALSE(switching.isReady());
  QCoro::waitFor(switching);
  EXPECT_EQ(repo->enabledList(), QStringLiteral("2;8")) << "the stored list was not the starting point";

  // Reads the file without a flush, since awaiting the switch must be enough for the change to be
  // on disk.
  QFile file(repo->container().filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto onDisk = parseJson(file.readAll());
  ASSERT_TRUE(onDisk && onDisk->contains("enabledList"));
  EXPECT_EQ(onDisk->at("enabledList"), Json("2;8"));
}

TEST_F(PaymentRepositoryTest, TwoLiveInstancesDoNotUndoEachOthersSwitches) {
  auto first = PaymentRepository::instance(QStringLiteral("70"));
  QCoro::waitFor(first->setAsCurrentRepository());
  // Two separate objects on the same scope, both prepared before either one switches anything.
  auto a = PaymentRepository::getCurrentRepository();
  auto b = PaymentRepository::getCurrentRepository();
  drain(a);
  drain(b);
  QCoro::waitFor(a->setPaymentMethodEnabled(4, true));
  // The copy held by b was read before 4 was added. Building on it would store "5" and lose a's
  // switch, so the stored list has to be the starting point.
  QCoro::waitFor(b->setPaymentMethodEnabled(5, true));
  EXPECT_EQ(storedList(QStringLiteral("70")), Json("4;5"));
  QCoro::waitFor(a->setPaymentMethodEnabled(6, true));
  EXPECT_EQ(storedList(QStringLiteral("70")), Json("4;5;6"));
}

TEST_F(PaymentRepositoryTest, CurrentRepositoryIsAFreshInstanceThatSurvivesARestart) {
  EXPECT_EQ(PaymentRepository::getCurrentRepository(), nullptr);
  auto repo = PaymentRepository::instance(QStringLiteral("80"));
  // For one id, instance() hands out the object that is already alive, while getCurrentRepository
  // builds a new one on each call.
  EXPECT_EQ(PaymentRepository::instance(QStringLiteral("80")).get(), repo.get());
  auto making = repo->setAsCurrentRepository();
  QCoro::waitFor(making);
  QCoro::waitFor(repo->setPaymentMethodEnabled(3, true));

  auto fresh = PaymentRepository::getCurrentRepository();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh.get(), repo.get());
  EXPECT_NE(PaymentRepository::getCurrentRepository().get(), fresh.get()) << "each call builds a new one";
  // Equality and hash follow the scope, not the object, so two instances for "80" are equal and
  // one for "81" differs.
  EXPECT_TRUE(*fresh == *repo);
  EXPECT_EQ(fresh->hashValue(), repo->hashValue());
  EXPECT_FALSE(*fresh == *PaymentRepository::instance(QStringLiteral("81")));
  drain(fresh);
  EXPECT_EQ(fresh->enabledList(), QStringLiteral("3"));

  // References from before the restart are released first, so the repository fetched afterwards is
  // built on the reopened stores.
  repo.reset();
  fresh.reset();
  restart();  // the current id was awaited onto the disk; the list write too
  auto afterRestart = PaymentRepository::getCurrentRepository();
  ASSERT_NE(afterRestart, nullptr);
  EXPECT_EQ(afterRestart->scopeId(), QStringLiteral("80"));
  QCoro::waitFor(afterRestart->waitUntilReady());
  EXPECT_TRUE(afterRestart->isPaymentMethodEnabled(3));

  auto& defaults = KeyValueContainer::defaultContainer();
  // A current id must be a non-empty text: "", the number 80 and null all count as no current
  // repository.
  for (const char* json : {"\"\"", "80", "null"}) {
    // The task is held but not awaited, as the new value can be read in this process before it
    // reaches the file.
    auto w = defaults.write(QString::fromLatin1(PaymentRepository::kCurrentIdKey), *parseJson(std::string(json)));
    EXPECT_EQ(PaymentRepository::getCurrentRepository(), nullptr) << json;
  }
}

}  // namespace
}  // namespace vantora
