// One sign-out for every caller: the settings screen (keep or delete the offline sign-in), the home whose
// start ran past its limit, a 401 anywhere (the session-expired dialog), a declined consent, each against the
// real stores of a fresh default container. The same choice ends with the same stored state and "/login" alone, whoever signed out.
#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/main/main_controller_fixture.h"
#include "app/modules/pdpa/controllers/pdpa_controller.h"
#include "app/modules/pdpa/services/i_pdpa_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/sign_out.h"
#include "app/shared/utils/data_protection.h"
#include "app/widget/message_util.h"
#include "support/recording_navigator.h"
#include "support/fake_dialogs.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace vantora::test {
namespace {

class NoNotice : public IPdpaService {
 public:
  QCoro::Task<Result<Json>> getPdpaInfo() override { co_return Result<Json>::success(Json::array()); }
  QCoro::Task<Result<Done>> acceptPdpa() override { co_return Result<Done>::success(Done{}); }
};

// What is stored after a sign-out, and where the app went.
struct StoredState {
  bool token = false;
  bool offlineSignIn = false;
  bool currentSettings = false;
  bool deviceUser = false;
  bool accountSettingsKept = false;
  QStringList routes;
  bool operator==(const StoredState&) const = default;
};

void PrintTo(const StoredState& s, std::ostream* os) {
  *os << "{token " << s.token << ", offline " << s.offlineSignIn << ", settings " << s.currentSettings
      << ", device user " << s.deviceUser << ", account settings " << s.accountSettingsKept << ", routes "
      << s.routes.join(QLatin1Char(',')).toStdString() << "}";
}

enum class Caller { Settings, Home, ExpiredSession, DeclinedConsent };

// The home as its own tests build it (the platform services on a simulator of its own, the fake clock,
// recorded navigation), with its own sign-out over the app's stores instead of a counter.
class HomeStart : public MainControllerFixture {
 public:
  HomeStart() { signOutForReal = true; }
  void begin() { SetUp(); }
  void end() { TearDown(); }
  void TestBody() override {}

  // Without basic data the start waits until its limit; then the home signs out and replaces the stack.
  // The routes it replaced the stack with.
  QStringList signOutByTheStartLimit() {
    fail(QStringLiteral("/kivra/users/me"), 500, 5);
    MainController* home = registry.put<MainController>(make());
    EXPECT_TRUE(QTest::qWaitFor([home] { return home->loadingDialogVisible(); }, 10000));
    clock->advance(MainController::kReloadDelayMs);
    EXPECT_TRUE(QTest::qWaitFor([home] { return home->fetchLoadingProgression() >= 9.0; }, 20000));
    settle();
    EXPECT_TRUE(replacedAll().isEmpty()) << "signed out before the limit";
    clock->advance(MainController::kStartLimitMs);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !replacedAll().isEmpty(); }, 20000));
    settle();
    return replacedAll();
  }
};

struct SignOutCase {
  const char* name;
  Caller caller;
  bool deleteOfflineSignIn;
};

class OneSignOut : public ::testing::TestWithParam<SignOutCase> {
 protected:
  void SetUp() override {
    containers.emplace();
    deviceUsers.emplace();  // of the fresh default container
    DataProtection::Options options;
    options.useSecretService = false;
    protection.emplace(options);
    Router::instance().setMissingRouteHandler([this](const QString& name) { routes << name; });
    await(UserSessionRepository::instance().saveOfflineCredentials(QStringLiteral("สมชาย"), QStringLiteral("222222"),
                                                                   QStringLiteral("tok"), QStringLiteral("SHOP")));
    await(UserSessionRepository::instance().set(QStringLiteral("tok")));
    await(DeviceUserRepository().save(QStringLiteral("สมชาย")));
    settings = SettingsRepository::instance(QStringLiteral("7"));
    await(settings->waitUntilDataStoresReady());
    await(settings->setBranchId(12));
    settings->setAsCurrentRepository();
  }
  void TearDown() override {
    if (home) {
      home->end();
      home.reset();
    }
    deps.reset();
    Router::instance().setMissingRouteHandler({});
    settings.reset();
    deviceUsers.reset();
    protection.reset();
    containers.reset();
  }
  static void await(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

  // Signs out as `caller` asks, until its last step.
  void signOutAs(Caller caller, bool deleteOfflineSignIn) {
    switch (caller) {
      case Caller::Settings:  // as the settings binding passes the user's choice
        await(signOut({.deleteOfflineCredentials = deleteOfflineSignIn}));
        break;
      case Caller::Home:  // the home keeps the offline sign-in: it has no choice to offer
        ASSERT_FALSE(deleteOfflineSignIn);
        home.emplace();
        home->begin();
        routes = home->signOutByTheStartLimit();
        break;
      case Caller::ExpiredSession: {
        FakeDialogs dialogs;
        dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);  // "ตกลง"
        await(MessageUtil::showSessionExpireNeedLoginDialog(dialogs));
        break;
      }
      case Caller::DeclinedConsent: {
        navigator.onCall = [this](const RecordingNavigator::Call& call) { routes << call.route; };
        auto* consent = deps.put(new PdpaController(notices, *deviceUsers, navigator));
        consent->decline();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !routes.isEmpty(); }, 20000));
        break;
      }
    }
  }

  StoredState stored() {
    StoredState s;
    s.token = UserSessionRepository::instance().get().has_value();
    s.offlineSignIn = UserSessionRepository::instance().hasOfflineCredentials();
    s.currentSettings = SettingsRepository::getCurrentRepository() != nullptr;
    s.deviceUser = KeyValueContainer::defaultContainer().contains(QString::fromLatin1(DeviceUserRepository::kKey));
    s.accountSettingsKept = settings->getBranchId() == 12;
    s.routes = routes;
    return s;
  }

  std::optional<KeyValueContainer::Scope> containers;
  std::optional<DataProtection::CurrentUserScope> protection;
  std::shared_ptr<SettingsRepository> settings;
  NoNotice notices;
  std::optional<DeviceUserRepository> deviceUsers;
  std::optional<HomeStart> home;  // only the home's case starts one
  RecordingNavigator navigator;  // outlives the controllers of `deps`
  Dependencies deps;
  QStringList routes;
};

TEST_P(OneSignOut, EndsWithTheSameStoredStateFromEveryCaller) {
  const SignOutCase& c = GetParam();
  signOutAs(c.caller, c.deleteOfflineSignIn);
  StoredState expected;
  expected.offlineSignIn = !c.deleteOfflineSignIn;
  expected.accountSettingsKept = true;
  expected.routes = QStringList{QStringLiteral("/login")};
  EXPECT_EQ(stored(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, OneSignOut,
    ::testing::Values(SignOutCase{"SettingsKeepingOfflineSignIn", Caller::Settings, false},
                      SignOutCase{"SettingsDeletingOfflineSignIn", Caller::Settings, true},
                      SignOutCase{"HomeTimedOutStartKeepsOfflineSignIn", Caller::Home, false},
                      SignOutCase{"ExpiredSessionKeepsOfflineSignIn", Caller::ExpiredSession, false},
                      SignOutCase{"DeclinedConsentDeletesOfflineSignIn", Caller::DeclinedConsent, true}),
    [](const ::testing::TestParamInfo<SignOutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
