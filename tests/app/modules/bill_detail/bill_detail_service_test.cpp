// The receipt text editor's bill setting: the record it reads (no defaults, the owner's ids checked and
// dropped), the body it saves, and the service against the simulator, where a branch without a setting
// fails the load.
#include "app/core/clock.h"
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
  EXPECT_EQ(s.qrtracking, false);
  EXPECT_FALSE(s.nameAndLogo);
  EXPECT_FALSE(s.countPrint);
  EXPECT_FALSE(s.topBillOneTimeBuyer);
}

TEST(BillSettingRecord, RefusesMembersOfAnotherKind) {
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
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "nameAndLogo", "qrtracking", "countPrint", "topBillOneTimeBuyer",
                                                    "bottomBillOneTimeBuyer", "topBillOneTimeSeller", "bottomBillOneTimeSeller",
                                                    "topBillInOutBuyer", "bottomBillInOutBuyer", "topBillInOutSeller",
                                                    "bottomBillInOutSeller"}));
  EXPECT_EQ(json["bottomBillOneTimeSeller"], "ท้าย");
  EXPECT_EQ(json["nameAndLogo"], Json(nullptr));
  EXPECT_EQ(BillSetting::fromJson(json), s);
}

class BillDetailServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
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
  BillSetting s = await(service.getBillSetting(1));
  ASSERT_TRUE(s.id);
  EXPECT_EQ(s.countPrint, QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(s.topBillOneTimeSeller, QStringLiteral("ใบขายสินค้า"));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).last().header("branchId"), "1");
  s.bottomBillInOutSeller = QStringLiteral("ขอบคุณที่ชั่งกับเรา");
  s.countPrint = QStringLiteral("NO_COPY");
  const ApiResponse saved = await(service.editBillSetting(s));
  EXPECT_EQ(saved.statusCode, 200);
  EXPECT_EQ(keysOf(*sim().journalFor(QStringLiteral("/kivra/bill/updateBillSetting")).last().json()).front(), "id");
  const BillSetting read = await(service.getBillSetting(1));
  EXPECT_EQ(read, s);
}

TEST_F(BillDetailServiceTest, ABranchWithoutASettingOrAnErrorFailsTheLoad) {
  EXPECT_ANY_THROW(await(service.getBillSetting(2)));  // an empty body
  sim::Fault f;
  f.path = QStringLiteral("/kivra/bill/getBillSetting");
  f.status = 500;
  sim().addFault(f);
  EXPECT_THROW(await(service.getBillSetting(1)), HttpError);
}

TEST_F(BillDetailServiceTest, AnEditOfAnUnknownSettingComesBackAsA404) {
  BillSetting s;
  s.id = 999;
  const ApiResponse answer = await(service.editBillSetting(s));
  EXPECT_EQ(answer.statusCode, 404);
  EXPECT_TRUE(answer.message().has_value());
}

}  // namespace
}  // namespace vantora::test
