// The QC detail of a bill over the simulator: the bill's texts and lines, the quick pass (a result without
// photos or deduction, the held copy, the reload), the full check's answer, the confirmation that resets
// the stack, the exit question; and the rules of a line's row and of the confirm bar as tables.
#include "app/modules/qc/controllers/qc_detail_controller.h"

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/qc/models/qc_check_arguments.h"
#include "app/modules/qc/services/qc_service.h"
#include "simulator/core/multipart.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"
#include "app/modules/qc/qc_test_vault.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Runs the controller with a real QcService against the simulator, while session, vault, dialogs
// and navigation are test doubles that can be scripted and inspected. `deps` comes after the
// session and the vault, so it is destroyed before them.
class QcDetail : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works on an unseeded
    // store.
    ASSERT_FALSE(sim::seedBillHistory(sim().storage(), QDateTime::currentMSecsSinceEpoch()).empty());
    main.branchId = 1;
    main.staff = QString::fromUtf8("สมหญิง ตรวจดี");
    navigation.route = routes::kQcDetail;
    // The stack a user has after coming through the waiting list; the confirmation test needs the
    // main route at its bottom as the place where removal stops.
    navigation.routes = {routes::kMain, routes::kQc, routes::kQcDetail};
  }
  // Builds the controller from the route's arguments and returns once its first load is over, so a
  // test can read the bill at once.
  QcDetailController& open(const QVariant& arguments) {
    auto* c = deps.put(new QcDetailController(
        {std::make_shared<QcService>(tokens, [] { return std::optional<qint64>(1); }), main, vault, dialogs, navigation},
        arguments));
    settle(*c);
    return *c;
  }
  // Waits out whatever the last action started. The short wait first gives the event loop a turn,
  // so that an action just begun can raise isLoading before it is polled. A failed ASSERT only
  // leaves this function; the calling test goes on.
  static void settle(QcDetailController& c) {
    QTest::qWait(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 10000));
  }
  static QVariantMap code(const char* text) { return {{QStringLiteral("code"), QString::fromLatin1(text)}}; }
  // The requests the simulator has journaled for a path, so a test can count loads and reloads as
  // well as read what was sent.
  QList<sim::Request> calls(const char* path) { return sim().journalFor(QString::fromLatin1(path)); }

  FakeShopSession main;
  QcTestVault vault;
  Dependencies deps;
};

TEST_F(QcDetail, ShowsTheBillThenAQuickPassSendsOnlyTheResultAndReloads) {
  QcDetailController& c = open(code("BL-0007"));
  ASSERT_TRUE(c.hasResponse());
  EXPECT_EQ(c.billCode(), QStringLiteral("BL-0007"));
  EXPECT_EQ(c.staffName(), QString::fromUtf8("สมชาย ชั่งดี"));
  EXPECT_FALSE(c.carVisible());
  EXPECT_TRUE(c.dateText().endsWith(QString::fromUtf8(" น."))) << c.dateText().toStdString();
  ASSERT_EQ(c.detailRows().size(), 2u);
  // Refers into the rows as they are now. The reload after a quick pass may replace them, so the
  // later checks index detailRows() again.
  const QcDetailRow& first = c.detailRows()[0];
  EXPECT_EQ(first.firstLabel, QString::fromUtf8("รับ"));
  EXPECT_EQ(first.firstWeight, QString::fromUtf8("80.00 กก."));
  EXPECT_FALSE(first.secondVisible);
  EXPECT_TRUE(first.passVisible);
  EXPECT_EQ(first.badge, QString());
  // Neither line has a result yet: the bar is shown, but confirming is not possible.
  EXPECT_FALSE(c.canConfirm());
  EXPECT_TRUE(c.confirmBarVisible());
  EXPECT_EQ(calls("/kivra/weighing/getQcTransaction/BL-0007").last().header("branchId"), QByteArray("1"));

  c.quickPass(0);
  settle(c);
  const QList<sim::Request> sent = calls(QcService::kSubmitPath);
  ASSERT_EQ(sent.size(), 1);
  const std::vector<sim::FormPart> parts = sim::parseMultipart(sent[0]);
  // A single part means that only the JSON went out; photos would each add a part of their own.
  ASSERT_EQ(parts.size(), 1u) << "no photos";
  const Json data = Json::parse(parts[0].bytes.toStdString());
  EXPECT_EQ(data["qcResultStatus"], "APPROVE");
  EXPECT_EQ(data["inspector"], "สมหญิง ตรวจดี");
  EXPECT_EQ(data["qcComment"], "");
  EXPECT_EQ(data["imageUrls"], Json::array());
  EXPECT_TRUE(calls(QcService::kEditPath).isEmpty()) << "a quick pass sends no bill edit";
  // The vault is told once per accepted result. The empty name and the volume 0.0 stand for a pass
  // without deduction.
  ASSERT_EQ(vault.updates.size(), 1u);
  EXPECT_EQ(vault.updates[0].name, QString());
  // Compared with the items after the reload, so this also relies on the first line keeping its
  // place.
  EXPECT_EQ(vault.updates[0].line, c.items()[0].id());
  EXPECT_EQ(vault.updates[0].volume, 0.0);
  // One request from opening the bill and one from the quick pass.
  EXPECT_EQ(calls("/kivra/weighing/getQcTransaction/BL-0007").size(), 2) << "reloaded";
  EXPECT_EQ(c.detailRows()[0].badge, QStringLiteral("approve"));
  EXPECT_FALSE(c.detailRows()[0].passVisible);
  EXPECT_FALSE(c.canConfirm()) << "one line still without a result";

  // The same line again: it now has a result, so the call must end before anything is sent and the
  // submit count stays at 1.
  c.quickPass(0);
  settle(c);
  EXPECT_EQ(calls(QcService::kSubmitPath).size(), 1) << "a line with a result has no quick pass";
  // With the second line passed, both lines have a result, which is what makes confirming
  // possible.
  c.quickPass(1);
  settle(c);
  ASSERT_TRUE(c.canConfirm());
  c.confirm();
  settle(c);
  ASSERT_EQ(calls(QcService::kConfirmPath).size(), 1);
  EXPECT_EQ(calls(QcService::kConfirmPath)[0].queryValue(QStringLiteral("code")), QStringLiteral("BL-0007"));
  // Everything above the main route is removed and the waiting list is pushed anew, so going back
  // from it cannot return to the confirmed bill.
  EXPECT_EQ(navigation.routesOf(Nav::RemoveUntilAndPush), QStringList{routes::kQc});
  EXPECT_EQ(navigation.untilOf(Nav::RemoveUntilAndPush), QStringList{routes::kMain}) << "the first route stays";
}

TEST_F(QcDetail, ARefusedQuickPassOrConfirmLeavesTheScreenAsItWas) {
  QcDetailController& c = open(code("BL-0008"));
  ASSERT_EQ(c.detailRows().size(), 1u);
  EXPECT_EQ(c.detailRows()[0].firstLabel, QString::fromUtf8("เข้า"));
  EXPECT_EQ(c.detailRows()[0].secondWeight, QString::fromUtf8("400.00 กก."));
  EXPECT_TRUE(c.carVisible());
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.status = 500;
  // The fault is bound to the submit path, so loading the bill keeps working and a reload would
  // show up in the journal.
  refused.path = QString::fromLatin1(QcService::kSubmitPath);
  sim().addFault(refused);
  c.quickPass(0);
  settle(c);
  // The held copy is updated only after the platform took the result; a refused submit must leave
  // it alone.
  EXPECT_TRUE(vault.updates.empty());
  EXPECT_EQ(calls("/kivra/weighing/getQcTransaction/BL-0008").size(), 1) << "no reload";
  EXPECT_TRUE(c.detailRows()[0].passVisible);

  // Every line with a result, then a confirmation the platform refuses (the code is no longer known).
  sim().storage().execute("UPDATE sim_bill_lines SET qc_result_status = 'OBSERVE' WHERE id = ?", {c.items()[0].id()});
  // The check page is scripted to close with true. That makes the controller reload, and the
  // reload is what brings the result written straight into the store onto the screen.
  navigation.results[routes::kQcCheck] = true;
  c.openCheck(0);
  settle(c);
  ASSERT_TRUE(c.canConfirm());
  sim().storage().execute("UPDATE sim_bills SET code = 'GONE-1' WHERE code = 'BL-0008'");
  c.confirm();
  settle(c);
  // The confirmation was really sent, so the missing navigation below comes from the refusal and
  // not from an early return.
  EXPECT_EQ(calls(QcService::kConfirmPath).size(), 1);
  EXPECT_EQ(navigation.count(Nav::RemoveUntilAndPush), 0);
  EXPECT_TRUE(c.hasResponse());
  EXPECT_TRUE(dialogs.opened().empty()) << "nothing is shown";
}

TEST_F(QcDetail, TheChecksAnswerDecidesTheReload) {
  QcDetailController& c = open(code("BL-0007"));
  // No answer is scripted for the check route yet, so the page closes without a result and the
  // bill must not be loaded again.
  c.openCheck(1);
  settle(c);
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kQcCheck});
  const QcCheckArguments handed = QcCheckArguments::fromVariant(navigation.argumentsOf(Nav::ToNamed)[0]);
  // Both parts are optional and are dereferenced below, hence the fatal check.
  ASSERT_TRUE(handed.qcItem && handed.weighingResponse);
  EXPECT_EQ(handed.qcItem->id(), c.items()[1].id());
  EXPECT_EQ(handed.weighingResponse->code(), QStringLiteral("BL-0007"));
  EXPECT_EQ(calls("/kivra/weighing/getQcTransaction/BL-0007").size(), 1) << "closed without a result: no reload";

  navigation.results[routes::kQcCheck] = true;
  c.openCheck(0);
  settle(c);
  // The first load plus the one that the answer true sets off; the check closed without an answer
  // added none.
  EXPECT_EQ(calls("/kivra/weighing/getQcTransaction/BL-0007").size(), 2);
}

TEST_F(QcDetail, BackAsksFirstAndLeavesOnlyOnOut) {
  QcDetailController& c = open(code("BL-0007"));
  // The dialog's answer has to be scripted before back() is called, since the controller asks and
  // acts on the reply in one go.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}});
  c.back();
  // Leaving loads nothing, so there is no isLoading to wait for; a turn of the event loop is
  // enough for the answer to arrive.
  QTest::qWait(1);
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
            QString::fromUtf8("การตรวจสอบคุณภาพยังไม่เสร็จสิ้น"));
  EXPECT_TRUE(dialogs.opened()[0].arguments.value(QStringLiteral("keepOnOutside")).toBool());
  // Replaces the earlier refusal, so the second back() goes through.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}});
  c.back();
  QTest::qWait(1);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  // The invalid variant tells the page below that no result came back.
  EXPECT_FALSE(navigation.argumentsOf(Nav::Back)[0].isValid()) << "left without a result";
}

// One way of opening the page, with the arguments just as a route would deliver them, and what the
// controller must make of them.
struct OpeningCase {
  const char* name;
  QVariant arguments;
  bool asks;             // the bill is asked for
  bool fromNotification;
  bool barVisible;
};

// QcDetail is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second fixture base.
class Openings : public QcDetail, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Openings, TheArgumentsDecideTheLoadAndTheBar) {
  const OpeningCase& t = GetParam();
  // Removes the bill's lines before it is opened. A loaded bill then looks as empty as one never
  // asked for, which lets the same empty-state checks hold for all the cases.
  sim().storage().execute("UPDATE sim_bill_lines SET deleted = 1 WHERE bill_id = (SELECT id FROM sim_bills WHERE code = 'BL-0008')");
  QcDetailController& c = open(t.arguments);
  EXPECT_EQ(!sim().journalFor(QStringLiteral("/kivra/weighing/getQcTransaction/BL-0008")).isEmpty(), t.asks);
  EXPECT_EQ(c.isFromNotification(), t.fromNotification);
  EXPECT_TRUE(c.emptyVisible());
  EXPECT_FALSE(c.canConfirm());
  // The bar is hidden only when the notification flag is truly set.
  EXPECT_EQ(c.confirmBarVisible(), t.barVisible);
}

// A bare string is no argument map and an empty code names no bill, so neither sends a request.
// Both notification cases load the bill, but the flag counts only as a boolean: the text "true"
// leaves it false and the bar visible.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Openings,
    ::testing::Values(
        OpeningCase{"NoMap", QVariant(QStringLiteral("BL-0008")), false, false, true},
        OpeningCase{"EmptyCode", QVariantMap{{"code", QString()}}, false, false, true},
        OpeningCase{"NotificationOfABillWithoutLines", QVariantMap{{"code", "BL-0008"}, {"isFromNotification", true}}, true,
                    true, false},
        OpeningCase{"NotificationFlagNotABoolean", QVariantMap{{"code", "BL-0008"}, {"isFromNotification", "true"}}, true,
                    false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the session's branch is cleared, while the service could still name branch 1; the
// controller itself has to hold the request back.
TEST_F(QcDetail, WithoutABranchNothingIsAsked) {
  main.branchId.reset();
  QcDetailController& c = open(code("BL-0007"));
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/weighing/getQcTransaction/BL-0007")).isEmpty());
  EXPECT_FALSE(c.hasResponse());
}

// Result, deduction and photos are Json so that a case can tell null from an empty value. No
// outgoing weight is set, which the texts test below relies on.
Json line(Json result, Json deduct, Json images = nullptr) {
  return Json::object({{"id", 1}, {"materialId", 5}, {"materialName", "ทองแดง"}, {"weighingIn", 10.0},
                       {"qcResultStatus", result}, {"deductVolume", deduct}, {"qcImageUrls", images}});
}

struct RowCase {
  const char* name;
  Json result;
  Json deduct;
  const char* badge;
  bool pass;
  const char* deductText;  // "" when hidden
};

class Rows : public ::testing::TestWithParam<RowCase> {};

TEST_P(Rows, BadgeQuickPassAndDeduction) {
  const RowCase& t = GetParam();
  // rowsOf is static and works on parsed items alone, so the table needs neither simulator nor
  // controller.
  const auto rows = QcDetailController::rowsOf({QcWeighingItem::fromJson(line(t.result, t.deduct))}, QStringLiteral("ONE_TIME"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].badge, QString::fromLatin1(t.badge));
  EXPECT_EQ(rows[0].passVisible, t.pass);
  // The first character of an empty text is the terminator, so an empty expectation means that the
  // deduction is hidden.
  EXPECT_EQ(rows[0].deductVisible, *t.deductText != 0);
  EXPECT_EQ(rows[0].deductWeight, QString::fromUtf8(t.deductText));
}

// Null and an empty text both count as no result and keep the quick pass. An unknown result has no
// badge, yet it rules out the quick pass. The deduction follows its two-decimal text: 0.004 would
// read 0.00 and stays hidden, while 0.005 rounds to 0.01 and is shown.
INSTANTIATE_TEST_SUITE_P(
    Lines, Rows,
    ::testing::Values(RowCase{"NoResult", nullptr, 0.0, "", true, ""},
                      RowCase{"EmptyResult", "", nullptr, "", true, ""},
                      RowCase{"Approve", "APPROVE", 0.004, "approve", false, ""},
                      RowCase{"Observe", "OBSERVE", 12.5, "observe", false, "12.50 กก."},
                      RowCase{"Reject", "REJECT", 1234.5, "reject", false, "1,234.50 กก."},
                      RowCase{"Unknown", "MAYBE", 0.005, "", false, "0.01 กก."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QcDetailTexts, TheCreationTimeAndThePhotosMark) {
  // Local time again, so the text reads 14:05 in any time zone; the year becomes 2025 + 543 =
  // 2568.
  const qint64 at = QDateTime(QDate(2025, 3, 5), QTime(14, 5)).toMSecsSinceEpoch();
  EXPECT_EQ(QcDetailController::createdText(at), QString::fromUtf8("5 มีนาคม 2568 14:05 น."));
  EXPECT_EQ(QcDetailController::createdText(std::nullopt), QStringLiteral("-"));
  const auto rows = QcDetailController::rowsOf({QcWeighingItem::fromJson(line("APPROVE", 0.0, Json::array({"a"}))),
                                                QcWeighingItem::fromJson(line("APPROVE", 0.0, Json::array()))},
                                               QStringLiteral("IN_OUT_ONLY"));
  EXPECT_TRUE(rows[0].hasQcPhotos);
  // An empty photo array counts as no photos, although the key is present.
  EXPECT_FALSE(rows[1].hasQcPhotos);
  EXPECT_TRUE(rows[0].secondVisible) << "a weigh type that contains IN_OUT";
  // The line has no outgoing weight; the column still appears for this weigh type and reads zero
  // instead of staying blank.
  EXPECT_EQ(rows[0].secondWeight, QString::fromUtf8("0.00 กก."));
}

}  // namespace
}  // namespace vantora::test
