// The settings, shop settings and device tools menus over a home controller that loaded the demo shop:
// the tiles by state, the manager-PIN checks against the simulator, the branch change that ends in a
// sign-out, and both sign-outs.
#include "app/modules/main/main_controller_fixture.h"
#include "app/modules/setting/controllers/setting_controller.h"
#include "app/modules/store/controllers/store_controller.h"
#include "app/modules/tool/controllers/tool_controller.h"
#include "support/controller_run.h"

namespace vantora::test {
namespace {

// The simulator accepts this PIN for the demo shop and refuses the other one with a message.
const QString kPin = QStringLiteral("135790");
const QString kWrongPin = QStringLiteral("111111");

// Builds the menu controllers with their outward effects, such as the sign-out or the stored
// branch, replaced by members that only record them, so a test can check an effect without losing
// its home controller.
class HomeMenusTest : public MainControllerFixture {
 protected:
  SettingController* setting(MainController& main) {
    SettingControllerServices s{main.session(), users, dialogs};
    s.navigator = &navigator;
    // Records the flag and returns at once. The session stays signed in, and the test can still
    // read the home controller after a sign-out.
    s.signOut = [this](bool deleteBackup) -> QCoro::Task<> {
      signOuts << deleteBackup;
      co_return;
    };
    s.clearInbox = [this] { ++inboxCleared; };
    s.storeBranchId = [this](std::optional<qint64> id) { storedBranch = id; };
    // Keeps the callback instead of running it, so the test decides when the next frame comes, or
    // whether it comes at all.
    s.afterNextFrame = [this](std::function<void()> run) { nextFrame = std::move(run); };
    // The registry holds the controller from here on, and removing it there is how a test closes
    // the screen.
    return registry.put<SettingController>(new SettingController(std::move(s)));
  }
  MenuScreenServices menuServices(MainController& main) {
    MenuScreenServices s{main.session(), users, dialogs};
    s.navigator = &navigator;
    return s;
  }
  static QStringList keys(const std::vector<HomeMenuEntry>& entries) {
    QStringList list;
    for (const auto& e : entries) list << e.key;
    return list;
  }
  // Switches the offline mode and tells the home controller. The order counts: the data stores
  // must be ready before the flag is written, and the listener is attached last, when the
  // repository already has the new state and is the current one.
  std::shared_ptr<OfflineFunctionalitiesRepository> goOffline(MainController& main, bool on) {
    auto store = OfflineFunctionalitiesRepository::instance(QStringLiteral("1"));
    await(store->waitUntilDataStoresReady());
    await(store->setOfflineModeEnabled(on));
    await(store->setAsCurrentRepository());
    main.prepareOfflineModeListener(store);
    return store;
  }

  QList<bool> signOuts;
  int inboxCleared = 0;
  std::optional<qint64> storedBranch;
  std::function<void()> nextFrame;
};

TEST_F(HomeMenusTest, TheSettingsMenuHasSevenTilesOnlineAndSixOffline) {
  MainController* main = start();
  SettingController* c = setting(*main);
  const QStringList online{QStringLiteral("/store"), QStringLiteral("/customer"), QStringLiteral("/tool"),
                           QStringLiteral("/settings/misc"), QStringLiteral("/offline-mode-settings"),
                           QStringLiteral("/language_config"), QStringLiteral("logout")};
  EXPECT_EQ(keys(c->menuEntries()), online);
  EXPECT_TRUE(c->isChangingBranchButtonAvailable());
  EXPECT_EQ(c->currentKivraUserDisplayName(), QStringLiteral("สาขาหลัก"));

  goOffline(*main, true);
  ASSERT_TRUE(main->isOfflineModeEnabled());
  // The first six tiles stay in their order, so the one missing offline is the last, the logout.
  EXPECT_EQ(keys(c->menuEntries()), online.mid(0, 6));
  EXPECT_FALSE(c->isChangingBranchButtonAvailable());
  // The hidden button is not the only guard: a direct call offline must not open the dialog
  // either.
  c->openBranchSelection();
  EXPECT_FALSE(c->branchDialogVisible());

  // The same controller follows the change back, so its entries are worked out from the current
  // state and not fixed when it is built.
  goOffline(*main, false);
  EXPECT_EQ(keys(c->menuEntries()), online);
}

TEST_F(HomeMenusTest, ABranchChangeAsksThePinAgainAfterAWrongOneAndEndsInAFullSignOut) {
  MainController* main = start();
  SettingController* c = setting(*main);
  c->openBranchSelection();
  ASSERT_TRUE(c->branchDialogVisible());
  // The dialog starts with the branch in use, so confirming without a choice means no change.
  EXPECT_EQ(c->selectedBranchId(), 1);
  c->selectBranch(2);
  // The answers are queued for the whole run in advance and used in turn per dialog name: the
  // first PIN is refused, the refusal is confirmed, and the second PIN goes through.
  dialogs.answer(QStringLiteral("ManagerPin"), kWrongPin);
  dialogs.answer(QStringLiteral("Message"), true);  // the server's refusal
  dialogs.answer(QStringLiteral("ManagerPin"), kPin);
  dialogs.answer(QStringLiteral("Message"), true);  // the success dialog
  c->confirmBranchSelection();
  EXPECT_FALSE(c->branchDialogVisible());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !signOuts.isEmpty(); }, 10000));
  // One sign-out only, with the flag that also deletes the backup.
  EXPECT_EQ(signOuts, QList<bool>{true});
  EXPECT_EQ(storedBranch, 2);
  EXPECT_EQ(main->branchId(), 2);
  EXPECT_EQ(main->branch()->name, QStringLiteral("สาขาบางนา"));
  EXPECT_EQ(inboxCleared, 1);
  EXPECT_TRUE(c->isBranchChanged());
  QStringList names;
  for (const auto& o : dialogs.opened()) names << o.name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("ManagerPin"), QStringLiteral("Message"), QStringLiteral("ManagerPin"),
                                QStringLiteral("Message")}));
  // The second dialog is the server's refusal and the fourth the success message. The list of
  // names checked above makes these two indexes valid.
  EXPECT_EQ(dialogs.opened()[1].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("รหัสผู้จัดการไม่ถูกต้อง"));
  EXPECT_TRUE(dialogs.opened()[3].arguments.value(QStringLiteral("message")).toString().contains(QStringLiteral("สาขาบางนา")));
  // Closing the screen asks the home controller for a full reload after the next frame.
  registry.remove<SettingController>();
  EXPECT_TRUE(main->isFetchingAllDataRequired());
  // Only its presence is checked here, since the callback is kept and not run.
  ASSERT_TRUE(nextFrame);
}

// The reload check runs a frame after the screen's close; the app's close can take the home and its session
// with it in between (every window test ends so). The check then finds nobody to ask, and asks nobody: it
// called into the destroyed session before (at -Og "pure virtual method called").
TEST_F(HomeMenusTest, TheReloadCheckAfterTheCloseAsksNoSessionThatIsGone) {
  MainController* main = start();
  setting(*main);
  // Closing the screen hands over the check, which now waits in nextFrame while the home
  // controller is still there.
  registry.remove<SettingController>();
  ASSERT_TRUE(nextFrame);
  // A QPointer turns null when its object is destroyed, so it can tell that the controller is
  // really gone where a plain pointer would only dangle.
  QPointer<MainController> home = main;
  registry.remove<MainController>();
  // The destruction may come later than the removal from the registry. Running the check before it
  // would not test the case.
  ASSERT_TRUE(QTest::qWaitFor([&home] { return home.isNull(); }, 5000));
  nextFrame();
  settle();
  // The count is static and outlives the controller, so the test can wait until none of its
  // background work is left to run on into the next test.
  EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
}

TEST_F(HomeMenusTest, ConfirmingTheBranchInUseOrNothingAsksNoPin) {
  MainController* main = start();
  SettingController* c = setting(*main);
  c->openBranchSelection();
  c->confirmBranchSelection();
  // Gives a dialog or a sign-out started by mistake time to appear before the two checks for
  // nothing.
  settle();
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_TRUE(signOuts.isEmpty());
  registry.remove<SettingController>();
  // Without a branch change the close asks for no full reload, unlike the test above.
  EXPECT_FALSE(main->isFetchingAllDataRequired());
}

// The logout confirmation is the kit's dialog: the box's state on "ยืนยัน" decides whether the offline
// sign-in goes; a cancel, a tap outside or Escape signs nobody out.
TEST_F(HomeMenusTest, TheLogoutCheckBoxDecidesWhetherTheOfflineSignInGoes) {
  MainController* main = start();
  SettingController* c = setting(*main);
  // The three ways out carry an empty value, while the two confirmations carry the state of the
  // box, first off and then on.
  dialogs.answer(QStringLiteral("LogoutConfirm"), QVariant(), DismissReason::Cancel);
  dialogs.answer(QStringLiteral("LogoutConfirm"), QVariant(), DismissReason::TapOutside);
  dialogs.answer(QStringLiteral("LogoutConfirm"), QVariant(), DismissReason::Back);
  dialogs.answer(QStringLiteral("LogoutConfirm"), QVariant(false), DismissReason::Ok);
  dialogs.answer(QStringLiteral("LogoutConfirm"), QVariant(true), DismissReason::Ok);
  // Five presses use up the five answers in their order, so only the last two can sign out.
  for (int i = 0; i < 5; ++i) c->onLogoutPressed();
  ASSERT_TRUE(QTest::qWaitFor([this] { return signOuts.size() == 2; }, 5000));
  // The order shows that each sign-out got its own box state: off keeps the offline sign-in, on
  // deletes it.
  EXPECT_EQ(signOuts, (QList<bool>{false, true}));
  int asked = 0;
  for (const auto& opened : dialogs.opened()) asked += opened.name == QLatin1String("LogoutConfirm") ? 1 : 0;
  // Shows that the three presses without a sign-out did ask and were not simply ignored.
  EXPECT_EQ(asked, 5);
}

TEST_F(HomeMenusTest, OtherSettingsNeedTheManagerPinAndOfflineModeOpensInSettingMode) {
  MainController* main = start();
  // The navigator opens only the routes listed here. A tile whose route is missing gets the notice
  // instead, as the test after this one shows.
  navigator.known << QStringLiteral("/settings/misc") << QStringLiteral("/offline-mode-settings");
  SettingController* c = setting(*main);
  dialogs.answer(QStringLiteral("ManagerPin"), kWrongPin);
  dialogs.answer(QStringLiteral("Message"), true);
  c->openMenu(QStringLiteral("/settings/misc"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.opened().size() == 2; }, 5000));
  // The refusal is already on the screen, but a navigation could still follow it, so pending work
  // is run before the check that nothing opened.
  settle();
  EXPECT_TRUE(opened().isEmpty());
  dialogs.answer(QStringLiteral("ManagerPin"), kPin);
  c->openMenu(QStringLiteral("/settings/misc"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return opened().contains(QStringLiteral("/settings/misc")); }, 5000));
  // No PIN answer is queued for this tile, and it opens all the same.
  c->openMenu(QStringLiteral("/offline-mode-settings"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return opened().size() == 2; }, 5000));
  EXPECT_EQ(navigator.argumentsOf(RecordingNavigator::Kind::ToNamed).back().toMap().value(QStringLiteral("isSettingMode")), true);
}

TEST_F(HomeMenusTest, ATileWhoseScreenIsNotBuiltShowsTheNotice) {
  MainController* main = start();
  SettingController* c = setting(*main);
  dialogs.answer(QStringLiteral("Message"), true);
  // The route was not added to the navigator's known ones, which is what makes its screen count as
  // not built.
  c->openMenu(QStringLiteral("/customer"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.opened().empty(); }, 5000));
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("ฟังก์ชันนี้ยังไม่พร้อมใช้งานในเวอร์ชันนี้"));
  EXPECT_TRUE(opened().isEmpty());
}

TEST_F(HomeMenusTest, OfflineOnlyThePrintHelperOfTheShopMenuOpens) {
  MainController* main = start();
  navigator.known << QStringLiteral("/bill") << QStringLiteral("/print-helper") << QStringLiteral("/payment");
  goOffline(*main, true);
  auto* store = registry.put<StoreController>(new StoreController(menuServices(*main)));
  std::vector<bool> dimmed;
  for (const auto& e : store->menuEntries()) dimmed.push_back(e.dimmed);
  // Only the fourth entry, the print helper, stays bright offline.
  EXPECT_EQ(dimmed, (std::vector<bool>{true, true, true, false, true}));
  // A dimmed tile does nothing at all: it asks for no PIN, shows no message and opens nothing,
  // although its route is known.
  runTask(*store, store->open(QStringLiteral("/bill")));
  EXPECT_TRUE(dialogs.opened().empty());
  runTask(*store, store->open(QStringLiteral("/print-helper")));
  EXPECT_EQ(opened(), QStringList{QStringLiteral("/print-helper")});
}

TEST_F(HomeMenusTest, ACorrectPinOpensTheShopTileAndTheLoadingOverlayGoes) {
  MainController* main = start();
  navigator.known << QStringLiteral("/bill");
  auto* store = registry.put<StoreController>(new StoreController(menuServices(*main)));
  EXPECT_FALSE(store->menuEntries()[4].dimmed);  // the demo device user is a cashier
  dialogs.answer(QStringLiteral("ManagerPin"), kPin);
  // The task is run to its end, so the two checks below see the state after the PIN check and the
  // navigation.
  runTask(*store, store->open(QStringLiteral("/bill")));
  EXPECT_EQ(opened(), QStringList{QStringLiteral("/bill")});
  EXPECT_FALSE(store->loading());
}

TEST_F(HomeMenusTest, WithoutTheCashierRightThePaymentTileIsDimmedOnline) {
  // Changed before the home controller starts, because it loads the device user from the simulator
  // on its start.
  sim().storage().execute("UPDATE device_users SET cashier_staff = 0 WHERE account_id = 1");
  MainController* main = start();
  auto* store = registry.put<StoreController>(new StoreController(menuServices(*main)));
  EXPECT_TRUE(store->menuEntries()[4].dimmed);
  // The first tile stays bright, so the missing right dims the payment tile and not the whole
  // menu.
  EXPECT_FALSE(store->menuEntries()[0].dimmed);
}

TEST_F(HomeMenusTest, DeviceToolsAskThePinOnlyForScales) {
  MainController* main = start();
  navigator.known << QStringLiteral("/weighing-add") << QStringLiteral("/printer-add") << QStringLiteral("/camera-add");
  auto* tool = registry.put<ToolController>(new ToolController(menuServices(*main)));
  EXPECT_EQ(keys(tool->menuEntries()), (QStringList{QStringLiteral("/weighing-add"), QStringLiteral("/printer-add"),
                                                     QStringLiteral("/camera-add")}));
  // No answer is queued for these two tiles, and the empty dialog list below shows that none was
  // needed.
  runTask(*tool, tool->open(QStringLiteral("/printer-add")));
  runTask(*tool, tool->open(QStringLiteral("/camera-add")));
  EXPECT_TRUE(dialogs.opened().empty());
  dialogs.answer(QStringLiteral("ManagerPin"), kWrongPin);
  dialogs.answer(QStringLiteral("Message"), true);
  runTask(*tool, tool->open(QStringLiteral("/weighing-add")));
  // The list is unchanged after the wrong PIN, so the scales screen was not opened.
  EXPECT_EQ(opened(), (QStringList{QStringLiteral("/printer-add"), QStringLiteral("/camera-add")}));
  dialogs.answer(QStringLiteral("ManagerPin"), kPin);
  runTask(*tool, tool->open(QStringLiteral("/weighing-add")));
  EXPECT_EQ(opened().last(), QStringLiteral("/weighing-add"));
}

}  // namespace
}  // namespace vantora::test
