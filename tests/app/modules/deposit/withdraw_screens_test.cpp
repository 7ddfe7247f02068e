// Staff withdrawals over the simulator: the member list with its totals and search, the passcode before
// the form, the amount rules of the form as a table, the signature check, and a submission whose answer
// is lost or refused, which pays the member once.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/controllers/withdraw_controllers.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/modules/deposit/deposit_fixture.h"
#include "simulator/core/demo_shop.h"
#include "simulator/core/faults.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"

#include <nlohmann/json.hpp>

#include <QTest>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using sim::Fault;

// Runs the staff withdrawal list and form controllers against the simulator, and checks both what
// the screen says and what the server stored. prepare() writes the balance and minimum straight
// into the simulator's tables, openForm() then builds a form and waits for its settings, and
// sign() draws the signature that a submission needs. Requests are counted in the journal under
// this path, while payouts are counted as database rows, which is how a resent request is told
// apart from a second payment. The passcode and the slip are answered through the fake dialogs.
const QString kStaff = QStringLiteral("/kivra/deposit/withdraw/staff");

class WithdrawScreens : public DepositScreensTest {
 protected:
  // Call this before openForm(), which waits for the form to load the minimum. The balance has to
  // be given to both: here for the server's record, there for the form's arguments.
  void prepare(double balance, double minimum) {
    sim().storage().execute("UPDATE sim_deposit_members SET balance = ? WHERE customer_id = 3", {balance});
    sim().storage().execute("UPDATE sim_deposit_settings SET withdraw_min_amount = ? WHERE account_id = 1", {minimum});
  }
  WithdrawFormController& openForm(double balance) {
    DepositMember m;
    m.customerId = 3;
    m.customerName = QStringLiteral("บริษัท รีไซเคิลไทย จำกัด");
    m.balance = balance;
    auto* f = deps.put(new WithdrawFormController(service, dialogs, navigator, *deposit, withdrawFormArguments(m), false));
    EXPECT_TRUE(QTest::qWaitFor([f] { return !f->loadingSetting(); }, 5000));
    return *f;
  }
  // The canvas gets its size before the stroke begins. One stroke between two distinct points is
  // enough to count as a signature.
  static void sign(WithdrawFormController& f) {
    f.drawing()->setCanvasSize(QSizeF(200, 100));
    f.drawing()->beginStroke(QPointF(10, 10));
    f.drawing()->extendStroke(QPointF(150, 80));
    f.drawing()->endStroke();
  }
  qint64 staffWithdrawals() {
    // A query without a result gives -1, which no expected count can equal.
    return sim().storage().queryInteger("SELECT COUNT(*) FROM sim_deposit_transactions WHERE source = 'STAFF'").value_or(-1);
  }
};

TEST_F(WithdrawScreens, TheListTotalsEveryMemberSearchesAndOpensTheFormBehindThePasscode) {
  sim().storage().execute("UPDATE sim_deposit_members SET balance = 0 WHERE customer_id = 2");
  QList<QVariantMap> opened;
  // The callback stands in for opening the form: it records the member and finishes at once, which
  // the list takes as the form having closed.
  auto* list = deps.put(new WithdrawListController(
      service, dialogs, users,
      [&opened](QVariant member) -> QCoro::Task<QVariant> {
        opened << member.toMap();
        co_return QVariant();
      },
      false));
  ASSERT_TRUE(QTest::qWaitFor([list] { return !list->loading(); }, 5000));
  EXPECT_EQ(list->memberCountText(), QStringLiteral("3"));
  // Member 1 has 1,250.50 and member 2 was just emptied, which leaves 12,500.00 for member 3.
  EXPECT_EQ(list->totalText(), QStringLiteral("13,750.50 บาท"));
  ASSERT_EQ(list->rowValues().size(), 3u);
  EXPECT_EQ(list->rowValues()[0].balanceText, QStringLiteral("1,250.50B"));
  EXPECT_FALSE(list->rowValues()[1].canWithdraw) << "a balance of 0";
  list->withdraw(1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.opened().empty()) << "no passcode for a member with nothing to pay out";

  list->setQuery(QStringLiteral(" มาลี "));
  ASSERT_EQ(list->rowValues().size(), 1u);
  EXPECT_EQ(list->totalText(), QStringLiteral("13,750.50 บาท")) << "the totals count every member";

  list->setQuery(QString());
  list->withdraw(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.waiting() == 1; }, 5000));
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("ManagerPin"));
  // An empty QVariant plays a passcode dialog closed without a result; the list must then stop
  // without calling back.
  ASSERT_TRUE(dialogs.finish(QVariant()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(opened.isEmpty()) << "no passcode, no form";

  // Counted before the passcode is given, so that exactly one more request shows the reload after
  // the form.
  const auto loads = sim().journalFor(QStringLiteral("/kivra/deposit/members")).size();
  list->withdraw(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.waiting() == 1; }, 5000));
  ASSERT_TRUE(dialogs.finish(QString::fromUtf8(sim::demo::kManagerPin)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 5000));
  EXPECT_EQ(opened[0].value(QStringLiteral("customerId")).toLongLong(), 1);
  EXPECT_DOUBLE_EQ(opened[0].value(QStringLiteral("balance")).toDouble(), 1250.5);
  EXPECT_FALSE(opened[0].contains(QStringLiteral("passcode")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(QStringLiteral("/kivra/deposit/members")).size() == loads + 1; }, 5000))
      << "the list reloads when the form has closed";
  // The journal can show the request before its answer has been handled, so the reload is waited
  // out before the test ends.
  ASSERT_TRUE(QTest::qWaitFor([list] { return !list->loading(); }, 5000));
}

TEST(WithdrawAmountFilter, KeepsNineDigitsTwoDecimalsAndOnePoint) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // Unfinished input such as an empty text, a lone point or "12." is accepted so that typing can
  // go on. Nine digits before the point pass and ten do not; two decimals pass and three do not.
  const Case cases[] = {{"", true},          {".", true},           {"12.", true},         {"123456789.12", true},
                        {"1234567890", false}, {"12.345", false},     {"1.2.3", false},      {"12a", false},
                        {"-5", false},         {" 5", false}};
  class Unused : public EmptyDeposits {
  } deposits;
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  SavedPrinters printers;
  FakeShopSession shop;
  DepositController deposit({deposits, dialogs, navigator, printers, shop, shop.printer(), PrinterManager::instance(), false});
  WithdrawFormController form(deposits, dialogs, navigator, deposit, QVariantMap{{QStringLiteral("balance"), 10.0}}, false);
  for (const Case& c : cases) {
    // Each case starts from a known 7, so a refused text shows by the 7 being left in place.
    ASSERT_TRUE(form.acceptAmount(QStringLiteral("7")));
    EXPECT_EQ(form.acceptAmount(QString::fromUtf8(c.text)), c.accepted) << c.text;
    EXPECT_EQ(form.amountText(), c.accepted ? QString::fromUtf8(c.text) : QStringLiteral("7")) << c.text;
  }
}

TEST_F(WithdrawScreens, TheAmountRulesDecideWhatIsSentOrSaid) {
  struct Case {
    const char* name;
    double balance;
    double minimum;
    const char* typed;
    // True with nothing sent is possible: for an empty text or a lone point the form still allows
    // the press, which then explains what is missing.
    bool canSubmit;
    std::optional<double> sent;  // none: nothing is sent
    const char* notice;          // what the press says when nothing is sent
  };
  // A balance of 30 under a minimum of 50 may leave only as a whole: 20 is refused, 30.00 passes.
  // Typing 100.00 against 100.004 is 0.004 off, under half a satang (0.005), so it counts as
  // everything and 100.004 is sent, leaving no remainder. At 100.01 against 100 the excess is 0.01
  // and the amount is refused.
  const Case cases[] = {
      {"below the minimum", 30, 50, "20", false, std::nullopt, "จำนวนเงินถอนขั้นต่ำคือ 50.00 บาท (หรือถอนทั้งหมดเพื่อปิดบัญชี)"},
      {"all of a balance under the minimum", 30, 50, "30.00", true, 30.0, nullptr},
      {"within half a satang of the balance", 100.004, 0, "100.00", true, 100.004, nullptr},
      {"above the balance", 100, 0, "100.01", false, std::nullopt, "ยอดเงินที่ถอนมากกว่ายอดคงเหลือ"},
      {"a trailing point", 100, 0, "12.", true, 12.0, nullptr},
      {"empty", 100, 0, "", true, std::nullopt, "กรุณาระบุจำนวนเงินให้ถูกต้อง"},
      {"a lone point", 100, 0, ".", true, std::nullopt, "กรุณาระบุจำนวนเงินให้ถูกต้อง"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.balance, c.minimum);
    WithdrawFormController& f = openForm(c.balance);
    sign(f);
    ASSERT_TRUE(f.acceptAmount(QString::fromUtf8(c.typed)));
    EXPECT_EQ(f.canSubmit(), c.canSubmit);
    const auto before = sim().journalFor(kStaff).size();
    // Planned before submit() because a successful submission opens the slip; an unanswered one
    // would stay open into the next case.
    if (c.sent) dialogs.answer(QStringLiteral("DepositSlip"), QVariant());  // the slip, closed at once
    f.submit();
    if (c.sent) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return f.done(); }, 5000));
      const auto body = sim().journalFor(kStaff).last().json();
      ASSERT_TRUE(body);
      EXPECT_DOUBLE_EQ(body->at("amount").get<double>(), *c.sent);
      EXPECT_NE(dumpJson(*body).find("\"amount\":"), std::string::npos);
      EXPECT_FALSE(f.canSubmit()) << "no second submission after a success";
    } else {
      QCoreApplication::processEvents();
      EXPECT_EQ(sim().journalFor(kStaff).size(), before);
      ASSERT_FALSE(dialogs.snacks().isEmpty());
      EXPECT_EQ(dialogs.snacks().last(), QStringLiteral("ถอนเงิน\n") + QString::fromUtf8(c.notice));
    }
    // The form leaves the container before the next case puts a new one there; f must not be used
    // after this.
    deps.remove<WithdrawFormController>();
  }
  prepare(30, 50);
  WithdrawFormController& f = openForm(30);
  EXPECT_EQ(f.minHint(), QStringLiteral("เงินฝากไม่ถึงขั้นต่ำ 50.00 บาท ถอนได้เฉพาะทั้งหมด 30.00 บาท เพื่อปิดบัญชี"));
  ASSERT_TRUE(f.acceptAmount(QStringLiteral("20")));
  EXPECT_TRUE(f.amountBelowMin()) << "the hint turns red";
  deps.remove<WithdrawFormController>();
  prepare(100, 0);
  EXPECT_TRUE(openForm(100).minHint().isEmpty()) << "no minimum, no hint";
}

TEST_F(WithdrawScreens, WithoutASignatureNothingIsSent) {
  prepare(100, 0);
  WithdrawFormController& f = openForm(100);
  // 50 is a valid amount here, so the missing signature is what stops the press.
  ASSERT_TRUE(f.acceptAmount(QStringLiteral("50")));
  f.submit();
  QCoreApplication::processEvents();
  EXPECT_TRUE(sim().journalFor(kStaff).isEmpty());
  EXPECT_EQ(dialogs.snacks().last(), QStringLiteral("ถอนเงิน\nกรุณาเซ็นลายเซ็นผู้ถอน"));
}

TEST_F(WithdrawScreens, ALostAnswerPaysOnceAndARetryKeepsItsKey) {
  prepare(12500, 50);
  WithdrawFormController& f = openForm(12500);
  sign(f);
  ASSERT_TRUE(f.acceptAmount(QStringLiteral("100")));
  f.setNote(QStringLiteral("  ค่าน้ำ "));

  // A refused attempt keeps the form; the retry carries the same key.
  Fault refusal;
  refusal.kind = Fault::Kind::Status;
  refusal.path = kStaff;
  refusal.status = 500;
  refusal.message = QStringLiteral("ระบบขัดข้อง");
  sim().addFault(refusal);
  f.submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.submitting() && !sim().journalFor(kStaff).isEmpty(); }, 5000));
  EXPECT_FALSE(f.done());
  EXPECT_TRUE(f.canSubmit());
  EXPECT_EQ(staffWithdrawals(), 0);

  Fault lost;
  // DropAfter loses the answer after the server has done its work: the member is already paid
  // while the client can't know it. The resent request must be recognised by its key and not paid
  // again.
  lost.kind = Fault::Kind::DropAfter;
  lost.path = kStaff;
  sim().addFault(lost);
  f.submit();
  f.submit();  // a second press while it runs
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.done(); }, 10000));
  // The slip of what was paid shows once; the form closes when it has closed.
  ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 1));
  const QVariantMap slip = dialogs.opened().back().arguments;
  EXPECT_EQ(slip.value(QStringLiteral("amountText")).toString(), QStringLiteral("100.00 บาท"));
  EXPECT_EQ(slip.value(QStringLiteral("customerName")).toString(), QStringLiteral("บริษัท รีไซเคิลไทย จำกัด"));
  EXPECT_TRUE(slip.value(QStringLiteral("refText")).toString().startsWith(QStringLiteral("ref : WD")));
  EXPECT_TRUE(slip.value(QStringLiteral("signature")).toString().startsWith(QStringLiteral("data:image/png;base64,")))
      << "the withdrawer's signature";
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0) << "the form waits for the slip";
  ASSERT_TRUE(dialogs.finish(QVariant()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.count(RecordingNavigator::Kind::Back) == 1; }, 5000));
  const auto calls = sim().journalFor(kStaff);
  // At least three calls: the refused one, the one whose answer was lost, and its resend.
  ASSERT_GE(calls.size(), 3);
  const QByteArray key = calls.first().header("Idempotency-Key");
  EXPECT_FALSE(key.isEmpty());
  for (const auto& call : calls) EXPECT_EQ(call.header("Idempotency-Key"), key) << "one submission, one key";
  EXPECT_EQ(calls.last().json()->at("note"), "ค่าน้ำ");
  EXPECT_EQ(staffWithdrawals(), 1);
  // 12,500 less one payment of 100; a second payment would leave 12,300.
  EXPECT_DOUBLE_EQ(balanceOf(3), 12400.0) << "lowered once";
  EXPECT_EQ(opens(QStringLiteral("DepositSlip")), 1);

  // Another amount is another submission.
  deps.remove<WithdrawFormController>();
  // No prepare() here: the simulator already holds the lowered 12,400 and the minimum of 50, which
  // the 60 below clears.
  WithdrawFormController& next = openForm(12400);
  sign(next);
  ASSERT_TRUE(next.acceptAmount(QStringLiteral("60")));
  dialogs.answer(QStringLiteral("DepositSlip"), QVariant());
  next.submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return next.done(); }, 5000));
  // A new form with a new amount must not reuse the key, or the server could take it for the
  // payment already made.
  EXPECT_NE(sim().journalFor(kStaff).last().header("Idempotency-Key"), key);
  EXPECT_EQ(staffWithdrawals(), 2);
}

}  // namespace
}  // namespace vantora::test
