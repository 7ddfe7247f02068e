// The start-up sequence against the simulator on the fake clock: its order (the app's trace and the
// simulator's journal), the 5 s bounds of the three checks, and the first-route table.
#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/logger.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/force_update/force_update_service.h"
#include "app/shared/utils/data_protection.h"
#include "simulator/core/demo_shop.h"
#include "error_hooks.h"
#include "startup_sequence.h"
#include "support/simulator_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

namespace demo = sim::demo;
using sim::Fault;

const QString kSession = QStringLiteral("/kivra/users/checkSession");
const QString kProfile = QStringLiteral("/kivra/users/me");
const QString kVersion = QStringLiteral("/v1/kivra/app-version/check");

// Runs the sequence with services owned by the fixture and records each reported step together
// with the number of requests the simulator had seen by then. Tests prepare the stored state
// first, then run the sequence; those that let a check time out wait for its request before they
// advance the fake clock.
class StartupSequenceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    containers.emplace();
    DataProtection::Options options;
    options.useSecretService = false;
    protection.emplace(options);
    // ApiClient is shared by the whole process, so the address, token and branch that an earlier
    // test left must be replaced before a start is run.
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
  }
  void TearDown() override {
    containers.reset();
    ApiClient::instance().unsetAuthorization();
    SimulatorFixture::TearDown();
  }
  // Optional so that the scopes begin in SetUp, after the base fixture is ready, and not when the
  // members are constructed. The containers end in TearDown before the base fixture does.
  std::optional<KeyValueContainer::Scope> containers;
  std::optional<DataProtection::CurrentUserScope> protection;
  // The options borrow the services by address and the trace callback captures the fixture, so a
  // sequence made from them must not outlive the test. With prepare off, the process-wide
  // preparation is left out.
  StartupSequence::Options options(bool prepare = false) {
    StartupSequence::Options o;
    o.users = &users;
    o.forceUpdate = &forceUpdate;
    o.prepareProcess = prepare;
    // Both lists grow together: journalAtStep[i] is the number of requests the simulator had
    // recorded when trace[i] was reported.
    o.trace = [this](const QString& step) {
      trace << step;
      journalAtStep << sim().journal().size();
    };
    return o;
  }
  // Stores a session the simulator knows and today's login date. Both are needed: with an older
  // date the start goes to the login without asking the server.
  void signedIn(const QString& user) {
    await(UserSessionRepository::instance().set(sim().createSession(user)));
    await(KeyValueContainer::defaultContainer().write(QString::fromLatin1(UserSessionRepository::kOfflineDate),
                                                       toJson(UserSessionRepository::todayUtcDate())));
  }
  // The delay of 60 s lies far beyond the 5 s bound, so it is the check's own time limit that ends
  // the wait.
  void hang(const QString& path) {
    Fault f;
    f.kind = Fault::Kind::Delay;
    f.path = path;
    f.ms = 60000;
    sim().addFault(f);
  }
  // Waits in real time with the event loop running, up to 20 s; the fake clock does not move
  // meanwhile.
  bool waitForCall(const QString& path) {
    return QTest::qWaitFor([&] { return !sim().journalFor(path).isEmpty(); }, 20000);
  }
  QStringList journalPaths() {
    QStringList paths;
    for (const auto& r : sim().journal()) paths << r.path;
    return paths;
  }

  // Declared ahead of the services, so the fake clock is in place when they are built and goes
  // away after them.
  ScopedFakeClock clock;
  UserService users{SessionTokenSource::instance()};
  ForceUpdateService forceUpdate{ApiClient::instance()};
  QStringList trace;
  QList<qsizetype> journalAtStep;
};

struct RouteCase {
  bool loggedIn;
  bool needsPdpa;
  const char* route;
};

// Consent counts only once the user is signed in: the row without a login but with pending consent
// still leads to the login.
TEST(FirstRoute, FollowsSessionThenConsent) {
  const RouteCase cases[] = {{false, false, "/login"}, {false, true, "/login"}, {true, true, "/pdpa"}, {true, false, "/main"}};
  for (const auto& c : cases) EXPECT_EQ(firstRoute(c.loggedIn, c.needsPdpa), QString::fromLatin1(c.route));
}

TEST_F(StartupSequenceTest, NoSessionOpensLoginAfterAskingTheServerWithAnEmptyToken) {
  const StartupResult result = await(StartupSequence(options()).run());
  EXPECT_FALSE(result.isLoggedIn);
  EXPECT_EQ(firstRoute(result.isLoggedIn, result.needsPdpa), QStringLiteral("/login"));
  // The size must be asserted first, since front() on the next line needs an entry.
  ASSERT_EQ(sim().journalFor(kSession).size(), 1);
  EXPECT_TRUE(sim().journalFor(kSession).front().header("Authorization").isEmpty());
}

TEST_F(StartupSequenceTest, AStaleLoginDateOpensLoginWithoutAskingAndKeepsTheToken) {
  signedIn(QString::fromUtf8(demo::kUserName));
  // Overwrites the date that signedIn has just written, so the stale date is the one thing that
  // differs from a valid session.
  await(KeyValueContainer::defaultContainer().write(QString::fromLatin1(UserSessionRepository::kOfflineDate),
                                                     toJson(QStringLiteral("2026-01-14"))));
  const StartupResult result = await(StartupSequence(options()).run());
  EXPECT_FALSE(result.isLoggedIn);
  EXPECT_TRUE(sim().journalFor(kSession).isEmpty()) << "no server call";
  EXPECT_TRUE(UserSessionRepository::instance().get().has_value()) << "the token stays until the next sign-in";
}

TEST_F(StartupSequenceTest, AValidSessionWithConsentOpensMain) {
  signedIn(QString::fromUtf8(demo::kUserName));
  const StartupResult result = await(StartupSequence(options()).run());
  EXPECT_TRUE(result.isLoggedIn);
  EXPECT_FALSE(result.needsPdpa);
  EXPECT_EQ(firstRoute(result.isLoggedIn, result.needsPdpa), QStringLiteral("/main"));
}

TEST_F(StartupSequenceTest, PendingConsentOpensThePrivacyScreen) {
  signedIn(QString::fromUtf8(demo::kNoConsentUserName));
  const StartupResult result = await(StartupSequence(options()).run());
  EXPECT_TRUE(result.isLoggedIn);
  EXPECT_TRUE(result.needsPdpa);
  EXPECT_EQ(firstRoute(result.isLoggedIn, result.needsPdpa), QStringLiteral("/pdpa"));
}

TEST_F(StartupSequenceTest, ARefusedSessionClearsTheStoredToken) {
  // The token is written directly and not created by the simulator, so the server knows no such
  // session and refuses it.
  await(UserSessionRepository::instance().set(QStringLiteral("not-a-session")));
  const StartupResult result = await(StartupSequence(options()).run());
  EXPECT_FALSE(result.isLoggedIn);
  // Lets work that is still pending after the run finish before the store is read.
  Running<bool>::settle();
  EXPECT_FALSE(UserSessionRepository::instance().get().has_value());
}

// The user is one whose consent really is pending: had the answer arrived, the route would be the
// privacy screen, so reaching the main screen shows that the time-out decided.
TEST_F(StartupSequenceTest, AConsentCheckThatTimesOutCountsAsGiven) {
  signedIn(QString::fromUtf8(demo::kNoConsentUserName));
  hang(kProfile);
  StartupSequence sequence(options());
  Running<StartupResult> run(sequence.run());
  // The request must be out before the clock moves; time advanced earlier would not count towards
  // this check's limit.
  ASSERT_TRUE(waitForCall(kProfile));
  clock->advance(5000);
  const StartupResult result = run.wait();
  EXPECT_TRUE(result.isLoggedIn);
  EXPECT_FALSE(result.needsPdpa);
  EXPECT_EQ(firstRoute(result.isLoggedIn, result.needsPdpa), QStringLiteral("/main"));
}

TEST_F(StartupSequenceTest, AHungServerDelaysTheStartByTheThreeBoundsAndItStillOpens) {
  signedIn(QString::fromUtf8(demo::kUserName));
  for (const QString& path : {kSession, kProfile, kVersion}) hang(path);
  // The process's preparation takes the API's origin from the stored setting: the client starts elsewhere.
  await(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                     toJson(baseUrl().toString())));
  // A different address than the simulator's, so the base URL compared after the run can only
  // match if the preparation has read the stored setting.
  ApiClient::instance().setBaseUrl(QUrl(ApiClient::defaultBaseUrl()));
  const QDateTime started = clock->now();
  StartupSequence sequence(options(true));
  Running<StartupResult> run(sequence.run());

  // Each check waits its 5 s and no longer; the next one starts only then.
  for (const QString& path : {kSession, kProfile, kVersion}) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(waitForCall(path));
    // One millisecond short of the limit the run must still be open; settling first gives a limit
    // that fired too early the chance to show. The last millisecond then ends the check, and the
    // next round finds the next request.
    clock->advance(4999);
    Running<bool>::settle();
    EXPECT_FALSE(run.done());
    clock->advance(1);
  }
  const StartupResult result = run.wait();
  // Three checks of 5000 ms in a row; checks running side by side would have ended sooner.
  EXPECT_EQ(started.msecsTo(clock->now()), 15000);
  EXPECT_FALSE(result.isLoggedIn) << "a session check without an answer is no valid session";
  EXPECT_FALSE(result.needsPdpa);
  EXPECT_FALSE(result.updateResponse.has_value());
  EXPECT_EQ(firstRoute(result.isLoggedIn, result.needsPdpa), QStringLiteral("/login"));

  const QStringList expected{QStringLiteral("pointer-guard"), QStringLiteral("storage"), QStringLiteral("media"),
                             QStringLiteral("escape-back"), QStringLiteral("installer-cleanup"),
                             QStringLiteral("language"), QStringLiteral("services"), QStringLiteral("inbox"),
                             QStringLiteral("error-hooks"), QStringLiteral("camera-migration"),
                             QStringLiteral("stores"), QStringLiteral("session"), QStringLiteral("pdpa"),
                             QStringLiteral("version"), QStringLiteral("root-view")};
  // The whole list is compared, so a step that is added, dropped or moved fails here.
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(ApiClient::instance().baseUrl(), baseUrl());
  // Nothing reached the server before the session step; the three calls came in their order.
  const qsizetype sessionStep = journalAtStep[trace.indexOf(QStringLiteral("session"))];
  EXPECT_EQ(sessionStep, 0);
  const QStringList paths = journalPaths();
  ASSERT_GE(paths.size(), 3);
  // Just the first three requests are held, which leaves room for calls that follow the checks.
  EXPECT_EQ(paths.mid(0, 3), (QStringList{kSession, kProfile, kVersion}));
  Running<bool>::settle();
  EXPECT_FALSE(UserSessionRepository::instance().get().has_value()) << "the unconfirmed token is cleared";
  // The prepared start leaves process-wide dependencies behind; they are reset so that the next
  // test does not meet them.
  Dependencies::instance().reset();
}

TEST_F(StartupSequenceTest, TheErrorHooksComeAtTheirStepAndTheInstallerCleanupLeavesTheUiThread) {
  // Hooks left over from an earlier prepared start would make the steps before the installation
  // look hooked.
  uninstallErrorHooks();
  StartupSequence::Options o = options(true);
  QMap<QString, bool> hooked;
  // The fixture's callback is kept, because o.trace is replaced next and the recorded lists should
  // still be filled.
  const auto traceSteps = o.trace;
  o.trace = [&](const QString& step) {
    traceSteps(step);
    hooked[step] = errorHooksInstalled();
  };
  std::vector<std::function<void()>> handedOff;
  // Collects the jobs instead of running them, so the test can count them and run them later on
  // its own thread.
  o.background = [&](std::function<void()> job) { handedOff.push_back(std::move(job)); };
  StartupSequence sequence(o);
  Running<StartupResult> run(sequence.run());
  for (const QString& path : {kSession, kProfile, kVersion}) {
    // No request is made to hang here, so the start may finish by itself; run.done() ends the wait
    // for a call that does not come.
    if (!QTest::qWaitFor([&] { return run.done() || !sim().journalFor(path).isEmpty(); }, 20000)) break;
    clock->advance(StartupSequence::kSessionCheckMs);
  }
  run.wait();
  // Installed after the inbox, before the camera settings and every server call.
  EXPECT_FALSE(hooked.value(QStringLiteral("inbox"), true));
  // The step is reported just before its work, so the hooks are still absent here and present at
  // the next step. The default of true makes a step that was never traced fail this check, as the
  // default false does in the checks below.
  EXPECT_FALSE(hooked.value(QStringLiteral("error-hooks"), true));
  EXPECT_TRUE(hooked.value(QStringLiteral("camera-migration")));
  EXPECT_TRUE(hooked.value(QStringLiteral("session")));
  EXPECT_TRUE(errorHooksInstalled());
  // The installers' clean-up and the sweep of old picture copies were handed to the background, not run on
  // the way; run, the sweep takes a copy of the day before yesterday.
  EXPECT_EQ(handedOff.size(), 2u);
  const QString leftOver = QDir::temp().filePath(QStringLiteral("picked_startup_left_over.jpg"));
  {
    QFile f(leftOver);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();  // a later flush would stamp the file anew
    // The age is counted back from the application's clock, which the fixture replaces, and not
    // from the system's time.
    ASSERT_TRUE(f.setFileTime(Clock::instance().now().addDays(-2), QFileDevice::FileModificationTime));
  }
  // The left-over file exists by now, so its removal can only come from these jobs.
  for (auto& job : handedOff) job();
  EXPECT_FALSE(QFileInfo::exists(leftOver));
  uninstallErrorHooks();
  Dependencies::instance().reset();
}

}  // namespace
}  // namespace vantora::test

namespace vantora::test {
namespace {

TEST_F(StartupSequenceTest, AMalformedStoredCameraChoiceIsRecordedAndTheStartGoesOn) {
  // An earlier version's list: a camera without an id, and a choice whose entry is no object.
  await(KeyValueContainer::defaultContainer().write(QString::fromLatin1(kCamerasKey), Json::parse(R"([{"name":"Gate","ip":"10.0.0.1"}])")));
  // The list holds a bare number where an object is expected, which stops the migration after the
  // camera list has been repaired.
  const Json choices = Json::parse(R"({"name:Gate":[7]})");
  await(KeyValueContainer::defaultContainer().write(QStringLiteral("weighing_secondary_cameras"), choices));
  const StartupResult result = await(StartupSequence(options()).run());
  EXPECT_FALSE(result.isLoggedIn);
  EXPECT_TRUE(trace.contains(QStringLiteral("camera-migration")));
  EXPECT_EQ(trace.last(), QStringLiteral("root-view")) << "the start went on";
  const std::vector<Json> cameras = CameraToolsRepository().getCameras();
  // Asserted before the first entry is read below.
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_FALSE(cameras[0]["id"].get<std::string>().empty()) << "the repaired list written before the stop stays";
  // The choice must read back exactly as stored: a migration that fails on it leaves it untouched.
  EXPECT_EQ(*KeyValueContainer::defaultContainer().read(QStringLiteral("weighing_secondary_cameras")), choices);
  // The record is written in the background, so the log may be incomplete until the pending writes
  // are done.
  await(CrashReportService::waitForPendingWrites());
  // The file name comes from the same clock the application uses, so it has to be built while the
  // fake clock is in place.
  QFile log(applicationSupportFolder() + QStringLiteral("/logs/") + CrashReportService::fileName(Clock::instance().now()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Only the prefix is held; the error text after it may change.
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("ERROR: camera migration: ")));
}

}  // namespace
}  // namespace vantora::test
