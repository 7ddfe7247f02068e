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

constexpr qint64 kDemoMember = 4101;

class TruckServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    ASSERT_TRUE(dir.isValid());
    photo = dir.filePath(QStringLiteral("truck photo.png"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\nnot-really");
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    SimulatorFixture::TearDown();
  }
  void control(const char* path, const char* body) {
    ASSERT_EQ(await(ApiClient::instance().post(QString::fromLatin1(path), parseJson(std::string(body)).value())).statusCode, 200);
  }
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

  ScopedFakeClock clock;
  FixedTokenSource tokens;
  TruckService service{tokens, ApiClient::instance()};
  QTemporaryDir dir;
  QString photo;
};

TEST_F(TruckServiceTest, ListsTheMembersTrucksWithTheSessionToken) {
  const TruckListResult listed = await(service.getTruckList(kDemoMember));
  const sim::Request sent = sim().journalFor(QStringLiteral("/v1/truck/vanto/4101")).value(0);
  EXPECT_EQ(sent.header("Authorization"), tokens.token->toUtf8());
  EXPECT_FALSE(listed.failureText);
  ASSERT_EQ(listed.trucks.size(), 3);
  EXPECT_EQ(listed.trucks[0].fullLicense, QStringLiteral("70-1234"));
  EXPECT_EQ(listed.trucks[0].weight, 5200.0);
  ASSERT_TRUE(listed.trucks[0].imageUrl);
  EXPECT_TRUE(listed.trucks[0].imageUrl->startsWith(baseUrl().toString())) << listed.trucks[0].imageUrl->toStdString();
  EXPECT_FALSE(listed.trucks[1].imageUrl) << "the second seeded truck has no photo";
  EXPECT_FALSE(listed.trucks[1].tel);
  EXPECT_EQ(listed.trucks[2].weight, 0.0) << "a truck without weight reads as 0.0";

  const TruckListResult none = await(service.getTruckList(0));
  EXPECT_EQ(sim().journal().last().path, QStringLiteral("/v1/truck/vanto/0")) << "a shop without member id asks for 0";
  EXPECT_TRUE(none.trucks.isEmpty());
  EXPECT_FALSE(none.failureText) << "an empty list is no failure";
}

struct ListFailureCase {
  const char* name;
  const char* shape;   // the list's shape control, or null
  Fault::Kind kind;    // a planned fault when `planned`
  bool planned;
  int status;
  const char* message;
  const char* body;
  const char* failureText;  // null: no failure text
};

void PrintTo(const ListFailureCase& c, std::ostream* os) { *os << c.name; }

class TruckListFailures : public TruckServiceTest, public ::testing::WithParamInterface<ListFailureCase> {};

TEST_P(TruckListFailures, GiveAnEmptyListAndTheTextToShowOnce) {
  const ListFailureCase& c = GetParam();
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
  Running<TruckListResult> running(service.getTruckList(kDemoMember));
  if (c.planned && c.kind == Fault::Kind::Delay) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(path).isEmpty(); }, 10000));
    Running<TruckListResult>::settle();
    clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1);
  }
  const TruckListResult result = running.wait();
  EXPECT_TRUE(result.trucks.isEmpty());
  if (c.failureText)
    EXPECT_EQ(result.failureText, QString::fromUtf8(c.failureText));
  else
    EXPECT_FALSE(result.failureText) << result.failureText->toStdString();
}

constexpr const char* kDefault = "เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้";

INSTANTIATE_TEST_SUITE_P(
    Answers, TruckListFailures,
    ::testing::Values(
        ListFailureCase{"ok_object", "object", Fault::Kind::Status, false, 0, "", "", nullptr},
        ListFailureCase{"text_id_element", "text_id", Fault::Kind::Status, false, 0, "", "", nullptr},
        ListFailureCase{"unauthorized_with_message", nullptr, Fault::Kind::Status, true, 401, "โทเคนหมดอายุ", "", "โทเคนหมดอายุ"},
        ListFailureCase{"unauthorized_empty", "empty401", Fault::Kind::Status, false, 0, "", "", kDefault},
        ListFailureCase{"server_error_text_holding_json", nullptr, Fault::Kind::NonJson, true, 500, "", R"({"message": "ปิดปรับปรุง"})", "ปิดปรับปรุง"},
        ListFailureCase{"server_error_plain_text", nullptr, Fault::Kind::NonJson, true, 502, "", "Bad gateway", kDefault},
        ListFailureCase{"dropped", nullptr, Fault::Kind::Drop, true, 0, "", "", kDefault},
        ListFailureCase{"past_the_time_out", nullptr, Fault::Kind::Delay, true, 0, "", "", kDefault},
        ListFailureCase{"ok_but_malformed", nullptr, Fault::Kind::Malformed, true, 200, "", "", kDefault}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckServiceTest, ACreatedTruckComesBackInTheListAndAnEditChangesIt) {
  const ApiResponse created = await(service.createTruck(request()));
  ASSERT_EQ(created.statusCode, 200);
  EXPECT_EQ(dumpJson(*sim().journalFor(QStringLiteral("/v1/truck/kivra/createTruck")).value(0).json()),
            R"({"firstLicense":"กข","lastLicense":"4455","imageId":0,"name":"มานะ ขับดี","province":"ชลบุรี",)"
            R"("tel":"0811112222","type":"รถบรรทุก 10 ล้อ","weight":7200.5})");
  QList<TruckResultModel> trucks = await(service.getTruckList(kDemoMember)).trucks;
  ASSERT_EQ(trucks.size(), 4);
  const TruckResultModel stored = trucks.last();
  EXPECT_EQ(stored.fullLicense, QStringLiteral("กข-4455"));
  EXPECT_EQ(stored.weight, 7200.5);
  ASSERT_TRUE(stored.id);

  TruckRequestModel edit = request();
  edit.id = stored.id;
  edit.name = QStringLiteral("มานี ขับดี");
  edit.weight.reset();
  ASSERT_EQ(await(service.editTruck(edit)).statusCode, 200);
  const sim::Request sent = sim().journalFor(QStringLiteral("/v1/truck/kivra/updateTruck")).value(0);
  EXPECT_EQ(sent.method, QByteArray("PUT"));
  EXPECT_TRUE(dumpJson(*sent.json()).starts_with(R"({"id":)" + std::to_string(*stored.id) + ",")) << dumpJson(*sent.json());
  trucks = await(service.getTruckList(kDemoMember)).trucks;
  EXPECT_EQ(trucks.last().name, QStringLiteral("มานี ขับดี"));
  EXPECT_EQ(trucks.last().weight, 0.0) << "a null weight is stored as none";
}

TEST_F(TruckServiceTest, RefusalsAndLostAnswersComeBackAsValues) {
  TruckRequestModel unknown = request();
  unknown.id = 999;
  const ApiResponse missing = await(service.editTruck(unknown));
  EXPECT_EQ(missing.statusCode, 404);
  EXPECT_EQ(missing.message(), QStringLiteral("ไม่พบรถบรรทุก"));

  TruckRequestModel bad = request();
  bad.id = 1;
  bad.lastLicense.reset();
  const ApiResponse refused = await(service.editTruck(bad));
  EXPECT_EQ(refused.statusCode, 400);
  EXPECT_EQ(refused.message(), QStringLiteral("lastLicense must be a text"));

  Fault drop;
  drop.path = QStringLiteral("/v1/truck/kivra/createTruck");
  drop.kind = Fault::Kind::Drop;
  drop.count = 2;
  sim().addFault(drop);
  const ApiResponse lost = await(service.createTruck(request()));
  EXPECT_FALSE(lost.statusCode);
  EXPECT_FALSE(lost.message());
  EXPECT_EQ(await(service.getTruckList(kDemoMember)).trucks.size(), 3) << "a dropped create stored nothing";
}

TEST_F(TruckServiceTest, ACreateWhoseAnswerIsLostIsResentAndStoredTwice) {
  Fault dropAfter;
  dropAfter.path = QStringLiteral("/v1/truck/kivra/createTruck");
  dropAfter.kind = Fault::Kind::DropAfter;
  sim().addFault(dropAfter);
  const ApiResponse created = await(service.createTruck(request()));
  EXPECT_EQ(created.statusCode, 200) << "the resent request is answered";
  EXPECT_EQ(sim().journalFor(QStringLiteral("/v1/truck/kivra/createTruck")).size(), 2);
  const QList<TruckResultModel> trucks = await(service.getTruckList(kDemoMember)).trucks;
  ASSERT_EQ(trucks.size(), 5) << "the platform stored the truck once per request it handled";
  EXPECT_EQ(trucks[3].fullLicense, trucks[4].fullLicense);
}

TEST_F(TruckServiceTest, APhotoUploadsAsTheImagePartAndLoadsFromItsUrl) {
  const std::optional<ImageResultModel> image = await(service.uploadTruckImage(photo));
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->hasUrl());
  ASSERT_TRUE(image->id);
  const sim::Request sent = sim().journalFor(QStringLiteral("/v1/truck/image")).value(0);
  EXPECT_TRUE(sent.header("Content-Type").startsWith("multipart/form-data"));
  EXPECT_TRUE(sent.body.contains("name=\"image\"; filename=\"truck photo.png\"")) << sent.body.left(300).toStdString();

  TruckRequestModel withPhoto = request();
  withPhoto.imageId = *image->id;
  ASSERT_EQ(await(service.createTruck(withPhoto)).statusCode, 200);
  const TruckResultModel stored = await(service.getTruckList(kDemoMember)).trucks.last();
  EXPECT_EQ(stored.imageId, image->id);
  EXPECT_EQ(stored.imageUrl, image->url);
  const HttpAnswer bytes = await(ApiClient::instance().get(QUrl(*image->url).path()));
  EXPECT_EQ(bytes.statusCode, 200);
  ASSERT_TRUE(bytes.body);
  EXPECT_NE(bytes.bodyText().indexOf(QStringLiteral("not-really")), -1);

  control("/__sim/trucks/upload-without-url", R"({"on": true})");
  const std::optional<ImageResultModel> noUrl = await(service.uploadTruckImage(photo));
  ASSERT_TRUE(noUrl);
  EXPECT_FALSE(noUrl->hasUrl());

  EXPECT_FALSE(await(service.uploadTruckImage(dir.filePath(QStringLiteral("absent.png"))))) << "an unreadable file";
  Fault refused;
  refused.path = QStringLiteral("/v1/truck/image");
  refused.status = 413;
  refused.message = QStringLiteral("too large");
  sim().addFault(refused);
  const std::optional<ImageResultModel> error = await(service.uploadTruckImage(photo));
  ASSERT_TRUE(error) << "an error answer's object still reads";
  EXPECT_FALSE(error->hasUrl());
  Fault text;
  text.path = QStringLiteral("/v1/truck/image");
  text.kind = Fault::Kind::NonJson;
  text.status = 500;
  sim().addFault(text);
  EXPECT_FALSE(await(service.uploadTruckImage(photo))) << "a text answer";
}

}  // namespace
}  // namespace vantora::test
