// Planned faults over real HTTP: each kind, how many calls it takes, what it matches, and redirects.
#include "http_client.h"
#include "support/simulator_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;

class FaultTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    token = demoToken().toLatin1();
  }
  // The call most faults here are aimed at. It blocks until the answer or an error is in, so
  // consecutive calls reach the server in order.
  HttpResult me() { return httpSend(network, "GET", url("/kivra/users/me"), {{"Authorization", token}}); }
  // Sets only the three fields the tests share. Status, message and delay keep their defaults
  // until a test changes them before addFault().
  static Fault fault(Fault::Kind kind, const QString& path, int count) {
    Fault f;
    f.kind = kind;
    f.path = path;
    f.count = count;
    return f;
  }
  // The order of the conditions matters: the body is dereferenced only once it is known to have
  // parsed, so empty and malformed answers give false.
  static bool isNormalProfile(const HttpResult& result) {
    const auto body = result.json();
    return result.status == 200 && body && (*body)["data"].is_object() && (*body)["data"]["id"] == 1;
  }

  QNetworkAccessManager network;
  QByteArray token;
};

// What a faulted answer looks like, per kind that answers at once.
struct AnsweringKind {
  const char* name;
  Fault::Kind kind;
  int status;  // 0: the kind's default
  int expectedStatus;
  // Whether the body parses as JSON, which is independent of the content type: a malformed answer
  // still claims application/json.
  bool expectJsonBody;
  const char* expectedContentType;
};
void PrintTo(const AnsweringKind& c, std::ostream* os) { *os << c.name; }


// FaultTest already brings in the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class AnsweringFaultTest : public FaultTest, public ::testing::WithParamInterface<AnsweringKind> {};

TEST_P(AnsweringFaultTest, AppliesToExactlyTheNextNCalls) {
  constexpr int kCount = 2;
  Fault planned = fault(GetParam().kind, QStringLiteral("/kivra/users/me"), kCount);
  planned.status = GetParam().status;
  sim().addFault(planned);
  for (int i = 0; i < kCount; ++i) {
    const HttpResult result = me();
    EXPECT_EQ(result.status, GetParam().expectedStatus) << "call " << i;
    EXPECT_TRUE(result.contentType.startsWith(GetParam().expectedContentType)) << result.contentType.toStdString();
    EXPECT_EQ(result.json().has_value(), GetParam().expectJsonBody) << result.body.toStdString();
    EXPECT_FALSE(isNormalProfile(result));
  }
  // The call after the planned ones must be normal, which shows that the fault is used up and not
  // merely skipped.
  EXPECT_TRUE(isNormalProfile(me()));
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
  // Faulted calls are journaled like answered ones: two faulted and one normal make three.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/me")).size(), kCount + 1);
}

// Status 0 leaves the choice to the kind: 500 for a status fault, 200 for the others. The 401 and
// 502 rows show that a set status wins, and that a malformed body can come with an error status
// too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnsweringFaultTest,
    ::testing::Values(AnsweringKind{"ServerError", Fault::Kind::Status, 0, 500, true, "application/json"},
                      AnsweringKind{"Unauthorized", Fault::Kind::Status, 401, 401, true, "application/json"},
                      AnsweringKind{"Malformed", Fault::Kind::Malformed, 0, 200, false, "application/json"},
                      AnsweringKind{"MalformedWithStatus", Fault::Kind::Malformed, 502, 502, false, "application/json"},
                      AnsweringKind{"NonJson", Fault::Kind::NonJson, 0, 200, false, "text/plain"},
                      AnsweringKind{"EmptyBody", Fault::Kind::Empty, 0, 200, false, "application/json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, StatusFaultCarriesItsMessage) {
  Fault planned = fault(Fault::Kind::Status, QStringLiteral("/kivra/users/me"), 1);
  planned.status = 401;
  planned.message = QStringLiteral("เซสชันหมดอายุ");
  sim().addFault(planned);
  const HttpResult result = me();
  EXPECT_EQ(result.status, 401);
  EXPECT_EQ(result.message(), "เซสชันหมดอายุ");
}

TEST_F(FaultTest, DropClosesTheConnectionWithoutAnAnswer) {
  // Qt's client quietly resends a request once when its connection closes before any answer byte,
  // so one failed call on the client side takes two drops on the server side.
  sim().addFault(fault(Fault::Kind::Drop, QStringLiteral("/kivra/users/me"), 2));
  const HttpResult dropped = me();
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
  EXPECT_TRUE(dropped.body.isEmpty());
  // One client call left two journal entries, the request and its resend, and so used up both
  // drops.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/me")).size(), 2);
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
  EXPECT_TRUE(isNormalProfile(me()));
}

TEST_F(FaultTest, DropAppliesToExactlyNCallsSeenByTheServer) {
  constexpr int kCount = 3;
  sim().addFault(fault(Fault::Kind::Drop, QStringLiteral("/kivra/users/me"), kCount));
  bool answered = false;
  // The number of client calls is left open because a resend can use up a second drop within one
  // call. With three drops, the first call may take two, and the second call one before its resend
  // is answered. Four calls are enough even if nothing is resent, since each then takes one drop.
  for (int i = 0; i < kCount + 1 && !answered; ++i) answered = me().status == 200;
  EXPECT_TRUE(answered);
  // Exactly kCount server-side calls went unanswered, and the one after them was answered.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/me")).size(), kCount + 1);
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
}

TEST_F(FaultTest, DelayHoldsTheAnswerBackWithoutBlockingOtherCalls) {
  constexpr int kDelayMs = 250;
  Fault planned = fault(Fault::Kind::Delay, QStringLiteral("/kivra/users/me"), 1);
  planned.ms = kDelayMs;
  sim().addFault(planned);
  QElapsedTimer elapsed;
  // Started before the request goes out, so the time measured includes the whole delay.
  elapsed.start();
  // Returns without waiting for the answer, which leaves the call open while the next one runs;
  // finish() collects the result later.
  PendingHttp slow(network, "GET", url("/kivra/users/me"), {{"Authorization", token}});
  // Another call answers while the first one waits.
  const HttpResult other = httpSend(network, "GET", url("/__sim/health"));
  EXPECT_EQ(other.status, 200);
  // Still being open here shows that the health answer did not have to queue behind the held one.
  EXPECT_FALSE(slow.isFinished());
  const HttpResult delayed = slow.finish();
  EXPECT_GE(elapsed.elapsed(), kDelayMs);
  EXPECT_TRUE(isNormalProfile(delayed)) << delayed.body.toStdString();
  // Only one call was held back.
  EXPECT_TRUE(isNormalProfile(me()));
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
}

TEST_F(FaultTest, DelayedAnswerToAnAbandonedRequestIsDroppedHarmlessly) {
  constexpr int kDelayMs = 150;
  // Two delayed calls are planned: one for the request abandoned below, one for the request cut
  // off by stopping the server.
  Fault planned = fault(Fault::Kind::Delay, QStringLiteral("/kivra/users/me"), 2);
  planned.ms = kDelayMs;
  sim().addFault(planned);
  {
    // This manager belongs to the inner scope, so leaving the scope destroys the request and then
    // the manager. The fixture's manager would live on.
    QNetworkAccessManager shortLived;
    PendingHttp abandoned(shortLived, "GET", url("/kivra/users/me"), {{"Authorization", token}});
    QEventLoop loop;
    // The signal marks the moment the server has recorded the call. Leaving earlier could end the
    // request before the fault was applied to it, and there would be no held answer to test.
    QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &loop, &QEventLoop::quit);
    loop.exec();  // the server has the call; now the client goes away with its connection
  }
  // Let the held answer come due after its connection is gone.
  QEventLoop pause;
  // 150 ms of delay plus a margin of 100 ms, so the held answer falls due while this loop is
  // running.
  QTimer::singleShot(kDelayMs + 100, &pause, &QEventLoop::quit);
  pause.exec();
  // One of the two planned calls has been taken, so the fault is still pending for the next
  // request.
  EXPECT_EQ(sim().pendingFaults().size(), 1);
  // A second held answer whose server stops meanwhile is cancelled with its connection.
  PendingHttp cut(network, "GET", url("/kivra/users/me"), {{"Authorization", token}});
  QEventLoop loop;
  QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &loop, &QEventLoop::quit);
  // Waits until the server holds the second call, so that stop() meets an answer that is pending
  // and not a request still on its way.
  loop.exec();
  sim().stop();
  const HttpResult result = cut.finish();
  // Status 0 means that no HTTP answer arrived at all.
  EXPECT_EQ(result.status, 0);
  QString error;
  // Restarts on the same database file and lets the system pick a port. The token fetched in
  // SetUp() is used again for the call below, so it must hold across the restart.
  ASSERT_TRUE(sim().start(0, databasePath(), &error)) << error.toStdString();
  EXPECT_TRUE(isNormalProfile(me()));
}

struct MatchCase {
  const char* name;
  const char* pattern;
  const char* method;
  const char* path;
  bool matches;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }


// Matching is a plain function of the fault and the request, so these cases run without a server.
class FaultMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FaultMatchTest, PathIsExactUnlessItEndsInStar) {
  Fault f;
  f.path = QString::fromLatin1(GetParam().pattern);
  // An empty method matches any request. The request is always a GET here, and the "get" row shows
  // that letter case is ignored.
  f.method = GetParam().method;
  EXPECT_EQ(f.matches("GET", QString::fromLatin1(GetParam().path)), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultMatchTest,
    ::testing::Values(MatchCase{"Exact", "/kivra/users/me", "", "/kivra/users/me", true},
                      MatchCase{"ExactIsNotPrefix", "/kivra/users", "", "/kivra/users/me", false},
                      MatchCase{"LongerPathIsNotExact", "/kivra/users/me", "", "/kivra/users/me/x", false},
                      MatchCase{"StarIsPrefix", "/kivra/*", "", "/kivra/users/me", true},
                      MatchCase{"StarPrefixMisses", "/kivra/users/*", "", "/kivra/branch/getBranch", false},
                      MatchCase{"MethodMatches", "/kivra/users/me", "get", "/kivra/users/me", true},
                      MatchCase{"MethodDiffers", "/kivra/users/me", "POST", "/kivra/users/me", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, FaultsPlannedOverHttpApplyToTheirPathOnly) {
  // A JSON array plans several faults in one request. The second pattern, /kivra/users/log*,
  // covers the login path but not /kivra/users/me, so each call below meets only its own fault.
  const HttpResult planned = httpSend(
      network, "POST", url("/__sim/faults"), {{"Content-Type", "application/json"}},
      R"([{"path": "/kivra/users/me", "kind": "status", "status": 503, "count": 1},
          {"path": "/kivra/users/log*", "kind": "nonjson", "count": 1}])");
  ASSERT_EQ(planned.status, 201) << planned.body.toStdString();
  ASSERT_EQ(sim().pendingFaults().size(), 2);
  const auto listed = httpSend(network, "GET", url("/__sim/faults")).json();
  ASSERT_TRUE(listed && listed->size() == 2);
  EXPECT_EQ((*listed)[0]["kind"], "status");

  EXPECT_EQ(me().status, 503);
  const HttpResult login = httpSend(network, "POST", url("/kivra/users/login"), {{"Content-Type", "application/json"}},
                                    R"({"username":"DEMO","pin":"246810"})");
  // The non-JSON fault leaves the status at 200, so only the content type tells this answer from a
  // real login.
  EXPECT_EQ(login.status, 200);
  EXPECT_TRUE(login.contentType.startsWith("text/plain"));
  EXPECT_TRUE(isNormalProfile(me()));
}

// "after" lets that many matching calls through first: the second of two calls fails, the third passes.
TEST_F(FaultTest, AFaultPlannedAfterACallTakesTheNextOne) {
  const HttpResult planned = httpSend(network, "POST", url("/__sim/faults"), {{"Content-Type", "application/json"}},
                                      R"([{"path": "/kivra/users/me", "kind": "status", "status": 503, "count": 1, "after": 1}])");
  ASSERT_EQ(planned.status, 201) << planned.body.toStdString();
  const auto listed = httpSend(network, "GET", url("/__sim/faults")).json();
  ASSERT_TRUE(listed && listed->size() == 1);
  // The count of calls to let through is listed back unchanged, as no matching call has been made
  // yet.
  EXPECT_EQ((*listed)[0]["after"], 1);
  EXPECT_TRUE(isNormalProfile(me()));
  EXPECT_EQ(me().status, 503);
  EXPECT_TRUE(isNormalProfile(me()));
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
}

TEST_F(FaultTest, ClearingFaultsOverHttpRemovesThem) {
  // Five calls on a pattern that covers the profile path: without the clearing, the call at the
  // end would be faulted.
  sim().addFault(fault(Fault::Kind::Status, QStringLiteral("/kivra/*"), 5));
  EXPECT_EQ(httpSend(network, "DELETE", url("/__sim/faults")).status, 200);
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
  EXPECT_TRUE(isNormalProfile(me()));
}

TEST_F(FaultTest, ControlPathsAreNeverFaulted) {
  // The pattern covers every path, the control paths included, so only an exemption on the server
  // lets those answer 200. Otherwise a broad fault could block the very calls used to inspect and
  // clear it.
  sim().addFault(fault(Fault::Kind::Status, QStringLiteral("/*"), 10));
  EXPECT_EQ(httpSend(network, "GET", url("/__sim/journal")).status, 200);
  EXPECT_EQ(httpSend(network, "GET", url("/__sim/faults")).status, 200);
  // Shows that the fault was active all along: an ordinary path gets its default status.
  EXPECT_EQ(me().status, 500);
}

TEST_F(FaultTest, InvalidFaultsAreRefusedAndNothingIsPlanned) {
  // In turn: no path, a path without its leading slash, an unknown kind, a delay without a
  // duration, a count of zero, a status outside the HTTP range, a count given as text, a list with
  // one bad entry, and broken JSON.
  const char* invalid[] = {
      R"({"kind": "status"})",
      R"({"path": "kivra/users/me", "kind": "status"})",
      R"({"path": "/kivra/users/me", "kind": "explode"})",
      R"({"path": "/kivra/users/me", "kind": "delay"})",
      R"({"path": "/kivra/users/me", "kind": "status", "count": 0})",
      R"({"path": "/kivra/users/me", "kind": "status", "status": 42})",
      R"({"path": "/kivra/users/me", "kind": "status", "count": "2"})",
      R"([{"path": "/kivra/users/me", "kind": "status"}, {"path": "/x", "kind": "nope"}])",
      R"({"path": )",
  };
  for (const char* body : invalid) {
    const HttpResult result = httpSend(network, "POST", url("/__sim/faults"), {{"Content-Type", "application/json"}}, body);
    EXPECT_EQ(result.status, 400) << body;
    EXPECT_FALSE(result.message().empty()) << body;
  }
  // The list's first entry was valid by itself, so an empty plan shows that a list is taken as a
  // whole or not at all.
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
}

TEST_F(FaultTest, RedirectChainEndsInJson) {
  // The number in the path is the count of hops left: 3 leads to 2, then 1, then 0, which answers
  // with JSON.
  const HttpResult followed = httpSend(network, "GET", url("/__sim/redirect/3"));
  EXPECT_EQ(followed.status, 200);
  EXPECT_TRUE(followed.finalUrl.path().endsWith(QStringLiteral("/__sim/redirect/0")));
  const auto body = followed.json();
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["data"]["redirected"], true);
  // Each hop reached the server (a keep-alive retry under load may repeat one: compare the distinct hops).
  QStringList hops;
  for (const sim::Request& r : sim().journal()) {
    // Only neighbouring repeats are folded, so a journal of 3, 3, 2, 1, 0 gives four hops, while a
    // hop out of order would still show up.
    if (hops.isEmpty() || hops.last() != r.path) hops << r.path;
  }
  EXPECT_EQ(hops, QStringList({"/__sim/redirect/3", "/__sim/redirect/2", "/__sim/redirect/1", "/__sim/redirect/0"}));

  // With following turned off, the first redirect itself is the result: a 302 whose location is a
  // path on the same server, one number lower.
  const HttpResult single = httpSend(network, "GET", url("/__sim/redirect/2"), {}, {}, /*followRedirects=*/false);
  EXPECT_EQ(single.status, 302);
  EXPECT_EQ(single.location, "/__sim/redirect/1");
  EXPECT_EQ(httpSend(network, "GET", url("/__sim/redirect/x")).status, 400);
}

}  // namespace
}  // namespace vantora::test
