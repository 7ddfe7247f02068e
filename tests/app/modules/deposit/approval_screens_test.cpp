// The approval queue and one request's decision over the simulator: both tabs with their sums, each failing
// alone, the all-days pages, the manager's passcode loop on the fake clock, a rejection's note and an
// approval whose answer is lost.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/modules/deposit/controllers/approval_controller.h"
#include "app/modules/deposit/controllers/approval_detail_controller.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/modules/deposit/deposit_fixture.h"
#include "simulator/core/demo_shop.h"
#include "simulator/core/faults.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"

#include <nlohmann/json.hpp>

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using sim::Fault;

// The two paths differ by one letter: the first takes a manager's approval, the second lists what
// has been approved. They select both the journal entries to count and the request a fault hits.
const QString kApprove = QStringLiteral("/kivra/deposit/withdraw/approve");
const QString kApproved = QStringLiteral("/kivra/deposit/withdraw/approved");

// Drives the queue and the detail against the simulator. Controllers run their real service calls,
// and a test checks the screen's state, the simulator's journal of requests and the stored
// balance. Dialogs are mostly left open and closed by hand with `dialogs.finish`, which lets a
// test look at the state while one is showing.
class ApprovalScreens : public DepositScreensTest {
 protected:
  ApprovalController& openQueue() {
    auto* c = deps.put(new ApprovalController(
        service, dialogs, *deposit,
        [this](QVariant arguments) -> QCoro::Task<QVariant> {
          // Stands in for the detail screen: it notes the arguments and returns at once, which the
          // queue takes as the detail having been closed.
          opened << arguments.toMap();
          co_return QVariant();
        },
        false));
    // The loading flag covers both tabs. EXPECT is used because googletest's ASSERT macros return
    // without a value and so cannot stand in a function that returns one.
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->loading(); }, 5000));
    return *c;
  }
  // Passes the same two keys the queue passes when a card is opened, and returns once the
  // customer's balance has been loaded, so balance texts can be checked right away.
  ApprovalDetailController& openDetail(const DepositTransaction& tx, bool readOnly = false) {
    const QVariantMap arguments{{QStringLiteral("transaction"), QVariant::fromValue(tx)},
                                {QStringLiteral("readOnly"), readOnly}};
    auto* d = deps.put(new ApprovalDetailController({service, dialogs, users, navigator, *deposit, false}, arguments));
    EXPECT_TRUE(QTest::qWaitFor([d] { return !d->loadingBalance(); }, 5000));
    return *d;
  }
  // Takes the request from the simulator instead of building one, so that it can really be
  // approved or rejected there. The tests rely on it being the 300.50 withdrawal of customer 1,
  // whose balance starts at 1,250.50.
  DepositTransaction firstPending() {
    const auto pending = await(service.getPending()).valueOr({});
    EXPECT_FALSE(pending.isEmpty());
    // An empty queue has already failed the test above; the blank transaction just avoids calling
    // first() on an empty list.
    return pending.isEmpty() ? DepositTransaction{} : pending.first();
  }

  QList<QVariantMap> opened;
};

TEST_F(ApprovalScreens, BothTabsShowTheirSumsAndEachFailsAlone) {
  ApprovalController& q = openQueue();
  EXPECT_EQ(q.pendingTabText(), QStringLiteral("รออนุมัติ 3 รายการ"));
  EXPECT_EQ(q.summaryTitle(), QStringLiteral("ยอดเงินรออนุมัติ"));
  EXPECT_EQ(q.summaryValue(), QStringLiteral("฿ 1,350.50")) << "300.5 + 50 + 1000";
  EXPECT_EQ(q.approvedTabText(), QStringLiteral("อนุมัติแล้ว 0 รายการ"));
  EXPECT_TRUE(q.dateBoxText().startsWith(QStringLiteral("วันนี้ "))) << q.dateBoxText().toStdString();
  EXPECT_FALSE(q.canPrintDay()) << "nothing approved today";
  // Title and sum follow the selected tab, here from the pending total to the day's approved
  // total.
  q.setTab(1);
  EXPECT_EQ(q.summaryTitle(), QStringLiteral("ยอดเงินอนุมัติในวัน"));
  EXPECT_EQ(q.summaryValue(), QStringLiteral("฿ 0.00"));

  // The fault hits one request and is then used up, which is why the second reload below succeeds
  // without clearing anything.
  fault(Fault::Kind::Status, kApproved, 500);
  q.reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.loading(); }, 5000));
  EXPECT_EQ(q.approvedError(), QStringLiteral("โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
  EXPECT_TRUE(q.pendingError().isEmpty());
  EXPECT_EQ(q.pendingRows().size(), 3u) << "the pending tab keeps its answer";
  q.reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.loading(); }, 5000));
  EXPECT_TRUE(q.approvedError().isEmpty()) << "the retry reloads both";

  // A pending card opens its request; closing it reloads both tabs.
  const int before = static_cast<int>(sim().journalFor(kApproved).size());
  // Position 2 is the third pending request, the one of 1000 in the sum above.
  q.openPending(2);
  // The journal shows that the reload has begun and the flag that it has ended; either one alone
  // could let the checks run too early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(kApproved).size() == before + 1 && !q.loading(); }, 5000));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].value(QStringLiteral("transaction")).value<DepositTransaction>().amount, 1000.0);
  EXPECT_FALSE(opened[0].value(QStringLiteral("readOnly")).toBool());
}

TEST_F(ApprovalScreens, AllDaysLoadFiftyAtATimeAndAPickedDayLeavesThatMode) {
  // Creates 120 approved withdrawals through the simulator's own control path. This must come
  // before the queue is opened, as the queue loads on opening. In pages of 50 they arrive as 50,
  // 50 and 20.
  ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/deposit/approved"), parseJson(std::string(R"({"count":120})")).value()))
                .statusCode,
            200);
  ApprovalController& q = openQueue();
  q.setTab(1);
  EXPECT_EQ(q.approvedTabText(), QStringLiteral("อนุมัติแล้ว 120 รายการ"));
  EXPECT_TRUE(q.canPrintDay());
  q.chooseShowAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.loading(); }, 5000));
  EXPECT_EQ(q.summaryTitle(), QStringLiteral("อนุมัติแล้วทั้งหมด"));
  EXPECT_EQ(q.summaryValue(), QStringLiteral("120 รายการ"));
  EXPECT_EQ(q.approvedRows().size(), 50u);
  EXPECT_TRUE(q.hasMore());
  EXPECT_FALSE(q.canPrintDay()) << "no day print over all days";
  EXPECT_EQ(q.dateBoxText(), QStringLiteral("เลือกวันที่"));
  EXPECT_TRUE(q.approvedRows()[0].dateText.startsWith(QStringLiteral("วันนี้ "))) << "all days: each card tells its day";
  const auto calls = sim().journalFor(kApproved).size();
  q.chooseShowAll();
  // Gives a request that was started by mistake the chance to go out before the journal is
  // counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(sim().journalFor(kApproved).size(), calls) << "choosing the chip again does nothing";

  q.loadMore();
  q.loadMore();  // ignored while the first runs
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.loadingMore(); }, 5000));
  EXPECT_EQ(q.approvedRows().size(), 100u);
  // One request more for two calls: the second loadMore() was dropped, not queued.
  EXPECT_EQ(sim().journalFor(kApproved).size(), calls + 1);
  // Pages count from 0: chooseShowAll() loaded the first, so the second is page 1. Without a
  // `from` date the list spans all days.
  EXPECT_EQ(sim().journalFor(kApproved).last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
  EXPECT_FALSE(sim().journalFor(kApproved).last().hasQuery(QStringLiteral("from")));
  fault(Fault::Kind::Status, kApproved, 500);
  q.loadMore();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.loadingMore(); }, 5000));
  EXPECT_EQ(q.approvedRows().size(), 100u) << "a failed page keeps what was loaded";
  ASSERT_FALSE(dialogs.snacks().isEmpty());
  EXPECT_TRUE(dialogs.snacks().last().startsWith(QStringLiteral("อนุมัติแล้ว\n")));
  // The failed attempt did not move the page on, so this asks for page 2 again and adds the last
  // 20 rows, 100 + 20 = 120. Had it moved on, those rows would be skipped.
  q.loadMore();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.loadingMore() && q.approvedRows().size() == 120u; }, 5000));
  EXPECT_EQ(sim().journalFor(kApproved).last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
  EXPECT_FALSE(q.hasMore());

  // Taken from the fixture's clock, not the system's, so that "yesterday" agrees with the day the
  // screens work with.
  const QDate yesterday = clock->now().date().addDays(-1);
  // The picker returns its day as an ISO date string, and the answer must be ready before
  // pickDate() opens it.
  dialogs.answer(QStringLiteral("DayPicker"), yesterday.toString(QStringLiteral("yyyy-MM-dd")));
  q.pickDate();
  // Picking a day first leaves the all-days mode and then loads, so both have to be over before
  // the rows are read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q.showAll() && !q.loading(); }, 5000));
  EXPECT_EQ(q.dateBoxText(), approvalDateLabel(yesterday));
  EXPECT_TRUE(q.dateBoxText().startsWith(QStringLiteral("วันที่ ")));
  EXPECT_TRUE(q.approvedRows().empty()) << "nothing was approved yesterday";
  EXPECT_TRUE(sim().journalFor(kApproved).last().hasQuery(QStringLiteral("from")));
}

TEST_F(ApprovalScreens, AWrongPasscodeAsksAgainAfterTheErrorAndTheRightOneApprovesOnce) {
  const DepositTransaction tx = firstPending();
  ApprovalDetailController& d = openDetail(tx);
  EXPECT_EQ(d.balanceText(), QStringLiteral("1,250.50 บาท"));
  EXPECT_EQ(d.amountText(), QStringLiteral("300.50 บาท"));
  EXPECT_TRUE(d.signatureSource().isEmpty()) << "the seeded request has no signature";

  d.approve();
  // Called before the event loop has run, so the first call must already have marked the approval
  // as under way for this one to be ignored.
  d.approve();  // a double tap
  ASSERT_TRUE(waitOpens(QStringLiteral("ManagerPin"), 1));
  EXPECT_TRUE(deposit->isAskingPasscode());
  // Closes the open dialog with a wrong passcode as its result.
  ASSERT_TRUE(dialogs.finish(QStringLiteral("000000")));
  ASSERT_TRUE(waitOpens(QStringLiteral("Message"), 1));
  EXPECT_FALSE(deposit->isBusy()) << "the refusal ends the busy state";
  EXPECT_EQ(opens(QStringLiteral("ManagerPin")), 1) << "one dialog for the double tap";
  ASSERT_TRUE(dialogs.finish(QVariant()));
  // Lets the controller notice the closed message and start its 200 ms wait before the clock
  // moves. If the clock moved first, the wait would count from a later moment and the 199 + 1
  // steps below would not add up.
  QCoreApplication::processEvents();
  clock->advance(199);
  QCoreApplication::processEvents();
  EXPECT_EQ(opens(QStringLiteral("ManagerPin")), 1) << "not before 200 ms";
  clock->advance(1);
  ASSERT_TRUE(waitOpens(QStringLiteral("ManagerPin"), 2));
  EXPECT_TRUE(sim().journalFor(kApprove).isEmpty()) << "a refused passcode sends no approval";

  // The second round is a new dialog that takes the right passcode; the approval request goes out
  // after that.
  ASSERT_TRUE(dialogs.finish(QString::fromUtf8(sim::demo::kManagerPin)));
  // The approved withdrawal's slip, without a signature; the detail closes once it has closed.
  ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 1));
  EXPECT_FALSE(deposit->isBusy());
  EXPECT_FALSE(deposit->isAskingPasscode());
  EXPECT_EQ(sim().journalFor(kApprove).size(), 1);
  // 1,250.50 less the approved 300.50.
  EXPECT_DOUBLE_EQ(balanceOf(1), 950.0);
  const QVariantMap slip = dialogs.opened().back().arguments;
  EXPECT_EQ(slip.value(QStringLiteral("amountText")).toString(), QStringLiteral("300.50 บาท"));
  EXPECT_TRUE(slip.value(QStringLiteral("refText")).toString().startsWith(QStringLiteral("ref : WD")))
      << slip.value(QStringLiteral("refText")).toString().toStdString();
  EXPECT_TRUE(slip.value(QStringLiteral("signature")).toString().isEmpty());
  // The slip is still open, so the detail must not have closed under it; the step back comes after
  // the slip is dismissed.
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0);
  ASSERT_TRUE(dialogs.finish(QVariant()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.count(RecordingNavigator::Kind::Back) == 1; }, 5000));
}

TEST_F(ApprovalScreens, ClosingThePinDialogEndsWithoutARequest) {
  ApprovalDetailController& d = openDetail(firstPending());
  d.approve();
  ASSERT_TRUE(waitOpens(QStringLiteral("ManagerPin"), 1));
  // An empty result means the dialog was closed without a passcode, which ends the loop instead of
  // asking again.
  ASSERT_TRUE(dialogs.finish(QVariant()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !deposit->isAskingPasscode(); }, 5000));
  EXPECT_FALSE(deposit->isBusy());
  EXPECT_TRUE(sim().journalFor(kApprove).isEmpty());
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0) << "the detail stays";
  d.back();
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 1);
}

TEST_F(ApprovalScreens, ARejectionOfBlanksSendsNoNoteAndIsTold) {
  const DepositTransaction tx = firstPending();
  ApprovalDetailController& d = openDetail(tx);
  d.reject();
  ASSERT_TRUE(waitOpens(QStringLiteral("QcRequestReason"), 1));
  const QVariantMap args = dialogs.opened().back().arguments;
  EXPECT_EQ(args.value(QStringLiteral("title")).toString(), QStringLiteral("ไม่อนุมัติคำขอถอน"));
  EXPECT_EQ(args.value(QStringLiteral("detail")).toString(), tx.customerName + QStringLiteral("  ฿ 300.50"));
  EXPECT_EQ(args.value(QStringLiteral("maxLength")).toInt(), 255);
  // A reason of blanks is treated as none: the request must carry a null note, not spaces or an
  // empty text, and the stored row must hold NULL as well.
  ASSERT_TRUE(dialogs.finish(QVariantMap{{QStringLiteral("reason"), QStringLiteral("   ")}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.count(RecordingNavigator::Kind::Back) == 1; }, 5000));
  EXPECT_FALSE(deposit->isBusy());
  const auto body = sim().journalFor(QStringLiteral("/kivra/deposit/withdraw/reject")).last().json();
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->at("note").is_null());
  // A query that gives no number reads as 0 and so fails the check instead of passing unnoticed.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_deposit_transactions WHERE status = 'REJECTED'"
                                         " AND staff_note IS NULL").value_or(0),
            1);
  EXPECT_EQ(dialogs.snacks().last(), QStringLiteral("ไม่อนุมัติ\nปฏิเสธคำขอแล้ว"));
  EXPECT_DOUBLE_EQ(balanceOf(1), 1250.5) << "a rejection pays nothing";
}

TEST_F(ApprovalScreens, AnApprovalWhoseAnswerIsLostEndsAsApprovedOnce) {
  ApprovalDetailController& d = openDetail(firstPending());
  // The simulator carries out the approval and then drops the connection, so the money has moved
  // although no answer arrives.
  fault(Fault::Kind::DropAfter, kApprove);
  d.approve();
  ASSERT_TRUE(waitOpens(QStringLiteral("ManagerPin"), 1));
  ASSERT_TRUE(dialogs.finish(QString::fromUtf8(sim::demo::kManagerPin)));
  // Qt's resend is refused as done already; the queue shows it approved, so the manager is told so.
  ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 1));
  EXPECT_EQ(opens(QStringLiteral("Message")), 0) << "no failure for an approval that went through";
  const auto attempts = sim().journalFor(kApprove);
  ASSERT_EQ(attempts.size(), 2) << "the first attempt and Qt's resend";
  const QVariantMap slip = dialogs.opened().back().arguments;
  EXPECT_EQ(slip.value(QStringLiteral("amountText")).toString(), QStringLiteral("300.50 บาท"));
  EXPECT_TRUE(slip.value(QStringLiteral("refText")).toString().startsWith(QStringLiteral("ref : WD")))
      << "the reference the queue holds";
  EXPECT_FALSE(deposit->isBusy());
  ASSERT_TRUE(dialogs.finish(QVariant()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.count(RecordingNavigator::Kind::Back) == 1; }, 5000));

  // The queue is opened after the decision and reads the simulator's state afresh: of three
  // pending requests two are left and one is approved.
  ApprovalController& q = openQueue();
  EXPECT_EQ(q.pendingRows().size(), 2u);
  EXPECT_EQ(q.approvedRows().size(), 1u);
  // Had both attempts been carried out, 601.00 would be gone and 649.50 left.
  EXPECT_DOUBLE_EQ(balanceOf(1), 950.0) << "lowered once";
}

TEST_F(ApprovalScreens, ARefusedApprovalOfARequestStillWaitingIsTold) {
  ApprovalDetailController& d = openDetail(firstPending());
  // The counterpart to the lost answer: here the approval is refused without being carried out.
  // The request is still pending, so the failure must reach the manager with its status code and
  // not be turned into a success.
  fault(Fault::Kind::Status, kApprove, 400);
  d.approve();
  ASSERT_TRUE(waitOpens(QStringLiteral("ManagerPin"), 1));
  ASSERT_TRUE(dialogs.finish(QString::fromUtf8(sim::demo::kManagerPin)));
  ASSERT_TRUE(waitOpens(QStringLiteral("Message"), 1));
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("ระบบขัดข้อง (400)"));
  EXPECT_EQ(opens(QStringLiteral("DepositSlip")), 0);
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0) << "the detail stays open on a failure";
  EXPECT_DOUBLE_EQ(balanceOf(1), 1250.5);
}

TEST_F(ApprovalScreens, AnApprovedWithdrawalShowsItsSlipAgainWithTheStaffSignature) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  // Built by hand with just the fields the slip needs; there is no member signature, so the
  // staff's has to be used. The signature is held as bare Base64, without the data prefix that the
  // slip adds.
  DepositTransaction tx;
  tx.id = 900;
  tx.customerId = 2;
  tx.customerName = QStringLiteral("นางสาวมาลี ขายดี");
  tx.amount = 12500;
  tx.refNum = QStringLiteral("WD000900");
  tx.staffSignature = QString::fromLatin1(pngOf(image).toBase64());
  tx.approvedAt = QDateTime(QDate(2025, 3, 9), QTime(7, 5));
  // Read-only, as for a withdrawal that has already been approved: approve() is ignored and
  // print() opens the slip.
  ApprovalDetailController& d = openDetail(tx, true);
  d.approve();  // nothing to decide on an approved withdrawal
  d.print();
  ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 1));
  EXPECT_EQ(opens(QStringLiteral("ManagerPin")), 0);
  const QVariantMap slip = dialogs.opened().back().arguments;
  EXPECT_EQ(slip.value(QStringLiteral("refText")).toString(), QStringLiteral("ref : WD000900"));
  // The amount is written without a thousands separator, so 12500 reads 12500.00, whereas the
  // balance text groups its digits as in 1,250.50.
  EXPECT_EQ(slip.value(QStringLiteral("amountText")).toString(), QStringLiteral("12500.00 บาท"));
  EXPECT_EQ(slip.value(QStringLiteral("signature")).toString(), QStringLiteral("data:image/png;base64,") + *tx.staffSignature)
      << "without a member signature, the staff's";
  ASSERT_TRUE(dialogs.finish(QVariant()));
  // Lets the controller react to the closed slip, so that an unwanted step back would be counted.
  // After an approval, closing the slip does close the detail.
  QCoreApplication::processEvents();
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0) << "the detail stays after its slip";
}

TEST_F(ApprovalScreens, TheSignatureIsShownOnlyWhenItReadsAsAPicture) {
  // The cases go one stage further each time: nothing there, blanks only, text that is not Base64,
  // and Base64 that holds no image. Each gives an empty source, so the screen has no broken
  // picture to show.
  EXPECT_TRUE(signatureImageSource(std::nullopt).isEmpty());
  EXPECT_TRUE(signatureImageSource(QStringLiteral("  ")).isEmpty());
  EXPECT_TRUE(signatureImageSource(QStringLiteral("not base64 !")).isEmpty());
  EXPECT_TRUE(signatureImageSource(QStringLiteral("aGVsbG8=")).isEmpty()) << "Base64, but no picture";
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::black);
  const QString base64 = QString::fromLatin1(pngOf(image).toBase64());
  // The accepted text is passed on unchanged behind the data prefix; it is decoded for the check
  // but not encoded again.
  EXPECT_EQ(signatureImageSource(base64), QStringLiteral("data:image/png;base64,") + base64);
}

}  // namespace
}  // namespace vantora::test
