// The saved camera list: passwords protected on disk and clear in memory, old clear lists still read,
// other keys of a stored camera kept, and a damaged list reported to the caller.
#include <gtest/gtest.h>

#include "app/shared/models/camera.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/data_protection.h"
#include "support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <optional>

namespace vantora {
namespace {

// Runs the repository on the default container with a protection key of its own in a temporary
// directory, and collects log lines so that tests can count them.
class CameraStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataProtection::Options options;
    // With the secret service off, the key comes from the file in keys_, so a test does not depend
    // on the desktop session.
    options.useSecretService = false;
    options.keyFilePath = keys_.filePath(QStringLiteral("user_data.key"));
    protection_.emplace(options);
    QCoro::waitFor(store().remove(QString::fromLatin1(kCamerasKey)));  // a list an earlier case left on disk
    test::captureLog([this](Logger::Level, const QString& text) { log_ << text; });
  }
  void TearDown() override {
    // The log callback holds this and writes to log_, so it is released first, before the fixture
    // goes away.
    test::releaseLog();
    protection_.reset();
    containers_.reset();
  }

  KeyValueContainer& store() { return KeyValueContainer::defaultContainer(); }
  void storeRaw(Json value) {
    QCoro::waitFor(store().write(QString::fromLatin1(kCamerasKey), std::move(value)));
  }
  // The key must be stored already, because the optional is dereferenced unchecked.
  Json storedRaw() { return *store().read(QString::fromLatin1(kCamerasKey)); }
  QByteArray fileBytes() {
    // The file is read directly, so pending writes must reach the disk first or old content would
    // be checked.
    QCoro::waitFor(store().waitForPendingWrites());
    QFile f(store().filePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
  }
  int linesMentioning(const char* word) const {
    int n = 0;
    for (const QString& line : log_) n += line.contains(QLatin1String(word)) ? 1 : 0;
    return n;
  }

  QTemporaryDir keys_;
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};
  std::optional<DataProtection::CurrentUserScope> protection_;
  QStringList log_;
  CameraToolsRepository repo_;
};

// A null pointer leaves the password unset, which toJson writes as null; an empty string stays an
// empty string.
Json ipCamera(const char* password) {
  Camera c;
  c.id = QStringLiteral("3f1c1d2e-8a4b-4c5d-9e6f-0a1b2c3d4e5f");
  c.name = QStringLiteral("ลานชั่ง");
  c.fullPath = QStringLiteral("rtsp://192.168.1.30:554/stream1");
  c.username = QStringLiteral("admin");
  if (password) c.password = QString::fromUtf8(password);
  return c.toJson();
}

TEST_F(CameraStoreTest, APasswordIsStoredProtectedAndReadBackClear) {
  QCoro::waitFor(repo_.saveCameras({ipCamera("Secr3t-ลับ")}));
  const QByteArray file = fileBytes();
  EXPECT_TRUE(file.contains(DataProtection::kMarker)) << file.toStdString();
  // The ASCII part is searched on its own, since it would still show if the Thai letters were
  // written as escapes.
  EXPECT_FALSE(file.contains("Secr3t")) << "the clear password is in the container file";
  EXPECT_FALSE(file.contains(QString::fromUtf8("Secr3t-ลับ").toUtf8()));
  const auto read = repo_.getCameras();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]["password"], "Secr3t-ลับ");
  EXPECT_EQ(read[0]["username"], "admin") << "other keys are stored as they are";

  // A value already protected is written unchanged.
  const Json stored = storedRaw();
  // Saves the sealed object as it is stored. Protecting it a second time would change the text and
  // fail the comparison.
  std::vector<Json> again{stored[0]};
  QCoro::waitFor(repo_.saveCameras(again));
  EXPECT_EQ(storedRaw(), stored);
}

// Empty, null and missing are three different states. None of them is sealed, and each must come
// back in the same form.
TEST_F(CameraStoreTest, EmptyAndAbsentPasswordsStayAsTheyAre) {
  Json absent = ipCamera(nullptr);
  absent.erase("password");
  QCoro::waitFor(repo_.saveCameras({ipCamera(""), ipCamera(nullptr), absent}));
  const Json stored = storedRaw();
  EXPECT_EQ(stored[0]["password"], "");
  EXPECT_TRUE(stored[1]["password"].is_null());
  EXPECT_FALSE(stored[2].contains("password"));
  const auto read = repo_.getCameras();
  EXPECT_EQ(read[0]["password"], "");
  EXPECT_TRUE(read[1]["password"].is_null());
  EXPECT_FALSE(read[2].contains("password"));
}

TEST_F(CameraStoreTest, ADamagedProtectedPasswordReadsEmptyAndIsLoggedOnce) {
  QCoro::waitFor(repo_.saveCameras({ipCamera("Secr3t")}));
  Json stored = storedRaw();
  const std::string sealed = stored[0]["password"].get<std::string>();
  const std::string marker = DataProtection::kMarker;
  // A sealed value is the marker followed by base64. The marker is cut off, one bit of the middle
  // byte is flipped, and the parts are joined again, so the value still looks protected but no
  // longer opens.
  QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(sealed.substr(marker.size())));
  ASSERT_GT(bytes.size(), 20);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);  // one changed byte
  stored[0]["password"] = marker + bytes.toBase64().toStdString();
  storeRaw(stored);
  // Clears earlier lines so that only the reads below count. The list is read twice, yet the
  // failure may be logged just once.
  log_.clear();
  EXPECT_EQ(repo_.getCameras()[0]["password"], "");
  EXPECT_EQ(repo_.getCameras()[0]["name"], "ลานชั่ง") << "the rest of the camera still reads";
  EXPECT_EQ(linesMentioning("cannot be unprotected"), 1) << log_.join(QLatin1Char('\n')).toStdString();
}

// A password without the marker is passed through as clear text, so lists saved before protection
// keep working. Reading returns it as it is, and the next save seals it.
TEST_F(CameraStoreTest, AClearPasswordOfAnOlderListReadsUnchangedAndIsProtectedAtTheNextSave) {
  storeRaw(Json::array({ipCamera("old-pass")}));
  auto read = repo_.getCameras();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]["password"], "old-pass");
  QCoro::waitFor(repo_.saveCameras(read));
  const QString stored = QString::fromStdString(storedRaw()[0]["password"].get<std::string>());
  EXPECT_TRUE(DataProtection::isProtected(stored)) << stored.toStdString();
  EXPECT_FALSE(fileBytes().contains("old-pass"));
  EXPECT_EQ(repo_.getCameras()[0]["password"], "old-pass");
}

TEST_F(CameraStoreTest, AnUnknownKeySurvivesARewriteOfTheStoredObjects) {
  Json camera = ipCamera("p");
  camera["lastSeenPort"] = 8554;
  storeRaw(Json::array({camera}));
  // The list is handed out as JSON objects, not as Camera values, which is how a key the model
  // does not write can survive an edit and a save.
  auto read = repo_.getCameras();
  read[0]["name"] = "ลานชั่ง 2";
  QCoro::waitFor(repo_.saveCameras(read));
  const auto back = repo_.getCameras();
  EXPECT_EQ(back[0]["lastSeenPort"], 8554);
  EXPECT_EQ(back[0]["name"], "ลานชั่ง 2");
}

TEST_F(CameraStoreTest, AnAbsentListIsEmptyAndAListOfTheWrongShapeReachesTheCaller) {
  EXPECT_TRUE(repo_.getCameras().empty());
  // The list must be an array of objects. In the last case a single number beside a valid camera
  // makes the whole read throw, with no partial list returned.
  for (const Json& wrong : {Json::object({{"id", "x"}}), Json("cameras"), Json::array({ipCamera("p"), Json(3)})}) {
    storeRaw(wrong);
    EXPECT_THROW(repo_.getCameras(), JsonTypeError) << dumpJson(wrong);
    // A failed read must leave the stored value untouched, so the damaged data is still there to
    // be recovered.
    EXPECT_EQ(storedRaw(), wrong) << "nothing is repaired";
  }
}

}  // namespace
}  // namespace vantora
