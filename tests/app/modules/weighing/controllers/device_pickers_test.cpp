// The saved-device pickers of the weighing screen: the cameras offered (built-in, network, USB), the main
// camera chosen among them, what a tap on the camera picker does, and the one selection rule both the
// scale and the camera pickers draw with.
#include "weighing_fixture.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include "app/modules/weighing/controllers/device_picker.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/device_cameras.h"

#include <QUuid>

namespace vantora::test {
namespace {

using Facing = DeviceCameraDescription::Facing;

class FakeDeviceCameras final : public IDeviceCameras {
 public:
  QList<DeviceCameraDescription> obtainCameras() override {
    // Counts the calls so that a test can prove the computer was not asked at all, which an empty
    // result alone would not show.
    ++reads;
    return present;
  }
  QList<DeviceCameraDescription> present;
  int reads = 0;
};

// The screen's cameras on their own, counting the connection requests instead of opening a camera.
class CountingCameras : public WeighingCameras {
 public:
  using WeighingCameras::WeighingCameras;
  // Records the label of the camera selected at the moment of the request, so the list shows both
  // how many connections were asked for and, in order, to which camera. It works only if the
  // selection is set before connectCamera() is called.
  void connectCamera() override { connected << selectedCamera().label(); }
  QStringList connected;
};

Json network(const char* id, const char* name, bool byDefault = false) {
  return Json{{"id", id}, {"name", name}, {"ip", "192.168.1.20"}, {"protocal", "rtsp"}, {"port", "554"},
              {"setDefault", byDefault}, {"sourceType", "ip"}};
}
// The path is stored in capitals and no sourceType is given; the USB test below expects the camera
// to come out with "usb" and the external source type all the same.
Json usb(const char* id, const char* name, const char* deviceId, bool byDefault = false) {
  return Json{{"id", id}, {"name", name}, {"fullPath", "USB"}, {"deviceId", deviceId}, {"setDefault", byDefault}};
}
// A device is left with an unspecified facing unless a test says otherwise, and such a device is
// not offered as the built-in camera. Front and Back both are.
DeviceCameraDescription device(const char* name, const char* id, Facing facing = Facing::Unspecified) {
  return DeviceCameraDescription{QString::fromUtf8(name), QString::fromLatin1(id), facing};
}

class DevicePickers : public WeighingFixture {
 protected:
  void SetUp() override {
    WeighingFixture::SetUp();
    // A random id gives each test its own settings, so the camera switch or the completed setup of
    // one test can't leak into the next.
    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    // The stores must be ready before the first write below. Photos are then switched on for all
    // tests here, and the cases that need them off switch them back before opening.
    await(settings->waitUntilDataStoresReady());
    await(settings->setCameraEnabledOnWeigh(true));
  }
  void TearDown() override {
    // The order matters: the cameras and the screen go first because they still use the settings,
    // then the settings are released and pending writes flushed while their stores exist, and the
    // base fixture is torn down last, the reverse of SetUp().
    close();
    // Tests that open only the screen, or neither, never build this object.
    if (counting) counting->close();
    counting.reset();
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
    WeighingFixture::TearDown();
  }
  // The cameras as the screen opens them: the settings read, then the list built.
  CountingCameras& openWithCameras() {
    // No scale: the network cameras stay open (nothing here connects one).
    WeighingCameras::Dependencies d{.navigator = navigation};
    d.main = [this]() -> IShopSession* { return &home; };
    d.dialogs = &dialogs;
    d.settings = [this] { return settings; };
    // The stored list is read at each call, so a test can replace it and call setCameras() again
    // to act out a change in the saved devices.
    d.storedCameras = [this] { return stored; };
    d.deviceCameras = &devices;
    counting = std::make_unique<CountingCameras>(std::move(d));
    // The settings are applied only here, before the list is built from them. A test must
    // therefore write its settings, stored cameras and present devices before it calls
    // openWithCameras().
    counting->applySettings(*settings);
    counting->setCameras();
    return *counting;
  }
  // The screen itself, photos off (its pickers' own rules).
  WeighingController& openScreen() { return open(); }
  static QStringList labels(const QList<Camera>& cameras) {
    QStringList list;
    for (const Camera& c : cameras) list << c.label();
    return list;
  }

  // Built together with the fixture, so it exists before SetUp() asks for the settings. It is
  // optional so that TearDown() can end it at a chosen point, after the flush and before the base
  // fixture goes.
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  std::shared_ptr<SettingsRepository> settings;
  FakeDeviceCameras devices;
  // Starts as an empty list, meaning that cameras were read and there are none, rather than as no
  // value.
  std::optional<std::vector<Json>> stored = std::vector<Json>{};
  std::unique_ptr<CountingCameras> counting;
};

// ---- the cameras offered and the main camera ----------------------------------------------------------------

struct OfferCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  bool cameraOn;
  bool setupCompleted;
  std::vector<Json> stored;
  QList<DeviceCameraDescription> present;
  QStringList offered;    // labels, in order
  QStringList connected;  // the main camera once connected; empty: none connected
};
// GoogleTest finds this by argument type and prints the case name on a failure instead of the
// struct's raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class CamerasOffered : public DevicePickers, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(CamerasOffered, BuiltInThenNetworkThenUsbAndTheMainCamera) {
  const OfferCase& c = GetParam();
  await(settings->setCameraEnabledOnWeigh(c.cameraOn));
  // The flag is only ever set, never cleared; the other cases rely on the fresh settings of
  // SetUp() to have it undone.
  if (c.setupCompleted) await(settings->setCameraSetupCompletedOnWeigh());
  stored = c.stored;
  devices.present = c.present;
  CountingCameras& w = openWithCameras();
  EXPECT_EQ(labels(w.cameras()), c.offered);
  EXPECT_EQ(w.connected, c.connected);
  // An empty camera list would look the same if the devices had been read and dropped, hence the
  // check on the read count.
  if (!c.cameraOn) EXPECT_EQ(devices.reads, 0) << "nothing is asked of the computer while photos are off";
}

// The front facing is what makes this the built-in camera. It is offered under the label
// "กล้องเครื่อง", not under its device name.
const QList<DeviceCameraDescription> kLaptop = {device("Integrated Camera", "/dev/video0", Facing::Front)};

// With nothing stored, the built-in camera is connected only once the setup is done. In
// FirstDefaultInListOrderWins both u1 and n2 are defaults and u1 is stored first, but the offered
// order puts networks before USB, so n2 is connected. Its "Logi" device appears once, through the
// stored entry. In ADamagedEntryIsSkipped the entry whose name is a number is dropped, while the
// one without a name stays and is labelled "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, CamerasOffered,
    ::testing::Values(
        OfferCase{"PhotosOff", false, true, {network("n1", "หน้าร้าน", true)}, kLaptop, {}, {}},
        OfferCase{"NothingStoredSetupNotDone", true, false, {}, kLaptop, {QString::fromUtf8("กล้องเครื่อง")}, {}},
        OfferCase{"NothingStoredSetupDone", true, true, {}, kLaptop, {QString::fromUtf8("กล้องเครื่อง")},
                  {QString::fromUtf8("กล้องเครื่อง")}},
        OfferCase{"NoBuiltInCameraNothingStored", true, true, {}, {device("Capture", "/dev/video4")}, {}, {}},
        OfferCase{"FirstDefaultInListOrderWins",
                  true,
                  false,
                  {usb("u1", "Logi", "usb-1", true), network("n1", "หน้าร้าน"), network("n2", "ลานจอด", true)},
                  {device("Integrated Camera", "/dev/video0", Facing::Back), device("Logi", "usb-1")},
                  {QString::fromUtf8("กล้องเครื่อง"), QString::fromUtf8("หน้าร้าน"), QString::fromUtf8("ลานจอด"),
                   QStringLiteral("Logi")},
                  {QString::fromUtf8("ลานจอด")}},
        OfferCase{"NoDefaultTakesTheFirst",
                  true,
                  false,
                  {network("n1", "หน้าร้าน"), network("n2", "ลานจอด")},
                  {},
                  {QString::fromUtf8("หน้าร้าน"), QString::fromUtf8("ลานจอด")},
                  {QString::fromUtf8("หน้าร้าน")}},
        OfferCase{"ADamagedEntryIsSkipped",
                  true,
                  false,
                  {Json{{"id", "x"}, {"name", 7}}, Json{{"id", "n3"}}},
                  {},
                  {QStringLiteral("-")},
                  {QStringLiteral("-")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicePickers, TheBuiltInCameraIsTheDefaultOnlyWhenNoOtherCameraIs) {
  stored = std::vector<Json>{network("n1", "หน้าร้าน")};
  devices.present = kLaptop;
  CountingCameras& w = openWithCameras();
  ASSERT_EQ(w.cameras().size(), 2);
  // No stored entry is marked as default, so the built-in camera takes that role and is connected
  // ahead of n1. The picker test below has the opposite case, where a stored default leaves the
  // built-in one unmarked.
  EXPECT_TRUE(w.cameras().at(0).setDefault);
  EXPECT_EQ(w.cameras().at(0).id, WeighingCameras::kBuiltInCameraId);
  EXPECT_EQ(w.cameras().at(0).sourceType, Camera::kInternal);
  EXPECT_EQ(w.connected, QStringList{QString::fromUtf8("กล้องเครื่อง")});
}

struct UsbCase {
  const char* name;
  const char* storedDeviceId;
  QList<DeviceCameraDescription> present;
  // The id the camera must end up with; no value means that it has none, which is not the same as
  // an empty id.
  std::optional<QString> deviceId;
};
void PrintTo(const UsbCase& c, std::ostream* os) { *os << c.name; }

class UsbCameraDevice : public DevicePickers, public ::testing::WithParamInterface<UsbCase> {};

TEST_P(UsbCameraDevice, IsFoundByItsIdElseByItsName) {
  const UsbCase& c = GetParam();
  stored = std::vector<Json>{usb("u1", "Logi C920", c.storedDeviceId)};
  devices.present = c.present;
  CountingCameras& w = openWithCameras();
  // The devices present have no facing, so no built-in camera joins the list and the stored USB
  // camera is the only entry.
  ASSERT_EQ(w.cameras().size(), 1);
  const Camera& camera = w.cameras().first();
  EXPECT_EQ(camera.deviceId, c.deviceId);
  EXPECT_EQ(camera.fullPath, QStringLiteral("usb"));
  EXPECT_EQ(camera.sourceType, Camera::kExternal);
  EXPECT_EQ(camera.id, QStringLiteral("u1"));
}

// The stored id is tried first. When usb-7 is gone but a device of the same name sits at usb-9,
// the camera takes over usb-9. When neither id nor name is found it keeps its stored id, trimmed
// from " usb-7 " to "usb-7", so it can be found again later. An empty stored id without a matching
// device becomes no id.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsbCameraDevice,
    ::testing::Values(UsbCase{"SameIdStillThere", "usb-7", {device("Logi C920", "usb-7")}, QStringLiteral("usb-7")},
                      UsbCase{"MovedToAnotherPort", "usb-7", {device("Logi C920", "usb-9")}, QStringLiteral("usb-9")},
                      UsbCase{"UnpluggedKeepsItsId", " usb-7 ", {device("Other", "usb-2")}, QStringLiteral("usb-7")},
                      UsbCase{"NoIdNoDevice", "", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicePickers, AChosenCameraSurvivesARebuildOfTheList) {
  stored = std::vector<Json>{network("n1", "หน้าร้าน", true), network("n2", "ลานจอด")};
  CountingCameras& w = openWithCameras();
  w.selectCamera(1);
  ASSERT_EQ(w.selectedCamera().id, QStringLiteral("n2"));
  // The new entry n0 moves n2 from index 1 to index 2, so a selection kept by position would now
  // land on n1, which is also the default. Only a selection kept by id stays on n2.
  stored = std::vector<Json>{network("n0", "ทางเข้า"), network("n1", "หน้าร้าน", true), network("n2", "ลานจอด")};
  // Forgets the requests made so far, so that the check below sees just the one reconnection
  // caused by the rebuild.
  w.connected.clear();
  w.setCameras();
  EXPECT_EQ(w.selectedCamera().id, QStringLiteral("n2")) << "the same camera, though the default is another";
  EXPECT_EQ(w.connected, QStringList{QString::fromUtf8("ลานจอด")});
}

// ---- the camera picker --------------------------------------------------------------------------------------

TEST_F(DevicePickers, TheCameraPickerDrawsTheCamerasAndATapConnectsTheChosenOne) {
  // The second camera is the default and has no name, which lets one list check the "-" label, the
  // default mark and the first selection together.
  stored = std::vector<Json>{network("n1", "หน้าร้าน"), Json{{"id", "n2"}, {"setDefault", true}}};
  devices.present = kLaptop;
  CountingCameras& w = openWithCameras();
  QSignalSpy pickers(&w, &WeighingCameras::camerasChanged);
  ASSERT_EQ(w.connected, QStringList{QStringLiteral("-")}) << "the stored default, nameless";

  const QVariantList rows = w.cameraPickerRows();
  // Stops the test here if the count is wrong, as the loop below indexes the expected lists by
  // row.
  ASSERT_EQ(rows.size(), 3);
  const QStringList wantLabels{QString::fromUtf8("กล้องเครื่อง"), QString::fromUtf8("หน้าร้าน"), QStringLiteral("-")};
  const QList<bool> wantDefault{false, false, true};
  const QList<bool> wantSelected{false, false, true};
  for (int i = 0; i < rows.size(); ++i) {
    const QVariantMap row = rows.at(i).toMap();
    EXPECT_EQ(row.value("label").toString(), wantLabels.at(i)) << i;
    EXPECT_EQ(row.value("isDefault").toBool(), wantDefault.at(i)) << i;
    EXPECT_EQ(row.value("isSelected").toBool(), wantSelected.at(i)) << i;
  }
  EXPECT_TRUE(w.isCameraPickerTitleShown());

  // The index counts rows of the offered list, built-in camera included: 0 is the built-in one, 1
  // is n1 and 2 is n2.
  w.selectCamera(1);
  EXPECT_EQ(w.selectedCamera().id, QStringLiteral("n1"));
  EXPECT_EQ(w.connected.last(), QString::fromUtf8("หน้าร้าน"));
  EXPECT_TRUE(w.cameraPickerRows().at(1).toMap().value("isSelected").toBool());
  EXPECT_FALSE(w.cameraPickerRows().at(2).toMap().value("isSelected").toBool());
  // At least one signal is required so that the picker redraws; how many one tap emits is left
  // open.
  EXPECT_GE(pickers.count(), 1);

  const int before = w.connected.size();
  // With three rows, 3 is the first index past the end and -1 lies before the start. Both must
  // leave the selection and the connection as they were.
  w.selectCamera(3);
  w.selectCamera(-1);
  EXPECT_EQ(w.connected.size(), before) << "a tap beside the list connects nothing";
  EXPECT_EQ(w.selectedCamera().id, QStringLiteral("n1"));
}

TEST_F(DevicePickers, WithoutCamerasThePickerIsEmptyAndHasNoTitle) {
  devices.present = {};
  // Nothing is stored by default either, so no source can offer a camera.
  CountingCameras& w = openWithCameras();
  EXPECT_TRUE(w.cameraPickerRows().isEmpty());
  EXPECT_FALSE(w.isCameraPickerTitleShown());
}

struct PickerShownCase {
  bool camera;
  bool scale;
  bool shown;
};
class CameraPickerShown : public DevicePickers, public ::testing::WithParamInterface<PickerShownCase> {};

// Both highlights are set explicitly in each case, so the result doesn't depend on what the screen
// highlights when it opens. With both on, the scale wins and the camera picker stays hidden.
TEST_P(CameraPickerShown, WhileTheCameraIsHighlightedAndTheScaleIsNot) {
  const PickerShownCase& c = GetParam();
  WeighingController& w = openScreen();
  w.setHighlightCameraSection(c.camera);
  w.setHighlightScaleSection(c.scale);
  EXPECT_EQ(w.isCameraPickerShown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPickerShown,
                         ::testing::Values(PickerShownCase{true, false, true}, PickerShownCase{true, true, false},
                                           PickerShownCase{false, false, false}, PickerShownCase{false, true, false}));

TEST_F(DevicePickers, TheCameraSectionTapOpensTheCameraPicker) {
  WeighingController& w = openScreen();
  // The section is passed as a plain int, so the enum value has to be cast.
  w.selectSection(static_cast<int>(WeighingController::Section::Camera));
  EXPECT_TRUE(w.isCameraPickerShown());
  EXPECT_TRUE(w.isHotMenuPanelVisible());
  QSignalSpy pickers(&w, &WeighingController::devicePickersChanged);
  // Emitted by hand to test the relay alone: the screen must pass its cameras' signal on as its
  // own devicePickersChanged, exactly once. The spy is attached after the tap, so signals from the
  // tap don't count.
  emit w.cameras()->camerasChanged();
  EXPECT_EQ(pickers.count(), 1) << "the cameras' list reaches the screen's pickers";
}

// ---- the scale picker -----------------------------------------------------------------------------------------

TEST_F(DevicePickers, TheScalePickerSelectsByNameAndMarksTheDefault) {
  // The first and third scales share a name on purpose, since the picker compares names and can't
  // tell such entries apart.
  savedScales = std::vector<Json>{scaleMap("ตาชั่งหน้า"), scaleMap("ตาชั่งหลัง", true), scaleMap("ตาชั่งหน้า")};
  WeighingController& w = openScreen();
  ASSERT_EQ(w.selectedScaleName(), QString::fromUtf8("ตาชั่งหลัง")) << "the default one is used first";
  // Reads the rows anew at each call, so the same helper shows the picker before and after the
  // other scale is connected.
  auto column = [&](const char* key) {
    QList<bool> values;
    for (const QVariant& row : w.scalePickerRows()) values << row.toMap().value(QString::fromLatin1(key)).toBool();
    return values;
  };
  EXPECT_EQ(column("isDefault"), (QList<bool>{false, true, false}));
  EXPECT_EQ(column("isSelected"), (QList<bool>{false, true, false}));
  // Connecting by index 0 makes that scale's name the one in use, which moves the selection but
  // must leave the default mark on the second row.
  w.scaleFeed()->connectWeightScaleDevice(0);
  EXPECT_EQ(column("isSelected"), (QList<bool>{true, false, true})) << "two scales of one name are both drawn selected";
  EXPECT_EQ(column("isDefault"), (QList<bool>{false, true, false})) << "Main stays on the default one";
}

// ---- the rule ---------------------------------------------------------------------------------------------------

struct RuleCase {
  const char* name;
  // Each item is a label, a default mark and an optional answer of its own to whether it is
  // selected; empty braces mean that it gives none and the name decides.
  QList<DevicePickerItem> items;
  QString selectedName;
  // Must be as long as items, because the loop below reads both by the same index.
  QList<bool> selected;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
class DevicePickerRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DevicePickerRule, AnOwnAnswerWinsOverTheNameInUse) {
  const RuleCase& c = GetParam();
  const QVariantList rows = devicePickerRows(c.items, c.selectedName);
  ASSERT_EQ(rows.size(), c.items.size());
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows.at(i).toMap().value("isSelected").toBool(), c.selected.at(i)) << i;
    EXPECT_EQ(rows.at(i).toMap().value("label").toString(), c.items.at(i).label) << i;
    EXPECT_EQ(rows.at(i).toMap().value("isDefault").toBool(), c.items.at(i).isDefault) << i;
  }
}

// In NothingInUse the item with an empty label equals the empty name in use and still isn't
// selected: an empty name selects nothing. In OwnAnswers A is the name in use but answers false,
// while B answers true and is drawn selected. Mixed shows the rule working per item: the first A
// falls back to the name and is selected, the second refuses by its own answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePickerRule,
    ::testing::Values(
        RuleCase{"ByName", {{"A", false, {}}, {"B", true, {}}, {"A", false, {}}}, "A", {true, false, true}},
        RuleCase{"NothingInUse", {{"A", false, {}}, {"", false, {}}}, "", {false, false}},
        RuleCase{"OwnAnswers", {{"A", false, false}, {"B", false, true}}, "A", {false, true}},
        RuleCase{"Mixed", {{"A", false, {}}, {"A", true, false}}, "A", {true, false}},
        RuleCase{"Empty", {}, "A", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
