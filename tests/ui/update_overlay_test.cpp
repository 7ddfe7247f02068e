// The version check's overlays in the real root view: the forced one offers only the update, the soft
// one also "Later", which lifts it for the run; both cover the route below. A PNG per overlay and layout.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/shared/services/force_update/force_update_monitor.h"
#include "app/shared/services/force_update/update_overlays.h"
#include "app/shared/services/windows_updater/windows_app_updater_service.h"
#include "app/shared/services/windows_updater/windows_update_button_state.h"
#include "support/ui_harness.h"

namespace vantora::test::update_overlay_test {
namespace {

// Drives the update overlays by handing UpdateOverlays, a process-wide instance, a monitor built
// around a ready-made answer, then reading the real window by text and object name. The answer's
// flags pick the forced or the soft overlay, and a button factory with stubbed hooks stands in for
// a real download, exit and browser. Failed downloads end up in the fixture's `recorded` list. A
// window has to be open before a monitor is presented, and the monitor is withdrawn after each
// test so the next one starts without an overlay.
struct Layout {
  // Used in the PNG names and as the test name suffix, so it has to be unique among the layouts
  // and hold only letters, digits and underscores, as GoogleTest requires.
  const char* name;
  int width;
  int height;
};
// GoogleTest finds this by argument-dependent lookup, so it stays in Layout's namespace; without
// it a failing case would print the parameter as raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

class NoCheck : public IForceUpdateService {
 public:
  // Gives no answer of its own: what a test shows comes solely from the response passed to the
  // monitor's constructor.
  QCoro::Task<std::optional<ForceUpdateResponse>> check() override { co_return std::nullopt; }
};

// Buttons whose downloads go to a closed port of this computer: they fail at once, nothing leaves it.
ForceUpdateMonitor::ButtonFactory offlineButtons(QStringList* recorded) {
  // The returned factory keeps the bare `recorded` pointer and copies it into the error hook, so
  // the list must outlive every button made from it.
  return [recorded](const QString& url, QObject* parent) {
    WindowsUpdateButtonState::Hooks hooks;
    hooks.updater = [] {
      WindowsAppUpdaterService::Options options;
      // Names the same host as the storeUrl in answer(); change both together, or the failure
      // under test may no longer be the download's.
      options.policy = UpdateSourcePolicy({QStringLiteral("127.0.0.1")});
      // Replaces the exit with nothing, so an update that got as far as closing the app could not
      // end the test process.
      options.exitApplication = [](int) {};
      return std::make_shared<WindowsAppUpdaterService>(std::move(options));
    };
    hooks.openExternal = [](const QString&) { return true; };
    // Keeps the error text and drops the second argument; the forced test counts these entries.
    hooks.recordError = [recorded](const QString& error, const QString&) { recorded->append(error); };
    hooks.log = [](const QString&) {};
    return new WindowsUpdateButtonState(url, hooks, parent);
  };
}

// Sets exactly one of the two flags: answer(true) gives forceUpdate = true and softUpdate = false,
// answer(false) the reverse.
ForceUpdateResponse answer(bool forced) {
  ForceUpdateResponse response;
  response.forceUpdate = forced;
  response.softUpdate = !forced;
  response.latestVersion = QStringLiteral("1.19.0");
  response.storeUrl = QStringLiteral("http://127.0.0.1:9/vantora_store_setup.exe");
  return response;
}

class UpdateOverlayView : public ::testing::TestWithParam<Layout> {
 protected:
  // Runs while the fixture's members still exist. The overlays' instance outlasts the test, and a
  // monitor left there would keep a factory pointing into a destroyed `recorded`.
  void TearDown() override { UpdateOverlays::instance().present(nullptr); }
  NoCheck service;
  QStringList recorded;
};

TEST_P(UpdateOverlayView, TheForcedOverlayOffersOnlyTheUpdate) {
  const Layout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("update-overlay-start-") + QString::fromLatin1(layout.name), layout.width, layout.height));
  EXPECT_EQ(ui.findText(QStringLiteral("เวอร์ชันใหม่พร้อมใช้งาน")), nullptr) << "no monitor, no overlay";
  UpdateOverlays::instance().present(
      std::make_unique<ForceUpdateMonitor>(service, answer(true), nullptr, offlineButtons(&recorded)));
  ASSERT_TRUE(ui.waitForFrame());

  ASSERT_NE(ui.findText(QStringLiteral("เวอร์ชันใหม่พร้อมใช้งาน")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("กรุณาอัปเดตแอปเพื่อปรับปรุงประสิทธิภาพและความปลอดภัย")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("แอปจะปิดและเปิดใหม่เองหลังอัปเดต บิลที่ยังไม่บันทึกจะหาย")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("อัปเดต")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("ภายหลัง")), nullptr) << "a forced update cannot be put off";
  // The soft overlay is expected to exist but stay hidden, so its visibility is asked instead of
  // expecting a null lookup.
  EXPECT_FALSE(ui.findObject(QStringLiteral("softUpdateOverlay"))->isVisible());
  QQuickItem* card = ui.findObject(QStringLiteral("updateCard"));
  ASSERT_NE(card, nullptr);
  // The limit matters in the 1280 wide layout, where a card could stretch; one that fits
  // portrait's 360 is below 400 anyway.
  EXPECT_LE(card->width(), 400);
  ui.capture(QStringLiteral("update-overlay-forced-") + QString::fromLatin1(layout.name));

  // The download fails (nothing listens): the failure with both ways on.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("updateStart"))));
  // qWaitFor keeps the event loop running, which the asynchronous download needs in order to fail
  // and change the card.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("ลองใหม่")) != nullptr; }, 15000));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("ดาวน์โหลดไม่สำเร็จ กรุณาตรวจสอบอินเทอร์เน็ตแล้วลองใหม่")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ดาวน์โหลดเอง")), nullptr);
  // One click, one failed attempt, one entry: a second would mean the failure was reported twice
  // or the download started again unasked.
  EXPECT_EQ(recorded.size(), 1);
  ui.capture(QStringLiteral("update-overlay-forced-failed-") + QString::fromLatin1(layout.name));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(UpdateOverlayView, TheSoftOverlayGoesWithLaterForTheRun) {
  const Layout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("update-overlay-start-") + QString::fromLatin1(layout.name), layout.width, layout.height));
  auto owned = std::make_unique<ForceUpdateMonitor>(service, answer(false), nullptr, offlineButtons(&recorded));
  // Taken before the move, which leaves `owned` empty; it is needed below to see that the click
  // reached the monitor and not just the overlay.
  ForceUpdateMonitor* monitor = owned.get();
  UpdateOverlays::instance().present(std::move(owned));
  ASSERT_TRUE(ui.waitForFrame());

  ASSERT_NE(ui.findText(QStringLiteral("มีเวอร์ชันใหม่ให้อัปเดต")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("อัปเดตแอปเพื่อรับฟีเจอร์ใหม่และการปรับปรุงล่าสุด")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("อัปเดต")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("เวอร์ชันใหม่พร้อมใช้งาน")), nullptr);
  ui.capture(QStringLiteral("update-overlay-soft-") + QString::fromLatin1(layout.name));

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("updateLater"))));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findText(QStringLiteral("มีเวอร์ชันใหม่ให้อัปเดต")), nullptr);
  EXPECT_TRUE(monitor->softUpdateDismissed());
  EXPECT_FALSE(ui.findObject(QStringLiteral("softUpdateOverlay"))->isVisible());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Most runs show no overlay: they are made when the first is to be shown, not with the root view, and
// then kept for the run.
class UpdateOverlayAtFirstUse : public UpdateOverlayView {};

// A plain TEST_F, though the base fixture is parameterized: there is no parameter here, so
// GetParam() must not be called and the window size is written out.
TEST_F(UpdateOverlayAtFirstUse, TheOverlaysAreMadeWhenTheFirstIsShown) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("update-overlay-made"), 360, 690));
  // Settling first gives the start time to finish, so the null lookups below do not pass merely
  // because they came too early.
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.findObject(QStringLiteral("forceUpdateOverlay")), nullptr);
  EXPECT_EQ(ui.findObject(QStringLiteral("softUpdateOverlay")), nullptr);
  auto owned = std::make_unique<ForceUpdateMonitor>(service, answer(false), nullptr, offlineButtons(&recorded));
  ForceUpdateMonitor* monitor = owned.get();
  UpdateOverlays::instance().present(std::move(owned));
  ASSERT_TRUE(ui.waitForFrame());
  QQuickItem* soft = ui.findObject(QStringLiteral("softUpdateOverlay"));
  ASSERT_NE(soft, nullptr);
  EXPECT_TRUE(soft->isVisible());
  // An item of zero width can still count as visible, yet it would cover nothing.
  EXPECT_GT(soft->width(), 0);
  EXPECT_NE(ui.findText(QStringLiteral("มีเวอร์ชันใหม่ให้อัปเดต")), nullptr);
  monitor->dismissSoftUpdate();
  ASSERT_TRUE(ui.waitForFrame());
  // Compares addresses: an overlay destroyed and made anew would carry the same object name but
  // normally be another item.
  EXPECT_EQ(ui.findObject(QStringLiteral("softUpdateOverlay")), soft) << "kept once made";
  EXPECT_FALSE(soft->isVisible());
  // A forced update later in the run shows over the routes too.
  UpdateOverlays::instance().present(
      std::make_unique<ForceUpdateMonitor>(service, answer(true), nullptr, offlineButtons(&recorded)));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("เวอร์ชันใหม่พร้อมใช้งาน")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Runs both TEST_P cases in both layouts, four in all, with names such as
// Layouts/UpdateOverlayView.TheForcedOverlayOffersOnlyTheUpdate/portrait. The first-use test is
// outside this suite and runs once.
INSTANTIATE_TEST_SUITE_P(Layouts, UpdateOverlayView, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::update_overlay_test
