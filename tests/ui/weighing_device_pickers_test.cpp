// The saved-device pickers on the weighing screen, for real in a window: the camera picker and the scale
// picker of the portrait panel (a list) and of the landscape panel (a grid), each button's label and
// "Main" inside it, the device in use drawn selected, and a tap that changes the device.
#include <gtest/gtest.h>
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUuid>

#include <optional>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weighing_fixture.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/device_cameras.h"
#include "screen_geometry.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_device_pickers_test {
namespace {

// Takes the literal as UTF-8, for the Thai labels and the object names built from them. It is a
// function call; without the parentheses u8 would be the language's string prefix.
QString u8(const char* text) { return QString::fromUtf8(text); }


// Stands in for the computer's own cameras with a single one, so the picker has a device camera to
// list beside the two stored ones whatever machine runs the test. Its button is looked up below by
// a Thai label and not by the name given here.
class LaptopCameras final : public IDeviceCameras {
 public:
  QList<DeviceCameraDescription> obtainCameras() override {
    return {{QStringLiteral("Integrated Camera"), QStringLiteral("/dev/video0"), DeviceCameraDescription::Facing::Front}};
  }
};

// The screen's own connection hook does nothing here; the camera object's runs are counted by the object.
class PickerController : public WeighingController {
 public:
  using WeighingController::WeighingController;
  void connectCamera() override { ++connects; }
  int connects = 0;
};

// Fixture that owns the fakes behind the weighing screen. The services built in show() hold
// pointers to these members and lambdas over `this`, so the controller must not be used after the
// fixture is gone. UiHarness is a local of the test body, so the window is destroyed before
// TearDown() runs.
class WeighingDevicePickers : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // The order counts: the test's handle on the settings goes first, then pending writes are
  // flushed, and the cache of repositories ends last.
  void TearDown() override {
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
  }

  // Opens the window, prepares settings and services, then pushes the real weighing view with a
  // PickerController behind it. `what` goes into the picture name and the route. Gives nullptr
  // when a step fails, so callers check the result before using it.
  PickerController* show(UiHarness& ui, const char* what) {
    const ScreenLayout& layout = GetParam();
    if (!ui.open(QStringLiteral("weighing-%1-start-%2").arg(QString::fromLatin1(what), QString::fromLatin1(layout.name)),
                 layout.width, layout.height))
      return nullptr;
    // A fresh random name gives each test its own settings, so a value written by one run can't
    // reach another.
    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    // The stores must be ready before the first write, and the camera setting must be in place
    // before the push below brings up the screen that depends on it.
    await(settings->waitUntilDataStoresReady());
    await(settings->setCameraEnabledOnWeigh(true));
    // The session's flag has to agree with the window's size, as both come from the same layout
    // and the tests look for item names that differ between the two.
    home.landscape = layout.landscape;
    WeighingControllerServices s;
    s.main = [this]() -> IShopSession* { return &home; };
    s.dialogs = &dialogs;
    s.scale = &scale;
    s.settings = [this] { return settings; };
    // Reads the member at the time of the call, so a test can change the saved scales while the
    // screen is open and have the next read return the new list.
    s.savedScales = [this] { return std::optional<std::vector<Json>>(savedScales); };
    // Two stored cameras with "n1" as the default. It is expected to be connected on opening and
    // to carry "Main"; "n2" is the one the test switches to.
    s.storedCameras = [] {
      return std::optional<std::vector<Json>>(std::vector<Json>{
          Json{{"id", "n1"}, {"name", "หน้าร้าน"}, {"ip", "127.0.0.1"}, {"sourceType", "ip"}, {"setDefault", true}},
          Json{{"id", "n2"}, {"name", "ลานจอด"}, {"ip", "127.0.0.1"}, {"sourceType", "ip"}}});
    };
    s.deviceCameras = &cameras;
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    s.languageCode = [] { return QStringLiteral("th"); };
    s.navigator = &navigation;
    // The router is shared by the whole process, so the path contains the test's word and the
    // layout's name to keep one test's route apart from another's.
    const QString route = QStringLiteral("/weighing-pickers-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(layout.name));
    Router::instance().addRoute({route,
                                 [s] {
                                   // Registered under the base type, so a lookup of
                                   // WeighingController finds the counting subclass. `s` is
                                   // captured by value because this runs after show()'s local may
                                   // be gone.
                                   Dependencies::instance().lazyPut<WeighingController>([s] { return new PickerController(s); });
                                 },
                                 QUrl(QStringLiteral("qrc:/Vantora/app/modules/weighing/views/WeighingView.qml"))});
    Router::instance().push(route);
    if (!ui.waitUntilSettled()) return nullptr;
    // Gives nullptr if the controller found isn't the one registered above.
    return dynamic_cast<PickerController*>(Dependencies::instance().find<WeighingController>());
  }

  // Leaves out the "-start-" that show() puts in its picture name, so the two pictures of a test
  // don't share a name.
  QString shot(const char* what) const {
    return QStringLiteral("weighing-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().name));
  }

  // The button of `label` is laid out inside `picker`, with its text (and "Main" when `main`) inside it.
  void expectButton(UiHarness& ui, QQuickItem* picker, const QString& label, bool main, bool selected) {
    QQuickItem* button = nullptr;
    // The button is looked up again on each try, so one created late, or created anew after a tap,
    // is still found. On a timeout the ASSERT leaves just this helper, and the calling test
    // carries on with the failure recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      button = ui.findObject(QStringLiteral("deviceButton_") + label);
      return button && button->width() > 0 && button->isVisible();
    }, 5000)) << label.toStdString();
    EXPECT_TRUE(inside(button, picker)) << label.toStdString();
    EXPECT_TRUE(inside(findTextBelow(button, label), button)) << label.toStdString();
    QQuickItem* badge = findTextBelow(button, QStringLiteral("Main"));
    // Checked both ways: a "Main" on a button that shouldn't have one fails just like a missing
    // one.
    EXPECT_EQ(badge != nullptr, main) << label.toStdString();
    if (badge) EXPECT_TRUE(inside(badge, button)) << label.toStdString();
    EXPECT_EQ(button->property("isSelected").toBool(), selected) << label.toStdString();
    // `border` is a grouped property, an object of its own, so the width is read through it. The
    // width, 2 when selected and 0 otherwise, proves that the selection is drawn and not merely
    // flagged.
    EXPECT_EQ(button->property("border").value<QObject*>()->property("width").toReal(), selected ? 2.0 : 0.0)
        << label.toStdString();
  }

  // The default is the second entry, so opening with it selected shows that the default mark
  // decides and not the position in the list.
  std::vector<Json> savedScales{scaleMap("ตาชั่งหน้าร้าน"), scaleMap("ตาชั่งโกดัง", true)};
  FakeShopSession home;
  FakeDialogs dialogs;
  RecordingNavigator navigation = weighingNavigation();
  FakeScaleUtils scale;
  LaptopCameras cameras;
  // Declared before `settings`, so it would also outlive it in plain member destruction. The
  // optional lets TearDown() end it at a chosen moment.
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  std::shared_ptr<SettingsRepository> settings;
};

TEST_P(WeighingDevicePickers, TheCameraPickerListsTheCamerasAndATapChangesTheMainOne) {
  const bool landscape = GetParam().landscape;
  UiHarness ui;
  PickerController* w = show(ui, "camera-picker");
  ASSERT_NE(w, nullptr);
  // The camera object runs the connections itself: its run count says how many were asked for.
  const auto runs = [w] { return w->cameras()->cameraConnectionRunCount(); };
  // Waits for at least one finished run, then the next check demands exactly one. Waiting for
  // equality alone would hide what happened when a second run came in.
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs() >= 1 && !w->cameras()->isCameraConnecting(); }, 15000));
  ASSERT_EQ(runs(), 1) << "the stored default is connected when the screen opens";
  ASSERT_EQ(w->cameras()->selectedCamera().id, QStringLiteral("n1"));
  QQuickItem* box = ui.findObject(landscape ? QStringLiteral("cameraCard") : QStringLiteral("cameraBox"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  ASSERT_TRUE(ui.click(box));
  QQuickItem* picker = ui.findObject(landscape ? QStringLiteral("cameraHotMenu") : QStringLiteral("cameraPicker"));
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && picker->width() > 0; }, 5000));
  ASSERT_TRUE(ui.waitUntilStill(picker));  // the panel grows to its width
  if (landscape) {
    EXPECT_TRUE(inside(findTextBelow(picker, u8("เลือกกล้อง")), picker));
  } else {
    EXPECT_EQ(findTextBelow(picker, u8("เลือกกล้อง")), nullptr) << "the portrait list has no title";
  }
  // The last two arguments are "Main" and selected. On opening they coincide on the stored
  // default; after the tap below they part.
  expectButton(ui, picker, u8("กล้องเครื่อง"), false, false);
  expectButton(ui, picker, u8("หน้าร้าน"), true, true);
  expectButton(ui, picker, u8("ลานจอด"), false, false);
  QTest::qWait(200);  // the panel's width animation ends
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(hasContent(ui.capture(shot("camera-picker"))));

  ASSERT_TRUE(ui.click(ui.findObject(u8("deviceButton_ลานจอด"))));
  // Checked without waiting: the selection changes with the tap itself, while the connection
  // follows later and gets its own wait.
  EXPECT_EQ(w->cameras()->selectedCamera().id, QStringLiteral("n2"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs() >= 2; }, 15000));
  EXPECT_EQ(runs(), 2) << "the tap connects the chosen camera once";
  // The tap moves the selection to "n2", but "Main" stays on "n1": it marks the stored default,
  // not the camera in use.
  expectButton(ui, picker, u8("ลานจอด"), false, true);
  expectButton(ui, picker, u8("หน้าร้าน"), true, false);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

TEST_P(WeighingDevicePickers, TheScalePickerMarksTheDefaultAndTheScaleInUse) {
  const bool landscape = GetParam().landscape;
  UiHarness ui;
  PickerController* w = show(ui, "scale-picker");
  ASSERT_NE(w, nullptr);
  // Makes sure the saved default is in use before the picker opens, since the selected button is
  // judged against it.
  ASSERT_EQ(w->selectedScaleName(), u8("ตาชั่งโกดัง"));
  ASSERT_TRUE(ui.click(ui.findObject(landscape ? QStringLiteral("scaleSection") : QStringLiteral("scaleWeightBox"))));
  QQuickItem* picker = ui.findObject(landscape ? QStringLiteral("scaleHotMenu") : QStringLiteral("scalePicker"));
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && picker->width() > 0; }, 5000));
  ASSERT_TRUE(ui.waitUntilStill(picker));  // the panel grows to its width
  // Both menus exist in the same view, so opening one has to leave the other hidden.
  QQuickItem* cameraPicker = ui.findObject(landscape ? QStringLiteral("cameraHotMenu") : QStringLiteral("cameraPicker"));
  EXPECT_FALSE(cameraPicker->isVisible()) << "the scale's menu alone";
  expectButton(ui, picker, u8("ตาชั่งหน้าร้าน"), false, false);
  expectButton(ui, picker, u8("ตาชั่งโกดัง"), true, true);
  if (!landscape) {
    // One under the other, each as wide as the panel's list.
    QQuickItem* first = ui.findObject(u8("deviceButton_ตาชั่งหน้าร้าน"));
    QQuickItem* second = ui.findObject(u8("deviceButton_ตาชั่งโกดัง"));
    // Half a pixel of tolerance absorbs rounding in the layout. The same margin applies to the
    // stacking: if the first button ends at y=140, the second must start below 139.5.
    EXPECT_NEAR(first->width(), picker->width(), 0.5);
    EXPECT_GE(first->height(), 40.0);
    EXPECT_GT(second->mapToScene(QPointF(0, 0)).y(), first->mapToScene(QPointF(0, first->height())).y() - 0.5);
  }
  QTest::qWait(200);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(hasContent(ui.capture(shot("scale-picker"))));

  // Choosing the other scale moves the selected border; "Main" stays with the default, as with the
  // cameras.
  ASSERT_TRUE(ui.click(ui.findObject(u8("deviceButton_ตาชั่งหน้าร้าน"))));
  EXPECT_EQ(w->selectedScaleName(), u8("ตาชั่งหน้าร้าน"));
  expectButton(ui, picker, u8("ตาชั่งหน้าร้าน"), false, true);
  expectButton(ui, picker, u8("ตาชั่งโกดัง"), true, false);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

// With no saved scale the picker says so and leads to the saved-scales list; the scale saved there is
// offered on return.
TEST_P(WeighingDevicePickers, WithNoSavedScaleThePickerLeadsToTheSavedScalesList) {
  const bool landscape = GetParam().landscape;
  // Must come before show(), because the screen reads the saved scales through this member as it
  // opens.
  savedScales.clear();
  UiHarness ui;
  PickerController* w = show(ui, "scale-picker-empty");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.click(ui.findObject(landscape ? QStringLiteral("scaleSection") : QStringLiteral("scaleWeightBox"))));
  QQuickItem* picker = ui.findObject(landscape ? QStringLiteral("scaleHotMenu") : QStringLiteral("scalePicker"));
  ASSERT_NE(picker, nullptr);
  // Nothing but the highlight changes here: no scale connects to refresh the panel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && picker->width() > 0; }, 5000));
  ASSERT_TRUE(ui.waitUntilStill(picker));  // the panel grows to its width
  QQuickItem* message = findTextBelow(picker, u8("กรุณาเพิ่มเครื่องชั่ง"));
  QQuickItem* offer = ui.findObject(QStringLiteral("openSavedScales"));
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(inside(message, picker)) << "the reason, inside the panel";
  EXPECT_TRUE(inside(offer, picker));
  EXPECT_TRUE(inside(findTextBelow(offer, u8("หัวเครื่องชั่ง")), offer));
  EXPECT_GE(offer->height(), 40.0);
  QTest::qWait(200);  // the panel's width animation ends
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(hasContent(ui.capture(shot("scale-picker-empty"))));

  // Changed before the tap, because the navigator is a recorder: no list opens in which a scale
  // could be saved, and the read on return must already find the new one.
  savedScales = {scaleMap("ตาชั่งใหม่", true)};  // what the list saves before the user comes back
  ASSERT_TRUE(ui.click(offer));
  // Compares the whole list of recorded routes, so a second navigation from the same tap would
  // fail too.
  EXPECT_EQ(navigation.routesOf(RecordingNavigator::Kind::ToNamed), QStringList{QStringLiteral("/weighing-add")});
  // The new scale arrives by a fresh read after the navigation, not with the tap, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->selectedScaleName() == u8("ตาชั่งใหม่"); }, 5000)) << "read again on return";
  expectButton(ui, picker, u8("ตาชั่งใหม่"), true, true);
  // The offer is expected to stay in the item tree and merely be hidden once there is a scale to
  // list.
  EXPECT_FALSE(ui.findObject(QStringLiteral("openSavedScales"))->isVisible());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

// Runs each test once per entry of kScreenLayouts. The name given there ends the test's name, so
// it must be unique and valid in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Layouts, WeighingDevicePickers, ::testing::ValuesIn(kScreenLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_device_pickers_test
