// The receipt text editor's bill setting: the record it reads (no defaults, the owner's ids checked and
// dropped), the body it saves, and the service against the simulator, where a branch without a setting
// fails the load.
#include "app/core/clock.h"
#include "app/core/result.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/http_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/bill_detail/services/bill_detail_service.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vantora::test {
namespace {

// Lists the keys in the order the object iterates them, which lets a test check the order as well
// as the set. The loop uses iterators because a range-for over JSON gives the values without their
// keys.
std::vector<std::string> keysOf(const Json& json) {
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(BillSettingRecord, KeepsWhatTheServerHoldsWithoutDefaults) {
  const BillSetting s = BillSetting::fromJson(Json::parse(
      R"({"id": 3, "branch": 1, "kivrauser": 1, "kivrauserName": "ร้าน", "topBillInOutSeller": "หัว", "qrtracking": false})"));
  EXPECT_EQ(s.id, 3);
  EXPECT_EQ(s.topBillInOutSeller, QStringLiteral("หัว"));
  // Compares an optional with false, so an absent switch would fail here. A false sent by the
  // server is kept apart from a switch it did not send.
  EXPECT_EQ(s.qrtracking, false);
  // These checks ask whether the optional is empty, not whether the switch is off: one holding
  // false would fail. That is how the absence of defaults is shown.
  EXPECT_FALSE(s.nameAndLogo);
  EXPECT_FALSE(s.countPrint);
  EXPECT_FALSE(s.topBillOneTimeBuyer);
}

TEST(BillSettingRecord, RefusesMembersOfAnotherKind) {
  // The owner's members `branch`, `kivrauser` and `kivrauserName` are refused on a wrong kind as
  // well, although the record does not keep them. The last two bodies are valid JSON but not
  // objects.
  for (const char* body : {R"({"id": "3"})", R"({"branch": "1"})", R"({"kivrauser": "DEMO"})", R"({"kivrauserName": 5})",
                           R"({"nameAndLogo": 1})", R"({"countPrint": true})", R"("")", R"([])"}) {
    EXPECT_ANY_THROW(BillSetting::fromJson(Json::parse(body))) << body;
  }
}

TEST(BillSettingRecord, WritesTheSwitchesThenTheEightTextsNullWhereNone) {
  BillSetting s;
  s.id = 8;
  s.bottomBillOneTimeSeller = QStringLiteral("ท้าย");
  const Json json = s.toJson();
  // Twelve keys in a fixed order: the id, three switches and eight texts. They are there even
  // though just two members were set, as an absent value is written as null and not left out.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "nameAndLogo", "qrtracking", "countPrint", "topBillOneTimeBuyer",
                                                    "bottomBillOneTimeBuyer", "topBillOneTimeSeller", "bottomBillOneTimeSeller",
                                                    "topBillInOutBuyer", "bottomBillInOutBuyer", "topBillInOutSeller",
                                                    "bottomBillInOutSeller"}));
  EXPECT_EQ(json["bottomBillOneTimeSeller"], "ท้าย");
  EXPECT_EQ(json["nameAndLogo"], Json(nullptr));
  // The nulls read back as absent values, so the round trip gives an equal record.
  EXPECT_EQ(BillSetting::fromJson(json), s);
}

class BillDetailServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    // The load takes its branch as an argument, whereas the edit has no such argument and carries
    // this default.
    ApiClient::instance().setBranchId(1);  // as the home sets it: the edit carries it
    tokens.token = demoToken();
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  ScopedFakeClock clock;
  FixedTokenSource tokens;
  BillDetailService service{tokens, ApiClient::instance()};
};

TEST_F(BillDetailServiceTest, LoadsTheDemoSettingAndSavesAnEditThatReadsBack) {
  const Result<BillSetting> loaded = await(service.getBillSetting(1));
  ASSERT_TRUE(loaded) << loaded.message().toStdString();
  EXPECT_EQ(loaded.statusCode(), 200);
  BillSetting s = loaded.value();
  // The edit names its record by this id, so the test stops when it is missing.
  ASSERT_TRUE(s.id);
  EXPECT_EQ(s.countPrint, QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(s.topBillOneTimeSeller, QStringLiteral("ใบขายสินค้า"));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).last().header("branchId"), "1");
  s.bottomBillInOutSeller = QStringLiteral("ขอบคุณที่ชั่งกับเรา");
  s.countPrint = QStringLiteral("NO_COPY");
  const Result<Done> saved = await(service.editBillSetting(s));
  EXPECT_TRUE(saved);
  EXPECT_EQ(saved.statusCode(), 200);
  // The id leads the body that was really sent, not just the one toJson() builds.
  EXPECT_EQ(keysOf(*sim().journalFor(QStringLiteral("/kivra/bill/updateBillSetting")).last().json()).front(), "id");
  const Result<BillSetting> read = await(service.getBillSetting(1));
  ASSERT_TRUE(read);
  // The whole record is compared, so this also shows that members the edit did not touch came
  // through the save unchanged.
  EXPECT_EQ(read.value(), s);
}

// How a failed load reads: its status, code and message.
struct LoadFailure {
  const char* name;
  qint64 branchId;
  // Empty for the row that plans no fault: there the branch itself makes the load fail.
  std::optional<sim::Fault::Kind> fault;
  int faultStatus;
  ResultStatus status;
  // Filled when the server answered with an error status. It is empty for a body that cannot be
  // read, even though an answer did arrive, and for a connection without any answer.
  std::optional<int> statusCode;
  const char* messagePart;
};
void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

// Takes set-up and members from the service test and adds the parameter through
// WithParamInterface, as the GoogleTest base class is already there.
class BillDetailServiceFailure : public BillDetailServiceTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(BillDetailServiceFailure, ABranchWithoutASettingOrAnErrorFailsTheLoad) {
  const LoadFailure& c = GetParam();
  if (c.fault) {
    sim::Fault f;
    f.kind = *c.fault;
    f.path = QStringLiteral("/kivra/bill/getBillSetting");
    f.status = c.faultStatus;
    f.message = QStringLiteral("เซิร์ฟเวอร์ขัดข้อง");
    f.count = 2;  // the client resends once when a connection closes before any answer
    sim().addFault(f);
  }
  const Result<BillSetting> r = await(service.getBillSetting(c.branchId));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.status(), c.status) << resultStatusName(r.status());
  // Both sides are optional, so an expected empty code is met by an empty one and not by 0.
  EXPECT_EQ(r.statusCode(), c.statusCode);
  EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.messagePart))) << r.message().toStdString();
  // Reading the value without checking the result first throws and does not hand out an empty
  // setting. The cast to void marks the value as dropped on purpose.
  EXPECT_THROW((void)r.value(), std::logic_error) << "reading the value of a failure is a programming fault";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BillDetailServiceFailure,
    ::testing::Values(LoadFailure{"empty_body", 2, std::nullopt, 0, ResultStatus::BadBody, std::nullopt, ""},
                      LoadFailure{"error_status", 1, sim::Fault::Kind::Status, 500, ResultStatus::HttpStatus, 500,
                                  "เซิร์ฟเวอร์ขัดข้อง"},
                      LoadFailure{"not_json", 1, sim::Fault::Kind::Malformed, 0, ResultStatus::BadBody, std::nullopt, ""},
                      LoadFailure{"dropped", 1, sim::Fault::Kind::Drop, 0, ResultStatus::NoAnswer, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillDetailServiceTest, AnEditOfAnUnknownSettingComesBackAsA404) {
  BillSetting s;
  // No setting of the demo shop has this id. The edit answers with a failure and a message and
  // does not add a record.
  s.id = 999;
  const Result<Done> answer = await(service.editBillSetting(s));
  EXPECT_FALSE(answer);
  EXPECT_EQ(answer.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(answer.statusCode(), 404);
  EXPECT_FALSE(answer.message().isEmpty());
}

}  // namespace
}  // namespace vantora::test
