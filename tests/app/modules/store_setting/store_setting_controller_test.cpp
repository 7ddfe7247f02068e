// The bill setting form over the simulator: loading the demo branch's setting, an update that carries
// the texts the form does not show, the creation for a branch without one, the required headers, and the
// refusal to save after a failed load.
#include "app/modules/main/main_controller_fixture.h"
#include "app/modules/store_setting/controllers/store_setting_controller.h"
#include "support/controller_run.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

class StoreSettingTest : public MainControllerFixture {
 protected:
  // Waits for the load that starts when the controller is created. The branch, a fault for the
  // load and the answer to its dialog must therefore be set before this call, while edits to the
  // fields come after it.
  StoreSettingController* form(MainController& main) {
    auto* c = registry.put<StoreSettingController>(new StoreSettingController(main.session(), bills, dialogs, formNavigator));
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->loading(); }, 10000));
    settle();
    return c;
  }
  RecordingNavigator formNavigator;  // the form's own, apart from the home's
  int backs() const { return formNavigator.count(RecordingNavigator::Kind::Back); }
};

// The header typed with two spaces on each side is sent without them. The in/out header and the
// footer are not touched and keep their loaded values.
TEST_F(StoreSettingTest, TheLoadedSettingFillsTheFormAndAnUpdateKeepsTheOtherTexts) {
  MainController* main = start();
  StoreSettingController* c = form(*main);
  EXPECT_EQ(c->billId(), 1);
  EXPECT_EQ(c->topBillOneTime(), QStringLiteral("ร้านวันทองรีไซเคิล รับซื้อของเก่าทุกชนิด"));
  EXPECT_EQ(c->topBillInOut(), QStringLiteral("ใบชั่งเข้า-ออก"));
  EXPECT_EQ(c->bottomBill(), QStringLiteral("ขอบคุณที่ใช้บริการ"));
  EXPECT_EQ(c->copies(), QStringLiteral("PLUS_COPY"));
  c->setTopBillOneTime(QStringLiteral("  หัวใหม่  "));
  c->setQrTracking(false);
  runTask(*c, c->editBill());
  EXPECT_EQ(backs(), 1);
  const Json sent = *sim().journalFor(QStringLiteral("/kivra/bill/updateBillSetting")).last().json();
  EXPECT_EQ(sent["id"], 1);
  EXPECT_EQ(sent["topBillOneTimeBuyer"], "หัวใหม่");
  EXPECT_EQ(sent["qrtracking"], false);
  // The five texts this form does not edit go as loaded, not blank.
  EXPECT_EQ(sent["topBillOneTimeSeller"], "ใบขายสินค้า");
  EXPECT_EQ(sent["bottomBillOneTimeSeller"], "ขอบคุณค่ะ");
  EXPECT_EQ(sent["bottomBillInOutBuyer"], "โปรดตรวจสอบน้ำหนัก");
  EXPECT_EQ(sent["topBillInOutSeller"], "ใบชั่งขายเข้า-ออก");
  EXPECT_EQ(sent["bottomBillInOutSeller"], "ขอบคุณครับ");
}

TEST_F(StoreSettingTest, ABranchWithoutASettingStartsEmptyAndCreatesOne) {
  MainController* main = start();
  // The branch must change before the form is built, because the form loads the setting of the
  // branch that is current then.
  ASSERT_TRUE(main->setCurrentBranch(main->branchList()[1]));
  StoreSettingController* c = form(*main);
  EXPECT_FALSE(c->billId().has_value());
  EXPECT_TRUE(c->topBillOneTime().isEmpty());
  EXPECT_TRUE(c->nameAndLogo());
  EXPECT_TRUE(c->qrTracking());
  EXPECT_EQ(c->copies(), QStringLiteral("NO_COPY"));
  // Empty headers: nothing is sent, both fields say why.
  runTask(*c, c->editBill());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/bill/addBillSetting")).isEmpty());
  EXPECT_EQ(c->topBillOneTimeError(), QStringLiteral("กรุณาระบุหัวบิลชั่งครั้งเดียว"));
  EXPECT_FALSE(c->topBillInOutError().isEmpty());
  // With both headers filled the same call now goes through. As no id was loaded it posts to the
  // creation address, and closes the form once.
  c->setTopBillOneTime(QStringLiteral("หัวบิล"));
  c->setTopBillInOut(QStringLiteral("หัวเข้าออก"));
  runTask(*c, c->editBill());
  EXPECT_EQ(backs(), 1);
  const Json sent = *sim().journalFor(QStringLiteral("/kivra/bill/addBillSetting")).last().json();
  EXPECT_FALSE(sent.contains("id"));
  EXPECT_EQ(sent["topBillInOutBuyer"], "หัวเข้าออก");
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bill/addBillSetting")).last().header("branchId"), "2");
}

// A failed load leaves no id, just like a branch without a setting. Without the refusal, the save
// would take the form for a new one and try to create a second setting.
TEST_F(StoreSettingTest, AfterAFailedLoadNothingIsSaved) {
  MainController* main = start();
  fail(QStringLiteral("/kivra/bill/getBillSetting"));
  dialogs.answer(QStringLiteral("Message"), true);
  StoreSettingController* c = form(*main);
  EXPECT_TRUE(c->isLoadFailed());
  // Both required headers are filled so that the check for empty headers cannot be the reason why
  // nothing is sent.
  c->setTopBillOneTime(QStringLiteral("หัวบิล"));
  c->setTopBillInOut(QStringLiteral("หัวเข้าออก"));
  runTask(*c, c->editBill());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/bill/addBillSetting")).isEmpty());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/bill/updateBillSetting")).isEmpty());
  EXPECT_EQ(backs(), 0);
  // This one dialog belongs to the failed load; the refused save opens no other.
  ASSERT_EQ(dialogs.opened().size(), 1u);
}

// The form was loaded and not changed, so the 400 from the server is what keeps it open, and its
// message is shown word for word.
TEST_F(StoreSettingTest, ARefusedSaveShowsTheServersMessageAndStays) {
  MainController* main = start();
  StoreSettingController* c = form(*main);
  sim::Fault f;
  f.path = QStringLiteral("/kivra/bill/updateBillSetting");
  f.status = 400;
  f.message = QStringLiteral("บันทึกไม่ได้");
  sim().addFault(f);
  dialogs.answer(QStringLiteral("Message"), true);
  runTask(*c, c->editBill());
  EXPECT_EQ(backs(), 0);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(), QStringLiteral("บันทึกไม่ได้"));
}

// A save that fails: the server's text when it sent one, else "-"; without an answer no dialog. The form
// stays open and ends its loading every time.
struct BillSaveFailureCase {
  const char* name;
  sim::Fault::Kind kind;
  int status;
  const char* message;
  QByteArray body;
  const char* shown;  // nullptr: no dialog
};
void PrintTo(const BillSaveFailureCase& c, std::ostream* os) { *os << c.name; }

// Takes the fixture's form() and its own navigator over unchanged and adds the failure as the
// parameter.
class StoreSettingSaveFailure : public StoreSettingTest, public ::testing::WithParamInterface<BillSaveFailureCase> {};

TEST_P(StoreSettingSaveFailure, ShowsTheServersTextOrADashAndStays) {
  const BillSaveFailureCase& c = GetParam();
  MainController* main = start();
  StoreSettingController* c0 = form(*main);
  sim::Fault f;
  f.path = QStringLiteral("/kivra/bill/updateBillSetting");
  f.kind = c.kind;
  f.status = c.status;
  f.message = QString::fromUtf8(c.message);
  f.body = c.body;
  // With a count of 1 the resent call would be answered, the update would succeed and the form
  // would close.
  f.count = c.kind == sim::Fault::Kind::Drop ? 2 : 1;  // Qt resends a dropped call once
  sim().addFault(f);
  dialogs.answer(QStringLiteral("Message"), true);
  runTask(*c0, c0->editBill());
  // Proves that the request was sent, so the form stayed open because of the answer and not
  // because of a check before sending.
  EXPECT_FALSE(sim().journalFor(f.path).isEmpty());
  EXPECT_EQ(backs(), 0);
  EXPECT_FALSE(c0->loading());
  // The answer queued above goes unused when the call gets no reply, because no dialog is opened.
  if (!c.shown) {
    EXPECT_TRUE(dialogs.opened().empty());
    return;
  }
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(), QString::fromUtf8(c.shown));
}

// The dash covers two different bodies: valid JSON that holds "error" but no message, and an empty
// body that is no JSON at all. The status alone does not decide the text, as 500 appears with both
// a message and a dash.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreSettingSaveFailure,
    ::testing::Values(BillSaveFailureCase{"with_text", sim::Fault::Kind::Status, 500, "ระบบปิดปรับปรุง", {}, "ระบบปิดปรับปรุง"},
                      BillSaveFailureCase{"without_text", sim::Fault::Kind::Malformed, 500, "", R"({"error":"boom"})", "-"},
                      BillSaveFailureCase{"not_json", sim::Fault::Kind::Malformed, 502, "", {}, "-"},
                      BillSaveFailureCase{"dropped", sim::Fault::Kind::Drop, 0, "", {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
