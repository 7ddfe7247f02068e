// The settings tool as scripts/demo runs it: "init" writes a JSON value into this computer's default
// container and "init-account" into a shop account's settings, each only when the key is not set yet,
// so a newcomer's own changes survive the next demo start. The app reads what it wrote.
#include "app/core/json.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"

#include <QCoro/QCoroTask>
#include <QProcess>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace vantora {
namespace {

int runTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(VANTORA_SETTINGS_TOOL), arguments);
  if (!tool.waitForFinished(30000)) return -1;
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

struct InitCase {
  const char* name;
  QStringList command;    // before the value
  const char* key;
  const char* account;    // null: the default container
};
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class SettingsToolInit : public ::testing::TestWithParam<InitCase> {
 protected:
  // What the app reads under the key after the tool ran (a new run's read of the files).
  std::optional<Json> stored() {
    containers_.reset();
    containers_.emplace();
    const InitCase& c = GetParam();
    if (!c.account) {
      const auto value = KeyValueContainer::defaultContainer().read(QString::fromLatin1(c.key));
      return value ? std::optional<Json>(*value) : std::nullopt;
    }
    SettingsRepository::Cache cache;
    auto settings = SettingsRepository::instance(QString::fromLatin1(c.account));
    QCoro::waitFor(settings->waitUntilDataStoresReady());
    const auto value = settings->storage()->read(QString::fromLatin1(c.key));
    return value ? std::optional<Json>(*value) : std::nullopt;
  }
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};
};

TEST_P(SettingsToolInit, WritesOnlyWhenNotSetAndRefusesNoJson) {
  const InitCase& c = GetParam();
  EXPECT_FALSE(stored().has_value());
  EXPECT_EQ(runTool(QStringList(c.command) << QStringLiteral("{not json")), 1) << "no JSON";
  EXPECT_FALSE(stored().has_value());

  EXPECT_EQ(runTool(QStringList(c.command) << QStringLiteral("[{\"name\":\"Counter\",\"baudRate\":9600,\"stopBits\":1.0}]")), 0);
  const std::optional<Json> first = stored();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(dumpJson(*first), "[{\"name\":\"Counter\",\"baudRate\":9600,\"stopBits\":1.0}]");

  // Set already: a second start of the demo leaves it.
  EXPECT_EQ(runTool(QStringList(c.command) << QStringLiteral("false")), 0);
  const std::optional<Json> second = stored();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(dumpJson(*second), dumpJson(*first));
}

INSTANTIATE_TEST_SUITE_P(
    Containers, SettingsToolInit,
    ::testing::Values(InitCase{"computer", {QStringLiteral("init"), QStringLiteral("weighingTools")}, "weighingTools", nullptr},
                      InitCase{"account", {QStringLiteral("init-account"), QStringLiteral("1"), QStringLiteral("camera_enabled_on_weigh")},
                               "camera_enabled_on_weigh", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The demo's photo setting, as the weighing screen reads it.
TEST(SettingsTool, AccountInitTurnsThePhotoAtEveryWeighingOffForThatAccountOnly) {
  ASSERT_EQ(runTool({QStringLiteral("init-account"), QStringLiteral("3"), QStringLiteral("camera_enabled_on_weigh"),
                     QStringLiteral("false")}), 0);
  const KeyValueContainer::Scope containers;
  SettingsRepository::Cache cache;
  auto demo = SettingsRepository::instance(QStringLiteral("3"));
  auto other = SettingsRepository::instance(QStringLiteral("2"));
  QCoro::waitFor(demo->waitUntilDataStoresReady());
  QCoro::waitFor(other->waitUntilDataStoresReady());
  EXPECT_FALSE(demo->isCameraEnabledOnWeigh());
  EXPECT_TRUE(other->isCameraEnabledOnWeigh()) << "the app's default";
}

}  // namespace
}  // namespace vantora
