// The bill-setting service against the simulator: the demo shop's setting, a branch without one, creation
// and an update that keeps the texts it carries, and the failures the callers see.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/http_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Tokens = FixedTokenSource;

// ApiClient::instance() is shared by the whole process, so the address, branch and authorization
// set here outlive a test unless they are reset. The token source is declared before the service,
// which is built from it.
class BillServiceTest : public SimulatorFixture {
 protected:
  // The base set-up runs first so that the simulator is there before its address is read. The
  // branch is cleared so that a test starts without one from an earlier test.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
  }
  // Clears what the shared client would carry into the next test, before the simulator is taken
  // down.
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  ScopedFakeClock clock;
  Tokens tokens;
  BillService service{tokens, ApiClient::instance()};
};

// No branch is set on the client, yet the request carries branchId 1, so the header comes from
// getBill's argument. The journal is read before the second call, which would become its last
// entry. Branch 2 succeeds without an id, with both switches on and an empty text.
TEST_F(BillServiceTest, TheDemoBranchHasASettingAndTheSecondBranchNone) {
  const BillResponse first = await(service.getBill(1)).value();
  ASSERT_TRUE(first.bill.id.has_value());
  EXPECT_EQ(first.bill.countPrint, QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(first.bill.topBillInOutBuyer, QStringLiteral("ใบชั่งเข้า-ออก"));
  EXPECT_EQ(first.bill.bottomBillInOutSeller, QStringLiteral("ขอบคุณครับ"));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).last().header("branchId"), "1");

  const BillResponse second = await(service.getBill(2)).value();
  EXPECT_FALSE(second.bill.id.has_value());
  EXPECT_TRUE(second.bill.nameAndLogo);
  EXPECT_TRUE(second.bill.qrtracking);
  EXPECT_EQ(second.bill.topBillOneTimeBuyer, QString());
}

// The fault is spent on the first call. The second reaches the simulator's own check and gets 403
// instead of 500, so the two statuses come from different places.
TEST_F(BillServiceTest, AnErrorStatusOnLoadFails) {
  sim::Fault f;
  f.path = QStringLiteral("/kivra/bill/getBillSetting");
  f.status = 500;
  sim().addFault(f);
  const Result<BillResponse> failed = await(service.getBill(1));
  EXPECT_EQ(failed.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(failed.statusCode(), 500);
  // A branch of another shop is refused by the server, and fails too.
  EXPECT_EQ(await(service.getBill(3)).statusCode(), 403);
}

TEST_F(BillServiceTest, CreationSendsTheCreationKeysWithoutIdAndTheSettingReadsBack) {
  Bill bill;
  bill.topBillOneTimeBuyer = QStringLiteral("หัวบิลใหม่");
  bill.topBillInOutBuyer = QStringLiteral("หัวบิลเข้าออก");
  bill.bottomBillOneTimeBuyer = QStringLiteral("ท้ายบิล");
  bill.countPrint = QStringLiteral("NO_COPY");
  bill.qrtracking = false;
  // addBill has no branch parameter, so the branch set on the client decides where the setting is
  // created. Branch 2 is used because it has none yet.
  ApiClient::instance().setBranchId(2);
  const ApiResponse created = await(service.addBill(bill)).value();
  EXPECT_EQ(created.statusCode, 200);
  const Json sent = *sim().journalFor(QStringLiteral("/kivra/bill/addBillSetting")).last().json();
  EXPECT_FALSE(sent.contains("id"));
  // The keys are compared as a list, so their order counts as well as their names.
  std::vector<std::string> keys;
  for (auto it = sent.begin(); it != sent.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"bottomBillOneTimeBuyer", "countPrint", "nameAndLogo", "qrtracking",
                                            "topBillInOutBuyer", "topBillOneTimeBuyer", "kivrauser", "branch"}));
  const BillResponse read = await(service.getBill(2)).value();
  ASSERT_TRUE(read.bill.id.has_value());
  EXPECT_EQ(read.bill.topBillOneTimeBuyer, QStringLiteral("หัวบิลใหม่"));
  EXPECT_FALSE(read.bill.qrtracking);
  // A second creation for the same branch is refused with the server's message.
  const Result<ApiResponse> again = await(service.addBill(bill));
  EXPECT_EQ(again.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(again.statusCode(), 400);
  EXPECT_TRUE(again.serverMessage().has_value());
}

// The record is loaded first, one text is changed and the whole record is sent. An update built
// from an empty Bill would not carry the seven texts left alone. The second load then checks what
// was stored, not just what was sent.
TEST_F(BillServiceTest, AnUpdateCarriesAllEightTextsSoTheOnesNotEditedStay) {
  Bill bill = await(service.getBill(1)).value().bill;
  bill.topBillOneTimeBuyer = QStringLiteral("หัวบิลแก้แล้ว");
  const ApiResponse answer = await(service.editBill(bill)).value();
  EXPECT_EQ(answer.statusCode, 200);
  const Json sent = *sim().journalFor(QStringLiteral("/kivra/bill/updateBillSetting")).last().json();
  EXPECT_EQ(sent["topBillOneTimeSeller"], "ใบขายสินค้า");
  EXPECT_EQ(sent["bottomBillInOutBuyer"], "โปรดตรวจสอบน้ำหนัก");
  const Bill read = await(service.getBill(1)).value().bill;
  EXPECT_EQ(read.topBillOneTimeBuyer, QStringLiteral("หัวบิลแก้แล้ว"));
  EXPECT_EQ(read.topBillInOutSeller, QStringLiteral("ใบชั่งขายเข้า-ออก"));
  EXPECT_EQ(read.bottomBillOneTimeSeller, QStringLiteral("ขอบคุณค่ะ"));
}

// No setting with id 999 is found, and the 404 comes back as a failed Result that the caller can
// inspect.
TEST_F(BillServiceTest, AnUpdateOfAnotherShopsSettingIsNotFound) {
  Bill bill;
  bill.id = 999;
  const Result<ApiResponse> answer = await(service.editBill(bill));
  EXPECT_EQ(answer.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(answer.statusCode(), 404);
}

}  // namespace
}  // namespace vantora::test
