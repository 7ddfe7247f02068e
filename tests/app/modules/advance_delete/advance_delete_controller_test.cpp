// The deletion of bill lines by day over the real services and the simulator: the day asked for, the
// bills listed, the texts of a line, the two confirmations, and every way a deletion can end (done,
// refused, answered twice, a 200 with a message), each time showing what the server holds afterwards.
#include "app/modules/advance_delete/controllers/advance_delete_controller.h"

#include "app/middleware/api/api_client.h"
#include "app/modules/advance_delete/services/advance_delete_service.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"
#include "support/controller_run.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace vantora::test {
namespace {

using sim::Fault;
const QString kDay = QStringLiteral("/kivra/weighing/getAllTransaction");
// The id of the bill line is appended, and the full path serves to search the journal and to aim a
// fault at one line.
const QString kDeletePrefix = QStringLiteral("/kivra/weighing/backTransactionItem/");

// Tests write bills straight into the simulator's storage, call open(), and then compare three
// views: what the controller shows, which requests the journal holds and which rows remain stored.
// Dialog answers are queued before the action that opens the dialog.
class DeleteTest : public SimulatorControllerFixture {
 protected:
  // The controller refers to the services and dialogs of this fixture, so it is closed and
  // destroyed before the base class takes its parts down. It is null when a test failed before
  // open().
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    SimulatorControllerFixture::TearDown();
  }
  // A bill of today (the fake clock's day, +07:00) with its lines, each {material, weight in, price}.
  qint64 bill(const char* code, bool success, std::optional<qint64> customer = 1, qint64 dayOffset = 0,
              const char* weightType = "ONE_TIME") {
    // Ten o'clock at +07:00 is 03:00 UTC on the same date. dayOffset counts from 15 January 2026,
    // so -1 gives the 14th; the lines come separately from line().
    const qint64 at = QDateTime(QDate(2026, 1, 15).addDays(dayOffset), QTime(10, 0), QTimeZone(7 * 3600)).toMSecsSinceEpoch();
    sim().storage().execute(
        "INSERT INTO sim_bills (account_id, branch_id, code, customer_id, type, weight_type, success, round_off, created_at, body)"
        " VALUES (1, 1, ?, ?, 'BUY', ?, ?, 0, ?, '{}')",
        {code, customer, weightType, success ? 1 : 0, at});
    // The highest id is the row just inserted, as long as nothing else adds bills in between.
    // line() finds its id in the same way.
    return *sim().storage().queryInteger("SELECT max(id) FROM sim_bills");
  }
  qint64 line(qint64 billId, int position, qint64 material, double weightIn, double price) {
    sim().storage().execute(
        "INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, weight_in, body) VALUES (?, ?, ?, ?, ?, '{}')",
        {billId, position, material, price, weightIn});
    return *sim().storage().queryInteger("SELECT max(id) FROM sim_bill_lines");
  }
  // Leaves the bill row untouched: a bill counts as paid through a payment reference that holds
  // its code.
  void pay(const char* code) {
    sim().storage().execute(
        "INSERT INTO sim_payments (account_id, payment_type_id, amount, note, category, voucher, created_at, body)"
        " VALUES (1, 2, '12.00', '', '', 0, 0, '{}')");
    sim().storage().execute("INSERT INTO sim_payment_refs VALUES ((SELECT max(id) FROM sim_payments), ?)", {code});
  }
  // Rows for the first listing must be stored before this call, since starting the controller
  // loads the day. The reference is good until TearDown.
  AdvanceDeleteController& open() {
    controller = std::make_unique<AdvanceDeleteController>(
        AdvanceDeleteController::Services{service, shop, weighing, dialogs});
    LifecycleAccess::start(*controller);
    settle();
    return *controller;
  }
  void settle() {
    // Gives queued events a turn first; otherwise isLoading() could still be false because the
    // work has not begun, and the wait would end at once.
    QTest::qWait(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading() && dialogs.waiting() == 0; }, 10000));
  }
  // Bills as the controller holds them, including those without lines, which billRows() leaves
  // out.
  QStringList codes() const {
    QStringList list;
    for (const auto& b : controller->bills()) list << b.code;
    return list;
  }
  QStringList lineNames(const QString& code) {
    QStringList names;
    for (const QVariant& v : controller->items(code)) names << v.value<AdvanceDeleteLine>().materialName;
    return names;
  }
  // Counts over all bills. A deleted line stays in the table with its mark set, so a plain count
  // would not notice a deletion.
  std::optional<qint64> liveLines() { return sim().storage().queryInteger("SELECT count(*) FROM sim_bill_lines WHERE deleted = 0"); }
  QVariantMap confirm(bool yes) { return {{QStringLiteral("confirmed"), yes}}; }
  // Searches backwards for the latest "Message" dialog and passes over confirmations and pickers.
  // Empty when no message was shown.
  QString lastErrorText() const {
    for (auto it = dialogs.opened().rbegin(); it != dialogs.opened().rend(); ++it)
      if (it->name == QLatin1String("Message")) return it->arguments.value(QStringLiteral("message")).toString();
    return {};
  }

  FakeShopSession shop;
  AdvanceDeleteService service{tokens, ApiClient::instance()};
  // The session is fetched through a function, and shop is a member, so a test can change it
  // before open(), as the one without a branch does.
  WeighingService weighing{tokens, [this]() -> IShopSession* { return &shop; }, ApiClient::instance()};
  std::unique_ptr<AdvanceDeleteController> controller;
};

// The day goes out twice within one request, as dateFrom and as dateTo. Of the four bills here,
// one is held, one has no lines and one is from the day before.
TEST_F(DeleteTest, AsksForTodayTwiceAndListsTheFinishedBillsWithLines) {
  const qint64 a = bill("A1", true);
  line(a, 1, 101, 1234.5, 2);
  line(a, 2, 102, 4, 3);
  line(bill("HELD", false), 1, 101, 1, 1);
  bill("EMPTY", true);
  line(bill("YESTERDAY", true, 1, -1), 1, 101, 1, 1);
  AdvanceDeleteController& c = open();
  const auto asked = sim().journalFor(kDay);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().queryValue(QStringLiteral("dateFrom")), QStringLiteral("2026-01-15"));
  EXPECT_EQ(asked.first().queryValue(QStringLiteral("dateTo")), QStringLiteral("2026-01-15"));
  EXPECT_EQ(asked.first().header("branchId"), QByteArray("1"));
  // Thai dates count years in the Buddhist era: 2026 + 543 = 2569.
  EXPECT_EQ(c.dateText(), QStringLiteral("15 มกราคม 2569"));
  EXPECT_EQ(c.dayBandText(), QStringLiteral("วันที่ 15 มกราคม 2569"));
  // Both bills have the same time, and EMPTY, inserted later, comes first.
  EXPECT_EQ(codes(), (QStringList{QStringLiteral("EMPTY"), QStringLiteral("A1")}));  // held bills left out
  ASSERT_EQ(c.billRows()->rowCount(), 1) << "a bill without lines is not shown";
  const QVariantList lines = c.items(QStringLiteral("A1"));
  ASSERT_EQ(lines.size(), 2);
  // The unit's name in the UI language ("กิโลกรัม" in Thai).
  EXPECT_EQ(lines[0].value<AdvanceDeleteLine>().weightText, QStringLiteral("1,234.50 ") + LocalizationService::local().txtUnitKilograms());
  // Weight times price: 4 x 3 = 12.00.
  EXPECT_EQ(lines[1].value<AdvanceDeleteLine>().amountText, QStringLiteral("12.00 บาท"));
  EXPECT_FALSE(c.isExpanded(QStringLiteral("A1")));
  c.toggle(QStringLiteral("A1"));
  EXPECT_TRUE(c.isExpanded(QStringLiteral("A1")));
}

TEST_F(DeleteTest, WithoutABranchTheDayIsAskedForBranchMinusOne) {
  // Set before open(), because the first request already carries the branch header.
  shop.branchId = std::nullopt;
  line(bill("A1", true), 1, 101, 1, 1);
  AdvanceDeleteController& c = open();
  EXPECT_EQ(sim().journalFor(kDay).first().header("branchId"), QByteArray("-1"));
  EXPECT_EQ(codes(), QStringList{QStringLiteral("A1")});
}

TEST_F(DeleteTest, APickedDayIsAskedForAndAnEmptyDayShowsNothing) {
  line(bill("A1", true), 1, 101, 1, 1);
  AdvanceDeleteController& c = open();
  dialogs.answer(QStringLiteral("DayPicker"), QStringLiteral("2026-01-10"));
  runTask(c, c.pickDay());
  settle();
  // Searches all opened dialogs for the picker, so the check does not depend on what was opened
  // around it.
  const auto opened = std::find_if(dialogs.opened().begin(), dialogs.opened().end(),
                                   [](const auto& o) { return o.name == QLatin1String("DayPicker"); });
  ASSERT_NE(opened, dialogs.opened().end());
  EXPECT_EQ(opened->arguments.value(QStringLiteral("last")).toString(), QStringLiteral("2026-01-15"));
  // The picker reaches back twenty years from the fake today, 2026 to 2006, and the limit above
  // stops it at today.
  EXPECT_EQ(opened->arguments.value(QStringLiteral("first")).toString(), QStringLiteral("2006-01-15"));
  // The last entry, since the first request was the one for today made by open().
  EXPECT_EQ(sim().journalFor(kDay).last().queryValue(QStringLiteral("dateFrom")), QStringLiteral("2026-01-10"));
  EXPECT_EQ(c.dateText(), QStringLiteral("10 มกราคม 2569"));
  EXPECT_TRUE(c.empty());
}

TEST_F(DeleteTest, ABillWithoutItsCustomerFailsTheDayAndTheListKeepsWhatItShowed) {
  line(bill("A1", true), 1, 101, 1, 1);
  AdvanceDeleteController& c = open();
  ASSERT_EQ(codes(), QStringList{QStringLiteral("A1")});
  // Stored with no customer, two days back on the 13th, and after open(), so the first listing is
  // not affected.
  line(bill("NOBODY", true, std::nullopt, -2), 1, 101, 1, 1);
  dialogs.answer(QStringLiteral("DayPicker"), QStringLiteral("2026-01-13"));
  runTask(c, c.pickDay());
  settle();
  EXPECT_EQ(codes(), QStringList{QStringLiteral("A1")}) << "the unreadable day changes nothing";
  // The date moves on although the list does not, so after a failed load the two can belong to
  // different days.
  EXPECT_EQ(c.dateText(), QStringLiteral("13 มกราคม 2569"));
}

struct ConfirmCase {
  const char* name;
  // Decides whether pay() adds a payment reference for the bill, which is what changes the title.
  bool paid;
  const char* title;
};

class Confirmations : public DeleteTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirmations, APaidBillWarnsAndBackOrATapOutsideDeletesNothing) {
  line(bill("A1", true), 1, 101, 1, 1);
  if (GetParam().paid) pay("A1");
  AdvanceDeleteController& c = open();
  // Reads the lines first, because the deletion names its line by the index 0 in this list.
  c.items(QStringLiteral("A1"));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirm(false), DismissReason::TapOutside);
  runTask(c, c.confirmDeleteDialog(QStringLiteral("A1"), 0));
  const auto& asked = dialogs.opened().back();
  EXPECT_EQ(asked.name, QStringLiteral("CustomConfirm"));
  EXPECT_EQ(asked.arguments.value(QStringLiteral("title")).toString(), QString::fromUtf8(GetParam().title));
  EXPECT_EQ(asked.arguments.value(QStringLiteral("cancelLabel")).toString(), QStringLiteral("กลับ"));
  EXPECT_EQ(asked.arguments.value(QStringLiteral("confirmLabel")).toString(), QStringLiteral("ยืนยัน"));
  // The bill has a single line, so the highest id is the one a deletion would name; an empty
  // journal shows that no request left the client.
  EXPECT_TRUE(sim().journalFor(kDeletePrefix + QString::number(*sim().storage().queryInteger("SELECT max(id) FROM sim_bill_lines"))).isEmpty());
  EXPECT_EQ(lineNames(QStringLiteral("A1")).size(), 1);
  EXPECT_EQ(liveLines(), 1);
}

// The unpaid title asks to confirm the removal of the item; the paid one warns that a payment slip
// has been issued for the bill.
INSTANTIATE_TEST_SUITE_P(Bills, Confirmations,
                         ::testing::Values(ConfirmCase{"unpaid", false, "ยืนยันลบรายการ"},
                                           ConfirmCase{"paid", true, "คำเตือน! บิลนี้ออกใบจ่ายเงินแล้ว"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeleteTest, AConfirmedDeletionGoesInEditModeAndTheDayIsReadAgain) {
  const qint64 a = bill("A1", true);
  const qint64 first = line(a, 1, 101, 1, 1);
  line(a, 2, 102, 2, 1);
  AdvanceDeleteController& c = open();
  c.items(QStringLiteral("A1"));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirm(true), DismissReason::Ok);
  runTask(c, c.confirmDeleteDialog(QStringLiteral("A1"), 0));
  settle();
  const auto deletes = sim().journalFor(kDeletePrefix + QString::number(first));
  ASSERT_EQ(deletes.size(), 1);
  EXPECT_EQ(deletes.first().method, QByteArray("DELETE"));
  // Edit mode is sent in two places, as a query value and as the header checked next, and both
  // have to be there.
  EXPECT_EQ(deletes.first().queryValue(QStringLiteral("editMode")), QStringLiteral("true"));
  EXPECT_EQ(deletes.first().header("X-Support-EditMode"), QByteArray("true"));
  // One request from open() and one after the deletion. The shortened list below thus comes from
  // the server's new answer.
  EXPECT_EQ(sim().journalFor(kDay).size(), 2);
  EXPECT_EQ(lineNames(QStringLiteral("A1")).size(), 1);
  EXPECT_EQ(liveLines(), 1);
  EXPECT_TRUE(lastErrorText().isEmpty());
}

struct DeletionCase {
  const char* name;
  Fault::Kind fault;
  int status;
  // How many requests the fault hits. With 1, a repeated request gets the simulator's normal
  // answer, which answer_lost depends on.
  int count;
  const char* message;
  int linesShown;  // of two
  // Rows left unmarked in storage. A difference from linesShown would mean that the screen and the
  // server disagree.
  int linesStored;
  const char* shown;  // the error text, "" for none
};

class Deletions : public DeleteTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(Deletions, ShowWhatTheServerHoldsAfterwards) {
  const DeletionCase& d = GetParam();
  const qint64 a = bill("A1", true);
  const qint64 first = line(a, 1, 101, 1, 1);
  line(a, 2, 102, 2, 1);
  AdvanceDeleteController& c = open();
  c.items(QStringLiteral("A1"));
  Fault f;
  f.kind = d.fault;
  // Aimed at the first line's deletion alone, so the day requests before and after it are answered
  // normally.
  f.path = kDeletePrefix + QString::number(first);
  f.status = d.status;
  f.count = d.count;
  f.message = QString::fromUtf8(d.message);
  // The text is pasted into the JSON without escaping, so a message for this kind must hold no
  // quotes or backslashes. For "x" the body is {"message":"x"}.
  if (d.fault == Fault::Kind::Malformed) f.body = QByteArray(R"({"message":")") + d.message + "\"}";
  sim().addFault(f);
  dialogs.answer(QStringLiteral("CustomConfirm"), confirm(true), DismissReason::Ok);
  // Queued for all cases, though answer_lost shows no message and leaves it unused.
  dialogs.answer(QStringLiteral("Message"), QVariant());
  runTask(c, c.confirmDeleteDialog(QStringLiteral("A1"), 0));
  settle();
  EXPECT_EQ(lineNames(QStringLiteral("A1")).size(), d.linesShown);
  EXPECT_EQ(liveLines(), d.linesStored);
  // For a case without an error, lastErrorText() gives a null QString, which compares equal to the
  // empty text.
  EXPECT_EQ(lastErrorText(), QString::fromUtf8(d.shown));
  EXPECT_FALSE(c.isLoading());
}

// A refusal keeps both lines and shows the server's text. DropAfter carries out the deletion and
// then loses the answer, so one line is left. A 200 whose body holds a message counts as a
// refusal: two lines stay and "x" is shown.
INSTANTIATE_TEST_SUITE_P(
    Answers, Deletions,
    ::testing::Values(
        DeletionCase{"refused_with_500", Fault::Kind::Status, 500, 1, "ลบไม่สำเร็จ", 2, 2, "ลบไม่สำเร็จ"},
        DeletionCase{"refused_paid_bill_409", Fault::Kind::Status, 409, 1, "บิลนี้จ่ายเงินแล้ว", 2, 2, "บิลนี้จ่ายเงินแล้ว"},
        // Qt sends again after the lost answer; the second gets 404: deleted once, no word.
        DeletionCase{"answer_lost", Fault::Kind::DropAfter, 0, 1, "", 1, 1, ""},
        DeletionCase{"a_200_with_a_message", Fault::Kind::Malformed, 200, 1, "x", 2, 2, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
