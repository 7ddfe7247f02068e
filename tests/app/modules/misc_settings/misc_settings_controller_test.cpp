/*
 * Runs the misc settings controller against a settings store, a fake shop session and a sound
 * player that only records. Most switches write to the store and show their new value once the
 * store's listener has answered, so the tests poll after them. The landscape and product icon
 * switches go through the session instead and show at once. Values a test wants to find stored
 * must be written before the screen opens, and leaving the screen is measured by counting pops
 * over a given route stack.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/modules/misc_settings/controllers/misc_settings_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/fake_shop_session.h"

namespace vantora::test {
namespace {

// SoundService takes ownership of the player, so the record is kept in a list outside it. Only a
// reference is held here, and the list must outlive the service.
class RecordingPlayer : public ISoundPlayer {
 public:
  explicit RecordingPlayer(QList<QUrl>& played) : played_(played) {}
  void stop() override {}
  void play(const QUrl& source) override { played_.push_back(source); }

 private:
  QList<QUrl>& played_;
};

// Gives each test its own account and store cache, and builds the screen only on request, so that
// a test can first prepare stored values or session flags.
class MiscSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsStores.emplace();
    main.account = ++nextAccount;  // a device with nothing stored for this account
    sounds = std::make_unique<SoundService>(std::make_unique<RecordingPlayer>(played));
  }
  // The screen closes before the writes are flushed, and the cache goes last, so that no write is
  // still pending when it is dropped.
  void TearDown() override {
    deps.reset();
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    settingsStores.reset();
  }
  std::optional<SettingsRepository::Cache> settingsStores;
  // Looks the repository up by the current account at each call, so main.account must already be
  // set.
  std::shared_ptr<SettingsRepository> store() { return SettingsRepository::instance(QString::number(*main.account)); }
  // Values stored for the account before the screen opens.
  void stored(const char* key, Json value) {
    // Writes straight to the container and not through the repository's setters, which lets a case
    // store a value of the wrong type, such as text under a boolean key.
    auto repo = store();
    QCoro::waitFor(repo->waitUntilReady());
    QCoro::waitFor(repo->container().write(QString::fromLatin1(key), std::move(value)));
  }
  // Opens the screen and waits until its repository is ready, so the getters then reflect stored
  // values and not the initial ones.
  MiscSettingsController& openScreen() {
    auto* c = deps.put(new MiscSettingsController(
        main, *sounds, {[this] { return stack; }, [this] { ++pops; }}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->repository()->isReady(); }, 5000));
    // Lets events queued by the store's opening run here, so that a signal spy attached afterwards
    // does not count them.
    QCoreApplication::processEvents();
    return *c;
  }
  // Waits until the store has answered a write through the listener.
  template <typename P>
  static void until(P&& predicate) {
    // A timeout is recorded as a failure but does not end the test, so the checks after it still
    // run.
    EXPECT_TRUE(QTest::qWaitFor(std::forward<P>(predicate), 5000));
  }

  static inline qint64 nextAccount = 7000;
  FakeShopSession main;
  // Declared above sounds and therefore destroyed after it, because the player inside the service
  // refers to this list.
  QList<QUrl> played;
  std::unique_ptr<SoundService> sounds;
  QStringList stack{QStringLiteral("/main"), QStringLiteral("/setting"), QStringLiteral("/settings/misc")};
  // Counts the pops only; the stack itself is not shortened, so the controller has to work out the
  // number of pops from the stack it reads.
  int pops = 0;
  Dependencies deps;
};

TEST_F(MiscSettingsTest, AFreshDeviceShowsTheDefaults) {
  main.landscape = false;  // the home flag is only the value before the store opens
  MiscSettingsController& c = openScreen();
  EXPECT_TRUE(c.isCustomWeighingCountdownModeEnabled());
  EXPECT_EQ(c.customWeighingCountdownTime(), 3);
  EXPECT_TRUE(c.isCameraEnabledOnWeigh());
  EXPECT_TRUE(c.isIpCameraKeptConnected());
  EXPECT_FALSE(c.isAutoSaveBillEnabled());
  EXPECT_TRUE(c.isLandscapeImageEnabled());
  EXPECT_TRUE(c.isProductImageIconEnabled());
  EXPECT_TRUE(c.isSaveSuccessSoundEnabled());
  EXPECT_EQ(c.saveSuccessSound(), SaveSuccessSound::CAMERA);
  EXPECT_FALSE(c.didToggleLandscapeImage());
  EXPECT_FALSE(c.isCameraOnWeighLocked());
  // Opening the screen also makes its repository the current one; the same object is expected, not
  // an equal copy.
  EXPECT_EQ(SettingsRepository::getCurrentRepository().get(), c.repository().get());
}

// Creates the controller directly because openScreen() would wait for the store. The countdown
// mode and the landscape switch are the telling values: both read off now and on after the store
// opened.
TEST_F(MiscSettingsTest, BeforeTheStoreOpensTheInitialValuesAndTheHomeFlagShow) {
  main.landscape = false;
  auto* c = deps.put(new MiscSettingsController(main, *sounds, {[this] { return stack; }, [this] { ++pops; }}));
  ASSERT_FALSE(c->repository()->isReady());
  EXPECT_FALSE(c->isCustomWeighingCountdownModeEnabled());
  EXPECT_EQ(c->customWeighingCountdownTime(), 3);
  EXPECT_FALSE(c->isAutoSaveBillEnabled());
  EXPECT_TRUE(c->isIpCameraKeptConnected());
  EXPECT_TRUE(c->isSaveSuccessSoundEnabled());
  EXPECT_FALSE(c->isLandscapeImageEnabled());
  // Attached before the event loop runs again, so the refresh signal cannot slip past it.
  QSignalSpy changed(c, &MiscSettingsController::settingsChanged);
  until([&] { return changed.count() > 0; });
  EXPECT_TRUE(c->isCustomWeighingCountdownModeEnabled()) << "refreshed once the store opened";
  EXPECT_TRUE(c->isLandscapeImageEnabled());
}

// What stored values read as on the screen.
struct StoredCase {
  const char* name;
  const char* key;
  Json value;
  // Receives the opened screen and tells whether the stored value is read as the case expects.
  std::function<bool(const MiscSettingsController&)> check;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredValuesTest : public MiscSettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValuesTest, ReadBack) {
  stored(GetParam().key, GetParam().value);
  EXPECT_TRUE(GetParam().check(openScreen()));
}

// A switch that defaults to on is turned off only by a real false, so the text "no" still reads as
// on. Auto save defaults to off and needs a real true, so the text "true" reads as off. Sound
// names are matched exactly, and "Bell" or "horn" falls back to the camera sound.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredValuesTest,
    ::testing::Values(
        StoredCase{"countdown_off_only_for_false", SettingsRepository::kCustomWeighingCountdownMode, Json(false),
                   [](const auto& c) { return !c.isCustomWeighingCountdownModeEnabled(); }},
        StoredCase{"countdown_text_reads_on", SettingsRepository::kCustomWeighingCountdownMode, Json("no"),
                   [](const auto& c) { return c.isCustomWeighingCountdownModeEnabled(); }},
        StoredCase{"countdown_two_seconds", SettingsRepository::kCustomWeighingCountdownTime, Json(2),
                   [](const auto& c) { return c.customWeighingCountdownTime() == 2; }},
        StoredCase{"auto_save_on_only_for_true", SettingsRepository::kAutoSaveBillEnabled, Json(true),
                   [](const auto& c) { return c.isAutoSaveBillEnabled(); }},
        StoredCase{"auto_save_text_reads_off", SettingsRepository::kAutoSaveBillEnabled, Json("true"),
                   [](const auto& c) { return !c.isAutoSaveBillEnabled(); }},
        StoredCase{"bell", SettingsRepository::kSaveSuccessSoundName, Json("bell"),
                   [](const auto& c) { return c.saveSuccessSound() == SaveSuccessSound::BELL; }},
        StoredCase{"bell_in_capitals_is_camera", SettingsRepository::kSaveSuccessSoundName, Json("Bell"),
                   [](const auto& c) { return c.saveSuccessSound() == SaveSuccessSound::CAMERA; }},
        StoredCase{"unknown_sound_is_camera", SettingsRepository::kSaveSuccessSoundName, Json("horn"),
                   [](const auto& c) { return c.saveSuccessSound() == SaveSuccessSound::CAMERA; }},
        StoredCase{"camera_off", SettingsRepository::kCameraEnabledOnWeigh, Json(false),
                   [](const auto& c) { return !c.isCameraEnabledOnWeigh(); }},
        StoredCase{"ip_camera_released", SettingsRepository::kIpCameraKeptConnected, Json(false),
                   [](const auto& c) { return !c.isIpCameraKeptConnected(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each change is waited for before the next, since a toggle negates what the store holds at that
// moment.
TEST_F(MiscSettingsTest, TogglesStoreTheNegationOfWhatTheStoreReads) {
  MiscSettingsController& c = openScreen();
  c.toggleCustomWeighingCountdownMode();
  until([&] { return !c.isCustomWeighingCountdownModeEnabled(); });
  EXPECT_FALSE(store()->isCustomWeighingCountdownEnabled());
  c.toggleAutoSaveBill();
  until([&] { return c.isAutoSaveBillEnabled(); });
  c.toggleSaveSuccessSoundEnabled();
  until([&] { return !c.isSaveSuccessSoundEnabled(); });
  c.toggleCameraEnabledOnWeigh();
  until([&] { return !c.isCameraEnabledOnWeigh(); });
  c.setIpCameraKeptConnected(false);
  until([&] { return !c.isIpCameraKeptConnected(); });
  // Moves away from the default 3 first; otherwise the 3 expected after writing 9 could simply be
  // the untouched default.
  c.setCustomWeighingCountdownTime(1);
  until([&] { return c.customWeighingCountdownTime() == 1; });
  c.setCustomWeighingCountdownTime(9);
  until([&] { return c.customWeighingCountdownTime() == 3; });  // the store clamps to 1..3
  // Reads the raw value to make sure a JSON boolean was written, as the text "true" would read
  // back as off.
  const auto stored = store()->container().read(QString::fromLatin1(SettingsRepository::kAutoSaveBillEnabled));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, Json(true));
}

TEST_F(MiscSettingsTest, AWasteBankShopAlwaysSavesTheCamera) {
  main.wasteBank = true;
  stored(SettingsRepository::kCameraEnabledOnWeigh, Json(false));
  MiscSettingsController& c = openScreen();
  EXPECT_TRUE(c.isCameraOnWeighLocked());
  EXPECT_TRUE(c.isCameraEnabledOnWeigh()) << "shown on whatever is stored";
  c.toggleCameraEnabledOnWeigh();
  // There is no change to poll for, so a fixed pause gives an unwanted write time to show up.
  QTest::qWait(50);
  EXPECT_FALSE(store()->isCameraEnabledOnWeigh()) << "the switch changes nothing";
  EXPECT_TRUE(c.isCameraEnabledOnWeigh());
}

// Two toggles bring the switch back to on, yet the screen still counts as toggled, so back() pops
// twice as it would after a single toggle.
TEST_F(MiscSettingsTest, TheLandscapeSwitchGoesThroughTheHomeControllerAndBackGoesHome) {
  MiscSettingsController& c = openScreen();
  ASSERT_TRUE(c.isLandscapeImageEnabled());
  c.toggleLandscapeImage();
  EXPECT_FALSE(c.isLandscapeImageEnabled()) << "at once";
  c.toggleLandscapeImage();
  EXPECT_TRUE(c.isLandscapeImageEnabled());
  EXPECT_EQ(main.landscapeWrites, (std::vector<bool>{false, true}));
  EXPECT_TRUE(c.didToggleLandscapeImage()) << "never reset";
  c.back();
  EXPECT_EQ(pops, 2) << "down to /main";
}

struct BackCase {
  const char* name;
  // Routes from the bottom up; the last one is the settings screen itself.
  QStringList stack;
  bool toggled;
  int pops;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackTest : public MiscSettingsTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackTest, PopsAsFarAsTheHomeScreen) {
  stack = GetParam().stack;
  MiscSettingsController& c = openScreen();
  if (GetParam().toggled) c.toggleLandscapeImage();
  c.back();
  EXPECT_EQ(pops, GetParam().pops);
}

// An untouched screen pops only itself. A toggled one pops down to "/main" or "/": from "/", "/x",
// "/y", "/settings/misc" that takes 3 pops. With no home in the stack, popping stops at the last
// remaining route, which is 1 pop for two routes.
INSTANTIATE_TEST_SUITE_P(
    Stacks, BackTest,
    ::testing::Values(
        BackCase{"untouched_pops_itself", {"/main", "/setting", "/settings/misc"}, false, 1},
        BackCase{"toggled_from_settings", {"/main", "/setting", "/settings/misc"}, true, 2},
        BackCase{"toggled_from_weighing", {"/main", "/weighing", "/settings/misc"}, true, 2},
        BackCase{"toggled_root_slash", {"/", "/x", "/y", "/settings/misc"}, true, 3},
        BackCase{"toggled_without_home_keeps_the_last", {"/login", "/settings/misc"}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The change reaches the session and is signalled exactly once, without waiting. The settings
// store must not receive the key from this screen.
TEST_F(MiscSettingsTest, MaterialIconsGoThroughTheHomeControllerOnly) {
  MiscSettingsController& c = openScreen();
  QSignalSpy changed(&c, &MiscSettingsController::settingsChanged);
  c.toggleProductImageIcon();
  EXPECT_FALSE(main.productIcons);
  EXPECT_FALSE(c.isProductImageIconEnabled());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(store()->container().contains(QString::fromLatin1(SettingsRepository::kProductImageIconEnabled)));
}

TEST_F(MiscSettingsTest, ChoosingASoundStoresItAndPlaysItEvenWhenAlreadyChosen) {
  MiscSettingsController& c = openScreen();
  c.chooseSaveSuccessSound(static_cast<int>(SaveSuccessSound::CASHIER));
  // The choice must have reached the store before it is repeated, or the second call would not be
  // testing an already chosen sound.
  until([&] { return c.saveSuccessSound() == SaveSuccessSound::CASHIER; });
  const auto name = store()->getSaveSuccessSoundName();
  EXPECT_EQ(name.value_or(QString()), QStringLiteral("cashier"));
  c.chooseSaveSuccessSound(static_cast<int>(SaveSuccessSound::CASHIER));
  c.previewShownSound();
  // Three plays: the first choice, the repeated choice and the preview.
  ASSERT_EQ(played.size(), 3);
  for (const QUrl& url : played) EXPECT_EQ(url, sounds->sourceOf(SaveSuccessSound::CASHIER));
  c.chooseSaveSuccessSound(7);  // no such sound
  EXPECT_EQ(played.size(), 3);
}

TEST_F(MiscSettingsTest, ClosingDetachesTheListener) {
  MiscSettingsController& c = openScreen();
  QSignalSpy changed(&c, &MiscSettingsController::settingsChanged);
  // Holds a share of the repository so that it survives the closing of the screen and can still be
  // written to; a listener left attached would then be called for a closed controller.
  auto repo = c.repository();
  deps.reset();
  QCoro::waitFor(repo->setAutoSaveBillEnabled(true));
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace vantora::test
