// The version check against the simulator: sent without the session token (which is back afterwards,
// also after a time-out), the soft flag from the version compare, and none for every unusable answer.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/services/force_update/force_update_service.h"
#include "support/simulator_fixture.h"

#include <QTcpServer>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;

constexpr char kPath[] = "/v1/kivra/app-version/check";

// Runs a ForceUpdateService against the simulator. The ApiClient is one instance shared by the
// whole process, so its address and Authorization header are set up again for each test and the
// header is cleared afterwards; otherwise a token from one test would show up in the next.
class ForceUpdateServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    client().setBaseUrl(baseUrl());
    client().unsetAuthorization();
  }
  void TearDown() override {
    client().unsetAuthorization();
    SimulatorFixture::TearDown();
  }
  static ApiClient& client() { return ApiClient::instance(); }
  // No value means the header is absent, which the tests keep apart from a header with a value.
  std::optional<QByteArray> authorization() const { return client().http().defaultHeader("Authorization"); }
  // Changes the existing row for windows, the platform that the service sends. A missing version
  // or address is stored as NULL. The default address is only a path; the service's result carries
  // it with the base address in front. The checksum column is left as it is.
  void publish(const std::optional<QString>& latest, bool forced, const std::optional<QString>& url = QStringLiteral("/downloads/plain/identity/setup.exe")) {
    sim().storage().execute("UPDATE app_versions SET latest_version = ?, force_update = ?, store_url = ? WHERE platform = 'windows'",
                            {latest ? sqlText(*latest) : sim::SqlValue(nullptr), forced ? 1 : 0,
                             url ? sqlText(*url) : sim::SqlValue(nullptr)});
  }
  static sim::SqlValue sqlText(const QString& text) { return sim::SqlValue(text); }
  // Replaces the next answer of the version route with this body, so a test can send shapes that
  // the simulator's own route would not build from its table.
  void answerWith(const QByteArray& body) {
    Fault f;
    f.kind = Fault::Kind::Malformed;  // declared JSON with exactly this body
    f.path = QString::fromLatin1(kPath);
    f.body = body;
    sim().addFault(f);
  }

  ScopedFakeClock clock;
  // Declared before the service, whose error callback appends to it, so it is there for as long as
  // the service is.
  QStringList recorded;
  // The running version is fixed at 1.18.0, and the versions in the answer table are chosen around
  // it. The second callback collects what the service reports as an error, so tests can tell a
  // recorded failure from a silent one.
  ForceUpdateService service{client(), [] { return QStringLiteral("1.18.0"); },
                             [this](const QString& error) { recorded.append(error); }};
};

TEST_F(ForceUpdateServiceTest, GoesWithoutTheTokenAndPutsItBack) {
  client().setAuthorization(QStringLiteral("session-token-1"));
  const auto result = await(service.check());
  ASSERT_TRUE(result);
  const auto sent = sim().journalFor(QString::fromLatin1(kPath));
  // The size is asserted first because the checks below index into the list.
  ASSERT_EQ(sent.size(), 1);
  EXPECT_FALSE(sent[0].hasHeader("Authorization"));
  EXPECT_EQ(sent[0].queryValue(QStringLiteral("platform")), QStringLiteral("windows"));
  EXPECT_EQ(sent[0].queryValue(QStringLiteral("version")), QStringLiteral("1.18.0"));
  EXPECT_EQ(authorization(), QByteArray("session-token-1"));

  client().unsetAuthorization();
  ASSERT_TRUE(await(service.check()));
  EXPECT_FALSE(authorization()) << "an absent header stays absent";
  EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(ForceUpdateServiceTest, TheInstallersChecksumIsReadWhenTheAnswerCarriesOne) {
  publish(QStringLiteral("1.19.0"), false);
  auto result = await(service.check());
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->sha256) << "the demo answer carries none";
  const QString digest = QString(64, QLatin1Char('c'));
  // Written directly, since publish() does not touch this column. The same service then reads the
  // value on its next check, so nothing from the first answer is kept.
  sim().storage().execute("UPDATE app_versions SET store_sha256 = ? WHERE platform = 'windows'", {sqlText(digest)});
  result = await(service.check());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->sha256, digest);
}

TEST_F(ForceUpdateServiceTest, ATimeOutGivesNoneUnrecordedAndTheTokenIsBack) {
  client().setAuthorization(QStringLiteral("session-token-1"));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = QString::fromLatin1(kPath);
  // The answer is held back so long that the check ends through its own time-out, which runs on
  // the fake clock.
  slow.ms = 600000;
  sim().addFault(slow);
  Running<std::optional<ForceUpdateResponse>> running(service.check());
  // The request must have reached the simulator before the clock moves. Otherwise the clock could
  // be advanced before the check is under way, and the header might be looked at before it was
  // removed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QString::fromLatin1(kPath)).isEmpty(); }, 5000));
  EXPECT_FALSE(authorization()) << "removed while the check runs";
  // One millisecond short of the limit the check must still be open; the single millisecond below
  // then ends it. Settling gives a time-out that comes too early the chance to show.
  clock->advance(ForceUpdateService::kTimeoutMs - 1);
  Running<bool>::settle();
  EXPECT_FALSE(running.done());
  clock->advance(1);
  EXPECT_EQ(running.wait(), std::nullopt);
  EXPECT_EQ(authorization(), QByteArray("session-token-1"));
  EXPECT_TRUE(recorded.isEmpty());
}

// The service takes the old token off the client for the time of the check. When it finishes and
// finds a token already set, it must leave that one alone: putting "old-token" back would undo the
// sign-in.
TEST_F(ForceUpdateServiceTest, ATokenSetDuringTheCheckIsKept) {
  client().setAuthorization(QStringLiteral("old-token"));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = QString::fromLatin1(kPath);
  slow.ms = 600000;
  sim().addFault(slow);
  Running<std::optional<ForceUpdateResponse>> running(service.check());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QString::fromLatin1(kPath)).isEmpty(); }, 5000));
  client().setAuthorization(QStringLiteral("new-token"));  // a sign-in meanwhile
  clock->advance(ForceUpdateService::kTimeoutMs);
  running.wait();
  EXPECT_EQ(authorization(), QByteArray("new-token"));
}

// One published version and the flags expected from it. No value in `latest` is published as NULL.
// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct AnswerCase {
  const char* name;
  std::optional<const char*> latest;
  bool forced;
  bool soft;
};

class ForceUpdateAnswerTest : public ForceUpdateServiceTest, public ::testing::WithParamInterface<AnswerCase> {};

// Compares the published version with 1.18.0. For "1.19.0" the soft flag is set; "1.18" counts as
// equal to "1.18.0", so it is not. A forced answer never sets the soft flag, even with "1.19.0",
// and a version that is absent or does not parse, such as "1.19.0-rc1", gives a usable answer
// without it.
TEST_P(ForceUpdateAnswerTest, SetsTheSoftFlagFromTheVersions) {
  const AnswerCase& c = GetParam();
  publish(c.latest ? std::optional<QString>(QString::fromUtf8(*c.latest)) : std::nullopt, c.forced);
  const auto result = await(service.check());
  ASSERT_TRUE(result) << c.name;
  EXPECT_EQ(result->forceUpdate, c.forced) << c.name;
  EXPECT_EQ(result->softUpdate, c.soft) << c.name;
  EXPECT_EQ(result->latestVersion, c.latest ? std::optional<QString>(QString::fromUtf8(*c.latest)) : std::nullopt);
  ASSERT_TRUE(result->storeUrl);
  // The table holds just the path, so the full address shows that it was completed with the
  // server's base address.
  EXPECT_EQ(*result->storeUrl, baseUrl().toString() + QStringLiteral("/downloads/plain/identity/setup.exe"));
}

INSTANTIATE_TEST_SUITE_P(Table, ForceUpdateAnswerTest,
                         ::testing::Values(AnswerCase{"newer", "1.19.0", false, true},
                                           AnswerCase{"same", "1.18.0", false, false},
                                           AnswerCase{"sameShorter", "1.18", false, false},
                                           AnswerCase{"older", "1.17.5", false, false},
                                           AnswerCase{"forcedOlder", "1.17.5", true, false},
                                           AnswerCase{"forcedNewer", "1.19.0", true, false},
                                           AnswerCase{"noLatest", std::nullopt, false, false},
                                           AnswerCase{"unparsable", "1.19.0-rc1", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each fault is followed by one check, so every kind of bad answer is tried alone. None of them
// may reach the error callback, unlike a field of the wrong kind in an otherwise usable answer.
TEST_F(ForceUpdateServiceTest, UnusableAnswersGiveNone) {
  Fault failing;
  failing.kind = Fault::Kind::Status;
  failing.path = QString::fromLatin1(kPath);
  failing.status = 500;
  sim().addFault(failing);
  EXPECT_EQ(await(service.check()), std::nullopt) << "500";

  answerWith(R"({"message": "OK", "data": [1, 2]})");
  EXPECT_EQ(await(service.check()), std::nullopt) << "data not an object";
  answerWith(R"([{"forceUpdate": true}])");
  EXPECT_EQ(await(service.check()), std::nullopt) << "body not an object";
  answerWith(R"({"message": "OK"})");
  EXPECT_EQ(await(service.check()), std::nullopt) << "no data";

  Fault text;
  text.kind = Fault::Kind::NonJson;
  text.path = QString::fromLatin1(kPath);
  sim().addFault(text);
  EXPECT_EQ(await(service.check()), std::nullopt) << "text body";
  EXPECT_TRUE(recorded.isEmpty()) << "the client logs HTTP failures itself";

  // Listening on port 0 lets the system pick a free port. Once the server is closed again nothing
  // answers there, so the connection fails without a time-out. SetUp() points the shared client
  // back to the simulator for the next test.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  client().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  client().setAuthorization(QStringLiteral("session-token-1"));
  EXPECT_EQ(await(service.check()), std::nullopt) << "no answer";
  // The token comes back after a failed connection too, not just after an answer or a time-out.
  EXPECT_EQ(authorization(), QByteArray("session-token-1"));
  EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(ForceUpdateServiceTest, AValueOfTheWrongKindIsRecordedAndGivesNone) {
  client().setAuthorization(QStringLiteral("session-token-1"));
  answerWith(R"({"message": "OK", "data": {"forceUpdate": "yes", "latestVersion": "1.19.0"}})");
  EXPECT_EQ(await(service.check()), std::nullopt);
  // Here the callback is expected: the answer arrived, but "yes" is no boolean. The number 119 in
  // the next answer adds the second entry.
  ASSERT_EQ(recorded.size(), 1);
  EXPECT_EQ(authorization(), QByteArray("session-token-1"));

  answerWith(R"({"message": "OK", "data": {"forceUpdate": false, "latestVersion": 119}})");
  EXPECT_EQ(await(service.check()), std::nullopt);
  EXPECT_EQ(recorded.size(), 2);

  // null stands for absent.
  answerWith(R"({"message": "OK", "data": {"forceUpdate": null, "latestVersion": null, "storeUrl": null}})");
  const auto nulls = await(service.check());
  ASSERT_TRUE(nulls);
  EXPECT_FALSE(nulls->forceUpdate);
  EXPECT_FALSE(nulls->storeUrl);
  // Still 2 from the answers before: a null field is no error and gives a result with its
  // defaults.
  EXPECT_EQ(recorded.size(), 2);
}

TEST_F(ForceUpdateServiceTest, AFailingVersionSourceIsRecorded) {
  // A second service on the same client whose version source throws. The exception must not leave
  // check(): it becomes an entry in the callback and an empty result, with the token in place and
  // no request sent.
  ForceUpdateService broken(client(), []() -> QString { throw std::runtime_error("no package information"); },
                            [this](const QString& error) { recorded.append(error); });
  client().setAuthorization(QStringLiteral("session-token-1"));
  EXPECT_EQ(await(broken.check()), std::nullopt);
  ASSERT_EQ(recorded.size(), 1);
  EXPECT_TRUE(recorded[0].contains(QStringLiteral("no package information")));
  EXPECT_EQ(authorization(), QByteArray("session-token-1"));
  EXPECT_TRUE(sim().journalFor(QString::fromLatin1(kPath)).isEmpty());
}

}  // namespace
}  // namespace vantora::test
