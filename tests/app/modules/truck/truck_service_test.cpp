// The truck calls against the simulator over real HTTP: the paths and bodies as they arrive, the round trip
// of a stored truck and its photo, and what each failure turns into.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/truck/services/truck_service.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;

// The simulator starts with three trucks for this member, and the tests count from that number.
// The id is also spelled out in the literal paths below, so both must change together.
constexpr qint64 kDemoMember = 4101;

class TruckServiceTest : public SimulatorFixture {
 protected:
  // The base class goes first because baseUrl() is needed right after it. ApiClient is a single
  // instance shared between tests, so a token or branch id left by an earlier test is cleared
  // here.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    // The token is given to the token source and not to ApiClient, so an Authorization header on a
    // truck call shows that the service fetched it.
    tokens.token = demoToken();
    ASSERT_TRUE(dir.isValid());
    // The space in the name is deliberate test data: the upload test looks for it unchanged in the
    // multipart header.
    photo = dir.filePath(QStringLiteral("truck photo.png"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The readable tail is what the upload test searches for in the downloaded bytes. The file is
    // flushed and closed when the local QFile goes out of scope, before a test reads it.
    file.write("\x89PNG\r\n\x1a\nnot-really");
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    SimulatorFixture::TearDown();
  }
  // Switches a simulator behaviour through the app's own client. A failed ASSERT here leaves just
  // this helper, so the calling test marks the failure but runs on.
  void control(const char* path, const char* body) {
    ASSERT_EQ(await(ApiClient::instance().post(QString::fromLatin1(path), parseJson(std::string(body)).value())).statusCode, 200);
  }
  // The id and imageId are not set; the create test shows imageId arriving as 0. The half in
  // 7200.5 would reveal a weight rounded on the way.
  static TruckRequestModel request() {
    TruckRequestModel r;
    r.firstLicense = QStringLiteral("กข");
    r.lastLicense = QStringLiteral("4455");
    r.name = QStringLiteral("มานะ ขับดี");
    r.province = QStringLiteral("ชลบุรี");
    r.tel = QStringLiteral("0811112222");
    r.type = QStringLiteral("รถบรรทุก 10 ล้อ");
    r.weight = 7200.5;
    return r;
  }

  // Lets a test step past the receive time-out without really waiting for it.
  ScopedFakeClock clock;
  FixedTokenSource tokens;
  // Members are initialised in the order they are declared, so tokens must stay above service,
  // which is built from it.
  TruckService service{tokens, ApiClient::instance()};
  QTemporaryDir dir;
  QString photo;
};

TEST_F(TruckServiceTest, ListsTheMembersTrucksWithTheSessionToken) {
  const Result<QList<TruckResultModel>> answer = await(service.getTruckList(kDemoMember));
  const sim::Request sent = sim().journalFor(QStringLiteral("/v1/truck/vanto/4101")).value(0);
  // The token is sent as it stands, with no scheme word in front. It is checked on the request the
  // simulator received, not on what the client meant to send.
  EXPECT_EQ(sent.header("Authorization"), tokens.token->toUtf8());
  ASSERT_TRUE(answer) << answer.message().toStdString();
  const QList<TruckResultModel>& trucks = answer.value();
  ASSERT_EQ(trucks.size(), 3);
  EXPECT_EQ(trucks[0].fullLicense, QStringLiteral("70-1234"));
  EXPECT_EQ(trucks[0].weight, 5200.0);
  ASSERT_TRUE(trucks[0].imageUrl);
  // Image addresses arrive absolute, under the simulator's own base address.
  EXPECT_TRUE(trucks[0].imageUrl->startsWith(baseUrl().toString())) << trucks[0].imageUrl->toStdString();
  EXPECT_FALSE(trucks[1].imageUrl) << "the second seeded truck has no photo";
  EXPECT_FALSE(trucks[1].tel);
  EXPECT_EQ(trucks[2].weight, 0.0) << "a truck without weight reads as 0.0";

  const Result<QList<TruckResultModel>> none = await(service.getTruckList(0));
  // Member id 0 is still sent to the server; the service does not answer by itself with an empty
  // list.
  EXPECT_EQ(sim().journal().last().path, QStringLiteral("/v1/truck/vanto/0")) << "a shop without member id asks for 0";
  ASSERT_TRUE(none) << "an empty list is no failure";
  EXPECT_TRUE(none.value().isEmpty());
}

// A row provokes its failure in one of two ways: a shape switched on by a control call, or a
// planned fault on the list path. When planned is false, kind, status, message and body go unused.
struct ListFailureCase {
  const char* name;
  const char* shape;   // the list's shape control, or null
  Fault::Kind kind;    // a planned fault when `planned`
  bool planned;
  int status;
  const char* message;
  const char* body;
  const char* failureText;  // null: no failure text
  const char* status_;      // resultStatusName of the answer
};

// GoogleTest finds this by its name and prints the row's name in failure output instead of the
// struct's raw bytes.
void PrintTo(const ListFailureCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter is added with
// WithParamInterface and not with TestWithParam.
class TruckListFailures : public TruckServiceTest, public ::testing::WithParamInterface<ListFailureCase> {};

TEST_P(TruckListFailures, FailWithTheirStatusAndTheTextToShowOnce) {
  const ListFailureCase& c = GetParam();
  // The shape "object" posts {"shape": "object"}. The temporary string lives until the end of the
  // statement, so the pointer from c_str() stays valid during the call.
  if (c.shape) control("/__sim/trucks/list-shape", (std::string(R"({"shape": ")") + c.shape + "\"}").c_str());
  const QString path = QStringLiteral("/v1/truck/vanto/4101");
  if (c.planned) {
    Fault f;
    f.path = path;
    f.kind = c.kind;
    f.status = c.status;
    f.message = QString::fromUtf8(c.message);
    f.body = QByteArray(c.body);
    f.count = c.kind == Fault::Kind::Drop ? 2 : 1;  // the client resends a dropped call once
    f.ms = 3600 * 1000;
    sim().addFault(f);
  }
  using Answer = Result<QList<TruckResultModel>>;
  // The call is started without waiting, so that the test can move the clock while it is in
  // flight.
  Running<Answer> running(service.getTruckList(kDemoMember));
  if (c.planned && c.kind == Fault::Kind::Delay) {
    // The request must have reached the simulator before the clock moves, otherwise the step could
    // pass before the call is waiting for its answer. The 10000 is a limit in milliseconds on this
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(path).isEmpty(); }, 10000));
    Running<Answer>::settle();
    // One millisecond past the receive limit is enough to end the call with "no answer".
    clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1);
  }
  const Answer result = running.wait();
  // Whatever went wrong, a caller that falls back to an empty list gets one.
  EXPECT_TRUE(result.valueOr({}).isEmpty());
  // Wrapping the expected name in std::string compares the characters, not two pointers.
  EXPECT_EQ(resultStatusName(result.status()), std::string(c.status_));
  if (c.failureText)
    EXPECT_EQ(result.message(), QString::fromUtf8(c.failureText));
  else
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
}

// The text shown when the answer brings no message of its own.
constexpr const char* kDefault = "เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้";

// A server message wins over the default text, even when it is JSON inside a text answer with
// status 500; "Bad gateway" holds none and falls back. A 200 with an unusable body is "bad body",
// while 401, 500 and 502 are "error status".
INSTANTIATE_TEST_SUITE_P(
    Answers, TruckListFailures,
    ::testing::Values(
        // A 200 that is no list of trucks is no empty list either.
        ListFailureCase{"ok_object", "object", Fault::Kind::Status, false, 0, "", "", kDefault, "bad body"},
        ListFailureCase{"text_id_element", "text_id", Fault::Kind::Status, false, 0, "", "", kDefault, "bad body"},
        ListFailureCase{"unauthorized_with_message", nullptr, Fault::Kind::Status, true, 401, "โทเคนหมดอายุ", "", "โทเคนหมดอายุ", "error status"},
        ListFailureCase{"unauthorized_empty", "empty401", Fault::Kind::Status, false, 0, "", "", kDefault, "error status"},
        ListFailureCase{"server_error_text_holding_json", nullptr, Fault::Kind::NonJson, true, 500, "", R"({"message": "ปิดปรับปรุง"})", "ปิดปรับปรุง", "error status"},
        ListFailureCase{"server_error_plain_text", nullptr, Fault::Kind::NonJson, true, 502, "", "Bad gateway", kDefault, "error status"},
        ListFailureCase{"dropped", nullptr, Fault::Kind::Drop, true, 0, "", "", kDefault, "no answer"},
        ListFailureCase{"past_the_time_out", nullptr, Fault::Kind::Delay, true, 0, "", "", kDefault, "no answer"},
        ListFailureCase{"ok_but_malformed", nullptr, Fault::Kind::Malformed, true, 200, "", "", kDefault, "bad body"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckServiceTest, ACreatedTruckComesBackInTheListAndAnEditChangesIt) {
  const Result<ApiResponse> created = await(service.createTruck(request()));
  ASSERT_TRUE(created) << created.message().toStdString();
  ASSERT_EQ(created.value().statusCode, 200);
  // The body is compared as it arrived: no id, and an imageId of 0 rather than null when no photo
  // was set.
  EXPECT_EQ(dumpJson(*sim().journalFor(QStringLiteral("/v1/truck/kivra/createTruck")).value(0).json()),
            R"({"firstLicense":"กข","lastLicense":"4455","imageId":0,"name":"มานะ ขับดี","province":"ชลบุรี",)"
            R"("tel":"0811112222","type":"รถบรรทุก 10 ล้อ","weight":7200.5})");
  QList<TruckResultModel> trucks = await(service.getTruckList(kDemoMember)).value();
  // Three seeded trucks plus the new one, which is listed last.
  ASSERT_EQ(trucks.size(), 4);
  const TruckResultModel stored = trucks.last();
  // The request has no full licence; the stored truck shows the two parts joined with a hyphen,
  // "กข" and "4455" giving "กข-4455".
  EXPECT_EQ(stored.fullLicense, QStringLiteral("กข-4455"));
  EXPECT_EQ(stored.weight, 7200.5);
  // The id is dereferenced further down, so the test must stop here if it is missing.
  ASSERT_TRUE(stored.id);

  TruckRequestModel edit = request();
  edit.id = stored.id;
  edit.name = QStringLiteral("มานี ขับดี");
  // An unset weight is sent as null, which replaces the stored 7200.5 instead of leaving it alone.
  edit.weight.reset();
  ASSERT_EQ(await(service.editTruck(edit)).value().statusCode, 200);
  const sim::Request sent = sim().journalFor(QStringLiteral("/v1/truck/kivra/updateTruck")).value(0);
  EXPECT_EQ(sent.method, QByteArray("PUT"));
  // The id must come first. The comma after it keeps an id of 4 from matching a body that starts
  // with 42.
  EXPECT_TRUE(dumpJson(*sent.json()).starts_with(R"({"id":)" + std::to_string(*stored.id) + ",")) << dumpJson(*sent.json());
  trucks = await(service.getTruckList(kDemoMember)).value();
  EXPECT_EQ(trucks.last().name, QStringLiteral("มานี ขับดี"));
  EXPECT_EQ(trucks.last().weight, 0.0) << "a null weight is stored as none";
}

TEST_F(TruckServiceTest, RefusalsAndLostAnswersComeBackAsValues) {
  TruckRequestModel unknown = request();
  // No truck has this id, so the server answers 404. The refusal comes back as a Result carrying
  // the status code and the server's message, not as an exception.
  unknown.id = 999;
  const Result<ApiResponse> missing = await(service.editTruck(unknown));
  EXPECT_EQ(missing.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(missing.statusCode(), 404);
  EXPECT_EQ(missing.serverMessage(), QStringLiteral("ไม่พบรถบรรทุก"));

  TruckRequestModel bad = request();
  bad.id = 1;
  // The missing licence part is not caught before sending: the 400 and its text come from the
  // server.
  bad.lastLicense.reset();
  const Result<ApiResponse> refused = await(service.editTruck(bad));
  EXPECT_EQ(refused.statusCode(), 400);
  EXPECT_EQ(refused.serverMessage(), QStringLiteral("lastLicense must be a text"));

  Fault drop;
  drop.path = QStringLiteral("/v1/truck/kivra/createTruck");
  drop.kind = Fault::Kind::Drop;
  // Two drops are needed, one for the first send and one for the client's resend; with one, the
  // create would succeed.
  drop.count = 2;
  sim().addFault(drop);
  const Result<ApiResponse> lost = await(service.createTruck(request()));
  EXPECT_EQ(lost.status(), ResultStatus::NoAnswer);
  // With no answer there is neither a status code nor a server message, which sets this case apart
  // from the two refusals above.
  EXPECT_FALSE(lost.statusCode());
  EXPECT_FALSE(lost.serverMessage());
  EXPECT_EQ(await(service.getTruckList(kDemoMember)).value().size(), 3) << "a dropped create stored nothing";
}

TEST_F(TruckServiceTest, ACreateWhoseAnswerIsLostIsResentAndStoredTwice) {
  Fault dropAfter;
  dropAfter.path = QStringLiteral("/v1/truck/kivra/createTruck");
  // The simulator handles the request and then drops the connection. The count keeps its default,
  // so the resend is answered.
  dropAfter.kind = Fault::Kind::DropAfter;
  sim().addFault(dropAfter);
  const Result<ApiResponse> created = await(service.createTruck(request()));
  EXPECT_EQ(created.value().statusCode, 200) << "the resent request is answered";
  EXPECT_EQ(sim().journalFor(QStringLiteral("/v1/truck/kivra/createTruck")).size(), 2);
  const QList<TruckResultModel> trucks = await(service.getTruckList(kDemoMember)).value();
  // Three seeded trucks plus two copies of the same create make five. Resending is therefore not
  // free of effect for a create, and a caller may find duplicates.
  ASSERT_EQ(trucks.size(), 5) << "the platform stored the truck once per request it handled";
  EXPECT_EQ(trucks[3].fullLicense, trucks[4].fullLicense);
}

TEST_F(TruckServiceTest, APhotoUploadsAsTheImagePartAndLoadsFromItsUrl) {
  const Result<ImageResultModel> uploaded = await(service.uploadTruckImage(photo));
  ASSERT_TRUE(uploaded) << uploaded.message().toStdString();
  const ImageResultModel& image = uploaded.value();
  ASSERT_TRUE(image.hasUrl());
  ASSERT_TRUE(image.id);
  const sim::Request sent = sim().journalFor(QStringLiteral("/v1/truck/image")).value(0);
  EXPECT_TRUE(sent.header("Content-Type").startsWith("multipart/form-data"));
  // The part must be called "image", and its file name is the last part of the path, without the
  // directory.
  EXPECT_TRUE(sent.body.contains("name=\"image\"; filename=\"truck photo.png\"")) << sent.body.left(300).toStdString();

  TruckRequestModel withPhoto = request();
  // The upload and the truck are separate calls, tied together by the image id alone, so the
  // upload has to come first.
  withPhoto.imageId = *image.id;
  ASSERT_EQ(await(service.createTruck(withPhoto)).value().statusCode, 200);
  const TruckResultModel stored = await(service.getTruckList(kDemoMember)).value().last();
  EXPECT_EQ(stored.imageId, image.id);
  EXPECT_EQ(stored.imageUrl, image.url);
  // The client takes a path relative to its base address, so the host is cut from the absolute
  // image address.
  const HttpAnswer bytes = await(ApiClient::instance().get(QUrl(*image.url).path()));
  EXPECT_EQ(bytes.statusCode, 200);
  ASSERT_TRUE(bytes.body);
  EXPECT_NE(bytes.bodyText().indexOf(QStringLiteral("not-really")), -1);

  // An upload answered without an address still counts as a success, so callers have to check
  // hasUrl before using the image.
  control("/__sim/trucks/upload-without-url", R"({"on": true})");
  const Result<ImageResultModel> noUrl = await(service.uploadTruckImage(photo));
  ASSERT_TRUE(noUrl);
  EXPECT_FALSE(noUrl.value().hasUrl());

  EXPECT_FALSE(await(service.uploadTruckImage(dir.filePath(QStringLiteral("absent.png"))))) << "an unreadable file";
  // The kind is left at its default, which acts here as a plain error status with a message. The
  // fault is used up by the next upload, so the one planned after it meets its own.
  Fault refused;
  refused.path = QStringLiteral("/v1/truck/image");
  refused.status = 413;
  refused.message = QStringLiteral("too large");
  sim().addFault(refused);
  const Result<ImageResultModel> error = await(service.uploadTruckImage(photo));
  EXPECT_EQ(error.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(error.statusCode(), 413);
  EXPECT_EQ(error.serverMessage(), QStringLiteral("too large"));
  Fault text;
  text.path = QStringLiteral("/v1/truck/image");
  text.kind = Fault::Kind::NonJson;
  text.status = 500;
  sim().addFault(text);
  const Result<ImageResultModel> text500 = await(service.uploadTruckImage(photo));
  EXPECT_EQ(text500.status(), ResultStatus::HttpStatus) << "a text answer";
  // A text body that holds no message leaves serverMessage empty, though the status still tells
  // that the server answered.
  EXPECT_FALSE(text500.serverMessage());
}

}  // namespace
}  // namespace vantora::test
