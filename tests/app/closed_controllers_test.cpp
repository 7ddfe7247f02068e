// A screen that closes while its request is still out: the simulator holds the answer back, the screen is
// closed meanwhile, and when the answer comes its task ends quietly. Nothing after the await runs (the
// screen's state stays as it was at the close), nothing is reported as a failure, nothing navigates.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/login/services/login_service.h"
#include "app/modules/pdpa/controllers/pdpa_controller.h"
#include "app/modules/pdpa/services/pdpa_service.h"
#include "app/modules/store/controllers/store_controller.h"
#include "app/modules/store_setting/controllers/store_setting_controller.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/modules/tool/controllers/tool_controller.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/utils/data_protection.h"
#include "simulator/core/demo_shop.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace vantora::test {
namespace {

using sim::Fault;

// The held answer comes long after the close, however loaded the machine is.
constexpr int kHoldMs = 1500;

// Named ahead of its definition because the functions in HeldCase take the fixture, while the
// fixture takes HeldCase as its parameter type.
class ClosedWhileWaiting;

// One screen and the request it is left waiting on. The functions get the fixture as an argument
// because the cases are made before any fixture object exists.
struct HeldCase {
  // Becomes part of the test's name, so it must be unique in this suite and hold only letters,
  // digits and underscores.
  const char* name;
  // Used twice: as the path the fault delays and as the path looked up in the journal. It has to
  // match the request that start leaves open, or the test waits for a request that never shows up.
  const char* heldPath;
  // Builds the screen (not started) and starts the task whose request is held.
  std::function<std::unique_ptr<RunningTask<>>(ClosedWhileWaiting&)> start;
  // What the screen shows at the close; read again once the answer came.
  std::function<QString(ClosedWhileWaiting&)> state;
};
// GoogleTest finds this by argument-dependent lookup and shows the case by name instead of dumping
// its bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class ClosedWhileWaiting : public SimulatorFixture, public ::testing::WithParamInterface<HeldCase> {
 protected:
  // The base set-up goes first, since the simulator's address is read from it below.
  void SetUp() override {
    SimulatorFixture::SetUp();
    // Opened before the repository is made and closed after it is destroyed, so the repository
    // lives wholly inside this scope.
    containers.emplace();
    DataProtection::Options options;
    options.useSecretService = false;
    protection.emplace(options);
    // One client instance is shared by the four services of this fixture. A token or branch left
    // on it by an earlier test would go along with the requests made here, so both are cleared now
    // and again in TearDown.
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    deviceUsers = std::make_unique<DeviceUserRepository>();
    notifications = std::make_unique<NotificationService>();
    // The lambda captures the fixture, so it must not stay installed longer than the fixture
    // lives; the reporter it replaces is kept for TearDown.
    previousReporter = setFailureReporter([this](FailureKind, const QString& text) { failures << text; });
  }
  void TearDown() override {
    // Put back before the screen is destroyed, so a failure reported during the destruction goes
    // to the earlier reporter and not into this list.
    setFailureReporter(previousReporter);
    // The screen goes before the services it was given. The RunningTask is a local of the test
    // body and is already gone here.
    controller.reset();
    notifications.reset();
    deviceUsers.reset();
    containers.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

 public:
  // Hands the new screen to the fixture and returns it under its own type. The state functions
  // cast it back from Controller with static_cast, which is valid only while both functions of a
  // case name the same class.
  template <typename C>
  C& keep(C* c) {
    controller.reset(c);
    return *c;
  }
  MenuScreenServices menuServices() { return MenuScreenServices{session, users, dialogs, &navigator}; }

  // Never advanced in this test, so a time-out measured on it cannot end the request before the
  // held answer comes.
  ScopedFakeClock clock;
  // Declared ahead of the services because their initialisers take it and members are built in
  // this order.
  FixedTokenSource tokens;
  LoginService loginService{ApiClient::instance()};
  UserService users{tokens, ApiClient::instance()};
  PdpaService pdpa{tokens, ApiClient::instance()};
  BillService bills{tokens, ApiClient::instance()};
  FakeShopSession session;
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  std::optional<KeyValueContainer::Scope> containers;
  std::optional<DataProtection::CurrentUserScope> protection;
  std::unique_ptr<DeviceUserRepository> deviceUsers;
  std::unique_ptr<NotificationService> notifications;
  // One member serves all the screens. It is declared after the fakes, so it would also be
  // destroyed before them.
  std::unique_ptr<Controller> controller;
  QStringList failures;
  FailureReporter previousReporter;
};

// Turns a flag into text so that a screen's state can be joined into one string: true and false
// give "yesno".
QString flag(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

TEST_P(ClosedWhileWaiting, TheLateAnswerEndsTheTaskQuietly) {
  Fault hold;
  hold.kind = Fault::Kind::Delay;
  hold.path = QString::fromLatin1(GetParam().heldPath);
  hold.ms = kHoldMs;
  // Has to be in place before the task starts, as the request may go out within that call.
  sim().addFault(hold);

  std::unique_ptr<RunningTask<>> run = GetParam().start(*this);
  // Runs the event loop until the simulator has seen the request. A close before that would not
  // show what a late answer does. The 20 seconds are only the point of giving up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(hold.path).isEmpty(); }, 20000)) << "the request went out";
  ASSERT_FALSE(run->ended()) << "the answer is still held";
  // Read before the close, so a change made by the close itself would also show up as a
  // difference.
  const QString atClose = GetParam().state(*this);
  const size_t navigationsAtClose = navigator.calls.size();
  LifecycleAccess::close(*controller);

  ASSERT_TRUE(QTest::qWaitFor([&] { return run->ended(); }, 20000)) << "the held answer came and ended the task";
  EXPECT_TRUE(run->endedQuietly()) << "the body did not go on after the close";
  EXPECT_EQ(GetParam().state(*this), atClose);
  // Compared with the count at the close and not with zero, so navigation before the close is
  // allowed.
  EXPECT_EQ(navigator.calls.size(), navigationsAtClose);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ClosedWhileWaiting,
    ::testing::Values(
        HeldCase{"SignIn", LoginService::kLoginPath,
                 [](ClosedWhileWaiting& t) {
                   auto& c = t.keep(new LoginController(t.loginService, t.users, *t.deviceUsers, t.dialogs,
                                                        *t.notifications, t.navigator));
                   c.setUserName(sim::PlatformSimulator::demoUserName());
                   c.setPassword(sim::PlatformSimulator::demoPassword());
                   return std::make_unique<RunningTask<>>(c, c.login());
                 },
                 [](ClosedWhileWaiting& t) {
                   auto& c = static_cast<LoginController&>(*t.controller);
                   // The password is part of the state, so a field cleared or changed by the late
                   // answer would be noticed.
                   return flag(c.isLoading()) + c.password() + flag(c.isLoginCoolingDown());
                 }},
        HeldCase{"PrivacyNotice", PdpaService::kNoticePath,
                 [](ClosedWhileWaiting& t) {
                   auto& c = t.keep(new PdpaController(t.pdpa, *t.deviceUsers, t.navigator));
                   return std::make_unique<RunningTask<>>(c, c.loadNotice());
                 },
                 [](ClosedWhileWaiting& t) {
                   auto& c = static_cast<PdpaController&>(*t.controller);
                   return flag(c.isLoading()) + flag(c.hasNotice());
                 }},
        HeldCase{"BillSettingForm", IBillService::kGetPath,
                 [](ClosedWhileWaiting& t) {
                   auto& c = t.keep(new StoreSettingController(t.session, t.bills, t.dialogs, t.navigator));
                   return std::make_unique<RunningTask<>>(c, c.fetchData());
                 },
                 [](ClosedWhileWaiting& t) {
                   auto& c = static_cast<StoreSettingController&>(*t.controller);
                   // If billId was empty at the close, a form filled from the late answer would
                   // turn its "no" into "yes".
                   return flag(c.loading()) + flag(c.billId().has_value()) + c.topBillOneTime();
                 }},
        HeldCase{"DeviceMenuPin", UserService::kManagerPath,
                 [](ClosedWhileWaiting& t) {
                   t.navigator.known << QStringLiteral("/weighing-add");
                   auto& c = t.keep(new ToolController(t.menuServices()));
                   // The two menu cases start the screen's lifecycle before they open an entry;
                   // the other three call their task directly.
                   LifecycleAccess::start(c);
                   // Prepared before open() is called, so that the PIN question is answered and
                   // the task gets as far as the held request.
                   t.dialogs.answer(QStringLiteral("ManagerPin"), QString::fromUtf8(sim::demo::kManagerPin));
                   return std::make_unique<RunningTask<>>(c, c.open(QStringLiteral("/weighing-add")));
                 },
                 [](ClosedWhileWaiting& t) { return QString::number(t.dialogs.opened().size()); }},
        HeldCase{"ShopMenuPin", UserService::kManagerPath,
                 [](ClosedWhileWaiting& t) {
                   t.navigator.known << QStringLiteral("/bill");
                   auto& c = t.keep(new StoreController(t.menuServices()));
                   LifecycleAccess::start(c);
                   t.dialogs.answer(QStringLiteral("ManagerPin"), QString::fromUtf8(sim::demo::kManagerPin));
                   return std::make_unique<RunningTask<>>(c, c.open(QStringLiteral("/bill")));
                 },
                 [](ClosedWhileWaiting& t) {
                   auto& c = static_cast<StoreController&>(*t.controller);
                   return flag(c.loading()) + QString::number(t.dialogs.opened().size());
                 }}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
