// The weighing screen's main camera: the connection queue and the device camera's two starts on the fake
// clock, a network camera played for real from the RTSP stand-in on 127.0.0.1, parking it while the
// scale is idle, the photo pipelines and their files, the UVC states, the waste-bank rule and the
// first-use dialog.
#include "app/modules/weighing/controllers/weighing_fixture.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/bill_saving.h"

#include "app/core/clock.h"
#include "app/shared/models/camera.h"
#include "app/shared/services/camera_modules_utils.h"
#include "app/shared/utils/camera_network_url.h"
#include "app/shared/utils/image_compress_util.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "support/fake_device_cameras.h"
#include "support/recording_offline_store.h"
#include "support/rtsp_sim.h"
#include "support/test_images.h"

#include "app/shared/repositories/settings_repository.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUuid>

namespace vantora::test {
namespace {

using Facing = DeviceCameraDescription::Facing;

QSize sizeOf(const std::optional<QByteArray>& bytes) {
  if (!bytes) return {};
  QBuffer buffer;
  buffer.setData(*bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.size();
}

QSize fileSize(const std::optional<QString>& path) {
  if (!path) return {};
  QImageReader reader(*path);
  return reader.size();
}

// Runs the event loop and moves the fake clock by `step` per round until `done`; `realMs` of real time
// pass in each round (the RTSP stand-in streams in real time).
bool pumpFake(FakeClock& clock, const std::function<bool()>& done, qint64 step, int rounds, int realMs = 1) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) return true;
    QTest::qWait(realMs);
    if (done()) return true;
    clock.advance(step);
  }
  return done();
}

class CameraFixture : public WeighingFixture {
 protected:
  void SetUp() override {
    WeighingFixture::SetUp();
    CameraModulesUtils::install(&devices);
    CameraModulesUtils::resetForTests();
    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(settings->waitUntilDataStoresReady());
    await(settings->setCameraEnabledOnWeigh(true));
    await(settings->setCameraSetupCompletedOnWeigh());
  }
  void TearDown() override {
    close();
    controller.reset();
    clock.reset();
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(nullptr);
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
    WeighingFixture::TearDown();
  }
  WeighingController& openCameras() {
    WeighingControllerServices s = services();
    s.settings = [this] { return settings; };
    s.storedCameras = [this] { return stored; };
    s.deviceCameras = &devices;
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    return *controller;
  }
  // The computer's cameras, as the next read of the list finds them.
  void present(QList<DeviceCameraDescription> list) {
    devices.script({list});
    devices.readCameras();
  }
  static QString connected() { return QStringLiteral("Connected"); }
  static QString disconnected() { return QStringLiteral("Disconnected"); }

  FakeDeviceCameras devices;
  std::optional<std::vector<Json>> stored = std::vector<Json>{};
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  std::shared_ptr<SettingsRepository> settings;
  std::optional<ScopedFakeClock> clock;
};

// ---- the device camera ----------------------------------------------------------------------------------------

TEST_F(CameraFixture, TheBuiltInCameraStartsAtTheHighPresetAndTakesTheSquarePhoto) {
  present({FakeDeviceCameras::camera(QStringLiteral("Front"), Facing::Front)});
  devices.scriptCamera(QStringLiteral("Front"), FakeCameraScript{FakeCameraScript::Start::Ready, false, false, QSize(1920, 1080)});
  WeighingController& w = openCameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionStatus() == connected() && !w.cameras()->isCameraConnectionRunning(); }, 5000));
  ASSERT_EQ(devices.made.size(), 1u);
  EXPECT_EQ(devices.made[0].resolution, CameraResolution::High);
  EXPECT_FALSE(devices.made[0].audio);
  EXPECT_EQ(w.cameras()->cameraStatusText(), connected());
  EXPECT_TRUE(w.cameras()->isDeviceCameraSource());
  EXPECT_TRUE(w.isCameraConnectSuccess());
  const std::optional<QString> photo = await(w.cameras()->_takePicture());
  ASSERT_TRUE(photo.has_value());
  EXPECT_EQ(fileSize(photo), QSize(1024, 1024)) << "1920x1080 → the centred 1080 square → 1024";
  EXPECT_TRUE(QFileInfo(*photo).fileName().startsWith(QStringLiteral("screenshot-kivra-")));
  QFile::remove(*photo);
}

TEST_F(CameraFixture, ASilentDeviceIsTriedAtTheMediumPresetAfterEightSecondsThenReportedDisconnected) {
  present({FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back)});
  devices.scriptCamera(QStringLiteral("Back"), FakeCameraScript{FakeCameraScript::Start::Held});
  clock.emplace();
  WeighingController& w = openCameras();
  ASSERT_TRUE(pumpFake(**clock, [&] { return devices.made.size() == 1; }, 10, 100));
  (*clock)->advance(7900);
  Running<bool>::settle();
  EXPECT_EQ(devices.made.size(), 1u) << "still waiting within the 8 s";
  ASSERT_TRUE(pumpFake(**clock, [&] { return devices.made.size() == 2; }, 50, 100));
  EXPECT_EQ(devices.made[1].resolution, CameraResolution::Medium);
  EXPECT_FALSE(w.cameras()->isCameraInitialized()) << "the box shows the start under way";
  (*clock)->advance(7900);
  Running<bool>::settle();
  EXPECT_TRUE(w.cameras()->isCameraConnectionRunning());
  ASSERT_TRUE(pumpFake(**clock, [&] { return !w.cameras()->isCameraConnectionRunning(); }, 50, 100));
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), disconnected());
  EXPECT_EQ(w.cameras()->cameraStatusText(), disconnected());
  EXPECT_TRUE(w.cameras()->isCameraInitialized());
  EXPECT_FALSE(w.isCameraConnectSuccess());
  EXPECT_FALSE(await(w.cameras()->_takePicture()).has_value()) << "no controller, no photo";
}

TEST_F(CameraFixture, RequestsDuringARunLeadToExactlyOneMoreRun) {
  present({FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back)});
  devices.scriptCamera(QStringLiteral("Back"), FakeCameraScript{FakeCameraScript::Start::Held});
  clock.emplace();
  WeighingController& w = openCameras();
  ASSERT_TRUE(pumpFake(**clock, [&] { return devices.made.size() == 1; }, 10, 100));
  EXPECT_EQ(w.cameras()->cameraConnectionRunCount(), 1);
  for (int i = 0; i < 3; ++i) w.connectCamera();
  EXPECT_EQ(w.cameras()->cameraConnectionRunCount(), 1) << "no second run while one is under way";
  devices.made[0].controller->releaseStart();
  ASSERT_TRUE(pumpFake(**clock, [&] { return !w.cameras()->isCameraConnectionRunning(); }, 10, 200));
  EXPECT_EQ(w.cameras()->cameraConnectionRunCount(), 2);
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), connected());
  EXPECT_EQ(devices.made.size(), 1u) << "the same camera with the same settings is not opened again";
  w.connectCamera();
  ASSERT_TRUE(pumpFake(**clock, [&] { return !w.cameras()->isCameraConnectionRunning(); }, 10, 200));
  EXPECT_EQ(w.cameras()->cameraConnectionRunCount(), 3);
}

// Three cameras tapped in the picker while the first tap's start is still held: that start finishes, then
// one more attempt opens the last one; the middle one is never opened.
TEST_F(CameraFixture, ThreeQuickTapsMakeTwoAttemptsAndTheMiddleCameraIsNeverOpened) {
  present({FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back), FakeDeviceCameras::camera(QStringLiteral("USB B")),
           FakeDeviceCameras::camera(QStringLiteral("USB C")), FakeDeviceCameras::camera(QStringLiteral("USB D"))});
  stored = std::vector<Json>{Json{{"id", "b"}, {"name", "USB B"}, {"fullPath", "usb"}, {"deviceId", "USB B"}},
                             Json{{"id", "c"}, {"name", "USB C"}, {"fullPath", "usb"}, {"deviceId", "USB C"}},
                             Json{{"id", "d"}, {"name", "USB D"}, {"fullPath", "usb"}, {"deviceId", "USB D"}}};
  devices.scriptCamera(QStringLiteral("USB B"), FakeCameraScript{FakeCameraScript::Start::Held});
  WeighingController& w = openCameras();
  WeighingCameras& cameras = *w.cameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.cameraConnectionStatus() == connected() && !cameras.isCameraConnectionRunning(); }, 5000));
  ASSERT_EQ(cameras.cameras().size(), 4);
  ASSERT_EQ(devices.made.size(), 1u);
  EXPECT_EQ(devices.made[0].name, QStringLiteral("Back")) << "the built-in camera opens first";
  const int runs = cameras.cameraConnectionRunCount();

  cameras.selectCamera(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return devices.made.size() == 2; }, 5000));
  EXPECT_EQ(devices.made[1].name, QStringLiteral("USB B"));
  cameras.selectCamera(2);
  cameras.selectCamera(3);
  EXPECT_EQ(cameras.cameraConnectionRunCount(), runs + 1) << "the later taps wait for the running attempt";
  devices.made[1].controller->releaseStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cameras.isCameraConnectionRunning(); }, 5000));
  EXPECT_EQ(cameras.cameraConnectionRunCount(), runs + 2);
  QStringList opened;
  for (const auto& m : devices.made) opened << m.name;
  EXPECT_EQ(opened, (QStringList{QStringLiteral("Back"), QStringLiteral("USB B"), QStringLiteral("USB D")}));
  EXPECT_EQ(cameras.selectedCamera().id, std::optional<QString>(QStringLiteral("d")));
  EXPECT_EQ(cameras.cameraConnectionStatus(), connected());
}

// The high preset's start never answers: after its 8 s the medium preset is tried, and that one connects.
TEST_F(CameraFixture, AFailedHighStartIsFollowedByAMediumStartThatConnects) {
  present({FakeDeviceCameras::camera(QStringLiteral("Back"), Facing::Back)});
  devices.scriptCamera(QStringLiteral("Back"), FakeCameraScript{FakeCameraScript::Start::Held});
  clock.emplace();
  WeighingController& w = openCameras();
  ASSERT_TRUE(pumpFake(**clock, [&] { return devices.made.size() == 1; }, 10, 100));
  EXPECT_EQ(devices.made[0].resolution, CameraResolution::High);
  // The next controller of this camera starts at once.
  devices.scriptCamera(QStringLiteral("Back"), FakeCameraScript{FakeCameraScript::Start::Ready});
  ASSERT_TRUE(pumpFake(**clock, [&] { return !w.cameras()->isCameraConnectionRunning(); }, 100, 200));
  ASSERT_EQ(devices.made.size(), 2u);
  EXPECT_EQ(devices.made[1].resolution, CameraResolution::Medium);
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), connected());
  EXPECT_EQ(w.cameras()->cameraStatusText(), connected()) << "both status fields";
  EXPECT_TRUE(w.isCameraConnectSuccess());
  const std::optional<QString> photo = await(w.cameras()->_takePicture());
  ASSERT_TRUE(photo.has_value()) << "the medium controller takes the photo";
  QFile::remove(*photo);
}

TEST_F(CameraFixture, AStoredUsbCameraWithoutItsDeviceStaysDisconnectedWithoutATry) {
  devices.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Other USB"))}});
  stored = std::vector<Json>{Json{{"id", "u1"}, {"name", "Scale cam"}, {"fullPath", "usb"}, {"deviceId", "gone"}, {"setDefault", true}}};
  WeighingController& w = openCameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionRunCount() == 1 && !w.cameras()->isCameraConnectionRunning(); }, 5000));
  EXPECT_EQ(w.cameras()->selectedCamera().label(), QStringLiteral("Scale cam"));
  EXPECT_TRUE(devices.made.empty());
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), disconnected());
  EXPECT_EQ(w.cameras()->cameraStatusText(), disconnected());
  EXPECT_FALSE(w.cameras()->isCameraConnecting());
}

TEST_F(CameraFixture, UvcStatesMapOntoTheStatusFields) {
  struct Case {
    const char* state;
    const char* status;  // after a "Disconnected" start
    bool connecting;
  };
  const Case cases[] = {{"opened", "Connected", false},   {"streaming", "Connected", false}, {"captured", "Connected", false},
                        {"connected", "Disconnected", true}, {"capturing", "Disconnected", true},
                        {"opening", "Disconnected", true},   {"attached", "Disconnected", true},
                        {"error", "Disconnected", false},    {"", "Disconnected", false}};
  WeighingController& w = openCameras();
  for (const Case& c : cases) {
    w.cameras()->onUvcCameraStatusChanged(QStringLiteral("closed"));
    w.cameras()->onUvcCameraStatusChanged(QString::fromLatin1(c.state));
    EXPECT_EQ(w.cameras()->cameraConnectionStatus(), QString::fromLatin1(c.status)) << c.state;
    EXPECT_EQ(w.cameras()->cameraStatusText(), QString::fromLatin1(c.status)) << c.state;
    EXPECT_EQ(w.cameras()->isCameraConnecting(), c.connecting) << c.state;
  }
  // A state in the middle keeps a connected camera connected.
  w.cameras()->onUvcCameraStatusChanged(QStringLiteral("streaming"));
  w.cameras()->onUvcCameraStatusChanged(QStringLiteral("capturing"));
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), connected());
}

TEST_F(CameraFixture, ANetworkCameraWithoutAddressEndsConnectingAtOnce) {
  stored = std::vector<Json>{Json{{"id", "n1"}, {"name", "Gate"}, {"ip", "  "}, {"sourceType", "ip"}, {"setDefault", true}}};
  WeighingController& w = openCameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionRunCount() == 1 && !w.cameras()->isCameraConnectionRunning(); }, 5000));
  EXPECT_FALSE(w.cameras()->isCameraConnecting());
  EXPECT_FALSE(w.cameras()->isDeviceCameraSource());
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), disconnected());
  EXPECT_EQ(w.cameras()->rtspPlayer(), nullptr);
}

// ---- the waste-bank rule and the first-use dialog -------------------------------------------------------------

// ---- the saved photo of an item kept in the offline queue ----------------------------------------------------

class QueuedPhotoStore final : public RecordingOfflineStore {
 public:
  QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64 row) override {
    asked << row;
    const auto found = photos.find(row);
    if (found == photos.end()) co_return std::nullopt;
    // A copy: QCoro moves from what co_return names.
    co_return QByteArray(found->second);
  }
  std::map<qint64, QByteArray> photos;
  QList<qint64> asked;
};

class QueuedItemsController final : public WeighingController {
 public:
  using WeighingController::WeighingController;
  void queued(QList<qint64> rows) { billSaving()->setQueuedRows(std::move(rows)); }
};

// Two items of a one-time bill saved into the offline queue (rows 11 and 22) and the third on the scale: an
// earlier item shows the photo its queue row keeps (the row by position), the item on the scale the live
// camera, and nothing is read while the offline mode is off.
TEST_F(CameraFixture, AnEarlierItemKeptInTheOfflineQueueShowsItsStoredPhotoInTheBox) {
  auto store = std::make_shared<QueuedPhotoStore>();
  store->photos = {{11, QByteArray("first photo")}, {22, QByteArray("second photo")}};
  WeighingControllerServices s = services();
  s.settings = [this] { return settings; };
  s.storedCameras = [this] { return stored; };
  s.deviceCameras = &devices;
  s.offlineStore = [store]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return store; };
  auto made = std::make_unique<QueuedItemsController>(s);
  QueuedItemsController& w = *made;
  controller = std::move(made);
  LifecycleAccess::start(w);
  w.queued({11, 22});
  Report bill;
  WeighingList items;
  for (const std::optional<qint64> row : {std::optional<qint64>(11), std::optional<qint64>(22), std::optional<qint64>()}) {
    auto item = std::make_shared<Weighing>();
    item->transactionItemId = row;
    items << item;
  }
  bill.weighing = std::make_shared<WeighingList>(items);
  w.setCurrentReport(bill);

  const auto dataOf = [](const char* bytes) {
    return QVariant(QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(QByteArray(bytes).toBase64()));
  };
  struct Case {
    int position;
    bool offline;
    QVariant shown;                  // the box's saved photo; null: the live camera or none
    std::optional<QByteArray> read;  // what the offline read answers
  };
  const Case cases[] = {
      {1, true, dataOf("first photo"), QByteArray("first photo")},
      {2, true, dataOf("second photo"), QByteArray("second photo")},
      {3, true, QVariant(), std::nullopt},  // the item on the scale: no third row
      {1, false, QVariant(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    store->enabled = c.offline;
    w.setCurrentWeighingItemIndex(c.position);
    if (c.shown.isNull()) {
      QTest::qWait(50);
      EXPECT_TRUE(w.cameras()->cameraSavedImage().isNull()) << w.cameras()->cameraSavedImage().toString().toStdString();
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraSavedImage() == c.shown; }, 5000))
          << w.cameras()->cameraSavedImage().toString().left(60).toStdString();
    }
    EXPECT_EQ(await(w.cameras()->getOfflineWeighingInImageBytes()), c.read);
  }
  EXPECT_EQ(w.cameras()->useCameraInput(), false) << "position 1 is an earlier item";
  EXPECT_EQ(store->asked, (QList<qint64>{11, 11, 22, 22})) << "each earlier item's own row; none for the item on the scale";
}

TEST_F(CameraFixture, AWasteBankShopAlwaysTakesPhotosAndItsFirstUseDialogHasNoPermissionChoice) {
  struct Case {
    bool wasteBank;
    bool setting;
    bool enabled;
  };
  const Case cases[] = {{true, false, true}, {true, true, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    home.wasteBank = c.wasteBank;
    await(settings->setCameraEnabledOnWeigh(c.setting));
    WeighingController& w = openCameras();
    EXPECT_EQ(w.isCameraEnabledOnWeigh(), c.enabled) << c.wasteBank << c.setting;
    EXPECT_EQ(w.isCameraConnectSuccess(), !c.enabled) << "nothing is connected: only an off feature passes";
    close();
  }
}

TEST_F(CameraFixture, TheFirstUseDialogOpensWithoutCamerasAndTheDeviceChoiceConnectsTheBuiltInCamera) {
  struct Case {
    bool wasteBank;
    bool permissionChoice;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    settingsStores.reset();
    settingsStores.emplace();
    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(settings->waitUntilDataStoresReady());
    await(settings->setCameraEnabledOnWeigh(!c.wasteBank));
    home.wasteBank = c.wasteBank;
    devices.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Front"), Facing::Front)}});
    const size_t before = dialogs.opened().size();
    dialogs.answer(QStringLiteral("CameraInitialSetup"), QStringLiteral("useDevice"));
    WeighingController& w = openCameras();
    ASSERT_EQ(dialogs.opened().size(), before + 1);
    const auto& opened = dialogs.opened().back();
    EXPECT_EQ(opened.name, QStringLiteral("CameraInitialSetup"));
    EXPECT_EQ(opened.arguments.value(QStringLiteral("showPermissionSettings")).toBool(), c.permissionChoice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionStatus() == connected(); }, 5000));
    EXPECT_EQ(w.cameras()->selectedCamera().id, std::optional<QString>(Camera::kBuiltInId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isCameraSetupCompletedOnWeigh(); }, 5000));
    close();
    // The next opening connects the built-in camera without asking.
    WeighingController& again = openCameras();
    EXPECT_EQ(dialogs.opened().size(), before + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.cameras()->cameraConnectionStatus() == connected(); }, 5000));
    close();
  }
}

TEST_F(CameraFixture, APermissionPinRefusedShowsTheServersMessageThenTheDialogAgain) {
  settingsStores.reset();
  settingsStores.emplace();
  settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
  await(settings->waitUntilDataStoresReady());
  await(settings->setCameraEnabledOnWeigh(true));
  dialogs.answer(QStringLiteral("CameraInitialSetup"), QStringLiteral("permissionSettings"));
  dialogs.answer(QStringLiteral("ManagerPin"), QVariant());  // dismissed without a PIN
  WeighingController& w = openCameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.waiting() > 0; }, 5000));
  QStringList names;
  for (const auto& o : dialogs.opened()) names << o.name;
  EXPECT_EQ(names.count(QStringLiteral("CameraInitialSetup")), 2) << names.join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(w.isLoading());
}

// ---- the photo pipelines ------------------------------------------------------------------------------------

TEST(WeighingPhotoPipelines, DeviceAndNetworkPicturesBecomeSquaresOfTheirLimits) {
  struct Case {
    bool device;
    QSize picture;
    QSize photo;
  };
  const Case cases[] = {{true, {1920, 1080}, {1024, 1024}},
                        {true, {800, 600}, {600, 600}},
                        {true, {600, 800}, {600, 600}},
                        {false, {1920, 1080}, {800, 800}},
                        {false, {2560, 1440}, {800, 800}},
                        {false, {640, 640}, {640, 640}},
                        {false, {640, 360}, {640, 640}}};
  for (const Case& c : cases) {
    const QByteArray picture = encodedImage(c.picture.width(), c.picture.height(), "JPEG");
    std::optional<QByteArray> photo;
    if (c.device) {
      photo = await(WeighingCameras::deviceCameraPhoto(picture));
    } else {
      const std::optional<QByteArray> square = await(ImageCompressUtil::letterboxToSquare(picture));
      ASSERT_TRUE(square.has_value());
      photo = WeighingCameras::networkCameraPhoto(*square);
    }
    EXPECT_EQ(sizeOf(photo), c.photo) << (c.device ? "device " : "network ") << c.picture.width() << "x" << c.picture.height();
  }
  EXPECT_FALSE(await(WeighingCameras::deviceCameraPhoto(QByteArray("not a picture"))).has_value());
  EXPECT_FALSE(WeighingCameras::networkCameraPhoto(QByteArray("not a picture")).has_value());
}

TEST(WeighingPhotoPipelines, TwoPhotosInOneSecondGetTwoFilesNamedByTheLocalTime) {
  const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
  const std::optional<QString> first = WeighingCameras::writePhotoFile(QByteArray("one"), at);
  const std::optional<QString> second = WeighingCameras::writePhotoFile(QByteArray("two"), at);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("screenshot-kivra-2024-03-05 14-07-09.jpg"));
  EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("screenshot-kivra-2024-03-05 14-07-09 (2).jpg"));
  QFile a(*first), b(*second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("one")) << "the first photo is not overwritten";
  EXPECT_EQ(b.readAll(), QByteArray("two"));
  QFile::remove(*first);
  QFile::remove(*second);
}

// ---- the network camera, played for real ----------------------------------------------------------------------

class NetworkCamera : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    sim = std::make_unique<RtspSim>(QStringList{QStringLiteral("--size"), QStringLiteral("1280x720")});
    ASSERT_TRUE(sim->started());
    const QString url = sim->url(QStringLiteral("/stream1"));
    stored = std::vector<Json>{Json{{"id", "n1"}, {"name", "Gate"}, {"fullPath", url.toStdString()}, {"sourceType", "ip"},
                                    {"setDefault", true}}};
  }
  void TearDown() override {
    CameraFixture::TearDown();
    sim.reset();
  }
  // No weight has changed since the screen opened: the streams are closed at the extra cameras' first
  // tick and the main camera is parked. The fake clock from here on (the next tick is already timed on
  // the real one).
  void parkedWhileStill(WeighingController& w) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->isMainCameraParked(); }, 10000)) << "parked while the weight is still";
    clock.emplace(Clock::instance().now().addSecs(1));
    QTest::qWait(700);
  }
  std::unique_ptr<RtspSim> sim;
};

TEST_F(NetworkCamera, ConnectsThroughTheQueueTakesTheLetterboxedPhotoAndReportsALostStream) {
  WeighingController& w = openCameras();
  EXPECT_TRUE(w.cameras()->isCameraConnecting());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionStatus() == connected(); }, 30000));
  EXPECT_FALSE(w.cameras()->isCameraConnecting());
  EXPECT_FALSE(w.cameras()->isDeviceCameraSource());
  ASSERT_NE(w.cameras()->rtspPlayer(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.cameras()->rtspPlayer() && !w.cameras()->rtspPlayer()->currentFrame().isNull(); }, 10000));
  const std::optional<QString> photo = await(w.cameras()->_takePicture());
  ASSERT_TRUE(photo.has_value());
  EXPECT_EQ(fileSize(photo), QSize(800, 800)) << "1280x720 → a 1280 square on black → 800";
  QFile::remove(*photo);
  // Choosing the same camera again does not reconnect.
  const int runs = w.cameras()->cameraConnectionRunCount();
  RtspMediaPlayer* player = w.cameras()->rtspPlayer();
  w.cameras()->selectCamera(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.cameras()->isCameraConnectionRunning() && w.cameras()->cameraConnectionRunCount() == runs + 1; }, 5000));
  EXPECT_EQ(w.cameras()->rtspPlayer(), player);
  ASSERT_TRUE(sim->command("end"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionStatus() == disconnected(); }, 15000));
  EXPECT_FALSE(w.isCameraConnectSuccess());
}

// A network camera saved by its fields (no full path): the connection run plays the address of the camera
// layer's one builder, its user name and password percent-encoded, against a stand-in that asks for them.
TEST_F(CameraFixture, ANetworkCameraSavedByItsFieldsPlaysTheBuildersAddressWithItsCredentials) {
  RtspSim guarded({QStringLiteral("--size"), QStringLiteral("640x360"), QStringLiteral("--user"), QStringLiteral("gate keeper"),
                   QStringLiteral("--password"), QStringLiteral("pa:ss@1")});
  ASSERT_TRUE(guarded.started());
  const QUrl base(guarded.url(QStringLiteral("/stream1")));
  const Json fields = {{"id", "n2"}, {"name", "Gate"}, {"ip", " 127.0.0.1 "}, {"port", QString::number(base.port()).toStdString()},
                       {"protocal", "rtsp"}, {"path", "stream1"}, {"username", "gate keeper"}, {"password", "pa:ss@1"},
                       {"sourceType", "ip"}, {"setDefault", true}};
  stored = std::vector<Json>{fields};
  const QString expected = CameraNetworkUrl::of(Camera::fromJson(fields));
  ASSERT_EQ(expected, QStringLiteral("rtsp://gate%20keeper:pa%3Ass%401@127.0.0.1:%1/stream1").arg(base.port()));
  WeighingController& w = openCameras();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionRunCount() >= 1 && !w.cameras()->isCameraConnectionRunning(); }, 30000));
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), connected());
  ASSERT_NE(w.cameras()->rtspCamera(), nullptr);
  EXPECT_EQ(w.cameras()->rtspCamera()->url(), expected) << "the main stream, as the builder wrote it";
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.cameras()->rtspPlayer() && !w.cameras()->rtspPlayer()->currentFrame().isNull(); }, 10000));
}

TEST_F(NetworkCamera, AWeightChangeWakesTheParkedCameraAndAStillMinuteParksItAgain) {
  await(settings->setIpCameraKeptConnected(false));
  scale.connects = true;
  savedScales = std::vector<Json>{scaleMap("A", true)};
  WeighingController& w = openCameras();
  scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionStatus() == connected() && !w.cameras()->isCameraConnectionRunning(); }, 30000));
  ASSERT_TRUE(w.isWeightScaleConnected());
  parkedWhileStill(w);
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), connected()) << "a parked camera still counts as connected";
  scale.read(QStringLiteral("12.500"));
  const qint64 changed = (*clock)->monotonicMs();
  // The wake-up waits on the clock for a decoded frame while the stand-in streams in real time.
  ASSERT_TRUE(pumpFake(**clock, [&] { return !w.cameras()->isMainCameraParked(); }, 20, 1500, 20) ||
              pumpFake(**clock, [&] { return !w.cameras()->isMainCameraParked(); }, 5, 1000, 20));
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), connected());
  ASSERT_TRUE(pumpFake(**clock, [&] { return w.cameras()->isMainCameraParked(); }, 1000, 120));
  EXPECT_GE((*clock)->monotonicMs() - changed, 60000) << "parked again after a still minute, not before";
  EXPECT_LE((*clock)->monotonicMs() - changed, 62000);
}

TEST_F(NetworkCamera, AParkedCameraWithoutAFrameInTenSecondsTakesNoPhotoAndQueuesAReconnect) {
  await(settings->setIpCameraKeptConnected(false));
  scale.connects = true;
  savedScales = std::vector<Json>{scaleMap("A", true)};
  WeighingController& w = openCameras();
  scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.cameras()->cameraConnectionStatus() == connected() && !w.cameras()->isCameraConnectionRunning(); }, 30000));
  parkedWhileStill(w);
  const int runs = w.cameras()->cameraConnectionRunCount();
  ASSERT_TRUE(sim->command("stall"));  // the camera sends no frame any more
  const qint64 asked = (*clock)->monotonicMs();
  Running<std::optional<QString>> taking(w.cameras()->_takePicture());
  ASSERT_TRUE(pumpFake(**clock, [&] { return taking.done() || (*clock)->monotonicMs() - asked >= 9800; }, 200, 100));
  EXPECT_FALSE(taking.done()) << "the wake-up waits its 10 s for a frame";
  ASSERT_TRUE(pumpFake(**clock, [&] { return taking.done(); }, 50, 100));
  EXPECT_LE((*clock)->monotonicMs() - asked, 10400) << "and no longer";
  EXPECT_FALSE(taking.wait().has_value()) << "no photo from a camera that did not wake up";
  EXPECT_EQ(w.cameras()->cameraConnectionStatus(), disconnected());
  EXPECT_FALSE(w.cameras()->isMainCameraParked());
  EXPECT_GE(w.cameras()->cameraConnectionRunCount(), runs + 1) << "one reconnection through the queue";
  EXPECT_FALSE(w.isCameraConnectSuccess());
}

}  // namespace
}  // namespace vantora::test
