#include "app/shared/repositories/settings_repository.h"

#include "settings_test_support.h"

#include "app/shared/utils/cryptography.h"

#include <functional>
#include <limits>
#include <string>

namespace vantora {
namespace {

using Repo = SettingsRepository;
using test::ScopedStoreTest;

std::string show(bool v) { return v ? "true" : "false"; }
std::string show(const std::optional<int>& v) { return v ? std::to_string(*v) : "absent"; }
std::string show(const std::optional<qint64>& v) { return v ? std::to_string(*v) : "absent"; }
std::string show(const std::optional<QString>& v) { return v ? "'" + v->toStdString() + "'" : "absent"; }

// One row per key: how it reads before readiness, when never written, when a value is stored, and what its
// setter leaves behind.
struct KeyCase {
  const char* key;
  std::function<std::string(const Repo&)> read;
  std::string whileNotReady;
  std::string unset;
  Json stored;  // differs from both values above where the type allows
  std::string readsStored;
  std::function<QCoro::Task<>(Repo&)> set;
  std::string readsAfterSet;
};

const std::vector<KeyCase>& keyCases() {
  static const std::vector<KeyCase> cases = {
      {Repo::kBranchId, [](const Repo& r) { return show(r.getBranchId()); }, "absent", "absent",
       Json(qint64(5000000005)), "5000000005", [](Repo& r) { return r.setBranchId(qint64(4294967308)); },
       "4294967308"},
      {Repo::kAutoSaveBillEnabled, [](const Repo& r) { return show(r.isAutoSaveBillEnabled()); }, "false", "false",
       Json(true), "true", [](Repo& r) { return r.setAutoSaveBillEnabled(true); }, "true"},
      {Repo::kCameraEnabledOnWeigh, [](const Repo& r) { return show(r.isCameraEnabledOnWeigh()); }, "false",
       "true", Json(false), "false", [](Repo& r) { return r.setCameraEnabledOnWeigh(false); }, "false"},
      {Repo::kCameraSetupCompletedOnWeigh, [](const Repo& r) { return show(r.isCameraSetupCompletedOnWeigh()); },
       "false", "false", Json(true), "true", [](Repo& r) { return r.setCameraSetupCompletedOnWeigh(); }, "true"},
      {Repo::kCustomWeighingCountdownMode,
       [](const Repo& r) { return show(r.isCustomWeighingCountdownEnabled()); }, "false", "true", Json(false),
       "false", [](Repo& r) { return r.setCustomWeighingCountdowngMode(false); }, "false"},
      {Repo::kCustomWeighingCountdownTime,
       [](const Repo& r) { return show(r.getCustomWeighingCountdowngTime()); }, "absent", "absent", Json(2), "2",
       [](Repo& r) { return r.setCustomWeighingCountdowngTime(1); }, "1"},
      {Repo::kIpCameraKeptConnected, [](const Repo& r) { return show(r.isIpCameraKeptConnected()); }, "true",
       "true", Json(false), "false", [](Repo& r) { return r.setIpCameraKeptConnected(false); }, "false"},
      {Repo::kProductImageIconEnabled, [](const Repo& r) { return show(r.isProductImageIconEnabled()); }, "true",
       "true", Json(false), "false", [](Repo& r) { return r.setProductImageIconEnabled(false); }, "false"},
      {Repo::kLandscapeImageEnabled, [](const Repo& r) { return show(r.isLandscapeImageEnabled()); }, "false",
       "true", Json(false), "false", [](Repo& r) { return r.setLandscapeImageEnabled(false); }, "false"},
      {Repo::kSaveSuccessSoundEnabled, [](const Repo& r) { return show(r.isSaveSuccessSoundEnabled()); }, "true",
       "true", Json(false), "false", [](Repo& r) { return r.setSaveSuccessSoundEnabled(false); }, "false"},
      {Repo::kSaveSuccessSoundName, [](const Repo& r) { return show(r.getSaveSuccessSoundName()); }, "absent",
       "absent", Json("bell"), "'bell'", [](Repo& r) { return r.setSaveSuccessSoundName(QStringLiteral("chime")); },
       "'chime'"},
  };
  return cases;
}

class SettingsRepositoryTest : public ScopedStoreTest {
 protected:
  static QString containerOf(const QString& scopeId) { return sha256Hash(QStringLiteral("settings_") + scopeId); }
};

TEST_F(SettingsRepositoryTest, ANewContainerReadsTheNotReadyValuesThenTheUnsetOnes) {
  auto repo = Repo::instance(QStringLiteral("1001"));
  ASSERT_FALSE(repo->isReady()) << "a container that is not open yet loads asynchronously";
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*repo), c.whileNotReady) << c.key << " while not ready";
  EXPECT_FALSE(repo->isSetDefaultSerialWeighingTools());

  drain(repo);
  EXPECT_TRUE(repo->isReady());
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*repo), c.unset) << c.key << " unset";
}

TEST_F(SettingsRepositoryTest, StoredValuesStayHiddenUntilReadyAndAreReadAfterwards) {
  std::vector<std::pair<QString, Json>> entries;
  for (const auto& c : keyCases()) entries.emplace_back(QString::fromLatin1(c.key), c.stored);
  storeOnDiskAndRestart(containerOf(QStringLiteral("1002")), entries);

  auto repo = Repo::instance(QStringLiteral("1002"));
  ASSERT_FALSE(repo->isReady());
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*repo), c.whileNotReady) << c.key << " while not ready";
  drain(repo);
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*repo), c.readsStored) << c.key << " stored";
}

TEST_F(SettingsRepositoryTest, SettersCalledBeforeReadinessApplyOnceReadyAndNotifyThen) {
  storeOnDiskAndRestart(containerOf(QStringLiteral("1003")), {});
  auto repo = Repo::instance(QStringLiteral("1003"));
  ASSERT_FALSE(repo->isReady());
  int notified = 0;
  repo->addListener([&] { ++notified; });

  for (const auto& c : keyCases()) {
    auto dropped = c.set(*repo);  // nobody waits: the change must still happen
    EXPECT_FALSE(dropped.isReady()) << c.key << " setter did not wait for readiness";
  }
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*repo), c.whileNotReady) << c.key;
  EXPECT_EQ(notified, 0);

  drain(repo);
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*repo), c.readsAfterSet) << c.key << " after readiness";
  EXPECT_EQ(notified, static_cast<int>(keyCases().size())) << "one notification per write";

  // And they reached the file.
  repo.reset();
  restart();
  auto again = Repo::instance(QStringLiteral("1003"));
  drain(again);
  for (const auto& c : keyCases()) EXPECT_EQ(c.read(*again), c.readsAfterSet) << c.key << " after restart";
}

// Branch ids are 64-bit; what is no signed 64-bit integer is no branch id (it must not wrap to -1, the
// "no branch" value).
TEST_F(SettingsRepositoryTest, BranchIdsAreReadAsSigned64BitIntegersOnly) {
  const std::pair<Json, const char*> stored[] = {
      {Json(qint64(12)), "12"},
      {Json(std::numeric_limits<qint64>::max()), "9223372036854775807"},
      {Json(qint64(-1)), "-1"},
      {Json(std::numeric_limits<quint64>::max()), "absent"},
      {Json(quint64(9223372036854775808ull)), "absent"},
      {Json(12.0), "absent"},
      {Json("12"), "absent"},
  };
  int n = 0;
  for (const auto& [value, reads] : stored) {
    const QString scope = QStringLiteral("1100-%1").arg(n++);
    storeOnDiskAndRestart(containerOf(scope), {{QString::fromLatin1(Repo::kBranchId), value}});
    auto repo = Repo::instance(scope);
    drain(repo);
    EXPECT_EQ(show(repo->getBranchId()), reads) << value.dump();
  }
}

TEST_F(SettingsRepositoryTest, FlagsReadStoredValuesByTheirDefault) {
  struct StoredCase {
    const char* json;
    bool defaultTrue;   // "anything but false"
    bool defaultFalse;  // "only true"
    bool landscape;     // "only true (or unset)"
  };
  const StoredCase stored[] = {
      {"true", true, true, true},      {"false", false, false, false}, {"null", true, false, false},
      {"\"false\"", true, false, false}, {"0", true, false, false},      {"1", true, false, false},
      {"\"true\"", true, false, false},  {"[]", true, false, false},     {"{}", true, false, false},
  };
  const std::vector<std::pair<const char*, std::function<bool(const Repo&)>>> defaultTrue = {
      {Repo::kCameraEnabledOnWeigh, &Repo::isCameraEnabledOnWeigh},
      {Repo::kCustomWeighingCountdownMode, &Repo::isCustomWeighingCountdownEnabled},
      {Repo::kIpCameraKeptConnected, &Repo::isIpCameraKeptConnected},
      {Repo::kProductImageIconEnabled, &Repo::isProductImageIconEnabled},
      {Repo::kSaveSuccessSoundEnabled, &Repo::isSaveSuccessSoundEnabled}};
  const std::vector<std::pair<const char*, std::function<bool(const Repo&)>>> defaultFalse = {
      {Repo::kAutoSaveBillEnabled, &Repo::isAutoSaveBillEnabled},
      {Repo::kCameraSetupCompletedOnWeigh, &Repo::isCameraSetupCompletedOnWeigh}};

  auto repo = Repo::instance(QStringLiteral("1004"));
  drain(repo);
  auto& container = *repo->storage();
  for (const auto& s : stored) {
    const Json value = *parseJson(std::string(s.json));
    for (const auto& [key, read] : defaultTrue) {
      auto w = container.write(QString::fromLatin1(key), value);
      EXPECT_EQ(read(*repo), s.defaultTrue) << key << " = " << s.json;
    }
    for (const auto& [key, read] : defaultFalse) {
      auto w = container.write(QString::fromLatin1(key), value);
      EXPECT_EQ(read(*repo), s.defaultFalse) << key << " = " << s.json;
    }
    auto w = container.write(QString::fromLatin1(Repo::kLandscapeImageEnabled), value);
    EXPECT_EQ(repo->isLandscapeImageEnabled(), s.landscape) << "landscape = " << s.json;
  }
}

TEST_F(SettingsRepositoryTest, NonMatchingTypesReadAsAbsent) {
  auto repo = Repo::instance(QStringLiteral("1005"));
  drain(repo);
  auto& container = *repo->storage();
  // A branch id above 32 bits is a branch id (see the 64-bit case above); a countdown that large is not.
  for (const char* json : {"\"5\"", "5.0", "null", "true", "[5]", "9999999999"}) {
    const bool wideInteger = std::string(json) == "9999999999";
    auto w1 = container.write(QString::fromLatin1(Repo::kBranchId), *parseJson(std::string(json)));
    auto w2 = container.write(QString::fromLatin1(Repo::kCustomWeighingCountdownTime), *parseJson(std::string(json)));
    EXPECT_EQ(repo->getBranchId(), wideInteger ? std::optional<qint64>(9999999999) : std::nullopt) << json;
    EXPECT_EQ(repo->getCustomWeighingCountdowngTime(), std::nullopt) << json;
  }
  for (const char* json : {"5", "null", "true", "[\"bell\"]"}) {
    auto w = container.write(QString::fromLatin1(Repo::kSaveSuccessSoundName), *parseJson(std::string(json)));
    EXPECT_EQ(repo->getSaveSuccessSoundName(), std::nullopt) << json;
  }
}

TEST_F(SettingsRepositoryTest, CountdownTimeIsClampedToOneToThreeSeconds) {
  const std::pair<int, int> cases[] = {{0, 1}, {7, 3}, {2, 2}, {1, 1}, {3, 3}, {-4, 1}, {4, 3}};
  auto repo = Repo::instance(QStringLiteral("1006"));
  for (const auto& [given, stored] : cases) {
    QCoro::waitFor(repo->setCustomWeighingCountdowngTime(given));
    EXPECT_EQ(repo->storage()->read(QString::fromLatin1(Repo::kCustomWeighingCountdownTime)), Json(stored))
        << given;
  }
}

TEST_F(SettingsRepositoryTest, EveryContainerChangeNotifiesAndAnAbsentBranchRemovesTheKey) {
  auto repo = Repo::instance(QStringLiteral("1007"));
  drain(repo);
  int a = 0, b = 0;
  repo->addListener([&] { ++a; });
  const auto second = repo->addListener([&] { ++b; });

  QCoro::waitFor(repo->setBranchId(4));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // A write by anything else to the same container.
  auto other = KeyValueContainer::open(sha256Hash(QStringLiteral("settings_1007"))).write(QStringLiteral("x"), Json(1));
  EXPECT_EQ(a, 2);

  repo->removeListener(second);
  QCoro::waitFor(repo->setBranchId(std::nullopt));
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2) << "a removed listener was notified";
  EXPECT_FALSE(repo->storage()->contains(QString::fromLatin1(Repo::kBranchId)));
  EXPECT_EQ(repo->getBranchId(), std::nullopt);

  // Another scope's container is none of its business.
  auto elsewhere = Repo::instance(QStringLiteral("1008"));
  QCoro::waitFor(elsewhere->setBranchId(1));
  EXPECT_EQ(a, 3);
}

TEST_F(SettingsRepositoryTest, CurrentRepositorySurvivesARestartAndUnsetForgetsIt) {
  EXPECT_EQ(Repo::getCurrentRepository(), nullptr);
  auto repo = Repo::instance(QStringLiteral("2001"));
  EXPECT_EQ(Repo::instance(QStringLiteral("2001")).get(), repo.get());
  repo->setAsCurrentRepository();  // at once, even before readiness
  EXPECT_FALSE(repo->isReady());
  EXPECT_EQ(Repo::getCurrentRepository().get(), repo.get());
  QCoro::waitFor(repo->setBranchId(9));

  repo.reset();
  restart();
  auto current = Repo::getCurrentRepository();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->scopeId(), QStringLiteral("2001"));
  EXPECT_EQ(Repo::getCurrentRepository().get(), current.get()) << "the cached instance each time";
  QCoro::waitFor(current->waitUntilDataStoresReady());
  EXPECT_EQ(current->getBranchId(), 9);

  auto unset = Repo::unsetCurrentRepository();
  EXPECT_EQ(Repo::getCurrentRepository(), nullptr) << "the removal must be visible at once";
  QCoro::waitFor(unset);
  current.reset();
  restart();
  EXPECT_EQ(Repo::getCurrentRepository(), nullptr);

  // An empty text is an id like any other; a number is no id.
  auto write = KeyValueContainer::defaultContainer().write(QString::fromLatin1(Repo::kCurrentIdKey), Json(""));
  auto empty = Repo::getCurrentRepository();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->scopeId(), QString());
  auto number = KeyValueContainer::defaultContainer().write(QString::fromLatin1(Repo::kCurrentIdKey), Json(2001));
  EXPECT_EQ(Repo::getCurrentRepository(), nullptr);
}

TEST_F(SettingsRepositoryTest, DefaultSerialScaleNeedsBothFieldsOnOneScale) {
  struct ToolsCase {
    const char* tools;  // under "weighingTools"; nullptr = absent
    bool expected;
  };
  const ToolsCase cases[] = {
      {nullptr, false},
      {"[]", false},
      {R"([{"connectionType":"Serial","setDefault":true}])", true},
      {R"([{"connectionType":"Bluetooth","setDefault":true},{"connectionType":"Serial","setDefault":false}])",
       false},
      {R"([{"connectionType":"Bluetooth","setDefault":false},{"connectionType":"Serial","setDefault":true}])", true},
      {R"([{"connectionType":"serial","setDefault":true}])", false},
      {R"([{"connectionType":"Serial","setDefault":"true"}])", false},
      {R"([{"connectionType":"Serial"}])", false},
      {R"(["junk",7,null,{"connectionType":"Serial","setDefault":true}])", true},
      {R"({"connectionType":"Serial","setDefault":true})", false},
  };
  auto& defaults = KeyValueContainer::defaultContainer();
  const QString key = QString::fromLatin1(Repo::kWeighingTools);
  const QString id = QStringLiteral("3001");
  {
    auto w = defaults.write(key, *parseJson(std::string(cases[2].tools)));
    auto preparing = Repo::instance(id);
    ASSERT_FALSE(preparing->isReady());
    EXPECT_FALSE(preparing->isSetDefaultSerialWeighingTools()) << "before readiness it is always false";
  }
  auto repo = Repo::instance(id);
  drain(repo);
  for (const auto& c : cases) {
    if (c.tools) {
      auto w = defaults.write(key, *parseJson(std::string(c.tools)));
    } else {
      auto r = defaults.remove(key);
    }
    EXPECT_EQ(repo->isSetDefaultSerialWeighingTools(), c.expected) << (c.tools ? c.tools : "absent");
  }
}

}  // namespace
}  // namespace vantora
