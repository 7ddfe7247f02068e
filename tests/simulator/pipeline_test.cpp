// The request pipeline: journal, token and body checks, unknown paths, domain routes and branch checks.
#include "http_client.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::BranchRule;
using sim::Call;
using sim::Response;

class PipelineTest : public SimulatorFixture {
 protected:
  QNetworkAccessManager network;
};

TEST_F(PipelineTest, JournalRecordsMethodPathQueryHeadersAndBody) {
  const QString token = demoToken();
  // The encoded & and = belong to the value. The query must be split before it is decoded, or
  // managerPin would end at "a" and a stray "b" would appear.
  httpSend(network, "PUT", url("/kivra/users/restates?managerPin=a%26b%3Dc&x=1"),
           {{"Authorization", token.toLatin1()}, {"branchId", "7"}, {"Content-Type", "application/json"}},
           R"({"a":12.0})");
  ASSERT_EQ(sim().journal().size(), 1);
  const sim::Request& entry = sim().journal().first();
  EXPECT_EQ(entry.method, "PUT");
  EXPECT_EQ(entry.path, QStringLiteral("/kivra/users/restates"));
  EXPECT_EQ(entry.queryValue(QStringLiteral("managerPin")), QStringLiteral("a&b=c"));
  EXPECT_EQ(entry.queryValue(QStringLiteral("x")), QStringLiteral("1"));
  // The lookups use another case than the headers were sent in, since HTTP header names are
  // case-insensitive.
  EXPECT_EQ(entry.header("authorization"), token.toLatin1());
  EXPECT_EQ(entry.header("BRANCHID"), "7");
  EXPECT_EQ(entry.body, R"({"a":12.0})");
  ASSERT_TRUE(entry.json());
  // 12.0 must stay a floating-point number when parsed, so a test can tell it from an integer 12
  // in what a client sent.
  EXPECT_TRUE((*entry.json())["a"].is_number_float());
}

TEST_F(PipelineTest, JournalOverHttpListsAndClears) {
  // The token is not a valid one, yet the call must be listed: recording does not depend on a
  // request being authorised.
  httpSend(network, "GET", url("/kivra/users/me?day=2024-01-02"), {{"Authorization", "nope"}});
  httpSend(network, "POST", url("/kivra/users/login"), {{"Content-Type", "application/json"}}, R"({"x":1})");

  const auto listed = httpSend(network, "GET", url("/__sim/journal")).json();
  ASSERT_TRUE(listed && listed->is_array());
  ASSERT_EQ(listed->size(), 2u);  // the journal calls themselves are not recorded
  EXPECT_EQ((*listed)[0]["method"], "GET");
  EXPECT_EQ((*listed)[0]["path"], "/kivra/users/me");
  EXPECT_EQ((*listed)[0]["query"]["day"], "2024-01-02");
  EXPECT_EQ((*listed)[0]["headers"]["Authorization"], "nope");
  // The body is listed as a JSON string holding the text that was sent, not as a nested object.
  EXPECT_EQ((*listed)[1]["body"], R"({"x":1})");

  EXPECT_EQ(httpSend(network, "DELETE", url("/__sim/journal")).status, 200);
  EXPECT_TRUE(sim().journal().isEmpty());
  const auto empty = httpSend(network, "GET", url("/__sim/journal")).json();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// One request and the status it must get. withToken decides whether the demo account's token goes
// along, which separates a token refusal from a missing route.
struct PathCase {
  const char* name;
  const char* method;
  const char* path;
  bool withToken;
  int status;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }


class PathTest : public PipelineTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, AnswersWithStatusAndJsonMessage) {
  Headers headers;
  if (GetParam().withToken) headers.append({"Authorization", demoToken().toLatin1()});
  const HttpResult result = httpSend(network, GetParam().method, url(QString::fromLatin1(GetParam().path)), headers);
  EXPECT_EQ(result.status, GetParam().status) << result.body.toStdString();
  EXPECT_TRUE(result.contentType.startsWith("application/json"));
  // An error answer must carry a message text too; message() gives an empty string for a body that
  // is not JSON or lacks one.
  EXPECT_FALSE(result.message().empty());
}

// The first two cases differ just in the token: 401 without it and 404 with it, so under /kivra
// the token is checked before the path is looked up. The /v1 and /__sim paths give 404 without
// one. A known path with the wrong method is 405, not 404.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathTest,
    ::testing::Values(PathCase{"UnknownShopPathWithoutToken", "GET", "/kivra/nothing/here", false, 401},
                      PathCase{"UnknownShopPathWithToken", "GET", "/kivra/nothing/here", true, 404},
                      PathCase{"UnknownOtherPath", "GET", "/v1/unknown", false, 404},
                      PathCase{"WrongMethodOnKnownPath", "DELETE", "/kivra/users/me", true, 405},
                      PathCase{"LoginByGet", "GET", "/kivra/users/login", true, 405},
                      PathCase{"UnknownControlPath", "GET", "/__sim/unknown", false, 404}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineTest, MalformedBodyIsRefusedBeforeTheHandlerRuns) {
  int handled = 0;
  sim().routes().post(QStringLiteral("/kivra/test/echo"), [&](const Call&) {
    ++handled;
    return sim::messageResponse(200, QStringLiteral("handled"));
  });
  const Headers headers{{"Authorization", demoToken().toLatin1()}, {"Content-Type", "application/json"}};
  // An unclosed object, a missing value, plain text and a trailing comma: each fails in the parser
  // in a different way, and all must get the same answer.
  for (const QByteArray& body : {QByteArray("{"), QByteArray("{\"a\":}"), QByteArray("not json"), QByteArray("[1,]")}) {
    const HttpResult result = httpSend(network, "POST", url("/kivra/test/echo"), headers, body);
    EXPECT_EQ(result.status, 400) << body.toStdString();
    EXPECT_EQ(result.message(), "Malformed JSON body");
  }
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(httpSend(network, "POST", url("/kivra/test/echo"), headers, "{\"a\":1}").status, 200);
  EXPECT_EQ(httpSend(network, "POST", url("/kivra/test/echo"), headers).status, 200);  // no body is fine
  // Counts just the two accepted calls, one with a valid body and one with none, so the four
  // refused ones did not reach the handler.
  EXPECT_EQ(handled, 2);
}

TEST_F(PipelineTest, RoutesCaptureParametersAndPreferLiteralSegments) {
  // The route with the parameter is registered first on purpose: if the first match won, "search"
  // would be captured as an id and the answer would be "id=search".
  sim().routes().get(QStringLiteral("/kivra/test/{id}/tags"), [](const Call& call) {
    return sim::messageResponse(200, QStringLiteral("id=") + call.param(QStringLiteral("id")));
  });
  sim().routes().get(QStringLiteral("/kivra/test/search/tags"),
                     [](const Call&) { return sim::messageResponse(200, QStringLiteral("search")); });
  const Headers headers{{"Authorization", demoToken().toLatin1()}};
  EXPECT_EQ(httpSend(network, "GET", url("/kivra/test/42/tags"), headers).message(), "id=42");
  EXPECT_EQ(httpSend(network, "GET", url("/kivra/test/search/tags"), headers).message(), "search");
  // A path that stops short of the route's last segment is no match, even though its beginning
  // fits.
  EXPECT_EQ(httpSend(network, "GET", url("/kivra/test/42"), headers).status, 404);
}

TEST_F(PipelineTest, PublicRoutesAnswerWithoutTokenAndStillSeeTheSession) {
  sim().routes().get(QStringLiteral("/v1/test/open"), [](const Call& call) {
    // The session is empty when no token was sent, so a handler on a public route has to test it
    // before use. With a token it is filled in even though the route does not demand one.
    return sim::messageResponse(200, call.session ? call.session->userName : QStringLiteral("anonymous"));
  }, {.publicRoute = true});
  EXPECT_EQ(httpSend(network, "GET", url("/v1/test/open")).message(), "anonymous");
  EXPECT_EQ(httpSend(network, "GET", url("/v1/test/open"), {{"Authorization", demoToken().toLatin1()}}).message(), "DEMO");
}

TEST_F(PipelineTest, HandlerExceptionBecomesA500WithMessage) {
  // The return type is spelled out because a lambda that just throws would otherwise be deduced to
  // return void.
  sim().routes().get(QStringLiteral("/kivra/test/throws"),
                     [](const Call&) -> Response { throw std::runtime_error("boom"); });
  const HttpResult result = httpSend(network, "GET", url("/kivra/test/throws"), {{"Authorization", demoToken().toLatin1()}});
  EXPECT_EQ(result.status, 500);
  EXPECT_NE(result.message().find("boom"), std::string::npos);
}

// One branchId header value under one rule. On success answer is the id the handler saw, or
// "none"; on refusal it is how the message begins.
struct BranchCase {
  const char* name;
  BranchRule rule;
  const char* header;  // nullptr: no header
  int status;
  const char* answer;  // the branch id seen by the handler, or the message start on refusal
};
void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }


class BranchTest : public PipelineTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchTest, HeaderIsCheckedAgainstTheAccountsBranches) {
  // The rule is copied into the handler, so the route does not depend on a local variable of the
  // test.
  const BranchRule rule = GetParam().rule;
  sim().routes().get(QStringLiteral("/kivra/test/branch"), [rule](const Call& call) {
    const sim::BranchCheck check = sim::checkBranch(call, rule);
    // checkBranch() supplies the refusal as a ready response, so a handler can return it unchanged
    // and read branchId after this point.
    if (!check.ok) return check.error;
    // An accepted check may still carry no branch, as under AllowNone, so the id is tested before
    // it is dereferenced.
    return sim::messageResponse(200, check.branchId ? QString::number(*check.branchId) : QStringLiteral("none"));
  });
  Headers headers{{"Authorization", demoToken().toLatin1()}};
  // A null header is left out altogether, which is a different case from sending an empty value.
  if (GetParam().header) headers.append({QByteArray("branchId"), QByteArray(GetParam().header)});
  const HttpResult result = httpSend(network, "GET", url("/kivra/test/branch"), headers);
  EXPECT_EQ(result.status, GetParam().status) << result.body.toStdString();
  // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
  // test and the rest of a refusal's wording is left open.
  EXPECT_EQ(result.message().rfind(GetParam().answer, 0), 0u) << result.message();
}

// The demo account owns branches 1 and 2. Branch 3 belongs to another account and is refused with
// 403 under both rules, as AllowNone relaxes just the need to choose one. The value -1 stands for
// no selection: 403 when a branch is required, "none" when not. "1 OR 1=1" must be a 400, not read
// as branch 1 from its leading digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BranchTest,
    ::testing::Values(BranchCase{"OwnBranch", BranchRule::Required, "1", 200, "1"},
                      BranchCase{"OwnSecondBranch", BranchRule::Required, "2", 200, "2"},
                      BranchCase{"AnotherAccountsBranch", BranchRule::Required, "3", 403, "branch 3"},
                      BranchCase{"UnknownBranch", BranchRule::Required, "999", 403, "branch 999"},
                      BranchCase{"Missing", BranchRule::Required, nullptr, 400, "branchId header is required"},
                      BranchCase{"NotANumber", BranchRule::Required, "1 OR 1=1", 400, "branchId must be an integer"},
                      BranchCase{"NoneSelectedWhenRequired", BranchRule::Required, "-1", 403, "branch -1"},
                      BranchCase{"NoneSelectedAllowed", BranchRule::AllowNone, "-1", 200, "none"},
                      BranchCase{"MissingAllowed", BranchRule::AllowNone, nullptr, 200, "none"},
                      BranchCase{"OwnBranchAllowed", BranchRule::AllowNone, "2", 200, "2"},
                      BranchCase{"ForeignBranchStillRefused", BranchRule::AllowNone, "3", 403, "branch 3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
