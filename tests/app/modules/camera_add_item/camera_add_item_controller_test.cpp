// The camera form: the path option a stored record opens in, the save table (default and duplicate
// rules, edit in place, USB devices), the Test URL of the generator fields, delete after the stored list
// changed, and the live RTSP test against the stand-in on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/json.h"
#include "app/modules/camera_add/controllers/camera_add_controller.h"
#include "app/modules/camera_add_item/controllers/camera_add_item_controller.h"
#include "app/modules/camera_add_item/models/camera_form_arguments.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/services/camera_modules_utils.h"
#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "support/fake_device_cameras.h"
#include "support/fake_dialogs.h"
#include "support/rtsp_sim.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

void pump(int rounds = 8) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// The stored list in memory, as the store gives and takes it.
class MemoryCameraTools final : public ICameraToolsRepository {
 public:
  std::vector<Json> getCameras() const override { return stored; }
  QCoro::Task<> saveCameras(std::vector<Json> cameras) override {
    stored = std::move(cameras);
    ++writes;
    co_return;
  }
  std::vector<Json> stored;
  int writes = 0;
};

Json network(const char* id, const char* name, bool setDefault) {
  Camera c;
  c.id = QString::fromLatin1(id);
  c.name = QString::fromUtf8(name);
  c.fullPath = QStringLiteral("rtsp://10.0.0.1/s");
  c.sourceType = QStringLiteral("network");
  c.setDefault = setDefault;
  return c.toJson();
}

QVariantMap editArguments(const Json& entry, int index) {
  return {{QStringLiteral("mode"), QStringLiteral("edit")},
          {QStringLiteral("data"), QVariant::fromValue(Camera::fromJson(entry))},
          {QStringLiteral("index"), index}};
}
QVariantMap addArguments() { return {{QStringLiteral("mode"), QStringLiteral("add")}}; }

class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(&devices);
  }
  void TearDown() override {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
    controller.reset();
    pump();
    CameraModulesUtils::install(nullptr);
    CameraModulesUtils::resetForTests();
  }
  CameraAddItemController& open(const QVariant& arguments) {
    CameraAddItemServices s{tools, dialogs};
    s.arguments = arguments;
    s.leave = [this] { ++left; };
    if (connect) s.connect = connect;
    controller = std::make_unique<CameraAddItemController>(std::move(s));
    LifecycleAccess::start(*controller);
    settle();
    return *controller;
  }
  // The device list is read up to three times, 350 ms apart, while it lists no camera.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      pump();
      clock->advance(CameraModulesUtils::kReadGapMs);
    }
    pump();
  }
  bool messageShown(const char* text) const {
    for (const auto& o : dialogs.opened())
      if (o.arguments.value(QStringLiteral("message")).toString() == u8(text)) return true;
    return false;
  }
  Camera storedAt(std::size_t i) const { return Camera::fromJson(tools.stored.at(i)); }

  ScopedFakeClock clock;
  MemoryCameraTools tools;
  FakeDialogs dialogs;
  FakeDeviceCameras devices;
  CameraAddItemServices::Connect connect;
  std::unique_ptr<CameraAddItemController> controller;
  int left = 0;
};

// ---- the record the form opens with

struct OpensCase {
  const char* label;
  const char* fullPath;  // null: absent
  const char* sourceType;
  const char* option;
};
void PrintTo(const OpensCase& c, std::ostream* os) { *os << c.label; }

class OpensIn : public Form, public ::testing::WithParamInterface<OpensCase> {};

TEST_P(OpensIn, ThePathOptionFollowsTheStoredRecord) {
  const OpensCase& k = GetParam();
  Camera c;
  c.id = QStringLiteral("a");
  c.name = QStringLiteral("Gate");
  if (k.fullPath) c.fullPath = QString::fromLatin1(k.fullPath);
  if (k.sourceType) c.sourceType = QString::fromLatin1(k.sourceType);
  c.ip = QStringLiteral("192.168.1.20");
  tools.stored = {c.toJson()};
  CameraAddItemController& f = open(editArguments(c.toJson(), 0));
  EXPECT_EQ(f.pathOption(), QString::fromLatin1(k.option));
  EXPECT_EQ(f.port(), QStringLiteral("554")) << "no stored port";
  EXPECT_EQ(f.protocol(), QStringLiteral("rtsp"));
  EXPECT_EQ(f.brand(), u8("เลือกรุ่นกล้อง"));
  EXPECT_EQ(f.title(), u8("แก้ไขกล้อง"));
  EXPECT_TRUE(f.isEditMode());
}

INSTANTIATE_TEST_SUITE_P(Records, OpensIn,
                         ::testing::Values(OpensCase{"usbWithBlanks", " USB ", "network", "usb"},
                                           OpensCase{"external", nullptr, "external", "usb"},
                                           OpensCase{"typedUrl", "rtsp://10.0.0.9/live", "network", "custom"},
                                           OpensCase{"blankUrl", "  ", "network", "generator"},
                                           OpensCase{"noUrl", nullptr, nullptr, "generator"}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- saving

struct SaveCase {
  const char* label;
  std::vector<std::pair<const char*, bool>> stored;  // name, setDefault
  int edit;                                          // -1: add mode
  const char* typed;
  std::optional<bool> tick;
  bool written;
  bool duplicate;
  std::vector<std::pair<const char*, bool>> after;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.label; }

class Saves : public Form, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Saves, TheDefaultAndDuplicateRulesHold) {
  const SaveCase& k = GetParam();
  for (std::size_t i = 0; i < k.stored.size(); ++i)
    tools.stored.push_back(network(("id-" + std::to_string(i)).c_str(), k.stored[i].first, k.stored[i].second));
  const std::vector<Json> before = tools.stored;
  CameraAddItemController& f = open(k.edit < 0 ? QVariant(addArguments()) : QVariant(editArguments(tools.stored.at(k.edit), k.edit)));
  if (k.edit < 0) EXPECT_EQ(f.isDefault(), k.stored.empty()) << "the first camera is offered as the default";
  f.choosePathOption(CameraAddItemController::kCustom);
  f.setName(u8(k.typed));
  f.setFullPath(QStringLiteral(" rtsp://10.0.0.2/live "));
  if (k.tick) f.setIsDefault(*k.tick);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.save();
  settle();
  EXPECT_EQ(left, k.written ? 1 : 0);
  EXPECT_EQ(messageShown("พบชื่ออุปกรณ์นี้ซ้ำ กรุณาตั้งชื่อใหม่"), k.duplicate);
  if (!k.written) {
    EXPECT_EQ(tools.stored, before);
    EXPECT_EQ(tools.writes, 0);
    return;
  }
  ASSERT_EQ(tools.stored.size(), k.after.size());
  for (std::size_t i = 0; i < k.after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(storedAt(i).name, u8(k.after[i].first));
    EXPECT_EQ(static_cast<bool>(storedAt(i).setDefault), k.after[i].second);
  }
  const std::size_t saved = k.edit < 0 ? tools.stored.size() - 1 : static_cast<std::size_t>(k.edit);
  EXPECT_EQ(storedAt(saved).fullPath, QStringLiteral("rtsp://10.0.0.2/live")) << "trimmed";
  EXPECT_EQ(storedAt(saved).sourceType, QStringLiteral("network"));
  EXPECT_FALSE(storedAt(saved).ip) << "a custom camera stores no parts";
  if (k.edit >= 0) {
    EXPECT_EQ(storedAt(saved).id, Camera::fromJson(before.at(saved)).id) << "edit keeps the id";
  } else {
    EXPECT_EQ(storedAt(saved).id->size(), 36) << "a new UUID";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Saves,
    ::testing::Values(
        SaveCase{"firstCameraIsDefaultEvenUnticked", {}, -1, "Gate", false, true, false, {{"Gate", true}}},
        SaveCase{"secondTickedTakesTheDefault", {{"Gate", true}}, -1, "Yard", true, true, false, {{"Gate", false}, {"Yard", true}}},
        SaveCase{"secondUntickedIsNotDefault", {{"Gate", true}}, -1, "Yard", false, true, false, {{"Gate", true}, {"Yard", false}}},
        SaveCase{"noDefaultStoredMakesTheNewOneDefault", {{"Gate", false}}, -1, "Yard", false, true, false, {{"Gate", false}, {"Yard", true}}},
        SaveCase{"editingTheDefaultAndClearingTheTickLeavesNone", {{"Gate", true}, {"Yard", false}}, 0, "Gate", false, true, false,
                 {{"Gate", false}, {"Yard", false}}},
        SaveCase{"duplicateInOtherCaseAndBlanksRefused", {{"Gate", true}}, -1, " gate ", std::nullopt, false, true, {}},
        SaveCase{"editKeepsItsOwnNameAndPlace", {{"Gate", true}, {"Yard", false}, {"Dock", false}}, 1, "yard ", std::nullopt, true,
                 false, {{"Gate", true}, {"yard", false}, {"Dock", false}}},
        SaveCase{"editToAnotherCamerasNameRefused", {{"Gate", true}, {"Yard", false}}, 1, "GATE", std::nullopt, false, true, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Form, HiddenFieldsAreNotCheckedAndEmptyShownOnesStopTheSave) {
  CameraAddItemController& f = open(addArguments());
  EXPECT_TRUE(f.nameError().isEmpty()) << "no message before the first save";
  f.save();
  settle();
  EXPECT_EQ(f.nameError(), u8("กรุณาระบุชื่อ"));
  EXPECT_EQ(f.ipError(), u8("กรุณาระบุip"));
  EXPECT_TRUE(f.fullPathError().isEmpty()) << "the URL field is hidden for the generator";
  f.choosePathOption(CameraAddItemController::kCustom);
  EXPECT_TRUE(f.ipError().isEmpty());
  EXPECT_EQ(f.fullPathError(), u8("กรุณาระบุURL"));
  EXPECT_EQ(tools.writes, 0);
  EXPECT_EQ(left, 0);

  // A generator camera is stored as its parts, the path as typed.
  f.choosePathOption(CameraAddItemController::kGenerator);
  f.setName(QStringLiteral("Gate"));
  f.chooseBrand(QStringLiteral("FNK vision"));
  EXPECT_EQ(f.path(), QStringLiteral("onvif1"));
  f.setIp(QStringLiteral(" 192.168.1.20 "));
  f.setUsername(QStringLiteral("admin"));
  f.setPassword(QStringLiteral("p@ss"));
  f.setPath(QStringLiteral("/live"));
  f.save();
  settle();
  ASSERT_EQ(tools.stored.size(), 1u);
  const Camera c = storedAt(0);
  EXPECT_EQ(c.ip, QStringLiteral("192.168.1.20"));
  EXPECT_EQ(c.path, QStringLiteral("/live"));
  EXPECT_EQ(c.fullPath, QString());
  EXPECT_EQ(c.brand, QStringLiteral("FNK vision"));
  EXPECT_EQ(c.protocal, QStringLiteral("rtsp"));
  EXPECT_EQ(c.port, QStringLiteral("554"));
  EXPECT_EQ(c.password, QStringLiteral("p@ss"));
  EXPECT_EQ(c.sourceType, QStringLiteral("network"));
}

// ---- USB cameras

TEST_F(Form, AStoredDeviceThatIsGoneGivesWayToTheFirstOne) {
  devices.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Desk Cam <usb-1>")),
                                                 FakeDeviceCameras::camera(QStringLiteral("Yard Cam <usb-2>"))}});
  Camera c;
  c.id = QStringLiteral("u");
  c.name = QStringLiteral("Desk");
  c.fullPath = QStringLiteral("usb");
  c.sourceType = Camera::kExternal;
  c.deviceId = QStringLiteral("Old Cam <usb-9>");
  tools.stored = {c.toJson()};
  CameraAddItemController& f = open(editArguments(c.toJson(), 0));
  EXPECT_EQ(f.selectedUsbDevice(), QStringLiteral("Desk Cam <usb-1>"));
  EXPECT_EQ(f.usbDeviceId(), QStringLiteral("Desk Cam <usb-1>"));
  EXPECT_EQ(f.usbDeviceLabels(), (QStringList{QStringLiteral("USB 1 - Desk Cam"), QStringLiteral("USB 2 - Yard Cam")}));
  f.chooseUsbRow(1);
  EXPECT_EQ(f.selectedUsbLabel(), QStringLiteral("USB 2 - Yard Cam"));

  // The device test shows the chosen camera.
  f.test();
  settle();
  EXPECT_EQ(f.previewStatus(), QStringLiteral("Connected"));
  EXPECT_TRUE(f.isWebcamPreview());
  EXPECT_TRUE(f.hasWebcamController());
  EXPECT_TRUE(dialogs.opened().empty());

  f.save();
  settle();
  ASSERT_EQ(tools.stored.size(), 1u);
  EXPECT_EQ(storedAt(0).deviceId, QStringLiteral("Yard Cam <usb-2>"));
  EXPECT_EQ(storedAt(0).fullPath, QStringLiteral("usb"));
  EXPECT_EQ(storedAt(0).sourceType, QStringLiteral("external"));
  EXPECT_FALSE(storedAt(0).ip);
}

TEST_F(Form, WithoutAnyDeviceSaveAndTestSayWhy) {
  CameraAddItemController& f = open(addArguments());
  f.setName(QStringLiteral("Desk"));
  f.choosePathOption(CameraAddItemController::kUsb);
  settle();
  EXPECT_EQ(f.fullPath(), QStringLiteral("usb"));
  EXPECT_TRUE(f.selectedUsbDevice().isEmpty());
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.save();
  settle();
  EXPECT_TRUE(messageShown("กรุณาเลือกกล้อง USB"));
  EXPECT_EQ(tools.writes, 0);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.test();
  settle();
  EXPECT_TRUE(messageShown("ไม่พบกล้อง USB"));
  EXPECT_EQ(f.previewStatus(), QStringLiteral("Disconnected"));
  // "USB" then "กำหนดเอง" leaves "usb" in the URL field.
  f.choosePathOption(CameraAddItemController::kCustom);
  EXPECT_EQ(f.fullPath(), QStringLiteral("usb"));
}

// ---- the Test URL

struct UrlCase {
  const char* label;
  const char* username;
  const char* password;
  const char* port;
  const char* path;
  const char* url;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.label; }
class TestUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(TestUrls, TheGeneratorFieldsMakeTheUrl) {
  const UrlCase& k = GetParam();
  EXPECT_EQ(CameraAddItemController::generatorUrl(QStringLiteral("rtsp"), u8(k.username), u8(k.password),
                                                  QStringLiteral("192.168.1.20"), u8(k.port), u8(k.path)),
            u8(k.url));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestUrls,
    ::testing::Values(UrlCase{"plain", "", "", "554", "stream1", "rtsp://192.168.1.20:554/stream1"},
                      UrlCase{"leadingSlash", "", "", "554", "/stream1", "rtsp://192.168.1.20:554/stream1"},
                      UrlCase{"userWithoutPassword", "user", "", "554", "stream1", "rtsp://user:@192.168.1.20:554/stream1"},
                      UrlCase{"emptyPort", "", "", "", "stream1", "rtsp://192.168.1.20:/stream1"},
                      UrlCase{"passwordEncoded", "admin", "p@ss", "554", "stream1", "rtsp://admin:p%40ss@192.168.1.20:554/stream1"},
                      UrlCase{"unreservedKept", "a b", "x-_.!~*'()/:", "554", "", "rtsp://a b:x-_.!~*'()%2F%3A@192.168.1.20:554"},
                      UrlCase{"noPath", "", "", "8554", "", "rtsp://192.168.1.20:8554"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Form, ACustomTestWithoutAUrlDoesNothing) {
  int connects = 0;
  connect = [&](QStringList, std::function<bool()>, std::function<void()>) -> QCoro::Task<std::shared_ptr<WindowsRtspCamera>> {
    ++connects;
    co_return std::shared_ptr<WindowsRtspCamera>();
  };
  CameraAddItemController& f = open(addArguments());
  f.choosePathOption(CameraAddItemController::kCustom);
  f.setFullPath(QStringLiteral("   "));
  f.test();
  settle();
  EXPECT_EQ(connects, 0);
  EXPECT_FALSE(f.isPreviewLoading());
  EXPECT_TRUE(dialogs.opened().empty());
  // The generator's fields, trimmed, are what the Test plays.
  f.choosePathOption(CameraAddItemController::kGenerator);
  f.setIp(QStringLiteral(" 127.0.0.1 "));
  f.setPath(QStringLiteral("stream1 "));
  EXPECT_EQ(f.testUrl(), QStringLiteral("rtsp://127.0.0.1:554/stream1"));
}

// ---- deleting

TEST_F(Form, DeleteRemovesTheEditedCameraAfterTheListChanged) {
  tools.stored = {network("a", "Gate", true), network("b", "Yard", false)};
  const Json yard = tools.stored[1];
  CameraAddItemController& f = open(editArguments(yard, 1));
  // Another screen inserted a camera in front meanwhile: "Yard" is now third.
  tools.stored.insert(tools.stored.begin(), network("c", "Dock", false));
  dialogs.answer(QStringLiteral("Message"), QVariant(true), DismissReason::Ok);
  f.remove();
  settle();
  ASSERT_EQ(tools.stored.size(), 2u);
  EXPECT_EQ(storedAt(0).name, QStringLiteral("Dock"));
  EXPECT_EQ(storedAt(1).name, QStringLiteral("Gate")) << "the neighbour at the old place stays";
  EXPECT_EQ(left, 1);
}

TEST_F(Form, DeleteAsksFirstAndRemovesNothingWhenTheCameraIsGone) {
  tools.stored = {network("a", "Gate", true), network("b", "Yard", false)};
  CameraAddItemController& f = open(editArguments(tools.stored[1], 1));
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  f.remove();
  settle();
  EXPECT_EQ(tools.writes, 0);
  EXPECT_EQ(left, 0);
  tools.stored.pop_back();
  dialogs.answer(QStringLiteral("Message"), QVariant(true), DismissReason::Ok);
  f.remove();
  settle();
  EXPECT_EQ(tools.writes, 0) << "the edited camera is no longer stored";
  ASSERT_EQ(tools.stored.size(), 1u);
  EXPECT_EQ(left, 1);
}

TEST_F(Form, EditReplacesTheEditedCameraWhereverItMoved) {
  tools.stored = {network("a", "Gate", true), network("b", "Yard", false)};
  CameraAddItemController& f = open(editArguments(tools.stored[1], 1));
  tools.stored.insert(tools.stored.begin(), network("c", "Dock", false));
  f.setName(QStringLiteral("Yard 2"));
  f.save();
  settle();
  ASSERT_EQ(tools.stored.size(), 3u);
  EXPECT_EQ(storedAt(1).name, QStringLiteral("Gate"));
  EXPECT_EQ(storedAt(2).name, QStringLiteral("Yard 2"));
  EXPECT_EQ(storedAt(2).id, QStringLiteral("b"));
}

// ---- the live RTSP test against the stand-in

class LiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(&devices);
    devices.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Desk Cam"))}});
  }
  void TearDown() override {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
    controller.reset();
    QTest::qWaitFor([this] { return allGone(); }, 10000);
    CameraModulesUtils::install(nullptr);
    CameraModulesUtils::resetForTests();
  }
  // Every player that arrives is handed to the form, also one whose attempt is no longer current, so that
  // the form's own check on arrival decides.
  CameraAddItemController& open() {
    CameraAddItemServices s{tools, dialogs};
    s.arguments = QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")}};
    s.connect = [this](QStringList candidates, std::function<bool()> current, std::function<void()> onDisconnected) {
      return connectFor(this, std::move(candidates), std::move(current), std::move(onDisconnected));
    };
    controller = std::make_unique<CameraAddItemController>(std::move(s));
    LifecycleAccess::start(*controller);
    return *controller;
  }
  // A coroutine of its own, not the lambda's body: the form may drop its copy of the lambda while it waits.
  static QCoro::Task<std::shared_ptr<WindowsRtspCamera>> connectFor(LiveTest* self, QStringList candidates,
                                                                     std::function<bool()> current,
                                                                     std::function<void()> onDisconnected) {
    ++self->started;
    auto connecting = WindowsRtspCamera::connect(std::move(candidates), [] { return true; }, std::move(onDisconnected));
    std::shared_ptr<WindowsRtspCamera> player = co_await connecting;
    self->arrived.push_back(player);
    self->wantedOnArrival.push_back(current());
    co_return player;
  }
  bool allGone() const {
    for (const auto& p : arrived)
      if (!p.expired()) return false;
    return true;
  }
  void testCustom(const QString& url) {
    controller->choosePathOption(CameraAddItemController::kCustom);
    controller->setFullPath(url);
    controller->test();
  }

  MemoryCameraTools tools;
  FakeDialogs dialogs;
  FakeDeviceCameras devices;
  std::unique_ptr<CameraAddItemController> controller;
  int started = 0;
  std::vector<std::weak_ptr<WindowsRtspCamera>> arrived;
  std::vector<bool> wantedOnArrival;
};

TEST_F(LiveTest, ACustomUrlConnectsAndAnEndedStreamShowsDisconnected) {
  RtspSim sim({});
  ASSERT_TRUE(sim.started());
  CameraAddItemController& f = open();
  testCustom(sim.url(QStringLiteral("/stream1")));
  EXPECT_TRUE(f.isPreviewLoading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.previewStatus() == u"Connected"; }, 15000));
  EXPECT_FALSE(f.isPreviewLoading());
  ASSERT_NE(f.rtspPlayer(), nullptr);
  ASSERT_TRUE(sim.command("end"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.previewStatus() == u"Disconnected"; }, 15000));
  EXPECT_NE(f.rtspPlayer(), nullptr) << "the player stays until the next test or the close";
}

TEST_F(LiveTest, OnlyTheLatestOfTwoTestsDecidesAndTheFirstPlayerIsDisposed) {
  RtspSim slow({QStringLiteral("--first-frame-ms"), QStringLiteral("1500")});
  RtspSim quick({});
  ASSERT_TRUE(slow.started() && quick.started());
  CameraAddItemController& f = open();
  testCustom(slow.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1; }, 2000));
  testCustom(quick.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.disposedPlayers() >= 1; }, 10000));
  ASSERT_EQ(wantedOnArrival.size(), 2u);
  EXPECT_EQ(std::count(wantedOnArrival.begin(), wantedOnArrival.end(), true), 1) << "one attempt is current";
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.previewStatus() == u"Connected"; }, 15000));
  EXPECT_EQ(f.rtspCamera()->url().left(quick.url({}).size()), quick.url({})) << "the second test decided";
  int alive = 0;
  for (const auto& p : arrived) alive += p.expired() ? 0 : 1;
  EXPECT_EQ(alive, 1) << "only the second test's player lives";
  EXPECT_EQ(f.disposedPlayers(), 1);
}

TEST_F(LiveTest, LeavingTheFormDuringATestDisposesTheArrivingPlayer) {
  RtspSim slow({QStringLiteral("--first-frame-ms"), QStringLiteral("1500")});
  ASSERT_TRUE(slow.started());
  open();
  testCustom(slow.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1; }, 2000));
  LifecycleAccess::close(*controller);
  controller.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 1; }, 20000));
  EXPECT_FALSE(wantedOnArrival[0]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return allGone(); }, 10000)) << "the player that arrived after the close lives on";
}

// ---- the list's address lines

TEST(CameraCards, TheAddressLineShowsNoPassword) {
  Camera generator;
  generator.ip = QStringLiteral("192.168.1.20");
  generator.port = QString();
  generator.fullPath = QString();
  EXPECT_EQ(CameraAddController::addressOf(generator), QStringLiteral("192.168.1.20:"));
  Camera usb;
  usb.fullPath = QStringLiteral("usb");
  usb.deviceId = QStringLiteral("Desk Cam <usb-1>");
  EXPECT_EQ(CameraAddController::addressOf(usb), QStringLiteral("usb - Desk Cam <usb-1>"));
  Camera typed;
  typed.fullPath = QStringLiteral("rtsp://admin:secret@10.0.0.5:554/live");
  EXPECT_EQ(CameraAddController::addressOf(typed), QStringLiteral("rtsp://***:***@10.0.0.5:554/live"));
}

}  // namespace
}  // namespace vantora::test
