// Camera settings of earlier versions brought up to date: ids for records without one, duplicate names
// made unique, extra-camera choices moved to the "id:" keys of the cameras they meant, one write only
// when something changed, a stop at a malformed element with what was written kept.
#include <gtest/gtest.h>

#include "app/shared/models/camera.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/camera_migration_service.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/shared/utils/data_protection.h"

#include <QTemporaryDir>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// The real store, counting the writes.
class CountingCameras final : public ICameraToolsRepository {
 public:
  std::vector<Json> getCameras() const override { return store.getCameras(); }
  QCoro::Task<> saveCameras(std::vector<Json> cameras) override {
    ++saves;
    auto saving = store.saveCameras(std::move(cameras));
    co_await saving;
  }
  CameraToolsRepository store;
  int saves = 0;
};

class CameraMigration : public ::testing::Test {
 protected:
  void SetUp() override {
    DataProtection::Options options;
    options.useSecretService = false;
    options.keyFilePath = keys_.filePath(QStringLiteral("user_data.key"));
    protection_.emplace(options);
    QCoro::waitFor(container().remove(QString::fromLatin1(kCamerasKey)));
    QCoro::waitFor(container().remove(SecondaryCameraService::kSavedKey));
  }
  void TearDown() override { protection_.reset(); }

  static KeyValueContainer& container() { return KeyValueContainer::defaultContainer(); }
  void storeCameras(const char* json) {
    QCoro::waitFor(container().write(QString::fromLatin1(kCamerasKey), Json::parse(json)));
  }
  void storeSelections(const Json& map) { QCoro::waitFor(container().write(SecondaryCameraService::kSavedKey, map)); }
  Json selections() const {
    const StoredJson s = container().read(SecondaryCameraService::kSavedKey);
    return s ? *s : Json();
  }
  std::vector<Json> cameras() const { return repo_.getCameras(); }
  void migrate() {
    const QString error = QCoro::waitFor(migrateCatching(repo_));
    if (!error.isEmpty()) throw JsonTypeError(error.toStdString());
  }
  static QCoro::Task<QString> migrateCatching(ICameraToolsRepository& repo) {
    try {
      auto migrating = CameraMigrationService::migrate(repo);
      co_await migrating;
    } catch (const JsonTypeError& e) {
      co_return QString::fromUtf8(e.what());
    }
    co_return QString();
  }
  static QStringList namesOf(const Json& list) {
    QStringList out;
    for (const Json& entry : list) out << QString::fromStdString(entry.value("name", std::string("<none>")));
    return out;
  }
  static std::string idOf(const Json& camera) { return camera.at("id").get<std::string>(); }

  QTemporaryDir keys_;
  KeyValueContainer::Scope containers_;
  std::optional<DataProtection::CurrentUserScope> protection_;
  mutable CountingCameras repo_;
};

struct RenameCase {
  const char* what;
  const char* list;
  QStringList names;
  bool changed;
};

class RenameTable : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameTable, KeepsTheFirstOfEachNameAndNumbersTheCopies) {
  std::vector<Json> list;
  for (const Json& e : Json::parse(GetParam().list)) list.push_back(e);
  EXPECT_EQ(CameraMigrationService::_renameDuplicates(list), GetParam().changed) << GetParam().what;
  QStringList names;
  for (const Json& e : list) names << (e.contains("name") ? QString::fromStdString(e["name"].get<std::string>()) : QStringLiteral("<none>"));
  EXPECT_EQ(names, GetParam().names) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameTable,
    ::testing::Values(
        RenameCase{"same name in other cases and blanks", R"([{"name":"Gate"},{"name":"gate "},{"name":"Gate"}])",
                   {"Gate", "gate copy", "Gate copy 2"}, true},
        RenameCase{"two nameless", R"([{},{}])", {"<none>", " copy"}, true},
        RenameCase{"a copy name already taken", R"([{"name":"Yard"},{"name":"Yard copy"},{"name":"yard"}])",
                   {"Yard", "Yard copy", "yard copy 2"}, true},
        RenameCase{"all different", R"([{"name":"A"},{"name":"B"}])", {"A", "B"}, false}));

TEST_F(CameraMigration, GivesIdsAndUniqueNamesAndSavesOnce) {
  storeCameras(R"([{"name":"Gate","ip":"10.0.0.1"},{"name":"gate ","ip":"10.0.0.2"},{"name":"Gate","id":"","ip":"10.0.0.3"}])");
  migrate();
  EXPECT_EQ(repo_.saves, 1);
  const auto list = cameras();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(namesOf(Json(list)), (QStringList{"Gate", "gate copy", "Gate copy 2"}));
  QSet<QString> ids;
  for (const Json& c : list) {
    const QUuid id(QString::fromStdString(idOf(c)));
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(id.version(), QUuid::Random);
    ids.insert(id.toString());
  }
  EXPECT_EQ(ids.size(), 3);
  EXPECT_EQ(list[1]["ip"], "10.0.0.2") << "the other fields stay";

  migrate();  // a second run finds nothing to do
  EXPECT_EQ(repo_.saves, 1);
  EXPECT_EQ(namesOf(Json(cameras())), (QStringList{"Gate", "gate copy", "Gate copy 2"}));
}

TEST_F(CameraMigration, AListWithIdsAndUniqueNamesIsNotWritten) {
  storeCameras(R"([{"id":"a","name":"Gate"},{"id":"b","name":"Yard"}])");
  const Json map = Json::parse(R"({"id:a":[{"id":"b","name":"Yard","sourceType":null,"deviceId":null}]})");
  storeSelections(map);
  migrate();
  EXPECT_EQ(repo_.saves, 0);
  EXPECT_EQ(selections(), map);
}

TEST_F(CameraMigration, TheBuiltInNameKeyMovesToTheBuiltInId) {
  storeSelections(Json::parse(R"({"name:กล้องเครื่อง":[{"name":"Yard","sourceType":null}],"id:keep":[]})"));
  storeCameras(R"([{"id":"y","name":"Yard","ip":"10.0.0.9"}])");
  migrate();
  const Json map = selections();
  EXPECT_FALSE(map.contains("name:กล้องเครื่อง"));
  ASSERT_TRUE(map.contains("id:built-in")) << map.dump();
  ASSERT_EQ(map["id:built-in"].size(), 1u);
  EXPECT_EQ(map["id:built-in"][0]["id"], "y");
  EXPECT_EQ(map["id:keep"], Json::array()) << "current keys stay as they were";
}

TEST_F(CameraMigration, ANameKeyReachesEveryCameraThatHadTheName) {
  storeCameras(R"([{"name":"Gate","ip":"10.0.0.1"},{"name":"Gate","ip":"10.0.0.2"},{"name":"Yard","ip":"10.0.0.3"}])");
  storeSelections(Json::parse(R"({"name:Gate":[{"name":"Yard"},{"name":"Nowhere"}]})"));
  migrate();
  const auto list = cameras();
  const Json map = selections();
  for (int i : {0, 1}) {
    const std::string key = "id:" + idOf(list[size_t(i)]);
    ASSERT_TRUE(map.contains(key)) << map.dump();
    ASSERT_EQ(map[key].size(), 1u) << "the unknown camera is dropped";
    EXPECT_EQ(map[key][0]["id"], idOf(list[2]));
  }
  EXPECT_EQ(map.size(), 2u);
}

TEST_F(CameraMigration, ADeviceKeyFindsTheUsbCameraByOldDeviceIdElseByOldName) {
  storeCameras(R"([{"name":"Scale cam","sourceType":"external","deviceId":"/dev/video2","fullPath":"usb"},
                   {"name":"usb-old","sourceType":"external","deviceId":"/dev/video6","fullPath":"usb"},
                   {"name":"Yard","ip":"10.0.0.3"}])");
  storeSelections(Json::parse(R"({"external:/dev/video2":[{"name":"Yard"}],
                                  "external:usb-old":[{"deviceId":"/dev/video2","sourceType":"external"},{"sourceType":"internal"}]})"));
  migrate();
  const auto list = cameras();
  const Json map = selections();
  const std::string byDevice = "id:" + idOf(list[0]);
  const std::string byName = "id:" + idOf(list[1]);
  ASSERT_TRUE(map.contains(byDevice)) << map.dump();
  EXPECT_EQ(map[byDevice][0]["id"], idOf(list[2]));
  ASSERT_TRUE(map.contains(byName)) << map.dump();
  ASSERT_EQ(map[byName].size(), 2u);
  EXPECT_EQ(map[byName][0]["id"], idOf(list[0]));
  EXPECT_EQ(map[byName][1]["id"], "built-in");
  EXPECT_FALSE(map.contains("external:/dev/video2"));
}

TEST_F(CameraMigration, WithoutCamerasOnlyTheBuiltInKeyKeepsItsDeviceEntries) {
  storeSelections(Json::parse(R"({"name:กล้องเครื่อง":[{"sourceType":"internal"},{"name":"Yard"}],"name:Gate":[{"name":"Yard"}]})"));
  migrate();
  EXPECT_EQ(repo_.saves, 0);
  const Json map = selections();
  EXPECT_EQ(map.size(), 1u) << map.dump();
  ASSERT_TRUE(map.contains("id:built-in"));
  ASSERT_EQ(map["id:built-in"].size(), 1u);
  EXPECT_EQ(map["id:built-in"][0]["id"], "built-in");
}

TEST_F(CameraMigration, AMalformedChoiceStopsWithTheRepairedListKeptAndTheMapUntouched) {
  storeCameras(R"([{"name":"Gate","ip":"10.0.0.1"}])");
  const Json map = Json::parse(R"({"name:Gate":[{"name":"Gate"}],"name:Yard":[7]})");
  storeSelections(map);
  EXPECT_THROW(migrate(), JsonTypeError);
  EXPECT_EQ(repo_.saves, 1);
  EXPECT_FALSE(idOf(cameras()[0]).empty()) << "the repaired list was written before the stop";
  EXPECT_EQ(selections(), map);
}

}  // namespace
}  // namespace vantora
