// The camera screens reached from the device menu of the signed-in demo shop, in both layouts: the empty
// list, the form in each path option, a live test against the RTSP stand-in, saving two cameras (the
// password only protected in the container file, the list showing "***:***"), deleting one; and the LAN
// search pushed inside a network namespace of the test's own.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/modules/camera_add/controllers/camera_add_controller.h"
#include "app/modules/camera_add_item/controllers/camera_add_item_controller.h"
#include "app/modules/camera_search/controllers/camera_search_controller.h"
#include "app/modules/camera_search/services/camera_probe.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/camera_modules_utils.h"
#include "support/fake_device_cameras.h"
#include "support/guarded_camera_probe.h"
#include "support/network_namespace.h"
#include "support/rtsp_sim.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Works the camera screens by mouse and keyboard and compares what they show with what the store
// holds. openCameraList goes through the menus; press and typeInto wait for an item, bring it into
// view with reveal and then act on it; stored and containerBytes read the saved cameras as objects
// and as raw file bytes. The default container and the installed device source are shared by the
// process, so SetUp clears the one and replaces the other before each CameraScreens case. The
// search case has a fixture of its own and needs its namespace, probe and settings in place before
// the screen opens.
QString u8(const char* text) { return QString::fromUtf8(text); }

class CameraScreens : public SignedInScreens {
 protected:
  void SetUp() override {
    // The base is set up first and torn down last, so the fake devices are in place only while the
    // signed-in shop is there.
    SignedInScreens::SetUp();
    // The default container outlives a case: each starts without saved cameras.
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kCamerasKey)));
    // Cleared before the fake is installed, so that nothing left by an earlier case is mixed with
    // it.
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(&devices);
    // One camera is scripted. The USB case meets this string again in two forms: shown as "USB 1 -
    // Desk Cam" in the form, and kept whole as the saved device id.
    devices.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Desk Cam <usb-1>"))}});
  }
  void TearDown() override {
    // Taken out while `devices` still exists: members of the fixture are destroyed after TearDown,
    // and the installed pointer must not outlive them.
    CameraModulesUtils::install(nullptr);
    CameraModulesUtils::resetForTests();
    SignedInScreens::TearDown();
  }

  // Scrolls the form so that `item` is on screen.
  static void reveal(UiHarness& ui, QQuickItem* item) {
    QQuickItem* flick = ui.lastShown(QStringLiteral("cameraFormScroll"));
    // Items outside the form are left where they are. press relies on this for the list's cards
    // and the dialog's buttons, which have no place in the form's scroll area.
    if (!flick || !item || !flick->isAncestorOf(item)) return;
    QQuickItem* content = flick->property("contentItem").value<QQuickItem*>();
    // Measured in the coordinates of the scrolled content, so the result does not depend on how
    // far the form is scrolled now.
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
    // Puts the item a third of the way down, within the range the form can scroll. With a view 600
    // high over content 1400 high, the limit is 800: an item at 900 gives 700, one at 100 gives
    // -100 and so 0, and one at 1300 gives 1100 and so 800. Content shorter than the view makes
    // the limit 0.
    flick->setProperty("contentY", std::clamp<qreal>(y - flick->height() / 3, 0, most));
    ui.waitForFrame();
  }
  // False when the item does not appear, the click fails or the screen does not settle. The
  // settling comes after the click, so a caller can look at the result at once.
  static bool press(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.waitShown(QString::fromLatin1(name));
    if (!item) return false;
    reveal(ui, item);
    return ui.click(item) && ui.waitUntilSettled();
  }
  static bool typeInto(UiHarness& ui, const char* field, const QString& text) {
    QQuickItem* f = ui.waitShown(QString::fromLatin1(field));
    // The named field is a wrapper; its `input` property holds the inner item that takes the text,
    // and that one has to be clicked.
    QQuickItem* input = f ? f->property("input").value<QQuickItem*>() : nullptr;
    if (!input) return false;
    reveal(ui, input);
    // The keys below are sent to the window and reach the item that has the focus, so the click
    // must come first. It does not clear the field: the text is added to what is there.
    if (!ui.click(input)) return false;
    // One key per character, converted to Latin-1, so the text must stay within that set; any
    // other character would be sent as 0.
    for (QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    return ui.waitForFrame();
  }
  static void scrollTo(UiHarness& ui, qreal fraction) {
    QQuickItem* flick = ui.lastShown(QStringLiteral("cameraFormScroll"));
    if (!flick) return;
    const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
    flick->setProperty("contentY", most * fraction);
    ui.waitForFrame();
  }
  bool openCameraList(UiHarness& ui) {
    if (!shop.showHome(ui)) return false;
    // The order is the path through the menus: each tile is on the page the one before it opens. A
    // failure is recorded with the route that was wanted and the one that is current, and the walk
    // stops there, since the later tiles would not be found.
    for (const auto& [tile, route] : {std::pair{"menu_/setting", "/setting"}, std::pair{"tile_/tool", "/tool"},
                                      std::pair{"tile_/camera-add", "/camera-add"}}) {
      QQuickItem* item = ui.waitShown(QString::fromLatin1(tile));
      EXPECT_NE(item, nullptr) << tile;
      if (!item || !ui.click(item) || !openedRoute(QString::fromLatin1(route)) || !ui.waitUntilSettled()) {
        ADD_FAILURE() << "on the way to " << route << ", at " << Router::instance().currentRoute().toStdString();
        return false;
      }
    }
    return true;
  }
  // Reads through a new repository and not through the list's controller, so it shows what was
  // saved and not what the screen believes.
  static std::vector<Json> stored() { return CameraToolsRepository().getCameras(); }
  // The pending writes are waited for first, otherwise the file could still hold the state before
  // the last save. A file that cannot be opened gives an empty array, in which a search for a
  // password finds nothing, so the first save is also checked for a file with content.
  static QByteArray containerBytes() {
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    QFile f(KeyValueContainer::defaultContainer().filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  template <typename T>
  static T* registered() {
    auto& d = Dependencies::instance();
    // Asks before it finds, so a wait can poll while the route is changing and simply gets null
    // until the screen's controller is there.
    return d.isRegistered<T>() ? d.find<T>() : nullptr;
  }
  static CameraAddItemController* form() { return registered<CameraAddItemController>(); }
  void closeMessage(UiHarness& ui) {
    for (const char* name : {"dialogOk", "dialogClose"}) {
      QQuickItem* button = ui.findObject(QString::fromLatin1(name));
      if (button && button->isVisible()) {
        ui.click(button);
        break;
      }
    }
    ui.waitUntilSettled();
  }

  FakeDeviceCameras devices;
};

TEST_P(CameraScreens, TheDeviceMenuLeadsToTheCamerasWhereTwoAreSavedTestedAndOneDeleted) {
  const ScreenLayout& layout = GetParam();
  RtspSim sim({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("secret")});
  ASSERT_TRUE(sim.started());
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("camera-add-start"), layout.width, layout.height));
  ASSERT_TRUE(openCameraList(ui));

  // Nothing stored yet: the empty view.
  EXPECT_NE(ui.findText(u8("ไม่มีข้อมูล")), nullptr);
  EXPECT_NE(ui.findText(u8("เพิ่มกล้อง")), nullptr);
  ui.capture(png("camera-add-empty"));

  // The add icon opens the form: the generator option, the first camera offered as the default.
  ASSERT_TRUE(press(ui, "cameraAddButton"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("เพิ่มกล้อง")), nullptr);
  EXPECT_TRUE(ui.waitShown(QStringLiteral("defaultCheckbox"))->property("value").toBool());
  EXPECT_EQ(ui.lastShown(QStringLiteral("deleteButton")), nullptr) << "no delete in add mode";
  ASSERT_TRUE(typeInto(ui, "nameField", QStringLiteral("Gate")));
  ASSERT_TRUE(typeInto(ui, "ipField", QStringLiteral("127.0.0.1")));
  ui.capture(png("camera-add-item-generator"));

  // A typed URL with its user information, tested live against the stand-in.
  ASSERT_TRUE(press(ui, "option_custom"));
  ASSERT_TRUE(typeInto(ui, "urlField", sim.url(QStringLiteral("/stream1"), QStringLiteral("admin:secret"))));
  ASSERT_TRUE(press(ui, "testButton"));
  ASSERT_TRUE(ui.waitUntil([] { return form() && form()->previewStatus() == u"Connected"; }, 20000));
  // The status tells of the connection only; this also waits for a picture to arrive. The video
  // item may not exist yet, hence the null check.
  ASSERT_TRUE(ui.waitUntil([&] {
    QQuickItem* video = ui.findObject(QStringLiteral("cameraBoxRtspVideo"));
    return video && video->property("hasFrame").toBool();
  }));
  reveal(ui, ui.lastShown(QStringLiteral("cameraPreviewBox")));
  ui.capture(png("camera-add-item-custom-rtsp-connected"));
  ASSERT_TRUE(press(ui, "saveButton"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add")));
  // The route can be open before the list has read the store again, so the wait asks for a
  // controller that has finished loading and has the new count.
  ASSERT_TRUE(ui.waitUntil([] {
    auto* list = registered<CameraAddController>();
    return list && !list->isLoading() && list->cameras().size() == 1;
  }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_FALSE(containerBytes().isEmpty());
  EXPECT_EQ(Camera::fromJson(stored()[0]).fullPath, sim.url(QStringLiteral("/stream1"), QStringLiteral("admin:secret")));
  EXPECT_NE(ui.findText(QStringLiteral("rtsp://***:***@") + sim.url({}).mid(7) + QStringLiteral("/stream1")), nullptr)
      << "the list shows no password";

  // A second camera from its parts, ticked as the default.
  ASSERT_TRUE(press(ui, "cameraAddButton"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // With one camera stored, the box starts unticked, so the press below ticks it.
  EXPECT_FALSE(ui.waitShown(QStringLiteral("defaultCheckbox"))->property("value").toBool());
  ASSERT_TRUE(typeInto(ui, "nameField", QStringLiteral("Yard")));
  ASSERT_TRUE(typeInto(ui, "ipField", QStringLiteral("127.0.0.1")));
  ASSERT_TRUE(typeInto(ui, "usernameField", QStringLiteral("admin")));
  ASSERT_TRUE(typeInto(ui, "passwordField", QStringLiteral("p@ss")));
  ASSERT_TRUE(press(ui, "defaultCheckbox"));
  ASSERT_TRUE(press(ui, "saveButton"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add")));
  ASSERT_TRUE(ui.waitUntil([] {
    auto* list = registered<CameraAddController>();
    return list && !list->isLoading() && list->cameras().size() == 2;
  }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Looks at the raw bytes of the file; the read through the repository below must still give the
  // typed password.
  EXPECT_FALSE(containerBytes().contains("p@ss")) << "the password is only stored protected";
  ASSERT_EQ(stored().size(), 2u);
  // The new camera is added behind the first, so index 0 is "Gate" and index 1 is "Yard". Saving
  // the second as the default has to take the mark from the first.
  EXPECT_FALSE(Camera::fromJson(stored()[0]).setDefault) << "one default: the new one";
  EXPECT_TRUE(Camera::fromJson(stored()[1]).setDefault);
  EXPECT_EQ(Camera::fromJson(stored()[1]).password, QStringLiteral("p@ss")) << "clear again when read";
  QQuickItem* yard = ui.waitShown(QStringLiteral("cameraCard_1"));
  ASSERT_NE(yard, nullptr);
  // The badge is looked up inside each card and judged by its visibility, because both cards
  // contain one.
  EXPECT_TRUE(yard->findChild<QQuickItem*>(QStringLiteral("mainBadge"))->isVisible());
  EXPECT_FALSE(ui.waitShown(QStringLiteral("cameraCard_0"))->findChild<QQuickItem*>(QStringLiteral("mainBadge"))->isVisible());
  // No port was typed for this camera: 554 is the standard RTSP port.
  EXPECT_NE(ui.findText(QStringLiteral("127.0.0.1:554")), nullptr);
  ui.capture(png("camera-add-two-cameras"));

  // Editing the first opens it in its option; delete asks, then removes it.
  ASSERT_TRUE(press(ui, "cameraCard_0"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("แก้ไขกล้อง")), nullptr);
  // The first camera was saved from a typed URL, so the form has to come back in that option and
  // not in the generator it starts with for a new camera.
  EXPECT_EQ(form()->pathOption(), QStringLiteral("custom"));
  ASSERT_TRUE(press(ui, "deleteButton"));
  EXPECT_NE(ui.findText(u8("คุณต้องการลบข้อมูลใช่หรือไม่")), nullptr);
  ASSERT_TRUE(press(ui, "dialogOk"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add")));
  ASSERT_TRUE(ui.waitUntil([] {
    auto* list = registered<CameraAddController>();
    return list && !list->isLoading() && list->cameras().size() == 1;
  }));
  ASSERT_EQ(stored().size(), 1u);
  // The remaining name proves that the camera opened from card 0 was deleted and not the other
  // one.
  EXPECT_EQ(Camera::fromJson(stored()[0]).name, QStringLiteral("Yard"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

TEST_P(CameraScreens, AUsbCameraIsChosenAndPreviewed) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("camera-add-item-usb-start"), layout.width, layout.height));
  ASSERT_TRUE(openCameraList(ui));
  ASSERT_TRUE(press(ui, "cameraAddButton"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(typeInto(ui, "nameField", QStringLiteral("Desk")));
  ASSERT_TRUE(press(ui, "option_usb"));
  // The test picks no device: choosing the USB option has to select the scripted camera by itself.
  ASSERT_TRUE(ui.waitUntil([] { return form() && form()->selectedUsbDevice() == u"Desk Cam <usb-1>"; }));
  EXPECT_NE(ui.findText(QStringLiteral("USB 1 - Desk Cam")), nullptr);
  ASSERT_TRUE(press(ui, "testButton"));
  ASSERT_TRUE(ui.waitUntil([] { return form()->previewStatus() == u"Connected"; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  reveal(ui, ui.lastShown(QStringLiteral("cameraPreviewBox")));
  ui.capture(png("camera-add-item-usb"));
  ASSERT_TRUE(press(ui, "saveButton"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/camera-add")));
  ASSERT_TRUE(ui.waitUntil([] { return stored().size() == 1; }));
  EXPECT_EQ(Camera::fromJson(stored()[0]).deviceId, QStringLiteral("Desk Cam <usb-1>"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("usb - Desk Cam <usb-1>")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, CameraScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

// "/camera-search" has no caller yet: it is pushed, with the search settings of the installation pointed
// at 127.0.0.x inside a namespace where only .1, .5 (listening) and .7 (refusing) are there.
class CameraSearchScreen : public ::testing::TestWithParam<ScreenLayout> {};

TEST_P(CameraSearchScreen, TheHostsThatAnswerAreListedAndATapHandsTheAddressBack) {
  const ScreenLayout& layout = GetParam();
  // Stands before the listener and the harness because a socket belongs to the network namespace
  // in which it was created. As the first local it is also destroyed last, after everything that
  // uses the network here.
  ScopedNetworkNamespace ns({QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.7")});
  if (!ns.ready()) GTEST_SKIP() << "a network namespace of the test's own needs root and iproute2";
  QTcpServer listener;
  // Port 0 lets the system choose a free one; the number it chose is written to the search
  // settings below.
  ASSERT_TRUE(listener.listen(QHostAddress(QStringLiteral("127.0.0.5")), 0));
  UiHarness ui;
  const QString name = QStringLiteral("camera-search-found-") + QString::fromLatin1(layout.name);
  ASSERT_TRUE(ui.open(name + QStringLiteral("-start"), layout.width, layout.height));
  // The pointer is kept so that the number of probes can be read later. The replacement has to be
  // registered before the search screen opens, or the search would run with another probe.
  auto* probe = new GuardedCameraProbe;
  Dependencies::instance().replace<ICameraProbe>(probe, {.permanent = true});
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(CameraSearchSetting::kPrefixKey),
                                                             Json("127.0.0")));
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(CameraSearchSetting::kPortsKey),
                                                             Json(std::to_string(listener.serverPort()))));
  QVariant answer;
  bool answered = false;
  // Gives the search a page to return to; the last route check expects it.
  Router::instance().replaceAll(QStringLiteral("/camera-add"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // A named variable, because the coroutine reads its captures through this object when it resumes
  // after the tap. A temporary lambda would be gone by then. `answer` and `answered` must outlive
  // it for the same reason.
  auto searching = [&]() -> QCoro::Task<> {
    auto opening = Router::instance().toNamed(QStringLiteral("/camera-search"), QVariant());
    answer = co_await opening;
    answered = true;
  };
  auto task = searching();
  // Starts after the push, so the measured time can be a little shorter than the search itself;
  // the lower limit of 2500 ms leaves room for that below the 3 s time-out.
  QElapsedTimer took;
  took.start();
  auto& d = Dependencies::instance();
  ASSERT_TRUE(ui.waitUntil([&d] { return d.isRegistered<CameraSearchController>() && d.find<CameraSearchController>(); }));
  auto* c = d.find<CameraSearchController>();
  // One prefix and one port make 255 probes. One after another, silent hosts at 3 s each would
  // take over twelve minutes, so the upper limit of 8 s holds only when they run side by side.
  EXPECT_EQ(probe->probes, 255);
  ASSERT_TRUE(ui.waitUntil([c] { return !c->isLoading(); }, 10000));
  EXPECT_GE(took.elapsed(), 2500) << "the silent hosts end with the 3 s time-out";
  EXPECT_LE(took.elapsed(), 8000);
  EXPECT_EQ(c->foundAddresses(),
            (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.7")}));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ค้นหาอุปกรณ์ IP")), nullptr);
  ui.capture(name);
  // The rows count from 0, so this is the second address, 127.0.0.5. The tap closes the screen,
  // which lets the waiting coroutine go on and store the answer.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("foundAddress_1"))));
  ASSERT_TRUE(ui.waitUntil([&] { return answered; }));
  EXPECT_EQ(answer.toMap().value(QStringLiteral("ip")).toString(), QStringLiteral("127.0.0.5"));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/camera-add"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, CameraSearchScreen, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
