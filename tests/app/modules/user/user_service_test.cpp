// The user service against the simulator over real HTTP, call by call, with the failure rows of each
// call: an answer outside 200-299, no answer at all, and what the caller gets.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "simulator/core/demo_shop.h"
#include "support/simulator_fixture.h"
#include "support/log_capture.h"

#include <QTcpServer>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;
namespace demo = sim::demo;

using FixedTokens = FixedTokenSource;

class UserServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    test::captureLog([this](Logger::Level, const QString& text) { logged += text + QLatin1Char('\n'); });
  }
  void TearDown() override {
    test::releaseLog();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  void unreachable() {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  }
  void failWith(const QString& path, int status) {
    Fault f;
    f.kind = Fault::Kind::Status;
    f.path = path;
    f.status = status;
    f.message = QStringLiteral("planned failure");
    sim().addFault(f);
  }
  const sim::Request& last(const QString& path) {
    const auto entries = sim().journalFor(path);
    EXPECT_FALSE(entries.isEmpty()) << path.toStdString();
    journalCopy = entries.isEmpty() ? sim::Request{} : entries.last();
    return journalCopy;
  }

  ScopedFakeClock clock;
  FixedTokens tokens;
  UserService service{tokens};
  QString logged;
  sim::Request journalCopy;
};

TEST_F(UserServiceTest, EveryCallSendsTheStoredTokenAndNoneSendsAnEmptyHeader) {
  await(service.checkSession());
  EXPECT_EQ(last(QStringLiteral("/kivra/users/checkSession")).header("Authorization"), tokens.token->toUtf8());

  tokens.token.reset();
  const ApiResponse response = await(service.checkSession());
  EXPECT_EQ(response.statusCode, 401);
  const sim::Request& sent = last(QStringLiteral("/kivra/users/checkSession"));
  EXPECT_TRUE(sent.hasHeader("Authorization")) << "a direct call sends the empty header as such";
  EXPECT_TRUE(sent.header("Authorization").isEmpty());
}

// ---- getUserData -------------------------------------------------------------------------------------------

TEST_F(UserServiceTest, GetUserDataGivesTheProfileOrTheErrorAnswer) {
  const ApiResponse profile = await(service.getUserData()).value();
  EXPECT_EQ(profile.statusCode, 200);
  EXPECT_EQ(profile.message(), QStringLiteral("OK"));
  EXPECT_EQ((*profile.data)["data"]["username"], demo::kUserName);

  tokens.token = QStringLiteral("not-a-token");
  const Result<ApiResponse> refused = await(service.getUserData());
  EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(refused.statusCode(), 401);
  EXPECT_FALSE(refused.message().isEmpty());

  unreachable();
  EXPECT_EQ(await(service.getUserData()).status(), ResultStatus::NoAnswer);
}

// ---- getUserKIVRAData --------------------------------------------------------------------------------------

TEST_F(UserServiceTest, DaySummarySetsTheBranchAndSendsTheDate) {
  const UserKIVRADataResponse day = await(service.getUserKIVRAData(QDate(2026, 1, 15), 1)).value();
  EXPECT_EQ(day.statusCode, 200);
  EXPECT_EQ(day.message(), QStringLiteral("OK"));
  ASSERT_TRUE(day.user);
  EXPECT_EQ(day.user->allTransaction, 12);
  EXPECT_EQ(day.user->allWeight, 1534.5);
  EXPECT_EQ(day.user->branch, QStringLiteral("สาขาหลัก"));
  const sim::Request& sent = last(QStringLiteral("/kivra/weighing/myKIVRAData"));
  EXPECT_EQ(sent.header("branchId"), "1");
  EXPECT_EQ(sent.queryValue(QStringLiteral("dateTime")), QStringLiteral("2026-01-15"));
  EXPECT_EQ(ApiClient::instance().http().defaultHeader("branchId"), QByteArray("1")) << "it stays in the defaults";

  // No branch selected: the whole shop; whole kilograms still arrive as a real.
  const UserKIVRADataResponse all = await(service.getUserKIVRAData(QDate(2026, 2, 1), -1)).value();
  ASSERT_TRUE(all.user);
  EXPECT_EQ(all.user->allWeight, 0.0);
}

TEST_F(UserServiceTest, DaySummaryFailsOnEveryFailure) {
  failWith(QStringLiteral("/kivra/weighing/myKIVRAData"), 500);
  const Result<UserKIVRADataResponse> failed = await(service.getUserKIVRAData(QDate(2026, 1, 15), 1));
  EXPECT_EQ(failed.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(failed.statusCode(), 500);
  const Result<UserKIVRADataResponse> foreign = await(service.getUserKIVRAData(QDate(2026, 1, 15), 3));
  EXPECT_EQ(foreign.statusCode(), 403) << "another shop's branch";
  unreachable();
  EXPECT_EQ(await(service.getUserKIVRAData(QDate(2026, 1, 15), 1)).status(), ResultStatus::NoAnswer);
}

// ---- getBranchData -----------------------------------------------------------------------------------------

TEST_F(UserServiceTest, BranchDataNeverRaisesForTheClientsFailures) {
  const BranchDataResponse list = await(service.getBranchData());
  EXPECT_EQ(list.statusCode, 200);
  ASSERT_TRUE(list.branches);
  EXPECT_EQ(list.branches->size(), 2);
  EXPECT_EQ(list.findBranch(2)->billName, QStringLiteral("วันทองรีไซเคิล สาขาบางนา"));

  failWith(QStringLiteral("/kivra/branch/getBranch"), 503);
  const BranchDataResponse failed = await(service.getBranchData());
  EXPECT_EQ(failed.statusCode, 503);
  EXPECT_FALSE(failed.branches);

  unreachable();
  const BranchDataResponse none = await(service.getBranchData());
  EXPECT_FALSE(none.statusCode);
  EXPECT_FALSE(none.branches);
}

// ---- getKIVRADeviceUser ------------------------------------------------------------------------------------

TEST_F(UserServiceTest, DeviceUserRightsOrNone) {
  const auto info = await(service.getKIVRADeviceUser(QStringLiteral("SERIAL-1")));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->device(), QStringLiteral("SERIAL-1"));
  EXPECT_EQ(info->deviceUser(), QString::fromUtf8(demo::kDeviceUserName));
  EXPECT_TRUE(info->saleStaff());
  EXPECT_EQ(info->approvePerson(), QStringLiteral("สมหญิง รักงาน"));
  const auto body = last(QStringLiteral("/kivra/users/info")).json();
  ASSERT_TRUE(body);
  EXPECT_EQ(dumpJson(*body), R"({"device":"SERIAL-1"})");

  struct Row {
    const char* name;
    std::function<void()> arrange;
  };
  const Row rows[] = {
      {"Unauthorized", [&] { tokens.token.reset(); }},
      {"DataNotAnObject",
       [&] {
         sim().routes().post(QStringLiteral("/kivra/users/info"), [](const sim::Call&) {
           return sim::jsonResponse(200, Json{{"message", "OK"}, {"data", Json::array()}});
         });
       }},
      {"TextBody",
       [&] {
         Fault f;
         f.kind = Fault::Kind::NonJson;
         f.path = QStringLiteral("/kivra/users/info");
         sim().addFault(f);
       }},
      {"NoAnswer", [&] { unreachable(); }},
  };
  for (const Row& row : rows) {
    row.arrange();
    EXPECT_FALSE(await(service.getKIVRADeviceUser(QStringLiteral("SERIAL-1")))) << row.name;
  }
}

// ---- lookUpDeviceUser: the server's "none" is not a failure -----------------------------------------------

class DeviceUserLookupTest;
struct DeviceUserRow {
  const char* name;
  std::function<void(DeviceUserLookupTest&)> arrange;
  DeviceUserLookup::Outcome outcome;
};

class DeviceUserLookupTest : public UserServiceTest, public ::testing::WithParamInterface<DeviceUserRow> {
 public:
  void arrangeUnreachable() { unreachable(); }
  void arrangeStatus(int status) { arrangeFault(Fault::Kind::Status, status); }
  void arrangeFault(Fault::Kind kind, int status = 0) {
    Fault f;
    f.kind = kind;
    if (status) f.status = status;
    f.path = QStringLiteral("/kivra/users/info");
    f.count = 4;
    sim().addFault(f);
  }
  void arrangeAnswer(Json body) {
    sim().routes().post(QStringLiteral("/kivra/users/info"),
                        [body](const sim::Call&) { return sim::jsonResponse(200, body); });
  }
  void arrangeNoDeviceUser() { ASSERT_GE(sim().storage().execute("DELETE FROM device_users"), 0); }
};

TEST_P(DeviceUserLookupTest, TellsNoDeviceUserFromAFailedRequest) {
  GetParam().arrange(*this);
  const DeviceUserLookup answer = await(service.lookUpDeviceUser(QStringLiteral("SERIAL-1")));
  EXPECT_EQ(answer.outcome, GetParam().outcome);
  EXPECT_EQ(answer.record.has_value(), GetParam().outcome == DeviceUserLookup::Outcome::Found);
  // The plain form gives the record or none, as before.
  EXPECT_EQ(await(service.getKIVRADeviceUser(QStringLiteral("SERIAL-1"))).has_value(),
            GetParam().outcome == DeviceUserLookup::Outcome::Found);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeviceUserLookupTest,
    ::testing::Values(
        DeviceUserRow{"Registered", [](DeviceUserLookupTest&) {}, DeviceUserLookup::Outcome::Found},
        // The simulator answers 404 with its message for a computer without a device user.
        DeviceUserRow{"NoDeviceUserRegistered", [](DeviceUserLookupTest& t) { t.arrangeNoDeviceUser(); },
                      DeviceUserLookup::Outcome::NoDeviceUser},
        DeviceUserRow{"DataNull",
                      [](DeviceUserLookupTest& t) { t.arrangeAnswer(Json{{"message", "OK"}, {"data", nullptr}}); },
                      DeviceUserLookup::Outcome::NoDeviceUser},
        DeviceUserRow{"Status500", [](DeviceUserLookupTest& t) { t.arrangeStatus(500); },
                      DeviceUserLookup::Outcome::Failed},
        DeviceUserRow{"Status401", [](DeviceUserLookupTest& t) { t.arrangeStatus(401); },
                      DeviceUserLookup::Outcome::Failed},
        DeviceUserRow{"MalformedBody", [](DeviceUserLookupTest& t) { t.arrangeFault(Fault::Kind::Malformed); },
                      DeviceUserLookup::Outcome::Failed},
        DeviceUserRow{"TextBody", [](DeviceUserLookupTest& t) { t.arrangeFault(Fault::Kind::NonJson); },
                      DeviceUserLookup::Outcome::Failed},
        DeviceUserRow{"DataNotAnObject",
                      [](DeviceUserLookupTest& t) { t.arrangeAnswer(Json{{"message", "OK"}, {"data", Json::array()}}); },
                      DeviceUserLookup::Outcome::Failed},
        DeviceUserRow{"NoAnswer", [](DeviceUserLookupTest& t) { t.arrangeUnreachable(); },
                      DeviceUserLookup::Outcome::Failed}),
    [](const ::testing::TestParamInfo<DeviceUserRow>& info) { return std::string(info.param.name); });

// ---- checkSession ------------------------------------------------------------------------------------------

TEST_F(UserServiceTest, CheckSessionAnswersWithoutStatusWhenUnplugged) {
  EXPECT_EQ(await(service.checkSession()).statusCode, 200);
  failWith(QStringLiteral("/kivra/users/checkSession"), 500);
  EXPECT_EQ(await(service.checkSession()).statusCode, 500);
  unreachable();
  const ApiResponse none = await(service.checkSession());
  EXPECT_FALSE(none.statusCode);
  EXPECT_FALSE(none.message());
  EXPECT_FALSE(none.data);
}

TEST_F(UserServiceTest, CheckSessionTimesOutInVirtualTime) {
  Fault delay;
  delay.kind = Fault::Kind::Delay;
  delay.path = QStringLiteral("/kivra/users/checkSession");
  delay.ms = 3600 * 1000;
  sim().addFault(delay);
  Running<ApiResponse> check(service.checkSession());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/users/checkSession")).isEmpty(); }, 10000));
  Running<ApiResponse>::settle();
  clock->advance(60000);
  EXPECT_FALSE(check.wait().statusCode);
}

// ---- checkManagerPin and restatesUserData ------------------------------------------------------------------

TEST_F(UserServiceTest, ManagerPinTravelsPercentEncodedInOneParameterAndIsNeverLogged) {
  const QString pin = QString::fromLatin1(demo::kManagerPin);
  EXPECT_EQ(await(service.checkManagerPin(pin)).value().statusCode, 200);

  const QString tricky = QStringLiteral("12&=34+5 %");
  const Result<ApiResponse> wrong = await(service.checkManagerPin(tricky));
  EXPECT_EQ(wrong.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(wrong.statusCode(), 403);
  EXPECT_TRUE(wrong.serverMessage() && !wrong.serverMessage()->isEmpty());
  const sim::Request& sent = last(QStringLiteral("/kivra/users/manager"));
  ASSERT_EQ(sent.query.size(), 1);
  EXPECT_EQ(sent.query[0].first, QStringLiteral("managerPin"));
  EXPECT_EQ(sent.query[0].second, tricky);

  unreachable();
  const Result<ApiResponse> none = await(service.checkManagerPin(pin));
  EXPECT_EQ(none.status(), ResultStatus::NoAnswer);
  EXPECT_FALSE(none.message().contains(pin));
  EXPECT_FALSE(none.message().contains(QStringLiteral("managerPin")));
  // The wrapped calls log; a PIN must not reach the log through them either.
  await(ApiClient::instance().get(QStringLiteral("/kivra/users/manager?managerPin=") + pin));
  EXPECT_FALSE(logged.isEmpty());
  EXPECT_FALSE(logged.contains(pin)) << logged.toStdString();
  EXPECT_FALSE(logged.contains(QStringLiteral("12&=34")));
}

TEST_F(UserServiceTest, RestoringADeletedAccount) {
  tokens.token = sim().createSession(QString::fromLatin1(demo::kDeletedUserName));
  ASSERT_FALSE(tokens.token->isEmpty());
  EXPECT_EQ(await(service.checkManagerPin(QStringLiteral("000000"))).statusCode(), 403);
  EXPECT_EQ(await(service.checkManagerPin(QString::fromLatin1(demo::kManagerPin))).value().statusCode, 200);
  const ApiResponse restored = await(service.restatesUserData()).value();
  EXPECT_EQ(restored.statusCode, 200);
  EXPECT_EQ((*await(service.getUserData()).value().data)["data"]["isDelete"], false);

  failWith(QStringLiteral("/kivra/users/restates"), 500);
  EXPECT_EQ(await(service.restatesUserData()).statusCode(), 500);
  unreachable();
  EXPECT_EQ(await(service.restatesUserData()).status(), ResultStatus::NoAnswer);
}

}  // namespace
}  // namespace vantora::test
