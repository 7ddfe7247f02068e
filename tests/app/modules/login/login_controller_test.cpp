// The sign-in against the simulator over real HTTP: right and wrong passwords, a server that is down, slow
// or failing, the lock table on the fake clock, the restore of a deleted account, pending consent, and the
// offline sign-in after an online one. Nothing secret may reach the log.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/logger.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/login/models/auth_response.h"
#include "app/modules/login/services/login_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/utils/data_protection.h"
#include "simulator/core/demo_shop.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"
#include "support/log_capture.h"

#include <QTcpServer>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

namespace demo = sim::demo;
using sim::Fault;

// Static for the same reason as any list behind a Qt message handler: the handler is a function
// pointer and cannot hold the fixture. SetUp empties it for each case.
QStringList& qtMessages() {
  static QStringList messages;
  return messages;
}

class LoginControllerTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // Comes before the first use of the default container a few lines below, as do the other
    // scopes before the repositories that are cleared here.
    containers.emplace();
    // The stored lock outlives a run: each case starts without one, whatever the case before it did.
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(LoginController::kLoginLockKey)));
    DataProtection::Options options;
    options.useSecretService = false;
    protection.emplace(options);
    offlineStores.emplace();
    // Nor with the session or the offline sign-in of a case before it: the stored files outlive a case.
    QCoro::waitFor(UserSessionRepository::instance().unset());
    QCoro::waitFor(UserSessionRepository::instance().clearOfflineCredentials());
    // Set for each case, because the client is one shared instance and a case may have pointed it
    // at a closed port.
    ApiClient::instance().setBaseUrl(baseUrl());
    deviceUsersStore = std::make_unique<DeviceUserRepository>();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    // The program's log and Qt's own messages are collected separately; everythingPrinted joins
    // the two for the checks on secrets.
    test::captureLog([this](Logger::Level, const QString& text) { logged << text; });
    qtMessages().clear();
    previousHandler = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { qtMessages() << text; });
    notifications = std::make_unique<NotificationService>();
  }
  // Optional, so that SetUp can begin these scopes in a chosen order and TearDown can end them
  // before the fixture itself goes. The restart test also ends and begins the containers again in
  // mid-case.
  std::optional<KeyValueContainer::Scope> containers;
  std::optional<DataProtection::CurrentUserScope> protection;
  std::optional<OfflineFunctionalitiesRepository::Cache> offlineStores;
  // The order matters: the controller goes first, since it holds references to the services, then
  // the offline store while its cache still exists, and the containers after them. The log is
  // released late, so output from the steps before is still captured.
  void TearDown() override {
    deps.reset();
    if (offlineStore) await(offlineStore->dispose());
    offlineStore.reset();
    offlineStores.reset();
    notifications.reset();
    containers.reset();
    qInstallMessageHandler(previousHandler);
    test::releaseLog();
    ApiClient::instance().unsetAuthorization();
    SimulatorFixture::TearDown();
  }

  // A new sign-in screen.
  LoginController& open() {
    // Removes the screen opened before, so a second call in the same case gets a fresh controller
    // instead of the old one with its fields.
    deps.remove<LoginController>({}, true);
    auto* c = new LoginController(loginService, users, *deviceUsersStore, dialogs, *notifications, navigator);
    controller = deps.put<LoginController>(c);
    Running<bool>::settle();
    return *controller;
  }
  // Uses the plain setters, not the edit handlers, so a complete password typed here does not
  // submit by itself.
  void type(const QString& user, const QString& password) {
    controller->setUserName(user);
    controller->setPassword(password);
  }
  // Runs an attempt; every dialog it opens is closed at once.
  void attempt(bool offline = false) {
    // Calls the login coroutine directly, not the button's submit, so the case can wait for its
    // end. The guard against a running lock is therefore tested on both ways in.
    RunningTask<> run(*controller, offline ? controller->loginOffline() : controller->login());
    ASSERT_TRUE(QTest::qWaitFor([&] {
      // An open dialog holds the attempt up until it is closed, so each turn closes what is there
      // with an empty answer. The limit of 20 s is real time; the fake clock stands still
      // meanwhile.
      while (dialogs.finish(QVariant())) {
      }
      return run.ended();
    }, 20000));
    run.wait();
    Running<bool>::settle();
  }
  // The message of the last error dialog.
  QString lastMessage() const {
    return dialogs.opened().empty() ? QString() : dialogs.opened().back().arguments.value(QStringLiteral("message")).toString();
  }
  // Waits for the hand-over that runs on after the attempt.
  bool handedOver() {
    return QTest::qWaitFor([&] { return !navigations().isEmpty(); }, 20000);
  }
  // Port 0 lets the system pick a free port. The server is closed again before the address is
  // used, so a connection there is refused at once.
  void unreachable() {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  }
  // The fault applies to the sign-in path alone; other requests are answered as usual.
  void fault(Fault::Kind kind, int status = 0, int ms = 0, const QString& message = {}) {
    Fault f;
    f.kind = kind;
    f.path = QStringLiteral("/kivra/users/login");
    f.status = status;
    f.ms = ms;
    f.message = message;
    sim().addFault(f);
  }
  // Lets the lock tick away on the fake clock.
  void waitOutLock() {
    // The longest lock is 30 s, so 40 ticks of a second are enough, and the bound keeps a lock
    // that does not end from hanging the case.
    for (int i = 0; i < 40 && controller->isLoginCoolingDown(); ++i) clock->advance(1000);
  }
  QString everythingPrinted() const { return (logged + qtMessages()).join(QLatin1Char('\n')); }

  // Declared ahead of the registry and the services, so it is destroyed after them.
  ScopedFakeClock clock;
  Dependencies deps;
  LoginService loginService;
  UserService users{SessionTokenSource::instance()};
  // Made after the containers were reset: it binds to the default one.
  std::unique_ptr<DeviceUserRepository> deviceUsersStore;
  FakeDialogs dialogs;
  std::unique_ptr<NotificationService> notifications;
  LoginController* controller = nullptr;
  RecordingNavigator navigator;
  // What the screen opened: "all:" for a replaceAll, "push:" for a push, then the route.
  QStringList navigations() const {
    QStringList out;
    for (const auto& call : navigator.calls) {
      if (call.kind == RecordingNavigator::Kind::ReplaceAll) out << QStringLiteral("all:") + call.route;
      else if (call.kind == RecordingNavigator::Kind::Push) out << QStringLiteral("push:") + call.route;
      else out << QStringLiteral("other:") + call.route;
    }
    return out;
  }
  QStringList logged;
  QtMessageHandler previousHandler = nullptr;
  std::shared_ptr<OfflineFunctionalitiesRepository> offlineStore;
};

TEST_F(LoginControllerTest, TheRightPasswordStoresTheSessionAndHandsOverToMain) {
  open();
  // Blanks around the name and lower case on purpose: the request below has to carry "DEMO",
  // trimmed and in upper case.
  type(QStringLiteral(" demo "), QString::fromUtf8(demo::kPassword));
  attempt();
  ASSERT_TRUE(handedOver());
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("all:/main")});
  EXPECT_TRUE(dialogs.opened().empty());
  const auto token = UserSessionRepository::instance().get();
  ASSERT_TRUE(token && !token->isEmpty());
  EXPECT_TRUE(UserSessionRepository::instance().hasOfflineCredentials());
  EXPECT_EQ(controller->userName(), QString()) << "the fields are cleared at the hand-over";
  EXPECT_EQ(controller->password(), QString());
  // The device's user is stored as JSON text, so the expected name is put through toJson before
  // the comparison.
  EXPECT_EQ(KeyValueContainer::defaultContainer().read(QString::fromLatin1(DeviceUserRepository::kKey)),
            toJson(QString::fromUtf8(demo::kDeviceUserName)));

  const auto calls = sim().journalFor(QStringLiteral("/kivra/users/login"));
  ASSERT_EQ(calls.size(), 1);
  const auto body = parseJson(calls.front().body);
  ASSERT_TRUE(body);
  std::vector<std::string> keys;
  for (auto it = body->begin(); it != body->end(); ++it) keys.push_back(it.key());
  // Comparing vectors checks the order as well as the set of keys. The order is not alphabetical,
  // so this also depends on a Json type that keeps the order in which keys were added.
  EXPECT_EQ(keys, (std::vector<std::string>{"device", "pin", "username", "deviceName", "appVersion"}))
      << "no fcmToken without a push channel";
  // The name as sent, not as typed.
  EXPECT_EQ((*body)["username"], "DEMO");
  // The token and the password are searched in both captured channels, after the whole sign-in and
  // its hand-over.
  EXPECT_FALSE(everythingPrinted().contains(*token));
  EXPECT_FALSE(everythingPrinted().contains(QString::fromUtf8(demo::kPassword)));
}

TEST_F(LoginControllerTest, AWrongPasswordLocksClearsThePasswordAndShowsTheServersMessage) {
  open();
  type(QStringLiteral("DEMO"), QStringLiteral("999999"));
  attempt();
  EXPECT_TRUE(navigations().isEmpty());
  EXPECT_EQ(lastMessage(), QStringLiteral("ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"));
  EXPECT_EQ(controller->password(), QString());
  EXPECT_EQ(controller->userName(), QStringLiteral("DEMO")) << "the user name stays";
  EXPECT_TRUE(controller->isLoginCoolingDown());
  EXPECT_FALSE(controller->canSubmitLogin());
  // The lock shows 3, 2, 1 and ends after the third tick.
  std::vector<int> shown{controller->cooldownRemaining()};
  for (int i = 0; i < 3; ++i) {
    clock->advance(1000);
    shown.push_back(controller->cooldownRemaining());
  }
  // The first value is read before any tick, so four values cover three ticks.
  EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_FALSE(controller->isLoginCoolingDown());
  EXPECT_TRUE(controller->canSubmitLogin());
  // An absent token and an empty one both count as no session.
  EXPECT_EQ(UserSessionRepository::instance().get().value_or(QString()), QString());
}

TEST_F(LoginControllerTest, WhileLockedTheButtonSendsNothing) {
  open();
  type(QStringLiteral("DEMO"), QStringLiteral("999999"));
  attempt();
  // The failure has cleared the password, so it is typed again, and correctly, which leaves the
  // lock as the one reason to refuse.
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  controller->submit();
  attempt();
  // The single request is the failed one from before the lock.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size(), 1);
  EXPECT_TRUE(navigations().isEmpty());
}

TEST_F(LoginControllerTest, TheLockGrowsThreeFiveTenThirtyThirtyAndASuccessStartsItAgain) {
  open();
  std::vector<int> locks;
  for (int i = 0; i < 5; ++i) {
    // Typed in each round because a refused password is cleared from the field.
    type(QStringLiteral("DEMO"), QStringLiteral("000000"));
    attempt();
    locks.push_back(controller->cooldownRemaining());
    // Without this the next round would send nothing and the lock would not grow.
    waitOutLock();
  }
  EXPECT_EQ(locks, (std::vector<int>{3, 5, 10, 30, 30}));
  // The count goes on rising after the lock has reached its longest step: five failures, but 30 s
  // for both the fourth and the fifth.
  EXPECT_EQ(controller->loginFailCount(), 5);

  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  // The count is already back at zero when the attempt ends, before the hand-over is waited for.
  EXPECT_EQ(controller->loginFailCount(), 0);
  // The sign-in runs until its hand-over has ended; only then does the button answer again.
  ASSERT_TRUE(handedOver());
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->canSubmitLogin(); }, 20000));
  type(QStringLiteral("DEMO"), QStringLiteral("000000"));
  attempt();
  EXPECT_EQ(controller->cooldownRemaining(), 3);
}

TEST_F(LoginControllerTest, AThirtySecondLockCountsDownEverySecond) {
  open();
  for (int i = 0; i < 4; ++i) {
    type(QStringLiteral("DEMO"), QStringLiteral("000000"));
    attempt();
    // The locks of 3, 5 and 10 s are waited out; the fourth, of 30 s, is left standing for the
    // test.
    if (i < 3) waitOutLock();
  }
  ASSERT_EQ(controller->cooldownRemaining(), 30);
  // Twenty-nine ticks bring the display from 30 to 1. The 999 ms and the last 1 ms after the loop
  // then show that the lock ends at exactly 30 s and not when the display reaches 1.
  for (int expected = 29; expected >= 1; --expected) {
    clock->advance(1000);
    ASSERT_EQ(controller->cooldownRemaining(), expected);
    ASSERT_TRUE(controller->isLoginCoolingDown());
  }
  clock->advance(999);
  EXPECT_TRUE(controller->isLoginCoolingDown());
  clock->advance(1);
  EXPECT_FALSE(controller->isLoginCoolingDown());
}

// A restart of the program: the stored containers are read again and a new sign-in screen opens.
TEST_F(LoginControllerTest, TheLockAndItsCountSurviveARestart) {
  const auto restart = [this] {
    deps.remove<LoginController>({}, true);
    controller = nullptr;
    // The store is bound to the default container, so it goes before the containers and is made
    // again after them. Without the new containers the test would read values still in memory, not
    // the stored ones.
    deviceUsersStore.reset();
    containers.reset();
    containers.emplace();
    deviceUsersStore = std::make_unique<DeviceUserRepository>();
    open();
  };
  open();
  for (int i = 0; i < 4; ++i) {
    type(QStringLiteral("DEMO"), QStringLiteral("000000"));
    attempt();
    if (i < 3) waitOutLock();
  }
  ASSERT_EQ(controller->cooldownRemaining(), 30);
  clock->advance(10000);
  restart();
  EXPECT_TRUE(controller->isLoginCoolingDown());
  // 30 s less the 10 s that passed before the restart: the remaining time is restored, not started
  // again.
  EXPECT_EQ(controller->cooldownRemaining(), 20);
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  controller->submit();
  attempt();
  // The four requests are the failures from the loop; the submit and the attempt after the restart
  // add none.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size(), 4) << "nothing sent while locked";
  waitOutLock();
  restart();
  EXPECT_FALSE(controller->isLoginCoolingDown());
  // The lock has run out but the count stays, which is why the next failure goes straight to 30 s.
  EXPECT_EQ(controller->loginFailCount(), 4);
  type(QStringLiteral("DEMO"), QStringLiteral("000000"));
  attempt();
  EXPECT_EQ(controller->cooldownRemaining(), 30) << "the fifth failure locks as long as the fourth";

  // Ten minutes of guessing with a restart every second: 3, 5 and 10 s locks, then one try per 30 s.
  waitOutLock();
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  ASSERT_EQ(controller->loginFailCount(), 0) << "a success starts the lock again";
  restart();
  EXPECT_EQ(controller->loginFailCount(), 0) << "and the start is stored too";
  // The journal goes on from the earlier part of the test, so the tries are counted from here.
  const qint64 before = sim().journalFor(QStringLiteral("/kivra/users/login")).size();
  const QDateTime start = clock->now();
  int tries = 0;
  // Measured on the fake clock, which moves just in the branch without a try. Each round either
  // tries once or lets one second pass, and then restarts.
  while (start.msecsTo(clock->now()) < 600000) {
    if (controller->canSubmitLogin()) {
      type(QStringLiteral("DEMO"), QStringLiteral("000000"));
      attempt();
      ++tries;
    } else {
      clock->advance(1000);
    }
    restart();
  }
  // Each try counted here reached the server, exactly once.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size() - before, tries);
  EXPECT_GE(tries, 20);
  // Tries fall at 0, 3, 8 and 18 s and then at 30 s steps. From 18 s up to 600 s that makes 20
  // tries, and with the three before them 23. A lock lost in a restart would give far more.
  EXPECT_LE(tries, 23);
}

struct DownCase {
  const char* name;
  // Closed means that nothing listens on the port; the other kinds are faults of a running
  // simulator.
  enum Kind { Closed, Status500, Status503, Drop, Slow } kind;
};
void PrintTo(const DownCase& c, std::ostream* os) { *os << c.name; }

class ServerDown : public LoginControllerTest, public ::testing::WithParamInterface<DownCase> {
 protected:
  // Called after the screen is open, and after an earlier good sign-in where the case needs one,
  // since it changes what the next sign-in request meets.
  void breakServer() {
    switch (GetParam().kind) {
      case DownCase::Closed: unreachable(); break;
      case DownCase::Status500: fault(Fault::Kind::Status, 500); break;
      case DownCase::Status503: fault(Fault::Kind::Status, 503, 0, QStringLiteral("maintenance")); break;
      case DownCase::Drop:
        // Queued twice, so a second request after the first dropped connection is dropped too.
        for (int i = 0; i < 2; ++i) fault(Fault::Kind::Drop);
        break;
      // Held back for 60 s, far beyond the 5 s that the sign-in waits.
      case DownCase::Slow: fault(Fault::Kind::Delay, 0, 60000); break;
    }
  }
  // The slow case cannot use attempt(), which waits in real time and leaves the fake clock alone,
  // so the bound would not pass. Here the login is started, the clock is moved by hand, and the
  // dialogs are closed afterwards.
  void attemptOnBrokenServer() {
    if (GetParam().kind != DownCase::Slow) {
      attempt();
      return;
    }
    // The answer is held back: 5 s of the fake clock end the wait.
    RunningTask<> run(*controller, controller->login());
    // The request has to be at the server before the clock moves; otherwise the time could pass
    // before the wait had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/users/login")).isEmpty(); }, 20000));
    // One millisecond short of the bound, and the last one below, to fix the limit at exactly 5 s.
    clock->advance(4999);
    Running<bool>::settle();
    EXPECT_FALSE(run.ended()) << "the 5 s bound has not passed yet";
    clock->advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      while (dialogs.finish(QVariant())) {
      }
      return run.ended();
    }, 20000));
  }
};

TEST_P(ServerDown, WithoutOfflineCredentialsAsksForTheInternetAndKeepsTheFields) {
  open();
  breakServer();
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attemptOnBrokenServer();
  EXPECT_EQ(lastMessage(), QStringLiteral("โปรดเชื่อมต่ออินเทอร์เน็ตเพื่อเข้าสู่ระบบ"));
  // Unlike a refused password, which is cleared, this one was not judged, so the user need not
  // type it again. The attempt still starts the 3 s lock.
  EXPECT_EQ(controller->password(), QString::fromUtf8(demo::kPassword)) << "the fields stay";
  EXPECT_EQ(controller->cooldownRemaining(), 3);
  EXPECT_TRUE(navigations().isEmpty());
}

TEST_P(ServerDown, WithOfflineCredentialsPointsToTheOfflineButtonWhichStillWorks) {
  open();
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  ASSERT_TRUE(handedOver());
  // Emptied so that the next handedOver() waits for the second sign-in and is not satisfied by the
  // first.
  navigator.calls.clear();

  open();
  // The online sign-in above stored them; the new screen finds them when it opens.
  EXPECT_TRUE(controller->hasOfflineCredentials());
  breakServer();
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attemptOnBrokenServer();
  EXPECT_EQ(lastMessage(), QStringLiteral("เซิร์ฟเวอร์ไม่ตอบสนอง โปรดกดปุ่มเข้าสู่ระบบออฟไลน์"));
  EXPECT_TRUE(controller->isLoginCoolingDown());
  EXPECT_TRUE(controller->canSubmitOfflineLogin()) << "an unreachable server does not lock the offline sign-in";
  // Takes the server away for all kinds of failure, so the offline sign-in cannot lean on a
  // simulator that is still running.
  unreachable();
  // Nothing is typed before this: it uses the name and the password that the failed online attempt
  // left in the fields.
  attempt(true);
  ASSERT_TRUE(handedOver());
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("all:/main")}) << "no consent answer offline counts as given";
  EXPECT_FALSE(controller->isLoginCoolingDown()) << "the offline success ends the lock";
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerDown,
                         ::testing::Values(DownCase{"closed", DownCase::Closed}, DownCase{"status500", DownCase::Status500},
                                           DownCase{"status503", DownCase::Status503}, DownCase{"drop", DownCase::Drop},
                                           DownCase{"slow", DownCase::Slow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginControllerTest, AnAnswerOtherThan200IsAFailureWithItsMessageOrTheDefault) {
  open();
  // A 2xx status other than 200 is still a failure, and its message is shown as it came.
  fault(Fault::Kind::Status, 201, 0, QStringLiteral("created?"));
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  EXPECT_EQ(lastMessage(), QStringLiteral("created?"));
  EXPECT_EQ(controller->password(), QString());
  waitOutLock();
  // The body is no JSON, so there is no message to read and the default text appears.
  fault(Fault::Kind::NonJson, 404);
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  EXPECT_EQ(lastMessage(), QStringLiteral("โปรดตรวจสอบสัญญาณอินเตอร์เน็ต"));
  // The second failure in a row, hence 5 s and not 3.
  EXPECT_EQ(controller->cooldownRemaining(), 5);
}

TEST_F(LoginControllerTest, ADeletedAccountIsRestoredWithTheManagerPinAndSignsIn) {
  open();
  // Both answers are queued under their dialog names before the attempt, because attempt() closes
  // a dialog without a queued answer with an empty value, which would decline the restore.
  dialogs.answer(QStringLiteral("Message"), true);  // "ยืนยัน"
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromUtf8(demo::kManagerPin));
  type(QString::fromUtf8(demo::kDeletedUserName), QString::fromUtf8(demo::kDeletedPassword));
  attempt();
  ASSERT_TRUE(handedOver());
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("all:/main")});
  // Checked first, as the two lines below index the list.
  ASSERT_GE(dialogs.opened().size(), 2u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("บัญชีผู้ใช้งานถูกลบไปแล้ว\nคุณต้องการเปิดใช้งานบัญชีที่ถูกลบไปหรือไม่?"));
  EXPECT_EQ(dialogs.opened()[1].name, QStringLiteral("ManagerPin"));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/restates")).size(), 1);
  // Reads the simulator's own table, so the test sees the account restored there and not just a
  // request sent.
  EXPECT_EQ(sim().storage().queryInteger("SELECT is_deleted FROM accounts WHERE username = ?", {QStringLiteral("GONE")}),
            0);
  EXPECT_FALSE(controller->isLoading());
  EXPECT_FALSE(everythingPrinted().contains(QString::fromUtf8(demo::kManagerPin)));
  EXPECT_FALSE(UserSessionRepository::instance().hasOfflineCredentials()) << "a restore saves no offline sign-in";
}

TEST_F(LoginControllerTest, AWrongManagerPinShowsTheServersMessageAndRestoresNothing) {
  open();
  dialogs.answer(QStringLiteral("Message"), true);
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("000000"));
  type(QString::fromUtf8(demo::kDeletedUserName), QString::fromUtf8(demo::kDeletedPassword));
  attempt();
  // The third dialog may open after the login itself has ended, so the test goes on closing
  // dialogs until it has appeared and the loading state is off.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    while (dialogs.finish(QVariant())) {
    }
    return dialogs.opened().size() >= 3 && !controller->isLoading();
  }, 20000));
  EXPECT_EQ(dialogs.opened()[2].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("รหัสผู้จัดการไม่ถูกต้อง"));
  // The PIN is refused before the restore is asked for, so that path sees no request.
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/users/restates")).isEmpty());
  EXPECT_TRUE(navigations().isEmpty());
  EXPECT_FALSE(controller->isCheckingManagerPin());
}

TEST_F(LoginControllerTest, DecliningTheRestoreKeepsTheTokenAndStaysOnTheScreen) {
  open();
  // An empty answer stands for closing the question without agreeing.
  dialogs.answer(QStringLiteral("Message"), QVariant());
  type(QString::fromUtf8(demo::kDeletedUserName), QString::fromUtf8(demo::kDeletedPassword));
  attempt();
  Running<bool>::settle();
  EXPECT_EQ(dialogs.opened().size(), 1u);
  EXPECT_TRUE(navigations().isEmpty());
  // The token was stored before the question was asked, and declining does not take it back.
  EXPECT_FALSE(UserSessionRepository::instance().get().value_or(QString()).isEmpty());
  EXPECT_FALSE(controller->isLoginCoolingDown()) << "a deleted account is no failure";
}

TEST_F(LoginControllerTest, PendingConsentPushesThePrivacyScreen) {
  open();
  type(QString::fromUtf8(demo::kNoConsentUserName), QString::fromUtf8(demo::kNoConsentPassword));
  attempt();
  ASSERT_TRUE(handedOver());
  // Pushed on top of the sign-in screen, where a finished sign-in replaces all screens.
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("push:/pdpa")});
}

TEST_F(LoginControllerTest, AHungConsentLookUpHandsOverToMainAfterFiveSecondsAndASecondPressIsIgnored) {
  Fault hung;
  hung.kind = Fault::Kind::Delay;
  hung.path = QStringLiteral("/kivra/users/me");
  hung.ms = 60000;
  // Enough for several look-ups to hang, so a repeated one would not get a quick answer; the
  // journal at the end shows that there was just one.
  hung.count = 5;
  sim().addFault(hung);
  open();
  type(QString::fromUtf8(demo::kUserName), QString::fromUtf8(demo::kPassword));
  attempt();
  // Waits until the look-up has reached the server, so its time limit is running before the clock
  // is moved.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/users/me")).isEmpty(); }, 20000));
  EXPECT_FALSE(controller->canSubmitLogin()) << "the sign-in runs until its hand-over ends";

  // The user types again and presses while the hand-over waits: nothing is sent.
  type(QString::fromUtf8(demo::kUserName), QString::fromUtf8(demo::kPassword));
  controller->submit();
  // The second way to submit, by completing the password, has to be ignored like the button.
  controller->passwordEdited(QString::fromUtf8(demo::kPassword));
  Running<bool>::settle();
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size(), 1);

  // One millisecond before the limit nothing has opened; the next one opens the main screen.
  clock->advance(LoginController::kPdpaCheckTimeoutMs - 1);
  Running<bool>::settle();
  EXPECT_TRUE(navigations().isEmpty());
  clock->advance(1);
  ASSERT_TRUE(handedOver());
  // Goes past the 60 s of the held answer, so a late result would have its chance to open a second
  // screen.
  clock->advance(60000);
  Running<bool>::settle();
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("all:/main")}) << "consent counts as given, one screen opens";
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/me")).size(), 1);
  EXPECT_TRUE(everythingPrinted().contains(QStringLiteral("PDPA CHECK FAILED")));
}

TEST_F(LoginControllerTest, OfflineSignInAfterAnOnlineOneEnablesTheCurrentOfflineStore) {
  // A random id, so the case does not meet a store left by an earlier run. It is kept in a field
  // because TearDown has to dispose it.
  offlineStore = OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
  await(offlineStore->waitUntilDataStoresReady());
  // Made the current one after it is ready and before the sign-in, as the sign-in enables
  // whichever store is current.
  await(offlineStore->setAsCurrentRepository());
  open();
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  ASSERT_TRUE(handedOver());
  navigator.calls.clear();
  // An online sign-in leaves the store disabled, so the check at the end shows the effect of the
  // offline one.
  EXPECT_FALSE(offlineStore->isEnabled());

  unreachable();
  open();
  // The user name typed in lower case still matches.
  type(QStringLiteral("demo"), QString::fromUtf8(demo::kPassword));
  attempt(true);
  ASSERT_TRUE(handedOver());
  EXPECT_EQ(navigations(), QStringList{QStringLiteral("all:/main")});
  EXPECT_TRUE(offlineStore->isEnabled());
  EXPECT_TRUE(dialogs.opened().empty());
}

TEST_F(LoginControllerTest, AWrongOfflinePasswordIsRefusedAndCountsTowardsTheLock) {
  open();
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  ASSERT_TRUE(handedOver());
  navigator.calls.clear();

  unreachable();
  open();
  std::vector<int> locks;
  for (int i = 0; i < 3; ++i) {
    // Gives 135790, 135791 and 135792: a full-length but wrong password in each round.
    type(QStringLiteral("DEMO"), QStringLiteral("13579") + QString::number(i));
    attempt(true);
    EXPECT_EQ(lastMessage(), QStringLiteral("ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"));
    locks.push_back(controller->cooldownRemaining());
    // A wrong offline password locks both buttons, whereas an unreachable server leaves the
    // offline one open.
    EXPECT_FALSE(controller->canSubmitOfflineLogin());
    EXPECT_FALSE(controller->canSubmitLogin());
    // While locked, the right password is not even tried.
    const size_t dialogsBefore = dialogs.opened().size();
    type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
    // The button and then the direct call, as both have to respect the lock. An unchanged number
    // of dialogs shows that neither reached the comparison.
    controller->submitOffline();
    attempt(true);
    EXPECT_EQ(dialogs.opened().size(), dialogsBefore);
    EXPECT_TRUE(navigations().isEmpty());
    waitOutLock();
  }
  EXPECT_EQ(locks, (std::vector<int>{3, 5, 10}));
  // An online failure continues the same count.
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt();
  // Three offline failures and this online one against the closed port make four, which gives the
  // 30 s step.
  EXPECT_EQ(controller->cooldownRemaining(), 30);
  EXPECT_FALSE(everythingPrinted().contains(QString::fromUtf8(demo::kPassword)));
}

TEST_F(LoginControllerTest, OfflineWithoutCredentialsAsksForTheInternet) {
  open();
  EXPECT_FALSE(controller->hasOfflineCredentials());
  type(QStringLiteral("DEMO"), QString::fromUtf8(demo::kPassword));
  attempt(true);
  EXPECT_EQ(lastMessage(), QStringLiteral("โปรดเชื่อมต่ออินเทอร์เน็ตเพื่อเข้าสู่ระบบ"));
  // Without stored credentials there is nothing to compare the password with, so this does not
  // count as a failed try.
  EXPECT_FALSE(controller->isLoginCoolingDown());
}

struct ValidationCase {
  const char* user;
  const char* password;
  bool valid;
  // An empty text in either error column means that the field shows no error.
  const char* userError;
  const char* passwordError;
};

TEST_F(LoginControllerTest, ValidationNamesTheEmptyFieldsOnly) {
  open();
  const ValidationCase cases[] = {
      {"", "", false, "กรุณาระบุชื่อผู้ใช้งาน", "กรุณาระบุรหัสผ่าน"},
      {"DEMO", "", false, "", "กรุณาระบุรหัสผ่าน"},
      {"", "123", false, "กรุณาระบุชื่อผู้ใช้งาน", ""},
      {"   ", "123", true, "", ""},  // blanks pass; they are sent as the empty name
      {"DEMO", "123", true, "", ""},
  };
  // The rows share one controller, so each also shows that errors of the row before are cleared:
  // the first sets both, the second has to leave just the password's.
  for (const auto& c : cases) {
    // Names the failing row by its input, for example DEMO/123.
    SCOPED_TRACE(c.user + std::string("/") + c.password);
    type(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
    EXPECT_EQ(controller->validate(), c.valid);
    EXPECT_EQ(controller->validateUserNameErrorMsg(), QString::fromUtf8(c.userError));
    EXPECT_EQ(controller->validatePasswordErrorMsg(), QString::fromUtf8(c.passwordError));
  }
  controller->setUserName(QString());
  controller->validate();
  // The error goes with the edit itself, without another validation.
  controller->userNameEdited(QStringLiteral("D"));
  EXPECT_EQ(controller->validateUserNameErrorMsg(), QString()) << "text in the field clears its error";
}

TEST_F(LoginControllerTest, OnlyTheFirstCompletedPasswordSubmitsByItself) {
  open();
  controller->setUserName(QStringLiteral("DEMO"));
  controller->passwordEdited(QStringLiteral("00000"));
  Running<bool>::settle();
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/users/login")).isEmpty()) << "five digits submit nothing";
  controller->passwordEdited(QStringLiteral("000000"));
  // No attempt() here, because the sign-in was started by the edit and there is no task to wait
  // on. The lock it ends in serves as the sign that it has finished.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    while (dialogs.finish(QVariant())) {
    }
    return controller->isLoginCoolingDown();
  }, 20000));
  EXPECT_FALSE(controller->isFirstTimeLogin());
  // The lock has to be over first; otherwise it, and not the used-up first completion, could be
  // what stops the second submit.
  waitOutLock();
  controller->passwordEdited(QString::fromUtf8(demo::kPassword));
  Running<bool>::settle();
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size(), 1) << "the second completion waits for the button";
}

// The answer's precedence, without a server.
struct AnswerCase {
  const char* name;
  // No value means that no HTTP answer came at all, which is kept apart from a status of 0.
  std::optional<int> status;
  const char* body;
  const char* token;
  bool isDelete;
  bool unavailable;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AuthAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AuthAnswer, ReadsDataFirstAndClassifiesTheServer) {
  const AnswerCase& c = GetParam();
  HttpAnswer answer;
  answer.statusCode = c.status;
  // A nullptr body leaves the answer without any body, which is not the same as an empty JSON
  // object.
  if (c.body) answer.body = std::make_shared<const Json>(*parseJson(std::string(c.body)));
  const AuthResponse response = AuthResponse::fromResponse(answer);
  // The marker keeps a missing token apart from an empty one.
  EXPECT_EQ(response.token.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.token));
  EXPECT_EQ(response.isDelete, c.isDelete);
  EXPECT_EQ(LoginController::isServerUnavailable(response), c.unavailable);
}

// An object under "data" is read first. A token of the wrong type there falls back to the top
// level, as in dataNotText, but a missing isDelete does not, as in deleteTopIgnored; where "data"
// is no object, the top level is read. The server counts as unavailable without a status or with a
// 5xx, even if a message came along, while a 4xx or a 0 with a message does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthAnswer,
    ::testing::Values(
        AnswerCase{"data", 200, R"({"data":{"token":"t1","isDelete":false}})", "t1", false, false},
        AnswerCase{"top", 200, R"({"token":"t2"})", "t2", false, false},
        AnswerCase{"dataWins", 200, R"({"token":"top","data":{"token":"inner"}})", "inner", false, false},
        AnswerCase{"dataNotText", 200, R"({"token":"top","data":{"token":5}})", "top", false, false},
        AnswerCase{"deleteInData", 200, R"({"isDelete":false,"data":{"isDelete":true}})", "<none>", true, false},
        AnswerCase{"deleteTopIgnored", 200, R"({"isDelete":true,"data":{}})", "<none>", false, false},
        AnswerCase{"deleteTop", 200, R"({"isDelete":true,"data":"x"})", "<none>", true, false},
        AnswerCase{"noAnswer", std::nullopt, nullptr, "<none>", false, true},
        AnswerCase{"zeroWithMessage", 0, R"({"message":"offline?"})", "<none>", false, false},
        AnswerCase{"s401", 401, R"({"message":"no"})", "<none>", false, false},
        AnswerCase{"s401bare", 401, nullptr, "<none>", false, false},
        AnswerCase{"s404", 404, nullptr, "<none>", false, false},
        AnswerCase{"s500", 500, R"({"message":"boom"})", "<none>", false, true},
        AnswerCase{"s502", 502, nullptr, "<none>", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
