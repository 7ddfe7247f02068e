// "/settings/misc" in the real root view: a fresh device's values, the countdown choices, a switch that
// reaches the account's store, and the waste-bank note. A PNG per layout.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/sound_service.h"
#include "support/fake_shop_session.h"
#include "support/ui_harness.h"

namespace vantora::test::settings_misc_test {
namespace {

// Opens the misc settings page by its route in a real window and compares what the controls show
// with the account's stored settings. A case opens the window, registers a fake session and a
// silent sound service, and then pushes the route, so the fakes are in place before the page is
// made. Results are read from the item tree by object name, and after the taps also from the
// settings store of the same account number. Settings outlive a tap, so the cases use different
// account numbers for each layout.
struct Layout {
  const char* name;
  int width;
  int height;
  // Goes into the fake session's landscape flag and also picks the account number in both cases.
  bool landscapeImages;
};
// GoogleTest finds this by argument-dependent lookup and prints the layout's name for a parameter
// instead of its raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"portrait", 360, 690, false}, {"landscape", 1280, 720, true}};

// Lets a real SoundService be built without playing anything.
class SilentPlayer : public ISoundPlayer {
 public:
  void stop() override {}
  void play(const QUrl&) override {}
};

class MiscSettingsView : public ::testing::TestWithParam<Layout> {
 protected:
  // Fills the session before handing it to the registry, so that whoever looks it up meets the
  // final values. Must run before the route is pushed.
  FakeShopSession* registerHome(qint64 account, bool wasteBank) {
    auto* home = new FakeShopSession;
    home->account = account;
    home->wasteBank = wasteBank;
    home->landscape = GetParam().landscapeImages;
    Dependencies::instance().replace<IShopSession>(home, {.permanent = true});
    Dependencies::instance().replace<SoundService>(new SoundService(std::make_unique<SilentPlayer>()),
                                                   {.permanent = true});
    return home;
  }
  // An item that is not there yet counts as unchecked, so this can be polled while the page loads.
  static bool checked(UiHarness& ui, const QString& name) {
    QQuickItem* item = ui.findObject(name);
    return item && item->property("checked").toBool();
  }
  // "fresh" in the portrait layout gives "settings-misc-fresh-portrait"; the layout's name keeps
  // the two runs' pictures apart.
  QString shot(const char* variant) const {
    return QStringLiteral("settings-misc-%1-%2").arg(QString::fromLatin1(variant), QString::fromLatin1(GetParam().name));
  }
};

TEST_P(MiscSettingsView, AFreshDeviceAndItsSwitches) {
  const Layout& layout = GetParam();
  // This case stores a countdown of 2 and then switches the mode off. With a shared number the
  // second layout would start from those values and not from a fresh device's.
  const qint64 account = layout.landscapeImages ? 88002 : 88001;
  // Declared before the harness, so it is destroyed after it.
  const SettingsRepository::Cache settingsStores;
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  registerHome(account, false);
  Router::instance().push(QStringLiteral("/settings/misc"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The mode is on for a fresh device, so waiting for the checked state also covers the time until
  // the switch exists.
  ASSERT_TRUE(QTest::qWaitFor([&] { return checked(ui, QStringLiteral("countdownMode_switch")); }, 15000));
  ASSERT_TRUE(ui.waitForFrame());

  EXPECT_NE(ui.findText(QStringLiteral("ตั้งค่าอื่นๆ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("การชั่งน้ำหนัก")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("หน่วงเวลาในการบันทึกภาพ/น้ำหนัก")), nullptr);
  EXPECT_TRUE(checked(ui, QStringLiteral("countdown_3")));
  EXPECT_FALSE(checked(ui, QStringLiteral("countdown_2")));
  EXPECT_TRUE(checked(ui, QStringLiteral("cameraOnWeigh_switch")));
  EXPECT_TRUE(checked(ui, QStringLiteral("ipCameraKept_switch")));
  EXPECT_FALSE(checked(ui, QStringLiteral("autoSaveBill_switch")));
  EXPECT_TRUE(checked(ui, QStringLiteral("landscapeImage_switch")));
  EXPECT_TRUE(checked(ui, QStringLiteral("productImageIcon_switch")));
  EXPECT_TRUE(checked(ui, QStringLiteral("saveSuccessSound_switch")));
  EXPECT_EQ(ui.findObject(QStringLiteral("soundBox"))->property("currentText").toString(), QStringLiteral("กล้อง"));
  EXPECT_FALSE(ui.findObject(QStringLiteral("wasteBankNote"))->isVisible());
  ui.capture(shot("fresh"));

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("countdown_2"))));
  // The tap's effect may come after the click returns, hence the wait. Once 2 is chosen, 3 must
  // have been given up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return checked(ui, QStringLiteral("countdown_2")); }, 15000));
  EXPECT_FALSE(checked(ui, QStringLiteral("countdown_3")));
  // Opened by the same account number, as text, that the fake session carries; this shows that the
  // tap reached the store and not just the screen.
  auto store = SettingsRepository::instance(QString::number(account));
  EXPECT_EQ(store->getCustomWeighingCountdowngTime(), std::optional<int>(2));

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("countdownMode_switch"))));
  // Switching the mode off hides the row of times, so the wait is for the item to become
  // invisible, not for it to disappear from the tree.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.findObject(QStringLiteral("countdownTimes"))->isVisible(); }, 15000));
  EXPECT_FALSE(store->isCustomWeighingCountdownEnabled());
  EXPECT_EQ(ui.findObject(QStringLiteral("countdownMode_text"))->property("text").toString(), QStringLiteral("ปิด"));
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("countdown-off"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The counterpart of the case above with the waste-bank flag set: the note shows, and the camera
// switch stays on but cannot be operated.
TEST_P(MiscSettingsView, AWasteBankShopSeesTheLockedCamera) {
  const Layout& layout = GetParam();
  const qint64 account = layout.landscapeImages ? 88004 : 88003;
  const SettingsRepository::Cache settingsStores;
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  registerHome(account, true);
  Router::instance().push(QStringLiteral("/settings/misc"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return checked(ui, QStringLiteral("countdownMode_switch")); }, 15000));
  EXPECT_TRUE(ui.findObject(QStringLiteral("wasteBankNote"))->isVisible());
  EXPECT_NE(ui.findText(QStringLiteral("* ร้านธนาคารขยะต้องบันทึกกล้องทุกครั้งที่ชั่ง ปิดการตั้งค่านี้ไม่ได้")), nullptr);
  EXPECT_TRUE(checked(ui, QStringLiteral("cameraOnWeigh_switch")));
  // isEnabled() is the effective state in Qt Quick, so it is also false when a parent item is
  // disabled.
  EXPECT_FALSE(ui.findObject(QStringLiteral("cameraOnWeigh_switch"))->isEnabled());
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("waste-bank"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, MiscSettingsView, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::settings_misc_test
