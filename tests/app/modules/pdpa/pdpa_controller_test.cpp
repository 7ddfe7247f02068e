// The privacy notice against the simulator: loading and the line breaks, read-to-end rules, accepting
// (at once to "/main", the acceptance sent after) and declining (every sign-in trace removed).
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/pdpa/controllers/pdpa_controller.h"
#include "app/modules/pdpa/services/pdpa_service.h"
#include "app/modules/pdpa/services/user_repository.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/data_protection.h"
#include "simulator/core/demo_shop.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

namespace demo = sim::demo;
using sim::Fault;

// The raw controller pointer refers to an object held by deps, so it is valid from open() until
// deps is reset. Simulator faults, stored sessions and device users have to be in place before
// open(), because loading starts and finishes inside it.
class PdpaControllerTest : public SimulatorFixture {
 protected:
  // The base class runs first, as baseUrl() belongs to the simulator it brings up. The container
  // scope is emplaced before the device user store is built, and that order decides which
  // container the store works on.
  void SetUp() override {
    SimulatorFixture::SetUp();
    containers.emplace();
    DataProtection::Options options;
    // Keeps the tests independent of a Secret Service running on the desktop.
    options.useSecretService = false;
    protection.emplace(options);
    ApiClient::instance().setBaseUrl(baseUrl());
    deviceUsersStore = std::make_unique<DeviceUserRepository>();
    // ApiClient is shared by the whole process, so an authorization or branch set by an earlier
    // test would otherwise go out with this test's requests.
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
  }
  // The controller goes first: it was built on the service, the device user store and the
  // navigator, and those fixture members must still exist while it is destroyed.
  void TearDown() override {
    deps.reset();
    containers.reset();
    SimulatorFixture::TearDown();
  }
  std::optional<KeyValueContainer::Scope> containers;
  std::optional<DataProtection::CurrentUserScope> protection;
  // Runs the load to its end: makeReady() starts the controller's life cycle, then the event loop
  // turns until isLoading() is false or 20 seconds pass. A timeout is recorded with EXPECT, since
  // a function that returns a value cannot use ASSERT, so the test goes on after it.
  PdpaController& open() {
    controller = deps.put<PdpaController>(new PdpaController(
        service, *deviceUsersStore, navigator));
    LifecycleAccess::makeReady(*controller);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }, 20000));
    return *controller;
  }

  // Drives the controller's 300 ms delay by hand through advance(). The qWaitFor() calls still run
  // on real time, as they wait for network answers.
  ScopedFakeClock clock;
  Dependencies deps;
  PdpaService service;
  // Made after the containers were reset: it binds to the default one.
  std::unique_ptr<DeviceUserRepository> deviceUsersStore;
  PdpaController* controller = nullptr;
  RecordingNavigator navigator;
  // Every route the screen opened; each by replaceAll, as the screen leaves for good.
  QStringList navigations() const {
    // A route opened in another way would make the two counts differ, so a wrong kind of
    // navigation fails here even when the route itself is right.
    EXPECT_EQ(navigator.count(RecordingNavigator::Kind::ReplaceAll), static_cast<int>(navigator.calls.size()));
    return navigator.routesOf(RecordingNavigator::Kind::ReplaceAll);
  }
};

// The raw string holds real backslashes: one before the first n and two before the second. Both
// runs collapse into a single line break, while the n in "plain n" has no backslash before it and
// stays.
TEST(PdpaText, BackslashNInTheTextBecomesALineBreak) {
  EXPECT_EQ(PdpaController::withLineBreaks(QStringLiteral(R"(a\nb\\nc)")), QStringLiteral("a\nb\nc"));
  EXPECT_EQ(PdpaController::withLineBreaks(QStringLiteral("plain n")), QStringLiteral("plain n"));
}

TEST_F(PdpaControllerTest, TheNoticeLoadsWithLineBreaksAndAcceptWaitsForTheEnd) {
  open();
  ASSERT_TRUE(controller->hasNotice());
  EXPECT_TRUE(controller->noticeText().startsWith(QStringLiteral("# นโยบายคุ้มครองข้อมูลส่วนบุคคล\n\n")));
  EXPECT_FALSE(controller->noticeText().contains(QLatin1Char('\\')));
  EXPECT_FALSE(controller->isReadToEnd());
  controller->accept();
  EXPECT_TRUE(navigations().isEmpty()) << "accept is inert before the end";

  // A long text: scrolling part way shows the round button, the end enables accept for good.
  controller->layoutChanged(800, true);
  // 300 ms is the delay after which a fitting text counts as read. With 800 px left to scroll, the
  // same wait must not enable accept.
  clock->advance(300);
  EXPECT_FALSE(controller->isReadToEnd()) << "the text does not fit";
  // At 100 of 800 there are 700 px left, far outside the 30 px margin, so the button shows and the
  // text is still unread.
  controller->scrolled(100, 800);
  EXPECT_TRUE(controller->showScrollDownButton());
  EXPECT_FALSE(controller->isReadToEnd());
  // 800 - 771 leaves 29 px, just inside the margin.
  controller->scrolled(771, 800);
  EXPECT_TRUE(controller->isReadToEnd()) << "within 30 px of the end";
  EXPECT_FALSE(controller->showScrollDownButton());
  // Back at the top the two values part: the read state is latched, while the button follows the
  // current position.
  controller->scrolled(0, 800);
  EXPECT_TRUE(controller->isReadToEnd()) << "stays once reached";
  EXPECT_TRUE(controller->showScrollDownButton());
}

// An extent of 0 means there is nothing to scroll, so no scroll event could ever mark the text as
// read and the delay does it instead. The 299 + 1 steps pin the limit to exactly 300 ms.
TEST_F(PdpaControllerTest, AFittingTextCountsAsRead300MsAfterItIsShown) {
  open();
  controller->layoutChanged(0, true);
  clock->advance(299);
  EXPECT_FALSE(controller->isReadToEnd());
  clock->advance(1);
  EXPECT_TRUE(controller->isReadToEnd());
}

TEST_F(PdpaControllerTest, AcceptingGoesToMainAtOnceAndTheServerRecordsIt) {
  const QString token = sim().createSession(QString::fromUtf8(demo::kNoConsentUserName));
  // The session must be stored before accept() sends the acceptance, because its Authorization
  // header is compared with this token below.
  await(UserSessionRepository::instance().set(token));
  open();
  controller->scrolledToBottom();
  controller->accept();
  // Checked straight after accept() with no event loop turn between, so the route cannot depend on
  // the server's answer.
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("/main")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/users/updatePDPA")).isEmpty(); }, 20000));
  // The header carries the bare token, with no scheme word before it.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/updatePDPA")).front().header("Authorization"), token.toUtf8());
  UserService users{SessionTokenSource::instance()};
  UserRepository repository(users);
  ASSERT_TRUE(QTest::qWaitFor([&] { return await(repository.isPdpaAccepted()); }, 20000));
}

// Plants four traces of a sign-in: offline credentials, session token, device user and current
// settings. Each is checked separately after the decline.
TEST_F(PdpaControllerTest, DecliningRemovesTheSessionTheOfflineSignInTheSettingsIdAndTheDeviceUser) {
  await(UserSessionRepository::instance().saveOfflineCredentials(QStringLiteral("สมชาย"), QStringLiteral("222222"),
                                                                 QStringLiteral("tok"), QStringLiteral("NEWSHOP")));
  await(UserSessionRepository::instance().set(QStringLiteral("tok")));
  await(deviceUsersStore->save(QStringLiteral("สมชาย")));
  auto settings = SettingsRepository::instance(QStringLiteral("7"));
  // The settings for id 7 are made current after their stores are ready, so no opening work is
  // pending when decline() runs.
  await(settings->waitUntilDataStoresReady());
  settings->setAsCurrentRepository();
  open();
  controller->decline();
  // decline() finishes asynchronously and its route is the signal to wait for. The checks below do
  // not wait again, so the clearing has to be done by the time "/login" opens.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !navigations().isEmpty(); }, 20000));
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(UserSessionRepository::instance().get().has_value());
  EXPECT_FALSE(UserSessionRepository::instance().hasOfflineCredentials());
  EXPECT_EQ(SettingsRepository::getCurrentRepository(), nullptr);
  EXPECT_FALSE(KeyValueContainer::defaultContainer().contains(QString::fromLatin1(DeviceUserRepository::kKey)));
}

struct NoticeFault {
  const char* name;
  Fault::Kind kind;
  int status;
  const char* body;  // what the fault answers with, where it takes one
  int count;
};
// googletest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const NoticeFault& c, std::ostream* os) { *os << c.name; }

class FailedNotice : public PdpaControllerTest, public ::testing::WithParamInterface<NoticeFault> {};

// Whatever fails, the read ends as a failed result: the screen stops loading and shows no notice.
TEST_P(FailedNotice, LeavesOnlyDecline) {
  Fault f;
  f.kind = GetParam().kind;
  f.path = QString::fromLatin1(PdpaService::kNoticePath);
  f.status = GetParam().status;
  f.body = QByteArray(GetParam().body);
  // The number of requests the fault answers. "Dropped" needs 2: with 1, the client's second
  // attempt would get past the fault.
  f.count = GetParam().count;
  sim().addFault(f);
  open();
  EXPECT_FALSE(controller->isLoading());
  EXPECT_FALSE(controller->hasNotice());
  // This is the layout that enables accept 300 ms later when a notice is there. Without a notice
  // even 1000 ms change nothing, and accept() opens no route.
  controller->layoutChanged(0, true);
  clock->advance(1000);
  EXPECT_FALSE(controller->isReadToEnd());
  controller->accept();
  EXPECT_TRUE(navigations().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedNotice,
    ::testing::Values(NoticeFault{"Status500", Fault::Kind::Status, 500, "", 1},
                      NoticeFault{"EmptyList", Fault::Kind::Malformed, 200, "[]", 1},
                      NoticeFault{"NotAList", Fault::Kind::Malformed, 200, R"({"detail":"x"})", 1},
                      NoticeFault{"BrokenJson", Fault::Kind::Malformed, 200, "[{\"detail\":", 1},
                      NoticeFault{"NotJson", Fault::Kind::NonJson, 200, "", 1},
                      // The client sends once more on a connection closed before any answer byte.
                      NoticeFault{"Dropped", Fault::Kind::Drop, 0, "", 2}),
    [](const ::testing::TestParamInfo<NoticeFault>& info) { return std::string(info.param.name); });

struct ConsentCase {
  const char* name;
  const char* body;  // null: the call fails
  int status;
  bool accepted;
};

// A missing flag, missing data and a 401 all count as given. A flag that is present but not a
// boolean, such as "yes", counts as not given. One repository serves all rows, so an answer
// remembered from the first row (false) would fail the second (true).
TEST_F(PdpaControllerTest, ConsentIsGivenUnlessTheProfileSaysFalse) {
  const ConsentCase cases[] = {
      {"false", R"({"data":{"isPDPA":false}})", 200, false},
      {"true", R"({"data":{"isPDPA":true}})", 200, true},
      {"noFlag", R"({"data":{}})", 200, true},
      {"noData", R"({"message":"OK"})", 200, true},
      {"unauthorized", R"({"message":"no"})", 401, true},
      {"notAFlag", R"({"data":{"isPDPA":"yes"}})", 200, false},
  };
  UserService users{SessionTokenSource::instance()};
  UserRepository repository(users);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fault f;
    f.kind = Fault::Kind::Malformed;  // declared JSON with this body
    f.path = QStringLiteral("/kivra/users/me");
    f.status = c.status;
    f.body = QByteArray(c.body);
    // Clears the previous row's fault first, so that it cannot answer this row's request.
    sim().clearFaults();
    sim().addFault(f);
    EXPECT_EQ(await(repository.isPdpaAccepted()), c.accepted);
  }
  // Points the client away from the simulator to a local port where no server is expected, which
  // makes the call fail without any HTTP status.
  ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:1")));
  EXPECT_TRUE(await(repository.isPdpaAccepted())) << "a failed call counts as given";
}

}  // namespace
}  // namespace vantora::test
