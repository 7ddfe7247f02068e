// Paying chosen methods over real HTTP against the simulator: one request at a time, nothing lost or paid
// twice when the platform refuses, drops the connection after storing, or answers too late.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/services/payment_run.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <QTest>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Drives payChosenMethods over HTTP and judges a run in three places: the end it returns, the
// PaymentRunState it shares with the caller, and what the simulator has journalled and stored.
// SetUp points the ApiClient singleton at the simulator, then a test may plan a fault before the
// run or while it is under way. Where a run ends Refused or Unknown, the same state object goes
// into a second call, since that is how the second run knows what the first one settled. The
// journal holds refused and dropped requests too, so its count can be higher than the number of
// stored rows.
class PaymentRun : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
  }
  void TearDown() override {
    // The singleton outlives the test, so a branch id left set here would leak into whatever runs
    // next in the process.
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  // Tests that need one method take [0] or [1] from here. The third member is false for both; the
  // voucher test passes true there.
  std::vector<PaymentChoice> cashAndTransfer() const {
    return {{1, QStringLiteral("Cash"), false, 100.0}, {2, QStringLiteral("Bank transfer"), false, 250.5}};
  }
  PaymentBill bill() const { return {QStringLiteral("ONE_TIME"), QStringLiteral("B-7"), QStringLiteral("note"), {{QStringLiteral("B-7"), 5}}}; }
  // A query without a value gives -1, so it cannot pass for a count of zero or more.
  qint64 storedPayments() { return sim().storage().queryInteger("SELECT COUNT(*) FROM sim_payments").value_or(-1); }
  QList<sim::Request> pays() { return sim().journalFor(QString::fromLatin1(IPaymentService::kPayPath)); }
  // The bill's payments as the simulator stores them, for the unknown-outcome check.
  RecordedPaymentsReader storedReader() {
    // The coroutine takes the reference by value, so its frame owns the string. With no matching
    // row it returns an engaged but empty list, not nullopt, which is what the test with dropped
    // requests relies on.
    return [this](QString reference) -> QCoro::Task<std::optional<std::vector<RecordedPayment>>> {
      ++reads;
      std::vector<RecordedPayment> out;
      for (const Json& row : sim().storage().queryRows(
               "SELECT payment_type_id, reference, amount FROM sim_payments WHERE reference = ?", {reference}))
        out.push_back({row.at("payment_type_id").get<qint64>(), QString::fromStdString(row.at("reference").get<std::string>()),
                       QString::fromStdString(row.at("amount").get<std::string>()).toDouble()});
      co_return out;
    };
  }

  ScopedFakeClock clock;
  FixedTokenSource tokens;
  FakeShopSession branch;
  // Members are initialised in declaration order, so tokens has to stay above service, whose
  // initialiser uses it. The token itself is filled in later, by SetUp.
  PaymentService service{tokens, [] { return std::optional<qint64>(1); }};
  int reads = 0;
};

// Three requests leave two rows: cash is stored, the transfer is refused with 500, then the second
// run skips cash because paidPayments already holds {1, 100.0} and sends the transfer alone.
TEST_F(PaymentRun, ARefusedSecondMethodIsTheOnlyOneSentAgain) {
  sim::Fault refuse;
  refuse.path = QString::fromLatin1(IPaymentService::kPayPath);
  refuse.status = 500;
  auto state = std::make_shared<PaymentRunState>();
  // The fault is planned as the second pay arrives, so that only it is refused.
  bool planned = false;
  // This depends on the signal arriving before the simulator picks its answer for that same
  // request. The planned flag keeps a later signal, raised while the journal still holds two pays,
  // from adding a second fault.
  QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &sim(), [&] {
    if (!planned && pays().size() == 2) {
      planned = true;
      sim().addFault(refuse);
    }
  });
  const PaymentRunResult first = await(payChosenMethods(service, bill(), cashAndTransfer(), state, 1));
  EXPECT_EQ(first.end, PaymentRunEnd::Refused);
  EXPECT_EQ(state->paidPayments, (std::map<qint64, double>{{1, 100.0}}));
  EXPECT_EQ(state->paymentMethodId, 1);
  EXPECT_EQ(state->recordedCashDrawerBalance, 9100.0);

  const PaymentRunResult retry = await(payChosenMethods(service, bill(), cashAndTransfer(), state, 1));
  EXPECT_EQ(retry.end, PaymentRunEnd::AllPaid);
  EXPECT_EQ(state->paymentMethodId, 2);
  EXPECT_EQ(storedPayments(), 2);
  const QList<sim::Request> sent = pays();
  // Must be an ASSERT, because sent[2] is read next: [0] is cash, [1] the refused transfer, [2]
  // its retry.
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[2].header("Idempotency-Key"), QByteArray("B-7-2-2")) << "a refusal gives the retry a new key";
  EXPECT_EQ(state->recordedCashDrawerBalance, 9100.0) << "the transfer's answer has no drawer";
}

// DropAfter stores the payment and then closes the connection. The resend carries the same key and
// is answered from the stored row, so the run ends AllPaid with two requests and one row, and no
// reader had to be passed.
TEST_F(PaymentRun, AnAnswerLostAfterTheStoreIsAnsweredByTheStoredPaymentOnQtsResend) {
  sim::Fault drop;
  drop.kind = sim::Fault::Kind::DropAfter;
  drop.path = QString::fromLatin1(IPaymentService::kPayPath);
  sim().addFault(drop);
  auto state = std::make_shared<PaymentRunState>();
  const PaymentRunResult result = await(payChosenMethods(service, bill(), {cashAndTransfer()[0]}, state, 1));
  EXPECT_EQ(result.end, PaymentRunEnd::AllPaid);
  const QList<sim::Request> sent = pays();
  ASSERT_EQ(sent.size(), 2) << "Qt sends once more after the closed connection";
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
  EXPECT_EQ(storedPayments(), 1);
}

TEST_F(PaymentRun, NoAnswerInTimeIsAnUnknownOutcomeAndTheBillIsReadBeforeTheNextPay) {
  sim::Fault late;
  late.kind = sim::Fault::Kind::Delay;
  late.path = QString::fromLatin1(IPaymentService::kPayPath);
  late.ms = 61000;
  sim().addFault(late);
  auto state = std::make_shared<PaymentRunState>();
  // Running is used instead of await because the test has to move the clock while the payment is
  // still waiting.
  Running<PaymentRunResult> running(payChosenMethods(service, bill(), {cashAndTransfer()[0]}, state, 1, storedReader()));
  // Waits in real time, up to 10 seconds, until the pay is journalled, so that the jump of the
  // fake clock hits a request already under way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pays().size() == 1; }, 10000));
  Running<PaymentRunResult>::settle();
  clock->advance(61000);
  EXPECT_EQ(running.wait().end, PaymentRunEnd::Unknown);
  EXPECT_TRUE(state->paidPayments.empty());
  // An unknown outcome does not trigger the read by itself; the read belongs to the next run with
  // the same state.
  EXPECT_EQ(reads, 0);

  const PaymentRunResult again = await(payChosenMethods(service, bill(), {cashAndTransfer()[0]}, state, 1, storedReader()));
  EXPECT_EQ(again.end, PaymentRunEnd::AllPaid);
  EXPECT_EQ(reads, 1) << "the bill is read before the method is sent again";
  EXPECT_EQ(pays().size(), 1) << "found paid: nothing sent again";
  EXPECT_EQ(storedPayments(), 1);
  EXPECT_EQ(state->paidPayments, (std::map<qint64, double>{{1, 100.0}}));
}

// Neither dropped request is stored, so the second run's read finds nothing and the transfer goes
// out a third time. An unknown outcome keeps its key, unlike a refusal: had the payment been
// stored after all, the same key would bring back that row instead of paying twice.
TEST_F(PaymentRun, AnUnknownOutcomeNotFoundPaidIsSentAgainWithTheSameKey) {
  sim::Fault drop;
  drop.kind = sim::Fault::Kind::Drop;
  drop.path = QString::fromLatin1(IPaymentService::kPayPath);
  drop.count = 2;  // Qt's own resend too
  sim().addFault(drop);
  auto state = std::make_shared<PaymentRunState>();
  EXPECT_EQ(await(payChosenMethods(service, bill(), {cashAndTransfer()[1]}, state, 1, storedReader())).end,
            PaymentRunEnd::Unknown);
  EXPECT_EQ(await(payChosenMethods(service, bill(), {cashAndTransfer()[1]}, state, 1, storedReader())).end,
            PaymentRunEnd::AllPaid);
  const QList<sim::Request> sent = pays();
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[2].header("Idempotency-Key"));
  EXPECT_EQ(storedPayments(), 1);
}

TEST_F(PaymentRun, AVoucherAnsweredAsAListWithAnIsoTimeGivesItsCodeAndExpiry) {
  ASSERT_EQ(sim().storage().execute("INSERT INTO sim_payment_switches VALUES ('voucher_list_answer', 1)"), 1);
  auto state = std::make_shared<PaymentRunState>();
  const PaymentRunResult result =
      await(payChosenMethods(service, bill(), {{4, QStringLiteral("Kestrel Pay"), true, 80.25}}, state, 1));
  ASSERT_EQ(result.end, PaymentRunEnd::AllPaid);
  // A missing row becomes a null Json, which the is_object check stops before at() is called on
  // it.
  const Json row = sim().storage().queryRow("SELECT id, note, created_at FROM sim_payments").value_or(Json());
  ASSERT_TRUE(row.is_object());
  // The code is the row id padded with zeros to seven digits, so id 12 gives 0000012.
  EXPECT_EQ(state->paymentVoucherCode, QStringLiteral("%1").arg(row.at("id").get<qint64>(), 7, 10, QLatin1Char('0')));
  EXPECT_EQ(row.at("note").get<std::string>(), "B-7") << "a voucher's note is the reference";
  EXPECT_EQ(state->paymentVoucherIssueAt, row.at("created_at").get<qint64>());
  const QDateTime issued = QDateTime::fromMSecsSinceEpoch(*state->paymentVoucherIssueAt);
  ASSERT_TRUE(state->paymentVoucherExpiredDate);
  const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(*state->paymentVoucherExpiredDate);
  EXPECT_EQ(expiry.date(), issued.date());
  // The expiry is the end of the issue day with the issue time's milliseconds kept: 14:20:05.123
  // gives 23:59:59.123.
  EXPECT_EQ(expiry.time(), QTime(23, 59, 59, issued.time().msec()));
  EXPECT_EQ(state->paymentVoucherAmount, 80.25);
  EXPECT_EQ(state->paymentMethodId, 4);
}

}  // namespace
}  // namespace vantora::test
