// The weighing camera box, the extra-camera strip and picker, the permission prompt and the first-use
// camera dialog in a real window: what each set of inputs shows (by objectName), the sheet's limit of
// three, the dialog that stays until a button is pressed, and their pictures in both layouts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/middleware/app_permission/app_permission.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/shared/utils/camera_setup_dialog_util.h"
#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "app/widget/dialog_host.h"
#include "app/widget/secondary_camera_picker.h"
#include "dialog_waits.h"
#include "screen_geometry.h"
#include "support/rtsp_sim.h"
#include "support/ui_harness.h"

namespace vantora::test::camera_box_test {
namespace {

// A stream that never plays: its tile shows the camera's name and status over black.
class StillStream final : public SecondaryCameraStream {
 public:
  // None of these coroutines suspends, so whatever awaits start, stop or dispose goes on at once.
  QCoro::Task<> start() override { co_return; }
  QCoro::Task<> stop() override { co_return; }
  // An engaged, default-made value, so a reader of the statistics finds some rather than none.
  std::optional<SecondaryStreamStats> stats() const override { return SecondaryStreamStats{}; }
  QCoro::Task<std::optional<QByteArray>> capture() override { co_return std::nullopt; }
  RtspMediaPlayer* videoPlayer() const override { return nullptr; }
  QCoro::Task<> dispose() override { co_return; }
  bool hasError() const override { return false; }
};

// The id is fresh on each call, so two cameras with the same name still differ. The host becomes
// the last part of the address: 3 gives 10.20.0.3.
Camera networkCamera(const QString& name, int host) {
  Camera c;
  c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  c.name = name;
  c.ip = QStringLiteral("10.20.0.%1").arg(host);
  return c;
}

// The extra-camera service of the box, its streams configured at once (parked while the scale is idle).
std::unique_ptr<SecondaryCameraService> parkedExtras(const QList<Camera>& cameras) {
  SecondaryCameraService::Options options;
  options.tag = QStringLiteral("weighing");
  // The ready callback is posted to the event queue instead of being called here, so the caller
  // holds the returned stream before it hears that the stream is ready. The posted lambda keeps
  // its own copy of the callback. It needs a running application object as its context.
  options.streams = [](QString, QString, std::function<void()> onReady) {
    QMetaObject::invokeMethod(qApp, [onReady] { onReady(); }, Qt::QueuedConnection);
    return std::shared_ptr<SecondaryCameraStream>(std::make_shared<StillStream>());
  };
  auto service = std::make_unique<SecondaryCameraService>(std::move(options));
  // Runs an event loop until connect has finished. The posted ready callbacks may still be waiting
  // after that, so a test that needs the slots parked has to poll for it. Callers also await
  // disconnect before they let the service go.
  QCoro::waitFor(service->connect(cameras));
  return service;
}

// A denying permission: refused when asked; counts the settings pages opened.
class RefusingPermission final : public ICameraPermission {
 public:
  // Denied from the start, so access can only come from a request, and that is refused too.
  QCoro::Task<PermissionStatus> status() override { co_return PermissionStatus::Denied; }
  QCoro::Task<PermissionStatus> request() override {
    ++requests;
    co_return PermissionStatus::Denied;
  }
  // Counts the call instead of leaving the test for a real settings page.
  void openAppSettings() override { ++settingsOpened; }
  int requests = 0;
  int settingsOpened = 0;
};

// Draws a two-coloured checkerboard, saves it under one fixed name in the temporary folder and
// returns it as a file URL, the form a QML image source takes. Each call overwrites the same file.
QString savedPhotoFile() {
  QImage image(480, 480, QImage::Format_RGB32);
  image.fill(QColor(0x8D, 0x6E, 0x63));
  for (int y = 0; y < 480; y += 60) {
    // Odd rows start one square further right: the row at y = 60 begins at x = 60, the row at y =
    // 0 at x = 0. The last square of an odd row starts at 420 and ends at 479, still inside the
    // image.
    for (int x = (y / 60 % 2) * 60; x < 480; x += 120) {
      for (int dy = 0; dy < 60; ++dy)
        for (int dx = 0; dx < 60; ++dx) image.setPixelColor(x + dx, y + dy, QColor(0xD7, 0xCC, 0xC8));
    }
  }
  const QString path = QDir::tempPath() + QStringLiteral("/saved_item_photo.png");
  image.save(path);
  return QUrl::fromLocalFile(path).toString();
}

// Runs each test once per layout. A test makes its own harness and calls openBox first; show and
// the direct property reads then work on the page that openBox found.
class CameraBox : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // Opens the window in the size of the layout, registers the test page as a route and pushes it.
  // False means that a step failed or the page was not found, and the test must stop there because
  // page may be null.
  bool openBox(UiHarness& ui, const char* start) {
    const ScreenLayout& layout = GetParam();
    if (!ui.open(QString::fromLatin1(start), layout.width, layout.height)) return false;
    Router& router = Router::instance();
    router.addRoute({QStringLiteral("/camera-box"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/CameraBoxPage.qml"))});
    router.push(QStringLiteral("/camera-box"));
    if (!ui.waitUntilSettled()) return false;
    page = ui.findObject(QStringLiteral("cameraBoxPage"));
    return page != nullptr;
  }
  // Sets the service first and the inputs second, then waits for a frame so that visibility and
  // pictures reflect both. A failed assertion here leaves only this helper, not the test that
  // called it.
  void show(UiHarness& ui, const QVariantMap& inputs, SecondaryCameraService* extras = nullptr) {
    // Written on each call, also with null, so a case without extras clears those of the case
    // before. The cast makes the variant hold a plain QObject pointer, which QML can take.
    page->setProperty("extras", QVariant::fromValue(static_cast<QObject*>(extras)));
    page->setProperty("inputs", inputs);
    ASSERT_TRUE(ui.waitForFrame());
  }
  // False for an item that does not exist as well as for a hidden one. Qt's isVisible also takes
  // the parents into account, so an item inside a hidden layer counts as hidden.
  bool visible(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(name));
    return item && item->isVisible();
  }
  // Borrowed, not owned, and null until openBox has succeeded.
  QObject* page = nullptr;
};

// One row of the table: the inputs given to the page and the object names expected to be visible
// or not.
struct BoxCase {
  const char* what;
  QVariantMap inputs;
  // Whether the row passes the extra-camera service to the box or null.
  bool extras;
  QStringList shown;
  // A name that matches no item passes too, so a misspelt entry here goes unnoticed, unlike one in
  // the shown list.
  QStringList hidden;
};

// Goes through all rows in one window without reopening the page, so each row also checks that the
// box can leave the state of the row before. The stacking check after the loop relies on the last
// row, which has the extras and so the strip.
TEST_P(CameraBox, InputsChooseWhatShows) {
  // Declared before the harness and therefore destroyed after it.
  KeyValueContainer::Scope containers;
  UiHarness ui;
  ASSERT_TRUE(openBox(ui, "camera-box-start"));
  const QString photo = savedPhotoFile();
  // Any object stands for an RTSP player here: the device rule must win before the player is looked at.
  auto player = WindowsRtspCamera::createPlayer();
  // The variant carries a bare pointer. The player object stays with the variable above, which has
  // to live as long as a row uses it.
  const QVariant rtsp = QVariant::fromValue(player.get());
  // Several rows set competing inputs on purpose, since that is what pins the order of the
  // choices. The UVC row also sets isDeviceCamera, so it fails if the device rule is looked at
  // first; the unconnected device row also carries an RTSP player and must still show the plain
  // prompt.
  const std::vector<BoxCase> cases = {
      {"\"null\" counts as no photo: the live picture and the reconnect button stay",
       {{"savedImage", QStringLiteral("null")}, {"isCameraConnected", true}},
       true, {"cameraBoxPrompt", "secondaryReconnect"}, {"cameraBoxSaved"}},
      {"editing without a photo: the no-photography icon covers it, no reconnect button",
       {{"isEditingSavedItem", true}, {"savedImage", QString()}},
       true, {"cameraBoxSaved", "cameraBoxNoPhoto"}, {"cameraBoxSavedPhoto", "secondaryReconnect"}},
      {"a saved photo while not editing covers the picture and hides the reconnect button",
       {{"savedImage", photo}},
       true, {"cameraBoxSaved", "cameraBoxSavedPhoto"}, {"cameraBoxNoPhoto", "secondaryReconnect"}},
      {"a device camera that did not connect shows the prompt even with an RTSP player",
       {{"isDeviceCamera", true}, {"connectionStateTool", false}, {"rtspPlayer", rtsp}},
       false, {"cameraBoxPrompt"}, {"cameraBoxRtsp", "cameraBoxDevice"}},
      {"a connected device camera without a controller asks for access",
       {{"isDeviceCamera", true}, {"connectionStateTool", true}, {"controllerInitialized", true}},
       false, {"cameraBoxDevice", "cameraBoxPermission"}, {"cameraBoxPrompt", "cameraBoxDeviceSpinner"}},
      {"a device camera still starting shows the spinner",
       {{"isDeviceCamera", true}, {"connectionStateTool", true}, {"controllerInitialized", false}},
       false, {"cameraBoxDeviceSpinner"}, {"cameraBoxPermission"}},
      {"an RTSP camera connecting shows the video with the spinner",
       {{"rtspPlayer", rtsp}, {"isConnecting", true}},
       false, {"cameraBoxRtsp", "cameraBoxRtspSpinner"}, {"cameraBoxRtspPrompt", "cameraBoxPrompt"}},
      {"an RTSP camera not connected asks to connect over its video",
       {{"rtspPlayer", rtsp}, {"isCameraConnected", false}},
       false, {"cameraBoxRtsp", "cameraBoxRtspPrompt"}, {"cameraBoxRtspSpinner"}},
      {"no RTSP player: the prompt", {}, false, {"cameraBoxPrompt"}, {"cameraBoxRtsp"}},
      {"the UVC view comes first", {{"isUvcCamera", true}, {"isDeviceCamera", true}}, false, {"cameraBoxUvc"},
       {"cameraBoxDevice", "cameraBoxPrompt"}},
      {"parked: the dark layer with its text", {{"isWaitingForWeight", true}}, true, {"cameraBoxWaiting", "cameraBoxIndicator"}, {}},
  };
  // One camera is enough to bring up the strip, and all rows with extras share this service.
  auto extras = parkedExtras({networkCamera(QStringLiteral("ประตูหน้า"), 1)});
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    show(ui, c.inputs, c.extras ? extras.get() : nullptr);
    // Expectations rather than assertions, so one run reports each wrong item of a row and still
    // goes on to the next row.
    for (const QString& name : c.shown) EXPECT_TRUE(visible(ui, name.toLatin1().constData())) << name.toStdString() << " hidden";
    for (const QString& name : c.hidden) EXPECT_FALSE(visible(ui, name.toLatin1().constData())) << name.toStdString() << " shown";
  }
  // The parked layer lies under the strip and the saved-photo layer: they come later in the stack.
  QQuickItem* waiting = ui.findObject(QStringLiteral("cameraBoxWaiting"));
  QQuickItem* strip = ui.findObject(QStringLiteral("cameraBoxIndicator"));
  QQuickItem* saved = ui.findObject(QStringLiteral("cameraBoxSaved"));
  ASSERT_TRUE(waiting && strip && saved);
  // Qt Quick paints siblings of equal z in the order of this list, so a later index lies on top.
  // An item with another parent would give index -1 and fail one of the two comparisons, so they
  // also prove that all three are siblings.
  const auto order = waiting->parentItem()->childItems();
  EXPECT_LT(order.indexOf(waiting), order.indexOf(strip));
  EXPECT_LT(order.indexOf(strip), order.indexOf(saved));
  // A tap on the box reaches the screen.
  show(ui, {});
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("cameraBoxFrame"))));
  // Exactly one: no row before this clicked anything, so the counter started from zero.
  EXPECT_EQ(page->property("taps").toInt(), 1);
  // Awaited, so the disconnect has run to its end before the service is destroyed.
  QCoro::waitFor(extras->disconnect());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Follows a refusal from the tap on the prompt through the request and the dialog to the settings
// call, checking the counters of the permission on the way.
TEST_P(CameraBox, ARefusedPermissionLeadsToTheSettingsDialog) {
  KeyValueContainer::Scope containers;
  UiHarness ui;
  ASSERT_TRUE(openBox(ui, "camera-box-permission-start"));
  // The test keeps this pointer only to read the counters and does not delete the object.
  auto* permission = new RefusingPermission;
  // Must be in place before the tap below, which makes the box ask for the permission.
  Dependencies::instance().replace<ICameraPermission>(permission, {.permanent = true});
  // The same inputs as the table row for a connected device camera without a controller, the state
  // in which the access prompt shows.
  show(ui, {{"isDeviceCamera", true}, {"connectionStateTool", true}, {"controllerInitialized", true}});
  ASSERT_TRUE(visible(ui, "cameraBoxPermission"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("cameraBoxPermission"))));
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("cameraPermissionOpenSettings")), nullptr);
  EXPECT_EQ(permission->requests, 1);
  EXPECT_EQ(page->property("taps").toInt(), 0) << "the prompt's tap asks for the permission, not the box's action";
  EXPECT_NE(ui.findText(QStringLiteral("ต้องการสิทธิ์เข้าถึงกล้อง")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ต้องการสิทธิ์เข้าถึงกล้องเพื่อถ่ายภาพสินค้า\nกรุณาเปิดสิทธิ์ในการตั้งค่า")), nullptr);
  if (GetParam().landscape) ui.capture(QStringLiteral("camera-box-permission-denied-landscape"));
  else ui.capture(QStringLiteral("camera-box-permission-denied-portrait"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("cameraPermissionOpenSettings"))));
  // Closing is polled for, and the settings counter is read only after the dialog has gone.
  EXPECT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_EQ(permission->settingsOpened, 1);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Takes one box through live, parked and saved-photo states in that order. The live state comes
// first because the parked one shows the last picture of the stream, so a frame must have arrived
// by then.
TEST_P(CameraBox, Pictures) {
  KeyValueContainer::Scope containers;
  UiHarness ui;
  ASSERT_TRUE(openBox(ui, "camera-box-pictures-start"));
  const bool landscape = GetParam().landscape;
  const QString suffix = landscape ? QStringLiteral("-landscape") : QStringLiteral("-portrait");
  auto extras = parkedExtras({networkCamera(QStringLiteral("ประตูหน้า"), 1), networkCamera(QStringLiteral("ลานชั่ง"), 2),
                              networkCamera(QStringLiteral("Loading dock"), 3)});
  // The streams report ready through the event queue, after connect may already have returned.
  // Without this wait the first picture could catch the strip in an earlier state.
  ASSERT_TRUE(QTest::qWaitFor([&] { return extras->cameraSlots()[0]->status() == SecondaryCameraSlot::Status::parked; }, 5000));
  // A live stream of the stand-in.
  RtspSim sim({QStringLiteral("--size"), QStringLiteral("640x360")});
  ASSERT_TRUE(sim.started());
  auto camera = QCoro::waitFor(WindowsRtspCamera::connect(RtspPlayerConfig::candidateUrlsPreferMainStream(sim.url(QStringLiteral("/stream1"))),
                                                         [] { return true; }, [] {}));
  // Ends the test before the controller of a camera that did not connect is read.
  ASSERT_NE(camera, nullptr);
  // Only a pointer to the controller; the camera is therefore kept until the last picture is taken
  // and disposed after it.
  const QVariant player = QVariant::fromValue(camera->videoController());
  show(ui, {{"rtspPlayer", player}, {"isCameraConnected", true}, {"connectionStateTool", true}}, extras.get());
  QQuickItem* video = ui.findObject(QStringLiteral("cameraBoxRtspVideo"));
  // The connected flags are plain inputs set by the test and say nothing about the video. Only a
  // received frame shows that the picture will not be black.
  ASSERT_TRUE(QTest::qWaitFor([&] { return video->property("hasFrame").toBool(); }, 10000));
  ui.capture(QStringLiteral("camera-box-rtsp") + suffix);

  // The scale idle: the main camera parked on its last picture, the extras parked too.
  show(ui, {{"rtspPlayer", player}, {"isCameraConnected", true}, {"connectionStateTool", true}, {"isWaitingForWeight", true},
            {"isHighlighted", true}}, extras.get());
  EXPECT_TRUE(visible(ui, "secondaryParked0"));
  EXPECT_TRUE(visible(ui, "cameraBoxWaiting"));
  ui.capture(QStringLiteral("camera-box-parked") + suffix);

  // The player stays set, so the photo has to cover a running video and not just an empty box.
  show(ui, {{"savedImage", savedPhotoFile()}, {"connectionStateTool", true}, {"isCameraConnected", true}, {"rtspPlayer", player}},
       extras.get());
  // Status 1 is Image.Ready in Qt Quick. Before that the layer can be visible while the photo is
  // still loading.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("cameraBoxSavedPhoto"))->property("status").toInt() == 1; }, 5000));
  ui.capture(QStringLiteral("camera-box-saved-photo") + suffix);
  // Camera and extras are shut down before the warnings are read, so a binding that complains
  // during the shutdown is caught as well.
  QCoro::waitFor(camera->dispose());
  QCoro::waitFor(extras->disconnect());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// The layout's name becomes part of the test name, so GoogleTest needs it to consist of letters,
// digits and underscores and to be unique.
INSTANTIATE_TEST_SUITE_P(Layouts, CameraBox, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the picker and the first-use dialog ----

template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// Holds no state; it only supplies the layout, and each test opens its own window.
class CameraChoices : public ::testing::TestWithParam<ScreenLayout> {};

// Starts with one camera ticked, adds two, and checks that the remaining one is locked and that
// the result follows the order of ticking instead of the order of the list.
TEST_P(CameraChoices, ThePickerTicksAtMostThreeInTheOrderChosen) {
  KeyValueContainer::Scope containers;
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("sheet-extra-camera-picker-start"), GetParam().width, GetParam().height));
  const Camera main = networkCamera(QStringLiteral("กล้องหลัก"), 9);
  // Candidates are numbered without the main camera, so candidate 0 is cameras[1] and candidate 3
  // is cameras[4]. Five cameras leave the candidates 0 to 3.
  const QList<Camera> cameras = {main, networkCamera(QStringLiteral("ประตูหน้า"), 1), networkCamera(QStringLiteral("ลานชั่ง"), 2),
                                 networkCamera(QStringLiteral("ท้ายรถ"), 3), networkCamera(QStringLiteral("Loading dock"), 4)};
  // The outer optional fills when the picker has finished; the inner one tells whether it handed
  // back a list.
  std::optional<std::optional<QList<Camera>>> chosen;
  // The limit is 3 and cameras[2], which is candidate 1, is ticked from the start. The coroutine
  // writes into chosen later, while the waits below run the event loop.
  auto task = keep(showSecondaryCameraPicker(Dependencies::instance().require<IDialogs>(), cameras, main, 3, {cameras[2]}), &chosen);
  QQuickItem* confirm = waitForOpenDialog(ui, QStringLiteral("secondaryPickerConfirm"));
  ASSERT_NE(confirm, nullptr);
  QObject* sheet = popupCardOf(confirm)->parent();
  // The items move until progress reaches 1, and a click aimed at a moving row could land
  // elsewhere.
  ASSERT_TRUE(QTest::qWaitFor([sheet] { return sheet->property("progress").toDouble() == 1.0; }, 15000)) << "the sheet slid in";
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findObject(QStringLiteral("secondaryCandidate4")), nullptr) << "the main camera is no candidate";
  EXPECT_NE(ui.findText(QStringLiteral("กล้องเสริมของ กล้องหลัก")), nullptr);
  // Candidate 3 is ticked before candidate 0 so that the order chosen differs from the order
  // listed.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("secondaryCandidate3"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("secondaryCandidate0"))));
  ASSERT_TRUE(ui.waitForFrame());
  // Candidates 1, 3 and 0 are ticked by now, which leaves candidate 2 as the only free one.
  QQuickItem* fourth = ui.findObject(QStringLiteral("secondaryCandidate2"));
  EXPECT_FALSE(fourth->isEnabled()) << "three are ticked";
  // The border is a grouped property with an object of its own, so its colour is read in two
  // steps.
  EXPECT_EQ(ui.findObject(QStringLiteral("secondaryCandidateBox2"))->property("border").value<QObject*>()->property("color").value<QColor>(),
            QColor(0x88, 0x9A, 0xBD));
  ui.capture(GetParam().landscape ? QStringLiteral("sheet-extra-camera-picker-landscape") : QStringLiteral("sheet-extra-camera-picker-portrait"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("secondaryPickerConfirm"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }, 15000));
  ASSERT_TRUE(chosen->has_value());
  QStringList names;
  for (const Camera& c : **chosen) names << c.label();
  // Candidate 1 comes first as it was ticked at the start, then 3, then 0. Sorting by list
  // position would put the last one first.
  EXPECT_EQ(names, (QStringList{QStringLiteral("ลานชั่ง"), QStringLiteral("Loading dock"), QStringLiteral("ประตูหน้า")}));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Opens the dialog twice in one window, with and without the permission button, and records which
// action ran and how many dialogs were open at that moment.
TEST_P(CameraChoices, TheFirstUseDialogStaysUntilAButtonAndClosesBeforeItsAction) {
  KeyValueContainer::Scope containers;
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-camera-first-use-start"), GetParam().width, GetParam().height));
  QStringList ran;
  // -1 means that no action has run yet, so the 0 expected later can only have been written by an
  // action.
  int openWhenRun = -1;
  // Makes a callback that notes its name and the number of open dialogs. The name is copied as a
  // pointer to a literal and so outlives this call; the two results are captured by reference and
  // must outlive the dialog.
  const auto action = [&](const char* name) {
    return [&, name] {
      ran << QString::fromLatin1(name);
      openWhenRun = DialogHost::instance().openDialogs();
    };
  };
  CameraSetupDialogUtil::showInitialSetupDialog(Dependencies::instance().require<IDialogs>(), GetParam().landscape, false,
                                                action("add"), action("close"), action("permission"), action("device"), true);
  QQuickItem* add = waitForOpenDialog(ui, QStringLiteral("cameraSetupAddExternal"));
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(ui.findObject(QStringLiteral("cameraSetupPermission"))->isVisible());
  EXPECT_NE(ui.findText(QStringLiteral("ตั้งค่ากล้องสำหรับการชั่ง")), nullptr);
  if (GetParam().landscape) {
    QQuickItem* card = popupCardOf(add);
    ASSERT_NE(card, nullptr);
    // The share of the width is checked in landscape only, within 2 pixels: 0.6 of a window 1280
    // wide would be 768.
    EXPECT_NEAR(card->width(), 0.6 * GetParam().width, 2);
  }
  ui.capture(GetParam().landscape ? QStringLiteral("dialog-camera-first-use-landscape") : QStringLiteral("dialog-camera-first-use-portrait"));
  // Neither the back key nor a tap outside closes it.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  // A point right in the corner of the window, outside the card.
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(DialogHost::instance().openDialogs(), 1);
  EXPECT_TRUE(ran.isEmpty());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("cameraSetupUseDevice"))));
  // The click alone does not prove that the action ran, so the record it leaves is what the test
  // waits for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 15000));
  EXPECT_EQ(ran, QStringList{QStringLiteral("device")});
  EXPECT_EQ(openWhenRun, 0) << "the action ran while the dialog was still open";

  // Without the permission button: two buttons.
  CameraSetupDialogUtil::showInitialSetupDialog(Dependencies::instance().require<IDialogs>(), GetParam().landscape, true,
                                                action("add"), action("close"), action("permission"), action("device"), false);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("cameraSetupAddExternal")), nullptr);
  // The button still exists when it is not offered; it is only hidden.
  EXPECT_FALSE(ui.findObject(QStringLiteral("cameraSetupPermission"))->isVisible());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("cameraSetupAddExternal"))));
  // The list still holds "device" from the first dialog, so the second action brings it to two.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 15000));
  EXPECT_EQ(ran.last(), QStringLiteral("add"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, CameraChoices, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::camera_box_test
