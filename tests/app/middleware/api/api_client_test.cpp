// The platform client against the simulator over real HTTP on loopback: failures of the wrapped calls as
// answers with their log line, failures of direct calls raised, shared headers, time-outs in virtual time,
// redirects, and the base address setting.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/api_response.h"
#include "app/middleware/api/http_in_flight.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/connectivity.h"
#include "app/middleware/api/task_runner.h"
#include "support/simulator_fixture.h"
#include "support/log_capture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;

// Collects every console record that passes the development filter.
class LogCapture {
 public:
  // The callback keeps a pointer to this object, so the capture must stay where it was built until
  // the destructor releases it.
  LogCapture() {
    test::captureLog([this](Logger::Level level, const QString& text) { records.append({level, text}); });
  }
  // The body of the destructor runs before the members are destroyed, so no record can arrive
  // while the list is going away.
  ~LogCapture() {
    test::releaseLog();
  }
  QString all() const {
    QString text;
    for (const auto& record : records) text += record.second + QLatin1Char('\n');
    return text;
  }
  QList<QPair<Logger::Level, QString>> records;
};

// ApiClient is one shared instance, so its base address, token and branch outlive a test. Set-up
// points it at this test's simulator and clears both headers, and tear-down clears them again, so
// tests may change any of them without putting them back.
class ApiClientTest : public SimulatorFixture {
 public:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // Has to follow the parent's SetUp, which comes first so that baseUrl() has a simulator to
    // name. Tests that go to another server simply replace this address.
    client().setBaseUrl(baseUrl());
    client().unsetAuthorization();
    client().unsetBranchId();
  }
  void TearDown() override {
    client().unsetAuthorization();
    client().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  static ApiClient& client() { return ApiClient::instance(); }
  // A fault is used up after it has answered count requests; later requests for the path get the
  // route's normal answer. With the default of 1 only the next call is hit.
  static Fault fault(Fault::Kind kind, const QString& path, int count = 1) {
    Fault f;
    f.kind = kind;
    f.path = path;
    f.count = count;
    return f;
  }
  // The exact record the logger makes of one error-level message (time from the fake clock).
  static QString record(const QString& message) { return Logger::format(Logger::Level::Error, message, {}); }
  // A loopback port on which nothing listens.
  static QUrl closedPortUrl() {
    // Port 0 lets the system choose a free port. The number is read before close(), because a
    // server that no longer listens reports port 0.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }
  // The headers of the last journal entry for `path`, in the order sent.
  QList<QPair<QByteArray, QByteArray>> lastHeaders(const QString& path) {
    // An empty journal is reported as a failure, and an empty list is returned so that last() is
    // not called on nothing.
    const auto entries = sim().journalFor(path);
    EXPECT_FALSE(entries.isEmpty());
    return entries.isEmpty() ? QList<QPair<QByteArray, QByteArray>>{} : entries.last().headers;
  }

  // The fake clock stands still unless a test moves it. That is why record(), called after the
  // fact, gives the same time text as the logger did for the real record.
  ScopedFakeClock clock;
  LogCapture log;
};

// ---- wrapped calls: failures come back as answers, each with its one log line ------------------------------

struct WrappedFailure {
  // Used as the test's suffix, so it must be unique and hold only letters, digits and underscores.
  const char* name;
  // Runs after SetUp, just before the call, so it can add a fault or replace the base address that
  // SetUp gave.
  std::function<void(ApiClientTest&, sim::PlatformSimulator&)> arrange;
  // Empty when the caller is given no HTTP answer. That includes an answer that did arrive with a
  // success status but whose JSON was broken.
  std::optional<int> status;
  const char* expectedBody;   // the answer's body written out; nullptr: no body
  const char* expectedLog;    // the whole message of the one error record; nullptr: no record
};
void PrintTo(const WrappedFailure& c, std::ostream* os) { *os << c.name; }

// ApiClientTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in the Test base a second time.
class WrappedGetTest : public ApiClientTest, public ::testing::WithParamInterface<WrappedFailure> {};

// One GET for each row, checked in three places: the answer handed back, the single log record,
// and the envelope built from the answer.
TEST_P(WrappedGetTest, ReturnsTheAnswerAndLogsTheFailureOnce) {
  const WrappedFailure& row = GetParam();
  row.arrange(*this, sim());
  const HttpAnswer answer = await(client().get(QStringLiteral("/kivra/users/me")));

  EXPECT_EQ(answer.statusCode, row.status);
  if (row.expectedBody) {
    ASSERT_TRUE(answer.hasBody());
    EXPECT_EQ(answer.bodyText().toStdString(), row.expectedBody);
  } else {
    EXPECT_FALSE(answer.hasBody());
  }
  if (row.expectedLog) {
    // Stops here on any other count, so that records[0] exists and a second record for the same
    // failure does not go unnoticed.
    ASSERT_EQ(log.records.size(), 1);
    EXPECT_EQ(log.records[0].first, Logger::Level::Error);
    EXPECT_EQ(log.records[0].second, record(QString::fromUtf8(row.expectedLog)));
  } else {
    EXPECT_TRUE(log.records.isEmpty()) << log.all().toStdString();
  }
  // The envelope must accept a failed answer, even one without status and body, and pass the
  // status on without raising.
  const ApiResponse response = ApiResponse::fromJson(answer);
  EXPECT_EQ(response.statusCode, row.status);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WrappedGetTest,
    ::testing::Values(
        WrappedFailure{"ServerError500",
                       [](ApiClientTest&, sim::PlatformSimulator& s) {
                         // The message is wrapped by the simulator as a JSON object, and the log
                         // line quotes that object as compact text, followed by one space.
                         Fault f;
                         f.kind = Fault::Kind::Status;
                         f.path = QStringLiteral("/kivra/users/me");
                         f.status = 503;
                         f.message = QStringLiteral("down for maintenance");
                         s.addFault(f);
                       },
                       503, R"({"message":"down for maintenance"})",
                       R"(API: /kivra/users/me , StatusCode: 503 , Error: {"message":"down for maintenance"} )"},
        WrappedFailure{"TextBodyWithErrorStatus",
                       [](ApiClientTest&, sim::PlatformSimulator& s) {
                         Fault f;
                         f.kind = Fault::Kind::NonJson;
                         f.path = QStringLiteral("/kivra/users/me");
                         f.status = 502;
                         // The body is plain words, so it is kept and logged as it came, with no
                         // JSON quotes around it.
                         f.body = "Bad gateway";
                         s.addFault(f);
                       },
                       502, "Bad gateway", "API: /kivra/users/me , StatusCode: 502 , Error: Bad gateway "},
        WrappedFailure{"NoAnswerClosedPort",
                       [](ApiClientTest&, sim::PlatformSimulator&) { ApiClientTest::client().setBaseUrl(ApiClientTest::closedPortUrl()); },
                       std::nullopt, nullptr, "API: /kivra/users/me , StatusCode: null , Error:  "},
        WrappedFailure{"ConnectionDropped",
                       [](ApiClientTest&, sim::PlatformSimulator& s) {
                         // Qt resends once after a drop before any answer byte.
                         Fault f;
                         f.kind = Fault::Kind::Drop;
                         f.path = QStringLiteral("/kivra/users/me");
                         // Both the first try and the resend must be dropped. With a count of 1
                         // the second try would reach the route and come back as 401, since no
                         // token is set.
                         f.count = 2;
                         s.addFault(f);
                       },
                       std::nullopt, nullptr, "API: /kivra/users/me , StatusCode: null , Error:  "},
        WrappedFailure{"ServerErrorWithABrokenJsonBody",
                       [](ApiClientTest&, sim::PlatformSimulator& s) {
                         // A server error stays a server error, not "no connection".
                         Fault f;
                         f.kind = Fault::Kind::Malformed;
                         f.path = QStringLiteral("/kivra/users/me");
                         f.status = 503;
                         // The object is never closed, so it can't be parsed. The raw text then
                         // takes the place of the body, both in the answer and in the log line.
                         f.body = R"({"message": "down)";
                         s.addFault(f);
                       },
                       503, R"({"message": "down)", R"(API: /kivra/users/me , StatusCode: 503 , Error: {"message": "down )"},
        WrappedFailure{"BadRequest400KeepsItsMessage",
                       [](ApiClientTest&, sim::PlatformSimulator& s) {
                         // Qt gives 400 and 418 a protocol error code; an answer arrived all the same.
                         Fault f;
                         f.kind = Fault::Kind::Status;
                         f.path = QStringLiteral("/kivra/users/me");
                         f.status = 400;
                         f.message = QStringLiteral("branchId is missing");
                         s.addFault(f);
                       },
                       400, R"({"message":"branchId is missing"})",
                       R"(API: /kivra/users/me , StatusCode: 400 , Error: {"message":"branchId is missing"} )"},
        WrappedFailure{"DeclaredJsonThatDoesNotParse",
                       [](ApiClientTest&, sim::PlatformSimulator& s) {
                         Fault f;
                         // No status is set here, so the broken body comes with a success status.
                         // Then there is nothing usable to return: the wrapped call gives neither
                         // status nor body, unlike the 503 row above.
                         f.kind = Fault::Kind::Malformed;
                         f.path = QStringLiteral("/kivra/users/me");
                         s.addFault(f);
                       },
                       std::nullopt, nullptr, "API: /kivra/users/me , StatusCode: null , Error:  "}),
    [](const auto& info) { return std::string(info.param.name); });

// SetUp leaves the client without a token, so the simulator itself refuses the call and no fault
// is needed.
TEST_F(ApiClientTest, Unauthorized401IsLoggedWithItsBody) {
  // The 401 row above checks the answer; here the record, whose body text comes from the server.
  const HttpAnswer answer = await(client().get(QStringLiteral("/kivra/users/me")));
  ASSERT_EQ(answer.statusCode, 401);
  ASSERT_EQ(log.records.size(), 1);
  EXPECT_EQ(log.records[0].second,
            record(QStringLiteral("API: /kivra/users/me , StatusCode: 401 , Error: ") + answer.bodyText() + ' '));
}

TEST_F(ApiClientTest, SuccessfulBodiesOfEveryKindReachTheResponse) {
  // Registered without publicRoute, so the simulator asks for a token. The first call shows that
  // refusal, and the second, with a token, gets the array.
  sim().routes().get(QStringLiteral("/kivra/test/array"), [](const sim::Call&) {
    return sim::jsonResponse(200, Json::array({1, 2.5, "three"}));
  });
  const ApiResponse array = ApiResponse::fromJson(await(client().get(QStringLiteral("/kivra/test/array"))));
  // The route needs a token like every shop call.
  EXPECT_EQ(array.statusCode, 401);

  client().setAuthorization(demoToken());
  const ApiResponse list = ApiResponse::fromJson(await(client().get(QStringLiteral("/kivra/test/array"))));
  EXPECT_EQ(list.statusCode, 200);
  // An array has no place for a message, so the envelope reports none and keeps the whole array as
  // its data.
  EXPECT_FALSE(list.message());
  ASSERT_TRUE(list.data);
  EXPECT_EQ(dumpJson(*list.data), "[1,2.5,\"three\"]");  // integer and real kept apart

  Fault text = fault(Fault::Kind::NonJson, QStringLiteral("/kivra/users/me"));
  // With a success status a text body is no error: it reaches data as a JSON string.
  text.body = "plain words";
  sim().addFault(text);
  const ApiResponse plain = ApiResponse::fromJson(await(client().get(QStringLiteral("/kivra/users/me"))));
  EXPECT_EQ(plain.statusCode, 200);
  EXPECT_FALSE(plain.message());
  ASSERT_TRUE(plain.data && plain.data->is_string());
  EXPECT_EQ(plain.data->get<std::string>(), "plain words");

  // The fault above was good for one call, so this request to the same path gets the real profile.
  const ApiResponse profile = ApiResponse::fromJson(await(client().get(QStringLiteral("/kivra/users/me"))));
  EXPECT_EQ(profile.message(), QStringLiteral("OK"));
  EXPECT_EQ((*profile.data)["data"]["id"], 1);
}

TEST_F(ApiClientTest, ALargeBodyIsReadWholeAndABrokenOneStillFails) {
  // Large answers are parsed on a worker thread: the result must be the same as a small one's.
  Json rows = Json::array();
  // Even the shortest row takes 46 bytes or more as compact JSON, so 4000 rows come to at least
  // 184000 bytes, well above the 64 KiB checked below. The Thai names put multi-byte characters
  // all through the body.
  for (int i = 0; i < 4000; ++i) rows.push_back(Json{{"id", i}, {"name", "ลูกค้า " + std::to_string(i)}, {"w", i + 0.5}});
  sim().routes().get(QStringLiteral("/kivra/test/large"), [rows](const sim::Call&) {
    return sim::jsonResponse(200, Json{{"content", rows}});
  });
  client().setAuthorization(demoToken());
  HttpRequest request;
  request.path = QStringLiteral("/kivra/test/large");
  const HttpAnswer answer = await(client().http().send(request));
  // A parsed body, not a text one: otherwise the comparison below would say nothing about the
  // parser.
  ASSERT_TRUE(answer.body && !answer.bodyIsText);
  ASSERT_GT(dumpJson(*answer.body).size(), 64u * 1024u);
  EXPECT_EQ(dumpJson(*answer.body), dumpJson(Json{{"content", rows}}));

  Fault broken = fault(Fault::Kind::Malformed, QStringLiteral("/kivra/users/me"));
  // The 100 KiB of spaces are valid JSON white space, so the body is large and its fault, an array
  // that is never closed, shows only at the very end.
  broken.body = "{\"content\": [" + QByteArray(100 * 1024, ' ') + "1,";
  sim().addFault(broken);
  HttpRequest me;
  me.path = QStringLiteral("/kivra/users/me");
  try {
    await(client().http().send(me));
    ADD_FAILURE() << "a broken success body must be raised";
  } catch (const HttpError& e) {
    // The status was a success, so the body is what failed. With an error status the same kind of
    // body gives BadResponse, as the next test's 503 does with its answer kept.
    EXPECT_EQ(e.kind(), HttpError::Kind::MalformedBody);
  }
}

TEST_F(ApiClientTest, ALargeBrokenBodyOfAServerErrorTravelsWholeAsText) {
  // Parsed on a worker from the chunks as they came: a failed parse still hands back every byte.
  Fault broken = fault(Fault::Kind::Malformed, QStringLiteral("/kivra/users/me"));
  broken.status = 503;
  QByteArray filler;
  // The numbers 0 to 19999 have 88890 digits, and with 20000 commas that makes 108890 bytes, over
  // the 64 KiB asserted below.
  for (int i = 0; i < 20000; ++i) filler += QByteArray::number(i) + ',';
  // Ends inside a string of Thai letters that is never closed. If the last bytes were lost, or a
  // character cut between two chunks, the text compared below would differ.
  broken.body = "{\"content\": [" + filler + "\"ถึงที่นี่";
  ASSERT_GT(broken.body.size(), 64 * 1024);
  sim().addFault(broken);
  HttpRequest request;
  request.path = QStringLiteral("/kivra/users/me");
  try {
    await(client().http().send(request));
    ADD_FAILURE() << "a 503 must be raised";
  } catch (const HttpError& e) {
    ASSERT_TRUE(e.answer());
    EXPECT_EQ(e.answer()->statusCode, 503);
    EXPECT_TRUE(e.answer()->bodyIsText);
    EXPECT_EQ(e.answer()->bodyText(), QString::fromUtf8(broken.body));
  }
}

// ---- every status the client meets ------------------------------------------------------------------------

// How a row's answer is made: a status fault with {"message"}, a route that answers without a body, or a
// redirect (with Location) to /__sim/redirect/0.
enum class Made { Fault, NoBody, Redirect };

// One status to meet. For a followed redirect finalStatus is that of the target, 200; for every
// other row it equals status.
struct StatusRow {
  int status;
  Made made;
  int finalStatus;  // after redirects are followed
};

// Each row is sent three ways: send(), which raises a failure; exchange(), which returns it; and
// the wrapped get(), which turns it into an answer and a log line. All three must agree on the
// final status and the body.
TEST_F(ApiClientTest, EveryStatusIsDecidedByTheStatusAndKeepsTheAnswer) {
  sim().routes().get(QStringLiteral("/kivra/test/bare/{code}"), [](const sim::Call& call) {
    return sim::Response{call.param(QStringLiteral("code")).toInt(), {}, {}};
  }, {.publicRoute = true});
  // The redirect target answers 200 with a redirected marker in its body, so a followed redirect
  // can be told from one that was handed back.
  sim().routes().get(QStringLiteral("/kivra/test/moved/{code}"), [](const sim::Call& call) {
    return sim::redirectResponse(call.param(QStringLiteral("code")).toInt(), QStringLiteral("/__sim/redirect/0"));
  }, {.publicRoute = true});
  sim().routes().get(QStringLiteral("/kivra/test/status"), [](const sim::Call&) {
    // If a fault did not take hold, this text would appear in place of the row's own message and
    // the body check would fail, even for the row with status 200.
    return sim::messageResponse(200, QStringLiteral("unfaulted"));
  }, {.publicRoute = true});

  const StatusRow rows[] = {
      {200, Made::Fault, 200},    {201, Made::Fault, 201},    {202, Made::Fault, 202},
      {204, Made::NoBody, 204},   {300, Made::Fault, 300},    {301, Made::Redirect, 200},
      {302, Made::Redirect, 200}, {303, Made::Redirect, 200}, {304, Made::NoBody, 304},
      // 305 and 306 are not redirects to follow, even with a Location
      {305, Made::Redirect, 305}, {306, Made::Redirect, 306}, {307, Made::Redirect, 200},
      {308, Made::Redirect, 200}, {400, Made::Fault, 400},    {401, Made::Fault, 401},
      {403, Made::Fault, 403},    {404, Made::Fault, 404},    {405, Made::Fault, 405},
      {407, Made::Fault, 407},    {409, Made::Fault, 409},    {410, Made::Fault, 410},
      {413, Made::Fault, 413},    {418, Made::Fault, 418},    {422, Made::Fault, 422},
      {429, Made::Fault, 429},    {451, Made::Fault, 451},    {500, Made::Fault, 500},
      {501, Made::Fault, 501},    {502, Made::Fault, 502},    {503, Made::Fault, 503},
      {504, Made::Fault, 504},    {505, Made::Fault, 505},    {599, Made::Fault, 599},
  };
  for (const StatusRow& row : rows) {
    // Adds the status to every failure message below, as all rows share the same lines.
    SCOPED_TRACE(row.status);
    const QString message = QStringLiteral("answer %1").arg(row.status);
    QString path = QStringLiteral("/kivra/test/status");
    if (row.made == Made::Fault) {
      Fault f = fault(Fault::Kind::Status, path, 3);  // the direct call, its value form, the wrapped call
      f.status = row.status;
      f.message = message;
      sim().addFault(f);
    } else {
      // These two kinds need no fault: the route reads the status from the last part of its path,
      // so the answer can be fetched as often as needed.
      path = QString::fromLatin1(row.made == Made::NoBody ? "/kivra/test/bare/%1" : "/kivra/test/moved/%1").arg(row.status);
    }
    const bool success = row.finalStatus >= 200 && row.finalStatus <= 299;
    // The body the final answer carries, written out; empty: none.
    const QString body = row.made == Made::NoBody   ? QString()
                         : row.finalStatus != row.status && success ? QStringLiteral(R"({"message":"OK","data":{"redirected":true}})")
                         : row.made == Made::Redirect ? QStringLiteral(R"({"message":"Redirecting"})")
                                                      : QStringLiteral(R"({"message":"%1"})").arg(message);
    const QString phrase = QString::fromLatin1(sim::reasonPhrase(row.finalStatus));

    HttpRequest request;
    request.path = path;
    // Filled either from the return value or from the raised error, so the checks after the try
    // block are the same for success and failure. It stays empty only if an error came without its
    // answer.
    std::optional<HttpAnswer> direct;
    try {
      direct = await(client().http().send(request));
      EXPECT_TRUE(success) << "an answer outside 200-299 must be raised";
    } catch (const HttpError& e) {
      EXPECT_FALSE(success) << e.what();
      EXPECT_EQ(e.kind(), HttpError::Kind::BadResponse) << e.what();
      EXPECT_EQ(e.message(), QStringLiteral("The server answered %1 %2").arg(row.finalStatus).arg(phrase));
      direct = e.answer();
    }
    ASSERT_TRUE(direct) << "the answer was lost";
    EXPECT_EQ(direct->statusCode, row.finalStatus);
    EXPECT_EQ(direct->statusText, phrase);
    EXPECT_EQ(direct->hasBody() ? direct->bodyText() : QString(), body);

    // The same exchange with the failure as a value: what send() returned, or exactly what it raised.
    const HttpOutcome outcome = await(client().http().exchange(request));
    EXPECT_EQ(outcome.answer.has_value(), success);
    // The two flags must differ, which means exactly one of answer and error is set.
    EXPECT_NE(outcome.answer.has_value(), outcome.error.has_value());
    if (outcome.error) {
      EXPECT_EQ(outcome.error->kind(), HttpError::Kind::BadResponse);
      EXPECT_EQ(outcome.error->message(), QStringLiteral("The server answered %1 %2").arg(row.finalStatus).arg(phrase));
    }
    // Takes the answer from whichever side holds it, so that the checks made on send() can be
    // repeated here.
    const std::optional<HttpAnswer> valued = outcome.answer ? outcome.answer : outcome.error ? outcome.error->answer() : std::nullopt;
    ASSERT_TRUE(valued) << "the answer was lost";
    EXPECT_EQ(valued->statusCode, row.finalStatus);
    EXPECT_EQ(valued->statusText, phrase);
    EXPECT_EQ(valued->hasBody() ? valued->bodyText() : QString(), body);

    // Drops the records of the rows before, so the count below belongs to this one wrapped call.
    log.records.clear();
    const HttpAnswer wrapped = await(client().get(path));
    EXPECT_EQ(wrapped.statusCode, row.finalStatus);
    EXPECT_EQ(wrapped.hasBody() ? wrapped.bodyText() : QString(), body);
    if (success) {
      EXPECT_TRUE(log.records.isEmpty()) << log.all().toStdString();
    } else {
      ASSERT_EQ(log.records.size(), 1);
      // A failed answer without a body is logged with the word null: row 304 gives "StatusCode:
      // 304 , Error: null " with its closing space. A call that got no answer at all leaves that
      // place empty instead.
      EXPECT_EQ(log.records[0].second,
                record(QStringLiteral("API: %1 , StatusCode: %2 , Error: %3 ")
                           .arg(path)
                           .arg(row.finalStatus)
                           .arg(body.isEmpty() ? QStringLiteral("null") : body)));
    }
    EXPECT_EQ(ApiResponse::fromJson(wrapped).statusCode, row.finalStatus);
  }
  // Each fault was added for three requests. One left over would mean that one of the three calls
  // never reached the simulator.
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
}

TEST_F(ApiClientTest, ABrokenJsonBodyOfAServerErrorTravelsAsTextWithItsStatus) {
  Fault broken = fault(Fault::Kind::Malformed, QStringLiteral("/kivra/users/me"));
  broken.status = 503;
  broken.body = R"({"message": "maintenance until 10:00)";
  sim().addFault(broken);
  HttpRequest request;
  request.path = QStringLiteral("/kivra/users/me");
  try {
    await(client().http().send(request));
    ADD_FAILURE() << "a 503 must be raised";
  } catch (const HttpError& e) {
    // The status decides before the body does: a 503 whose JSON is broken is a bad response, not a
    // malformed body.
    EXPECT_EQ(e.kind(), HttpError::Kind::BadResponse);
    ASSERT_TRUE(e.answer());
    EXPECT_EQ(e.answer()->statusCode, 503);
    EXPECT_EQ(e.answer()->statusText, QStringLiteral("Service Unavailable"));
    EXPECT_TRUE(e.answer()->bodyIsText);
    EXPECT_EQ(e.answer()->bodyText(), QString::fromLatin1(broken.body));
    // The headers stay with the answer too. The content type still says JSON although the body is
    // now held as text, so callers must go by bodyIsText.
    EXPECT_EQ(e.answer()->header("Content-Type"), "application/json; charset=utf-8");
    // The envelope reads no message from a text.
    EXPECT_FALSE(ApiResponse::fromJson(*e.answer()).message());
  }
}

// A loopback server that records every request head it gets and answers each with `answer`.
class RecordingServer {
 public:
  // Listens on a free port of the given address. Whether that worked is kept in a member for the
  // test to assert, because ASSERT can't be used in a constructor.
  RecordingServer(const QHostAddress& address, QByteArray answer) : answer_(std::move(answer)) {
    listening = server_.listen(address, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Each connection has its own buffer, kept alive by the lambda that holds it. A head may
        // arrive in several pieces, and two connections must not mix theirs.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          *buffer += socket->readAll();
          // The blank line ends the head. Until it has come the handler only collects, and the
          // next readyRead goes on from there.
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          heads.append(buffer->left(end));
          buffer->clear();
          socket->write(answer_);
          // Bytes still waiting to be written go out before the socket closes, so the answer is
          // not cut short.
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl url(const QString& path) const {
    return QUrl(QStringLiteral("http://%1:%2%3").arg(server_.serverAddress().toString()).arg(server_.serverPort()).arg(path));
  }
  // The value of a header of the request `index`; null when it was not sent.
  QByteArray header(qsizetype index, const QByteArray& name) const {
    // value() gives an empty array for an index without a request, so the loop finds nothing and
    // the result is null, the same as for a header that was not sent.
    for (const QByteArray& line : heads.value(index).split('\n')) {
      const qsizetype colon = line.indexOf(':');
      // A line without a colon, such as the request line of a plain path, gives -1 and is skipped.
      // Trimming also takes off the carriage return that splitting at the newline leaves behind.
      if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
        return line.mid(colon + 1).trimmed();
    }
    return {};
  }

  bool listening = false;
  QList<QByteArray> heads;

 private:
  QTcpServer server_;
  QByteArray answer_;
};

// The length is counted from the body's bytes, so it fits any text, and the close header matches
// the server, which hangs up after each answer.
QByteArray plainAnswer(const QByteArray& statusLine, const QByteArray& contentType, const QByteArray& body) {
  return statusLine + "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(ApiClientTest, AnAnswerWithoutAReasonPhraseGetsTheStandardOne) {
  // The status line can end right after the number or after a further space. Both leave the phrase
  // empty, and both must be filled in.
  for (const QByteArray statusLine : {QByteArray("HTTP/1.1 503"), QByteArray("HTTP/1.1 503 ")}) {
    RecordingServer bare(QHostAddress::LocalHost, plainAnswer(statusLine, "application/json", "{oops"));
    ASSERT_TRUE(bare.listening);
    client().setBaseUrl(bare.url(QString()));
    HttpRequest request;
    request.path = QStringLiteral("/kivra/users/me");
    try {
      await(client().http().send(request));
      ADD_FAILURE() << "a 503 must be raised";
    } catch (const HttpError& e) {
      ASSERT_TRUE(e.answer()) << e.what();
      EXPECT_EQ(e.answer()->statusCode, 503);
      EXPECT_EQ(e.answer()->statusText, QStringLiteral("Service Unavailable"));
      EXPECT_EQ(e.message(), QStringLiteral("The server answered 503 Service Unavailable"));
      EXPECT_EQ(e.answer()->bodyText(), QStringLiteral("{oops"));
    }
  }
}

TEST(HttpClientReasonPhrase, StandardPhrasesByStatus) {
  struct Row {
    int status;
    const char* phrase;
  };
  // For numbers without a standard phrase, such as 299, 599 and 0, the result is empty text and
  // not an invented phrase.
  for (const Row row : {Row{200, "OK"}, Row{204, "No Content"}, Row{302, "Found"}, Row{400, "Bad Request"},
                        Row{401, "Unauthorized"}, Row{413, "Content Too Large"}, Row{418, "I'm a teapot"},
                        Row{429, "Too Many Requests"}, Row{503, "Service Unavailable"}, Row{504, "Gateway Timeout"},
                        Row{299, ""}, Row{599, ""}, Row{0, ""}}) {
    EXPECT_EQ(HttpClient::standardReasonPhrase(row.status).toStdString(), row.phrase) << row.status;
  }
}

// ---- credentials stay with their origin ------------------------------------------------------------------

TEST_F(ApiClientTest, ARedirectToAnotherOriginGoesWithoutTheCredentials) {
  const QByteArray ok = plainAnswer("HTTP/1.1 200 OK", "application/json", R"({"message":"elsewhere"})");
  RecordingServer otherPort(QHostAddress::LocalHost, ok);
  // Another loopback address, so the host differs while plain HTTP is still allowed. A system that
  // sets up only the usual loopback address stops at the assertion below.
  RecordingServer otherHost(QHostAddress(QStringLiteral("127.0.0.2")), ok);
  ASSERT_TRUE(otherPort.listening);
  ASSERT_TRUE(otherHost.listening);
  // The route reads this by reference on each call, so one route can send the client to each
  // server in turn.
  QString target;
  sim().routes().get(QStringLiteral("/kivra/test/away"), [&target](const sim::Call&) {
    return sim::redirectResponse(302, target);
  }, {.publicRoute = true});
  const QString token = demoToken();
  client().setAuthorization(token);
  client().setBranchId(2);

  for (RecordingServer* other : {&otherPort, &otherHost}) {
    target = other->url(QStringLiteral("/landing")).toString();
    SCOPED_TRACE(target.toStdString());
    HttpRequest request;
    request.path = QStringLiteral("/kivra/test/away");
    // Set on this one request only. It is no credential, so it has to survive the hop that drops
    // the other two.
    request.headers = {{"X-Support-EditMode", "1"}};
    const HttpAnswer direct = await(client().http().send(request));
    EXPECT_EQ(direct.statusCode, 200);
    const HttpAnswer wrapped = await(client().get(QStringLiteral("/kivra/test/away")));
    EXPECT_EQ(wrapped.statusCode, 200);
    // One head from the direct call at index 0 and one from the wrapped call at index 1; both ways
    // of calling must drop the credentials. Only the first carried the extra header, so that is
    // checked at index 0 alone.
    ASSERT_EQ(other->heads.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
      EXPECT_TRUE(other->heads[i].startsWith("GET /landing ")) << other->heads[i].toStdString();
      EXPECT_TRUE(other->header(i, "Authorization").isNull()) << other->heads[i].toStdString();
      EXPECT_TRUE(other->header(i, "branchId").isNull()) << other->heads[i].toStdString();
      EXPECT_EQ(other->header(i, "Accept"), "application/json");
    }
    EXPECT_EQ(other->header(0, "X-Support-EditMode"), "1") << "headers that are no credentials go on";
  }
  // The first hop, at the origin, had them; the shared defaults keep them for later calls.
  const auto first = sim().journalFor(QStringLiteral("/kivra/test/away"));
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.last().header("Authorization"), token.toUtf8());
  EXPECT_EQ(first.last().header("branchId"), "2");
  // Dropping the headers on a hop must work on that request alone. If it changed the defaults, the
  // next call would go out without its token.
  EXPECT_EQ(client().http().defaultHeader("Authorization"), token.toUtf8());
}

TEST_F(ApiClientTest, RedirectsWithinTheOriginKeepTheCredentialsAndALeaveDropsThemForGood) {
  const QString token = demoToken();
  client().setAuthorization(token);
  client().setBranchId(1);
  // Each hop counts down by one, so this call makes three requests to the same origin: 2, 1 and 0.
  const HttpAnswer same = await(client().get(QStringLiteral("/__sim/redirect/2")));
  EXPECT_EQ(same.statusCode, 200);
  for (const QString hop : {QStringLiteral("/__sim/redirect/2"), QStringLiteral("/__sim/redirect/1"),
                            QStringLiteral("/__sim/redirect/0")}) {
    const auto entries = sim().journalFor(hop);
    ASSERT_EQ(entries.size(), 1) << hop.toStdString();
    EXPECT_EQ(entries[0].header("Authorization"), token.toUtf8()) << hop.toStdString();
    EXPECT_EQ(entries[0].header("branchId"), "1") << hop.toStdString();
  }

  // Away to another port, which sends the call straight back: the way back goes without them too.
  RecordingServer bounce(QHostAddress::LocalHost,
                         "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + url(QStringLiteral("/__sim/redirect/0")).toEncoded() +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(bounce.listening);
  const QString away = bounce.url(QStringLiteral("/out")).toString();
  sim().routes().get(QStringLiteral("/kivra/test/bounce"), [away](const sim::Call&) {
    return sim::redirectResponse(302, away);
  }, {.publicRoute = true});
  // The first part already went through the last redirect address. Without clearing, the journal
  // would hold two entries for it and the count of one below would fail.
  sim().clearJournal();
  const HttpAnswer back = await(client().get(QStringLiteral("/kivra/test/bounce")));
  EXPECT_EQ(back.statusCode, 200);
  ASSERT_EQ(bounce.heads.size(), 1);
  EXPECT_TRUE(bounce.header(0, "Authorization").isNull());
  const auto returned = sim().journalFor(QStringLiteral("/__sim/redirect/0"));
  ASSERT_EQ(returned.size(), 1);
  // The target is the origin again, yet the headers stay off: once a call has left its origin they
  // do not come back for the rest of that call.
  EXPECT_FALSE(returned[0].hasHeader("Authorization"));
  EXPECT_FALSE(returned[0].hasHeader("branchId"));
}

// 307 and 308 send the body again: one with a password or PIN is refused when the hop leaves the origin,
// before anything reaches the other server; other bodies, and hops within the origin, go on.
TEST_F(ApiClientTest, ABodyWithAPasswordOrPinIsNeverSentToAnotherOriginByA307Or308) {
  const QByteArray ok = plainAnswer("HTTP/1.1 200 OK", "application/json", R"({"message":"elsewhere"})");
  RecordingServer other(QHostAddress(QStringLiteral("127.0.0.2")), ok);
  ASSERT_TRUE(other.listening);
  // Read by the route through a reference, like the target, so each row sets both before it sends.
  int status = 307;
  QString target;
  sim().routes().post(QStringLiteral("/kivra/test/moved"), [&](const sim::Call&) {
    return sim::redirectResponse(status, target);
  }, {.publicRoute = true});
  struct Row {
    int status;
    bool away;
    QByteArray body;
    const char* formField;  // a form instead of the body, with this field name
    bool refused;
  };
  // The names of the fields decide, not the text of the values. A name such as managerPin counts,
  // and so does a pin nested inside another object, while a remark whose value is "a pineapple"
  // goes on. Forms are judged by their field names in the same way. The last row stays within the
  // origin, where even a PIN may be sent again.
  const Row rows[] = {
      {307, true, R"({"username":"DEMO","pin":"246810"})", nullptr, true},
      {308, true, R"({"username":"DEMO","password":"246810"})", nullptr, true},
      {307, true, R"({"managerPin":135790})", nullptr, true},
      {308, true, R"({"login":{"username":"DEMO","pin":"246810"}})", nullptr, true},
      {307, true, {}, "password", true},
      {307, true, R"({"username":"DEMO","remark":"a pineapple"})", nullptr, false},
      {308, true, {}, "remark", false},
      {307, false, R"({"username":"DEMO","pin":"246810"})", nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.status) + " away=" + std::to_string(row.away) + " " + row.body.toStdString() +
                 (row.formField ? row.formField : ""));
    status = row.status;
    target = row.away ? other.url(QStringLiteral("/landing")).toString() : url(QStringLiteral("/__sim/redirect/0")).toString();
    // The server is shared by all rows, so what earlier rows sent must not count for this one.
    other.heads.clear();
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/kivra/test/moved");
    if (row.formField) {
      FormData form;
      form.addField(QString::fromLatin1(row.formField), QStringLiteral("246810"));
      request.form = form;
    } else {
      request.body = row.body;
      // The content type is given only with a raw body; a form leaves it out here.
      request.headers = {{"Content-Type", "application/json"}};
    }
    if (row.refused) {
      try {
        await(client().http().send(request));
        ADD_FAILURE() << "the redirect was followed";
      } catch (const HttpError& e) {
        // A refused hop has the same error kind as too many hops, so the message text is what
        // tells the two apart.
        EXPECT_EQ(e.kind(), HttpError::Kind::TooManyRedirects);
        EXPECT_TRUE(e.message().contains(QStringLiteral("another origin"))) << e.message().toStdString();
      }
      EXPECT_TRUE(other.heads.isEmpty()) << "the other origin was reached";
    } else {
      const HttpAnswer answer = await(client().http().send(request));
      EXPECT_EQ(answer.statusCode, 200);
      // A row that stays within the origin is answered by the simulator, so the other server must
      // see nothing.
      EXPECT_EQ(other.heads.size(), row.away ? 1 : 0);
    }
  }
}

TEST(HttpClientOrigin, SchemeHostAndPortMakeTheOrigin) {
  struct Row {
    const char* a;
    const char* b;
    bool same;
  };
  // A missing port equals the default port of its scheme, 80 or 443, and the case of the host does
  // not matter. Hosts are compared as written and not looked up, so localhost and the numeric
  // loopback address are two origins, and so are a domain and its subdomain.
  for (const Row row : {Row{"http://127.0.0.1:80/a", "http://127.0.0.1/b?x=1", true},
                        Row{"https://platform.example/a", "https://platform.example:443/b", true},
                        Row{"https://Platform.Example/a", "https://platform.example/b", true},
                        Row{"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
                        Row{"http://127.0.0.1/a", "https://127.0.0.1/a", false},
                        Row{"http://127.0.0.1/a", "http://127.0.0.2/a", false},
                        Row{"http://127.0.0.1/a", "http://localhost/a", false},
                        Row{"https://platform.example/a", "https://cdn.platform.example/a", false}}) {
    EXPECT_EQ(HttpClient::isSameOrigin(QUrl(QString::fromLatin1(row.a)), QUrl(QString::fromLatin1(row.b))), row.same)
        << row.a << " " << row.b;
  }
}

// ---- time-outs in virtual time ----------------------------------------------------------------------------

TEST_F(ApiClientTest, WrappedCallTimesOutAfterSixtySecondsOfSilence) {
  Fault delay = fault(Fault::Kind::Delay, QStringLiteral("/kivra/users/me"));
  // One hour, far beyond the limit of 60 seconds, so the time-out comes first.
  delay.ms = 3600 * 1000;
  sim().addFault(delay);
  Running<HttpAnswer> call(client().get(QStringLiteral("/kivra/users/me")));
  // Waits in real time until the request has reached the simulator. Moving the virtual clock
  // earlier could use up the time before the call is waiting for its answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/users/me")).isEmpty(); }, 10000));
  Running<HttpAnswer>::settle();
  // One millisecond short of the limit the call must still be open; the single step that follows
  // makes it exactly 60000.
  clock->advance(59999);
  Running<HttpAnswer>::settle();
  EXPECT_FALSE(call.done());
  clock->advance(1);
  const HttpAnswer answer = call.wait();
  EXPECT_FALSE(answer.statusCode);
  EXPECT_FALSE(answer.hasBody());
  ASSERT_EQ(log.records.size(), 1);
  EXPECT_EQ(log.records[0].second, record(QStringLiteral("API: /kivra/users/me , StatusCode: null , Error:  ")));
}

TEST_F(ApiClientTest, DirectCallRaisesAReceiveTimeout) {
  Fault delay = fault(Fault::Kind::Delay, QStringLiteral("/kivra/users/me"));
  delay.ms = 3600 * 1000;
  sim().addFault(delay);
  bool sent = false;
  HttpRequest request;
  request.path = QStringLiteral("/kivra/users/me");
  // Tells the test that the request is out, so the silence measured from then on is that of the
  // receiving side.
  request.onRequestSent = [&] { sent = true; };
  Running<HttpAnswer> call(client().http().send(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent; }, 10000));
  clock->advance(60000);
  const std::exception_ptr error = call.error();
  // Rethrowing a null exception pointer is not allowed, so the test stops here if the call ended
  // without an error.
  ASSERT_TRUE(error);
  try {
    std::rethrow_exception(error);
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::ReceiveTimeout);
    EXPECT_FALSE(e.answer());
  }
  EXPECT_TRUE(log.records.isEmpty()) << "direct calls leave logging to their caller";

  // The value form: the same time-out, returned.
  sim().addFault(delay);
  // The request still carries the callback that sets this flag. Left at true, the wait below would
  // pass at once and the clock could move before the second request was out.
  sent = false;
  Running<HttpOutcome> valued(client().http().exchange(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent; }, 10000));
  clock->advance(60000);
  const HttpOutcome outcome = valued.wait();
  EXPECT_FALSE(outcome.answer);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->kind(), HttpError::Kind::ReceiveTimeout);
  EXPECT_FALSE(outcome.error->answer());
}

// A server that sends an answer's head and then its body in chunks when the test says so.
class TricklingServer {
 public:
  TricklingServer() {
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      socket = server.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, [this] {
        request += socket->readAll();
        // The flag keeps the head from being written twice when further bytes arrive after the
        // request's end.
        if (request.contains("\r\n\r\n") && !answered) {
          answered = true;
          // The head announces 13 bytes and the first 3 go with it. The test then sends "2,3," for
          // 7 in all and "4,5,6]" for the full 13, so the answer can't end before the last chunk.
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n[1,");
        }
      });
    });
  }
  // Usable only once a client has connected, as the socket is null before. The test makes sure of
  // that by waiting for the first bytes.
  void send(const QByteArray& chunk) { socket->write(chunk); }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }

  QTcpServer server;
  // Made by the server and owned by it as a child object, so nothing here deletes it.
  QTcpSocket* socket = nullptr;
  QByteArray request;
  bool answered = false;
};

TEST_F(ApiClientTest, ReceiveTimeOutStartsAgainWithEveryChunk) {
  TricklingServer trickle;
  client().setBaseUrl(trickle.url());
  qint64 received = 0;
  HttpRequest request;
  request.path = QStringLiteral("/slow");
  request.onReceiveProgress = [&](qint64 done, qint64) { received = done; };
  Running<HttpAnswer> call(client().http().send(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received >= 3; }, 10000));
  // Less than the limit by itself. Together with the second step of 50 seconds it exceeds 60, so
  // the call survives only if the chunk in between started the count again.
  clock->advance(50000);
  trickle.send("2,3,");
  // The chunk has to be received before the clock moves on, because its arrival is what restarts
  // the count.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received >= 7; }, 10000));
  clock->advance(50000);  // 100 s since the request, 50 s since the last chunk
  Running<HttpAnswer>::settle();
  ASSERT_FALSE(call.done());
  trickle.send("4,5,6]");
  const HttpAnswer answer = call.wait();
  EXPECT_EQ(answer.statusCode, 200);
  EXPECT_EQ(answer.bodyText(), QStringLiteral("[1,2,3,4,5,6]"));

  // The same server falling silent after a chunk: 60 s later the call fails.
  TricklingServer silent;
  client().setBaseUrl(silent.url());
  // The request is used again and its callback writes to this variable. An old value would let the
  // wait below pass before the new server had sent anything.
  received = 0;
  Running<HttpAnswer> stalled(client().http().send(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received >= 3; }, 10000));
  clock->advance(59999);
  Running<HttpAnswer>::settle();
  EXPECT_FALSE(stalled.done());
  clock->advance(1);
  ASSERT_TRUE(stalled.error());
}

// A request whose server went silent, on a clock that does not move: the count holds it until it is
// cancelled, and the cancel resumes its caller with a failure.
TEST_F(ApiClientTest, ARequestStillWaitingIsCountedUntilItIsCancelled) {
  // Counted relative to what is already there, so the test does not depend on the number being
  // zero at its start.
  const qsizetype before = httpRequestsInFlight();
  TricklingServer silent;
  client().setBaseUrl(silent.url());
  qint64 received = 0;
  HttpRequest request;
  // The query is there to show that the list of aborted requests names only the address and the
  // path.
  request.path = QStringLiteral("/slow?token=secret");
  request.onReceiveProgress = [&](qint64 done, qint64) { received = done; };
  Running<HttpAnswer> stalled(client().http().send(request));
  // The first bytes prove that the call is under way. As the clock is never moved after this, no
  // time-out can end it, and only the abort can.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received >= 3; }, 10000));
  EXPECT_EQ(httpRequestsInFlight(), before + 1);
  const QStringList aborted = abortHttpRequestsInFlight();
  EXPECT_EQ(aborted, QStringList{silent.url().toString() + QStringLiteral("/slow")}) << "without its query";
  // Waits in real time, because the caller resumes through the event loop and the virtual clock
  // plays no part in it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.done(); }, 5000));
  EXPECT_TRUE(stalled.error());
  EXPECT_EQ(httpRequestsInFlight(), before);
  // Once cancelled the request is no longer listed, so a second abort has nothing left to report.
  EXPECT_TRUE(abortHttpRequestsInFlight().isEmpty());
}

// ---- redirects -------------------------------------------------------------------------------------------

TEST_F(ApiClientTest, FollowsFiveRedirectsAndFailsOnTheSixth) {
  // The number in the path is how many redirects come before the final 200. Zero stands for a
  // plain answer, and 5 is the highest number still followed.
  for (const int hops : {0, 1, 2, 3, 4, 5}) {
    HttpRequest request;
    request.path = QStringLiteral("/__sim/redirect/%1").arg(hops);
    HttpAnswer answer;
    try {
      answer = await(client().http().send(request));
    } catch (const HttpError& e) {
      ADD_FAILURE() << hops << " hops: " << e.what();
      // Without an answer there is no body to look into, so the checks below are skipped and the
      // next number is tried.
      continue;
    }
    EXPECT_EQ(answer.statusCode, 200) << hops;
    EXPECT_EQ((*answer.body)["data"]["redirected"], true) << hops;
  }
  HttpRequest six;
  six.path = QStringLiteral("/__sim/redirect/6");
  try {
    await(client().http().send(six));
    ADD_FAILURE() << "a sixth redirect must fail";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::TooManyRedirects);
  }
  // The wrapped form of the same failure: the last redirect's status is not handed on, so the
  // caller sees no status, as with a lost connection.
  const HttpAnswer wrapped = await(client().get(QStringLiteral("/__sim/redirect/6")));
  EXPECT_FALSE(wrapped.statusCode);
  ASSERT_EQ(log.records.size(), 1);
  EXPECT_EQ(log.records[0].second, record(QStringLiteral("API: /__sim/redirect/6 , StatusCode: null , Error:  ")));
}

TEST_F(ApiClientTest, RedirectOffLoopbackOverPlainHttpIsRefused) {
  sim().routes().get(QStringLiteral("/kivra/test/away"), [](const sim::Call&) {
    // The target is plain HTTP to a host that is not loopback. The rule for allowed addresses
    // holds for each hop and not just for the base address.
    return sim::redirectResponse(302, QStringLiteral("http://platform.example/steal"));
  }, {.publicRoute = true});
  HttpRequest request;
  request.path = QStringLiteral("/kivra/test/away");
  try {
    await(client().http().send(request));
    ADD_FAILURE() << "the redirect must not be followed";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::TooManyRedirects);
  }
}

// ---- shared default headers -------------------------------------------------------------------------------

TEST_F(ApiClientTest, EmptyAuthorizationGoesOutDirectlyAndIsPrunedByTheNextWrappedCall) {
  // Empty text is not the same as unset: the header stays among the defaults with an empty value
  // until a wrapped call removes it.
  client().setAuthorization(QString());
  HttpRequest direct;
  direct.method = "POST";
  direct.path = QStringLiteral("/kivra/users/checkSession");
  EXPECT_THROW(await(client().http().send(direct)), HttpError);  // 401: no token
  const auto sent = lastHeaders(QStringLiteral("/kivra/users/checkSession"));
  const auto header = std::find_if(sent.begin(), sent.end(), [](const auto& h) {
    return h.first.compare("Authorization", Qt::CaseInsensitive) == 0;
  });
  // The header must be found before its value is read. One that is present but empty passes, and
  // one that is missing fails.
  ASSERT_NE(header, sent.end()) << "the direct call sends the empty header";
  EXPECT_TRUE(header->second.isEmpty());

  await(client().get(QStringLiteral("/kivra/users/me")));
  for (const auto& h : lastHeaders(QStringLiteral("/kivra/users/me")))
    EXPECT_NE(h.first.toLower(), "authorization");
  EXPECT_FALSE(client().http().defaultHeader("Authorization")) << "the pruning changes the shared defaults";
}

TEST_F(ApiClientTest, BranchZeroIsPrunedAndOtherBranchesGoAsDecimalText) {
  struct Row {
    qint64 branch;
    const char* sent;  // nullptr: no header
  };
  // Only zero counts as no branch. A negative number is sent like any other, so the pruning must
  // test for zero and not for values below one.
  for (const Row row : {Row{0, nullptr}, Row{7, "7"}, Row{-1, "-1"}}) {
    client().setBranchId(row.branch);
    await(client().get(QStringLiteral("/kivra/users/me")));
    const auto headers = lastHeaders(QStringLiteral("/kivra/users/me"));
    const auto it = std::find_if(headers.begin(), headers.end(),
                                 [](const auto& h) { return h.first.compare("branchId", Qt::CaseInsensitive) == 0; });
    if (row.sent) {
      ASSERT_NE(it, headers.end()) << row.branch;
      EXPECT_EQ(it->second, row.sent);
      // Pruning removes only what is empty or zero; a real branch has to stay in the defaults for
      // later calls.
      EXPECT_TRUE(client().http().defaultHeader("branchId"));
    } else {
      EXPECT_EQ(it, headers.end());
      EXPECT_FALSE(client().http().defaultHeader("branchId"));
    }
  }
}

TEST_F(ApiClientTest, DefaultHeadersGoInOrderAndAreCopiedWhenTheRequestIsIssued) {
  const QString first = demoToken();
  const QString second = demoToken();
  client().setAuthorization(first);
  client().setBranchId(1);
  // The call starts here and is awaited only further down, so it is still open when the token
  // changes. It must go out with the token that was set when it was issued.
  Running<HttpAnswer> early(client().get(QStringLiteral("/kivra/users/me")));
  client().setAuthorization(second);  // after the first call was issued, before it is answered
  const HttpAnswer later = await(client().get(QStringLiteral("/kivra/branch/getBranch")));
  EXPECT_EQ(later.statusCode, 200);
  EXPECT_EQ(early.wait().statusCode, 200);

  const auto earlyJournal = sim().journalFor(QStringLiteral("/kivra/users/me"));
  const auto laterJournal = sim().journalFor(QStringLiteral("/kivra/branch/getBranch"));
  ASSERT_EQ(earlyJournal.size(), 1);
  ASSERT_EQ(laterJournal.size(), 1);
  EXPECT_EQ(earlyJournal[0].header("Authorization"), first.toUtf8());
  EXPECT_EQ(laterJournal[0].header("Authorization"), second.toUtf8());
  const auto journal = laterJournal;
  QList<QByteArray> order;
  for (const auto& [name, value] : journal[0].headers) {
    // Picks out the client's four headers in the order they were sent and passes over those that
    // the network library adds by itself.
    for (const char* ours : {"Accept", "Content-Type", "Authorization", "branchId"})
      if (name.compare(ours, Qt::CaseInsensitive) == 0) order << QByteArray(ours);
  }
  EXPECT_EQ(order, (QList<QByteArray>{"Accept", "Content-Type", "Authorization", "branchId"}));
  EXPECT_EQ(journal[0].header("Accept"), "application/json");
  EXPECT_EQ(journal[0].header("Content-Type"), "application/json");
}

// ---- multipart forms ---------------------------------------------------------------------------------------

TEST_F(ApiClientTest, PostFormDataSendsTheFormAndReadsTheImageRecord) {
  sim().routes().post(QStringLiteral("/kivra/test/image"), [](const sim::Call& call) {
    // The route checks the form and answers 400 if it is wrong, so a fault in the encoding shows
    // up as the status below. The body is taken raw because it is multipart and not JSON.
    const bool multipart = call.request.header("Content-Type").startsWith("multipart/form-data; boundary=");
    const bool hasFile = call.request.body.contains("name=\"image\"; filename=\"truck.jpg\"") &&
                         call.request.body.contains("JPEGDATA");
    if (!multipart || !hasFile) return sim::messageResponse(400, QStringLiteral("bad form"));
    return sim::jsonResponse(200, Json{{"id", 9}, {"uid", "u-9"}, {"name", "truck"}, {"filename", "truck.jpg"},
                                       {"status", "STORED"}, {"url", "http://127.0.0.1/i/9"},
                                       {"createdAt", 1700000000000}, {"updatedAt", 1700000000001}});
  }, {.rawBody = true});
  client().setAuthorization(demoToken());
  // Branch zero must be pruned by the form call as well as by get(); the last line of this test
  // checks it.
  client().setBranchId(0);
  FormData form;
  form.addFile(QStringLiteral("image"), QStringLiteral("truck.jpg"), "JPEGDATA", "image/jpeg");
  const HttpAnswer answer = await(client().postFormData(QStringLiteral("/kivra/test/image"), form));
  ASSERT_EQ(answer.statusCode, 200) << answer.bodyText().toStdString();
  const UploadImageResponse image = UploadImageResponse::fromJson(answer);
  EXPECT_EQ(image.id, 9);
  EXPECT_EQ(image.url, QStringLiteral("http://127.0.0.1/i/9"));
  // The record is compared as text, so the order of its members is fixed too. The status of the
  // answer is not part of it.
  EXPECT_EQ(dumpJson(image.toJson()),
            R"({"id":9,"uid":"u-9","name":"truck","filename":"truck.jpg","status":"STORED",)"
            R"("url":"http://127.0.0.1/i/9","createdAt":1700000000000,"updatedAt":1700000000001})");
  EXPECT_FALSE(client().http().defaultHeader("branchId"));
}

TEST_F(ApiClientTest, PostFormDataWithoutAnAnswerLogsTheFailureMessage) {
  client().setBaseUrl(closedPortUrl());
  FormData form;
  form.addField(QStringLiteral("name"), QStringLiteral("x"));
  const HttpAnswer answer = await(client().postFormData(QStringLiteral("/v1/truck/image"), form));
  EXPECT_FALSE(answer.statusCode);
  EXPECT_EQ(answer.path, QStringLiteral("/v1/truck/image"));
  // Without a body there is no record to read, so callers must look at the status before they
  // convert the answer.
  EXPECT_THROW(UploadImageResponse::fromJson(answer), std::exception);
  ASSERT_EQ(log.records.size(), 1);
  // Here the record holds the reason for the failure, while a wrapped get() without an answer
  // leaves that place empty.
  EXPECT_EQ(log.records[0].second,
            record(QStringLiteral("API: /v1/truck/image , StatusCode: null , Error: The connection failed "
                                  "(ConnectionRefusedError) ")));
}

// ---- the base address --------------------------------------------------------------------------------------

TEST_F(ApiClientTest, OnlyAnAllowedAddressIsTakenAsTheBase) {
  struct Row {
    const char* text;
    const char* expected;
  };
  // Spaces around the address are trimmed. Plain HTTP to a host that is not loopback, another
  // scheme, a query, a fragment and empty text are each turned down, and the result is then the
  // default address, not an error.
  for (const Row& row : {Row{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                         Row{"  https://platform.example ", "https://platform.example"},
                         Row{"http://platform.example", "https://api.vantora-platform.invalid"},
                         Row{"ftp://127.0.0.1", "https://api.vantora-platform.invalid"},
                         Row{"https://platform.example/?a=1", "https://api.vantora-platform.invalid"},
                         Row{"https://platform.example/#top", "https://api.vantora-platform.invalid"},
                         Row{"", "https://api.vantora-platform.invalid"}}) {
    EXPECT_EQ(ApiClient::allowedBaseUrl(QString::fromUtf8(row.text)).toString().toStdString(), row.expected)
        << row.text;
  }
}

// The probe follows whatever base address the client has at the time. With the default address it
// yields an empty server, so there is no host to probe.
TEST_F(ApiClientTest, ConnectivityProbeTargetsTheApiHostButNeverThePlaceholder) {
  client().setBaseUrl(baseUrl());
  EXPECT_EQ(ConnectivityUtil::defaultServer(), baseUrl());
  client().setBaseUrl(QUrl(ApiClient::defaultBaseUrl()));
  EXPECT_TRUE(ConnectivityUtil::defaultServer().isEmpty());
}

TEST_F(ApiClientTest, ThePlaceholderAddressSendsNothing) {
  // The host ends in invalid, a top-level name reserved so that it never resolves. The client
  // refuses it by name, before any connection is tried.
  client().setBaseUrl(QUrl(ApiClient::defaultBaseUrl()));
  HttpRequest request;
  request.path = QStringLiteral("/kivra/users/me");
  try {
    await(client().http().send(request));
    ADD_FAILURE() << "nothing may be sent to the placeholder";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::RefusedAddress);
  }
  // The wrapped call hides the refusal as it does other failures: its caller just sees an answer
  // without a status.
  EXPECT_FALSE(await(client().get(QStringLiteral("/kivra/users/me"))).statusCode);
}

TEST(HttpClientAddress, OnlyHttpsOrLoopbackHttp) {
  struct Row {
    const char* url;
    bool allowed;
  };
  // The whole 127 range, localhost and the IPv6 loopback may use plain HTTP; a private network
  // address may not. HTTPS does not help a host ending in invalid, and schemes other than these
  // two are refused even on loopback.
  for (const Row row : {Row{"https://platform.example", true}, Row{"http://127.0.0.1:1", true},
                        Row{"http://127.8.9.10", true}, Row{"http://localhost:80", true}, Row{"http://[::1]:8", true},
                        Row{"http://platform.example", false}, Row{"http://10.0.0.1", false},
                        Row{"https://x.invalid", false}, Row{"ws://127.0.0.1", false}, Row{"", false}}) {
    EXPECT_EQ(HttpClient::isAllowedAddress(QUrl(QString::fromLatin1(row.url))), row.allowed) << row.url;
  }
}

TEST(HttpClientMaskedPath, CredentialQueryValuesAreMasked) {
  struct Row {
    const char* path;
    const char* masked;
  };
  // The whole value goes, including an escaped ampersand such as %26, which does not end it. The
  // name stays, so a log still shows which parameter was sent. Neighbouring parameters and
  // harmless ones such as dateTime are left as they are.
  for (const Row row : {Row{"/kivra/users/manager?managerPin=12%263", "/kivra/users/manager?managerPin=***"},
                        Row{"/a?x=1&token=abc&b=2", "/a?x=1&token=***&b=2"}, Row{"/plain", "/plain"},
                        Row{"/a?dateTime=2026-01-15", "/a?dateTime=2026-01-15"}}) {
    EXPECT_EQ(HttpClient::maskedPath(QString::fromLatin1(row.path)).toStdString(), row.masked);
  }
}

// ---- envelopes without a server ----------------------------------------------------------------------------

HttpAnswer answerWith(std::optional<int> status, std::optional<Json> body) {
  // Starts from an answer with neither status nor body and sets only what is given. No body at all
  // therefore stays different from a body that is JSON null.
  HttpAnswer answer = HttpAnswer::empty(QStringLiteral("/p"));
  answer.statusCode = status;
  if (body) answer.body = std::make_shared<const Json>(std::move(*body));
  return answer;
}

TEST(ApiResponseTest, MessageIsReadOnlyFromAnObjectAndMustBeAText) {
  EXPECT_EQ(ApiResponse::fromJson(answerWith(400, Json{{"message", "bad"}})).message(), QStringLiteral("bad"));
  // A message inside an element of an array is not the envelope's message.
  EXPECT_FALSE(ApiResponse::fromJson(answerWith(200, Json::array({Json{{"message", "x"}}}))).message());
  EXPECT_FALSE(ApiResponse::fromJson(answerWith(200, Json{{"other", 1}})).message());
  // A missing message is fine and reads as none, but one that is a number raises, so callers of
  // fromJson must expect an exception even with status 200.
  EXPECT_THROW(ApiResponse::fromJson(answerWith(200, Json{{"message", 5}})), std::exception);
  const ApiResponse empty = ApiResponse::fromJson(HttpAnswer::empty(QStringLiteral("/p")));
  EXPECT_FALSE(empty.statusCode);
  EXPECT_FALSE(empty.data);
  // All three members are written even when nothing is set, each as null, so the shape of the text
  // stays the same.
  EXPECT_EQ(dumpJson(empty.toJson()), R"({"statusCode":null,"message":null,"data":null})");
  // The data is the whole body, message included, and 12.0 keeps its decimal point: a real number
  // must not turn into an integer on the way.
  EXPECT_EQ(dumpJson(ApiResponse::fromJson(answerWith(201, Json{{"message", "m"}, {"w", 12.0}})).toJson()),
            R"({"statusCode":201,"message":"m","data":{"message":"m","w":12.0}})");
}

TEST(UploadImageResponseTest, RejectsBodiesThatAreNotObjectsAndMembersOfTheWrongKind) {
  EXPECT_THROW(UploadImageResponse::fromJson(answerWith(200, Json::array())), std::exception);
  // An id given as text is not converted to a number; it raises, as does a url that is a number.
  EXPECT_THROW(UploadImageResponse::fromJson(answerWith(200, Json{{"id", "9"}})), std::exception);
  EXPECT_THROW(UploadImageResponse::fromJson(answerWith(200, Json{{"url", 3}})), std::exception);
  // Members that are missing are allowed and become null. The message is read from the same body
  // but does not belong to the image record, so toJson() leaves it out.
  const UploadImageResponse partial = UploadImageResponse::fromJson(answerWith(201, Json{{"id", 4}, {"message", "ok"}}));
  EXPECT_EQ(partial.statusCode, 201);
  EXPECT_EQ(partial.message(), QStringLiteral("ok"));
  EXPECT_FALSE(partial.data);
  EXPECT_EQ(dumpJson(partial.toJson()),
            R"({"id":4,"uid":null,"name":null,"filename":null,"status":null,"url":null,"createdAt":null,"updatedAt":null})");
}

}  // namespace
}  // namespace vantora::test
