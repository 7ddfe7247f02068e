// The device-camera layer over a fake backend: list reads on the Clock, the camera of a stored device id,
// controllers under keys, errors to the callback, one disposal per key, stills as bytes.
#include <gtest/gtest.h>

#include "app/core/clock.h"
#include "app/shared/services/camera_modules_utils.h"
#include "app/shared/utils/uvc_camera_platform.h"
#include "support/fake_device_cameras.h"
#include "support/log_capture.h"
#include "support/started_task.h"
#include "app/middleware/api/task_runner.h"

#include <QFileInfo>
#include <QImage>

#include <QCoro/QCoroTask>

#include <memory>

namespace vantora {
namespace {

using test::FakeCameraScript;
using test::FakeDeviceCameras;
using test::start;
using Facing = DeviceCameraDescription::Facing;

class CameraModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraModulesUtils::install(&cameras_);
    CameraModulesUtils::resetForTests();
    test::captureLog([this](Logger::Level, const QString& text) { log_ << text; });
  }
  void TearDown() override {
    test::releaseLog();
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(nullptr);
  }
  void cache(QList<DeviceCameraDescription> list) {
    cameras_.script({list});
    QCoro::waitFor(CameraModulesUtils::obtainCameras(false, false));
  }
  bool logged(const QString& part, const QString& andPart = {}) const {
    for (const QString& line : log_) {
      if (line.contains(part) && line.contains(andPart)) return true;
    }
    return false;
  }

  ScopedFakeClock clock_;
  FakeDeviceCameras cameras_;
  QStringList log_;
};

TEST_F(CameraModulesTest, WithoutACameraThreeReads350MsApartWithoutWaitingOne) {
  cameras_.script({QList<DeviceCameraDescription>()});
  auto run = start(CameraModulesUtils::obtainCameras());
  EXPECT_EQ(cameras_.reads, 1);
  auto& fake = static_cast<FakeClock&>(Clock::instance());
  fake.advance(349);
  EXPECT_EQ(cameras_.reads, 1);
  fake.advance(1);
  EXPECT_EQ(cameras_.reads, 2);
  EXPECT_FALSE(run->ended);
  fake.advance(350);
  EXPECT_EQ(cameras_.reads, 3);
  ASSERT_TRUE(run->ended);
  ASSERT_TRUE(run->value.has_value() && run->value->has_value());
  EXPECT_TRUE(run->value->value().isEmpty());
  fake.advance(10000);
  EXPECT_EQ(cameras_.reads, 3) << "no fourth read";

  cameras_.reads = 0;
  auto once = start(CameraModulesUtils::obtainCameras(false, /*waitForExternal=*/false));
  EXPECT_TRUE(once->ended);
  EXPECT_EQ(cameras_.reads, 1);
}

TEST_F(CameraModulesTest, ACameraOnTheSecondReadEndsTheWaitAndAFailedReadKeepsTheList) {
  const auto usb = FakeDeviceCameras::camera(QStringLiteral("USB Camera <usb-1>"));
  cameras_.script({QList<DeviceCameraDescription>(), QList<DeviceCameraDescription>{usb}});
  auto run = start(CameraModulesUtils::obtainCameras());
  static_cast<FakeClock&>(Clock::instance()).advance(350);
  ASSERT_TRUE(run->ended);
  EXPECT_EQ(cameras_.reads, 2);
  ASSERT_TRUE(run->value && run->value->has_value()) << "no list";
  EXPECT_EQ(run->value->value().size(), 1) << "returned";
  ASSERT_EQ(CameraModulesUtils::cameras()->size(), 1);

  cameras_.script({std::nullopt});
  const auto kept = QCoro::waitFor(CameraModulesUtils::obtainCameras(false, false));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->size(), 1) << "the failed read left the list as it was";
  EXPECT_EQ(kept->first().name, usb.name);
  EXPECT_TRUE(logged(QStringLiteral("[CAM-DEBUG] obtainCameras failed")));
}

TEST_F(CameraModulesTest, NoReadYetGivesNone) {
  cameras_.script({std::nullopt});
  EXPECT_FALSE(CameraModulesUtils::cameras().has_value());
  EXPECT_FALSE(QCoro::waitFor(CameraModulesUtils::obtainCameras(false, false)).has_value());
  EXPECT_TRUE(CameraModulesUtils::externalCameras().isEmpty());
  EXPECT_FALSE(CameraModulesUtils::instantiateNewCameraController().has_value());
}

struct FindCase {
  const char* name;
  QStringList cached;
  std::optional<QString> deviceId;
  std::optional<QString> found;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
class FindByDeviceId : public CameraModulesTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindByDeviceId, ExactNameElseTheOneDisplayName) {
  QList<DeviceCameraDescription> list;
  for (const QString& name : GetParam().cached) list << FakeDeviceCameras::camera(name);
  cache(list);
  const auto found = CameraModulesUtils::findCameraByDeviceId(GetParam().deviceId);
  EXPECT_EQ(found ? std::optional<QString>(found->name) : std::nullopt, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindByDeviceId,
    ::testing::Values(
        FindCase{"TwoDisplayNameMatches", {"HD Webcam <usb-1>", "HD Webcam <usb-2>"}, "HD Webcam <usb-3>", std::nullopt},
        FindCase{"OneDisplayNameMatch", {"HD Webcam <usb-1>", "Gate Cam <usb-2>"}, "HD Webcam <usb-3>", "HD Webcam <usb-1>"},
        FindCase{"ExactNameWins", {"HD Webcam <usb-1>", "HD Webcam <usb-2>"}, "HD Webcam <usb-2>", "HD Webcam <usb-2>"},
        FindCase{"PlainNameToSuffixed", {"HD Webcam <usb-1>"}, "HD Webcam", "HD Webcam <usb-1>"},
        FindCase{"NoMatch", {"HD Webcam <usb-1>"}, "Other", std::nullopt},
        FindCase{"Empty", {"HD Webcam"}, "", std::nullopt}, FindCase{"Absent", {"HD Webcam"}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraDisplayName, DropsOneTrailingAngleBracketPart) {
  EXPECT_EQ(CameraModulesUtils::displayNameOf(QStringLiteral("HD Webcam  <\\\\?\\usb#1>")), QStringLiteral("HD Webcam"));
  EXPECT_EQ(CameraModulesUtils::displayNameOf(QStringLiteral("A <x> <y>")), QStringLiteral("A <x>"));
  EXPECT_EQ(CameraModulesUtils::displayNameOf(QStringLiteral("<x> B")), QStringLiteral("<x> B"));
}

TEST_F(CameraModulesTest, ANewControllerTakesTheBackCameraWithAudioOffUnderAFreshKey) {
  const auto front = FakeDeviceCameras::camera(QStringLiteral("Front"), Facing::Front);
  const auto back = FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back);
  const auto usb = FakeDeviceCameras::camera(QStringLiteral("USB"));
  cache({usb, front, back});
  const auto first = CameraModulesUtils::instantiateNewCameraController();
  const auto second = CameraModulesUtils::instantiateNewCameraController(usb, CameraResolution::Medium);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(*first == *second);
  ASSERT_EQ(cameras_.made.size(), 2u);
  EXPECT_EQ(cameras_.made[0].name, QStringLiteral("Back"));
  EXPECT_EQ(cameras_.made[0].resolution, CameraResolution::High);
  EXPECT_FALSE(cameras_.made[0].audio);
  EXPECT_EQ(cameras_.made[1].name, QStringLiteral("USB"));
  EXPECT_EQ(cameras_.made[1].resolution, CameraResolution::Medium);
  EXPECT_FALSE(CameraModulesUtils::getCameraController(*first)->isInitialized()) << "not started yet";

  cache({usb, front});
  (void)CameraModulesUtils::instantiateNewCameraController();
  EXPECT_EQ(cameras_.made.back().name, QStringLiteral("Front"));
  cache({usb});
  (void)CameraModulesUtils::instantiateNewCameraController();
  EXPECT_EQ(cameras_.made.back().name, QStringLiteral("USB"));
}

TEST_F(CameraModulesTest, AStartFailureGoesToTheCallbackAndTheKeyStays) {
  const auto usb = FakeDeviceCameras::camera(QStringLiteral("USB"));
  cache({usb});
  cameras_.scriptCamera(QStringLiteral("USB"), {FakeCameraScript::Start::InUse});
  const auto key = *CameraModulesUtils::instantiateNewCameraController();
  int ready = 0;
  QString error;
  EXPECT_NO_THROW(QCoro::waitFor(CameraModulesUtils::initializeCameraController(
      key, [&] { ++ready; }, [&](const std::exception_ptr& e, const QString&) {
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          error = QString::fromUtf8(x.what());
        }
      })));
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(error, QStringLiteral("Camera in use by another application"));
  EXPECT_NE(CameraModulesUtils::getCameraController(key), nullptr) << "the caller disposes it";
  // The logger masks whatever follows "token=", the key's text included.
  EXPECT_TRUE(logged(QStringLiteral("[CAM-DEBUG] initializeCameraController failed token="),
                     QStringLiteral(" name=USB error=Camera in use by another application")));
  // Without an error callback the failure still stays here.
  EXPECT_NO_THROW(QCoro::waitFor(CameraModulesUtils::initializeCameraController(key, [&] { ++ready; })));
  EXPECT_EQ(ready, 0);
}

TEST_F(CameraModulesTest, AStartedControllerAnswersAtOnceTheSecondTime) {
  cache({FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back)});
  const auto key = *CameraModulesUtils::instantiateNewCameraController();
  int ready = 0;
  QCoro::waitFor(CameraModulesUtils::initializeCameraController(key, [&] { ++ready; }));
  QCoro::waitFor(CameraModulesUtils::initializeCameraController(key, [&] { ++ready; }));
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(cameras_.made[0].controller->initializeCalls, 1);
  EXPECT_TRUE(logged(QStringLiteral("[CAM-DEBUG] initializeCameraController start token="), QStringLiteral(" name=Back lens=back")));
  EXPECT_TRUE(logged(QStringLiteral("[CAM-DEBUG] initializeCameraController success token="), QStringLiteral(" name=Back")));
}

TEST_F(CameraModulesTest, TwoDisposalsOfOneKeyAtOnceDisposeOnceAndBothComplete) {
  cache({FakeDeviceCameras::camera(QStringLiteral("USB"))});
  cameras_.scriptCamera(QStringLiteral("USB"), {FakeCameraScript::Start::Ready, false, /*holdDispose=*/true});
  const auto key = *CameraModulesUtils::instantiateNewCameraController();
  auto* controller = cameras_.made[0].controller;
  auto first = start(CameraModulesUtils::disposeCameraController(key));
  auto second = start(CameraModulesUtils::disposeCameraController(key));
  std::vector<QString> pending;
  auto waiting = start(CameraModulesUtils::waitUntilDisposingProcessesDone(
      [&](const CameraControllerKey& k, IDeviceCameraController* c) {
        pending.push_back(k.text());
        EXPECT_EQ(c, nullptr) << "removed when its disposal began";
      }));
  EXPECT_FALSE(first->ended);
  EXPECT_FALSE(second->ended);
  EXPECT_FALSE(waiting->ended);
  EXPECT_EQ(CameraModulesUtils::getCameraController(key), nullptr) << "a key under disposal has no controller";
  EXPECT_EQ(controller->disposeCalls, 1);
  controller->releaseDispose();
  EXPECT_TRUE(first->ended && first->value);
  EXPECT_TRUE(second->ended && second->value);
  EXPECT_TRUE(waiting->ended);
  EXPECT_EQ(pending, std::vector<QString>{key.text()});
  EXPECT_EQ(cameras_.disposedNames, std::vector<QString>{QStringLiteral("USB")});
  EXPECT_EQ(CameraModulesUtils::disposingCount(), 0);
  // A key disposed already does nothing.
  EXPECT_NO_THROW(QCoro::waitFor(CameraModulesUtils::disposeCameraController(key)));
  EXPECT_EQ(cameras_.disposedNames.size(), 1u);
}

TEST_F(CameraModulesTest, AKeyDisposedWhileItsControllerStartsKeepsTheControllerUntilTheStartEnds) {
  cache({FakeDeviceCameras::camera(QStringLiteral("USB"))});
  cameras_.scriptCamera(QStringLiteral("USB"), {FakeCameraScript::Start::Held});
  const auto key = *CameraModulesUtils::instantiateNewCameraController();
  auto* controller = cameras_.made[0].controller;
  int ready = 0;
  auto starting = start(CameraModulesUtils::initializeCameraController(key, [&] { ++ready; }));
  auto disposing = start(CameraModulesUtils::disposeCameraController(key));
  EXPECT_TRUE(disposing->ended && disposing->value);
  EXPECT_EQ(cameras_.disposedNames, std::vector<QString>{QStringLiteral("USB")});
  EXPECT_TRUE(cameras_.destroyedNames.empty()) << "the start under way still holds its controller";
  EXPECT_FALSE(starting->ended);
  controller->releaseStart();
  EXPECT_TRUE(starting->ended && starting->value);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(cameras_.destroyedNames, std::vector<QString>{QStringLiteral("USB")}) << "freed once the start ended";
  EXPECT_EQ(CameraModulesUtils::getCameraController(key), nullptr);
}

TEST_F(CameraModulesTest, AStillComesBackAsJpegBytesAndItsFileIsGone) {
  cache({FakeDeviceCameras::camera(QStringLiteral("USB"))});
  cameras_.scriptCamera(QStringLiteral("USB"), {FakeCameraScript::Start::Ready, false, false, QSize(320, 240)});
  const auto key = *CameraModulesUtils::instantiateNewCameraController();
  QCoro::waitFor(CameraModulesUtils::initializeCameraController(key, [] {}));
  const QByteArray bytes = QCoro::waitFor(CameraModulesUtils::takePictureBytes(*CameraModulesUtils::getCameraController(key)));
  EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(320, 240));
  ASSERT_EQ(cameras_.capturedFiles.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(cameras_.capturedFiles[0]));

  cameras_.scriptCamera(QStringLiteral("USB"), {FakeCameraScript::Start::Ready, /*failCapture=*/true});
  const auto failing = *CameraModulesUtils::instantiateNewCameraController();
  EXPECT_THROW(test::await(CameraModulesUtils::takePictureBytes(*CameraModulesUtils::getCameraController(failing))),
               std::runtime_error);
}

TEST_F(CameraModulesTest, TheDebugSnapshotListsEachCameraAndNoAndroidLists) {
  cameras_.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back),
                                                  FakeDeviceCameras::camera(QStringLiteral("USB <u>"))}});
  QCoro::waitFor(CameraModulesUtils::logCameraDebugSnapshot(QStringLiteral("weighing")));
  EXPECT_EQ(cameras_.reads, 1);
  for (const char* line : {"[CAM-DEBUG][weighing] plugin cameras: 2", "[CAM-DEBUG][weighing] plugin name=Back lens=back",
                           "[CAM-DEBUG][weighing] plugin name=USB <u> lens=external",
                           "[CAM-DEBUG][weighing] android cameras: 0", "[CAM-DEBUG][weighing] android usb devices: 0"}) {
    EXPECT_TRUE(logged(QString::fromUtf8(line))) << line;
  }
}

// No native UVC side on the desktop: the still request fails with the missing-implementation error naming
// its channel, and reaches the caller.
TEST(UvcChannel, AStillRequestFailsWithTheMissingImplementationError) {
  EXPECT_EQ(UvcCameraPlatform::methodChannelName(7), QStringLiteral("com.moravel.divizorod/uvc_camera/7"));
  try {
    (void)test::await(UvcCameraPlatform::captureImage(7));
    ADD_FAILURE() << "no error";
  } catch (const MissingPluginError& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("captureImage on channel com.moravel.divizorod/uvc_camera/7")), -1)
        << e.what();
  }
}

}  // namespace
}  // namespace vantora
