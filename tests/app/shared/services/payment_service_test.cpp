// The payment calls against the simulator, the amount texts, the pay-answer rules and the cash drawer.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "app/shared/mixins/cash_drawer_aware_mixin.h"
#include "app/shared/services/payment_service.h"
#include "support/fake_shop_session.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Tokens = FixedTokenSource;

// The double nearest to the written literal is what gets formatted, so the expected text follows
// the binary value and not the decimal digits in the source.
struct AmountCase {
  double amount;
  const char* text;
};

class AmountText : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountText, HasExactlyTwoDecimalsOfTheStoredValue) {
  PaymentRequest payment;
  payment.amount = GetParam().amount;
  const Json body = PaymentService::paymentBody(payment);
  ASSERT_TRUE(body["amount"].is_string()) << "never a JSON number";
  EXPECT_EQ(body["amount"], GetParam().text);
}

// 0.125 is exact in binary, a true tie, and goes away from zero to 0.13, as -0.125 goes to -0.13.
// 1.005 and 2.675 are stored slightly below their literals, so they are no ties and give 1.00 and
// 2.67. 99999.995 is also stored a little low, hence 99999.99.
INSTANTIATE_TEST_SUITE_P(Table, AmountText,
                         ::testing::Values(AmountCase{1234.5, "1234.50"}, AmountCase{1.005, "1.00"},
                                           AmountCase{0.125, "0.13"}, AmountCase{10, "10.00"},
                                           AmountCase{2.675, "2.67"}, AmountCase{-0.125, "-0.13"},
                                           AmountCase{0, "0.00"}, AmountCase{99999.995, "99999.99"}));

// Either a message of exactly "success" or a result that is not null accepts the payment, so a
// result of 0 is enough and "Success" is not. A rejected answer shows its message, except when
// that is blank: three spaces give a rejection with nothing to show.
TEST(PayAnswer, RejectionAndAcceptanceRules) {
  struct Row {
    const char* answer;
    bool accepted;
    std::optional<QString> shown;
  };
  const Row rows[] = {
      {R"({"message": "   "})", false, std::nullopt},
      {R"({"message": "success"})", true, std::nullopt},
      {R"({"result": 0})", true, std::nullopt},
      {R"({"message": "Success"})", false, QStringLiteral("Success")},
      {R"({"message": "ยอดเงินไม่พอ", "result": null})", false, QStringLiteral("ยอดเงินไม่พอ")},
  };
  for (const Row& row : rows) {
    const std::optional<Json> answer = parseJson(std::string(row.answer));
    EXPECT_EQ(isPaymentAccepted(answer), row.accepted) << row.answer;
    EXPECT_EQ(payRejectionMessage(answer), row.shown) << row.answer;
  }
  // With no parsed answer at all the payment counts as not accepted, and there is no message
  // either.
  EXPECT_FALSE(isPaymentAccepted(std::nullopt));
  EXPECT_EQ(payRejectionMessage(std::nullopt), std::nullopt);
}

class PaymentServiceTest : public SimulatorFixture {
 protected:
  // ApiClient is one shared instance, so a branch id set by an earlier test would still be there;
  // it is cleared before each test. The base setup runs first, ahead of the address and the token
  // that are read from the fixture.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
  }
  ScopedFakeClock clock;
  Tokens tokens;
  FakeShopSession branch;
  // The callback reads the branch at each call, so a test can change branch.branchId after the
  // service exists. tokens and branch are declared before the service and therefore destroyed
  // after it.
  PaymentService service{tokens, [this] { return branch.currentBranchId(); }};
};

TEST_F(PaymentServiceTest, MethodListsAndTheirRules) {
  const Result<Json> all = await(service.getAllPaymentMethods());
  ASSERT_TRUE(all && all.value().is_array());
  EXPECT_EQ(all.value().size(), 4u);
  EXPECT_TRUE(await(service.getEnabledPaymentMethods()));

  // A 200 with an object is no list, from either: not an empty one either.
  sim().routes().get(QStringLiteral("/kivra/payment/all"), [](const sim::Call&) { return sim::jsonResponse(200, Json::object()); });
  sim().routes().get(QStringLiteral("/kivra/payment/me"), [](const sim::Call&) { return sim::jsonResponse(200, Json::object()); });
  EXPECT_EQ(await(service.getAllPaymentMethods()).status(), ResultStatus::BadBody);
  EXPECT_EQ(await(service.getEnabledPaymentMethods()).status(), ResultStatus::BadBody);
  // The fault takes precedence over the route replaced above: the same path that gave 200 with an
  // object now gives 500, and the result keeps that code next to HttpStatus.
  sim::Fault down;
  down.path = QStringLiteral("/kivra/payment/all");
  down.status = 500;
  sim().addFault(down);
  const Result<Json> refused = await(service.getAllPaymentMethods());
  EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(refused.statusCode(), 500);
}

TEST_F(PaymentServiceTest, CashDrawerNeedsABranchAndPaymentsRecordTheDrawer) {
  branch.branchId.reset();
  EXPECT_EQ(await(service.getCashDrawerStatus()).status(), ResultStatus::NoAnswer);
  // NoAnswer alone could also come from a failed request; the empty journal shows that the call
  // stopped before the network.
  EXPECT_TRUE(sim().journalFor(QString::fromLatin1(IPaymentService::kCashDrawerPath)).isEmpty()) << "nothing sent";
  branch.branchId = 1;

  // This service gets its own callback without a branch, although the session has branch 1 by now.
  // The failure shows that the id comes from the callback.
  PaymentService lonely{tokens, [] { return std::optional<qint64>(); }};
  EXPECT_FALSE(await(lonely.getCashDrawerStatus()));

  CashDrawerAwareMixin mixin(service, [] { return std::vector<PaymentMethod>{}; });
  await(mixin.fetchCashDrawerBalance());
  EXPECT_EQ(mixin.cashDrawerBalance(), 9000.0);
  EXPECT_EQ(sim().journalFor(QString::fromLatin1(IPaymentService::kCashDrawerPath)).last().queryValue(QStringLiteral("branchId")),
            QStringLiteral("1"));

  PaymentRequest cash;
  cash.paymentTypeId = 1;
  cash.amount = 1234.5;
  cash.note = QStringLiteral("B-001");
  cash.category = QStringLiteral("ONE_TIME");
  cash.refNums = {QStringLiteral("B-001")};
  cash.checked = {{QStringLiteral("B-001"), 1768453200000}};
  // SetUp() cleared the branch id of the shared client, so it is set here before the first
  // payment.
  ApiClient::instance().setBranchId(1);
  const Result<Json> first = await(service.bindPayment(cash));
  ASSERT_TRUE(first) << first.message().toStdString();
  ASSERT_TRUE(isPaymentAccepted(first.value()));
  mixin.recordCashDrawerFrom(first.value());
  // The balance fetched above was 9000.0, and the accepted cash payment of 1234.5 brings the
  // recorded one to 10234.5. The recorded value comes from the pay answer, not from another fetch.
  EXPECT_EQ(mixin.recordedCashDrawerBalance(), 10234.5);
  const auto stored = sim().storage().queryRow("SELECT amount, body FROM sim_payments");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["amount"], "1234.50");
  const Json sent = *parseJson(std::string((*stored)["body"].get<std::string>()));
  std::vector<std::string> keys;
  // The keys are compared in the order they were sent. An object sorted by key would put "amount"
  // first, so this also holds the body to the order in which it was built.
  for (const auto& [k, v] : sent.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"paymentTypeId", "amount", "note", "category", "ref_num", "createPayCheckedRequest"}));

  PaymentRequest transfer = cash;
  transfer.paymentTypeId = 2;
  const Result<Json> second = await(service.bindPayment(transfer));
  ASSERT_TRUE(second);
  ASSERT_TRUE(isPaymentAccepted(second.value()));
  // The answer for payment type 2 brings no drawer balance, and recording it must not erase the
  // earlier one. The summary then gives the recorded 10234.5, not the fetched 9000.0.
  mixin.recordCashDrawerFrom(second.value());
  EXPECT_EQ(mixin.cashDrawerBalanceForSummary(), 10234.5) << "a payment without a drawer keeps the first balance";

  const Result<Json> voucher = await(service.createKestrelPayVoucher(transfer));
  ASSERT_TRUE(voucher);
  EXPECT_TRUE(voucher.value()["result"].is_string());

  // A refused pay is an answer (nothing was paid) and carries its failure; a lost one is no answer.
  sim::Fault refusedPay;
  refusedPay.path = QString::fromLatin1(IPaymentService::kPayPath);
  refusedPay.status = 400;
  refusedPay.message = QStringLiteral("ยอดเงินไม่พอ");
  sim().addFault(refusedPay);
  // sendPayment() keeps apart what a plain result would merge: answered is true because the server
  // replied, the body is empty, and the failure holds the server's message for the user.
  const PaymentAnswer refused = await(service.sendPayment(cash, false));
  EXPECT_TRUE(refused.answered);
  EXPECT_FALSE(refused.body);
  ASSERT_TRUE(refused.failure);
  EXPECT_EQ(refused.failure->serverMessage(), QStringLiteral("ยอดเงินไม่พอ"));
  EXPECT_EQ(await(service.bindPayment(cash)).status(), ResultStatus::Ok) << "the fault was for one call";
  sim::Fault lost;
  lost.path = QString::fromLatin1(IPaymentService::kPayPath);
  lost.kind = sim::Fault::Kind::Drop;
  // The drop covers two calls, so one repeated attempt would be lost as well and the outcome stays
  // NoAnswer.
  lost.count = 2;
  sim().addFault(lost);
  const Result<Json> dropped = await(service.bindPayment(cash));
  EXPECT_EQ(dropped.status(), ResultStatus::NoAnswer);
}

// Gives each call of NoService the same outcome whatever its value type: no answer, no status
// code.
template <class T>
Result<T> lost() {
  return Result<T>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("no service"));
}

TEST(CashPayment, IsSelectedByTheEnglishNameOnly) {
  class NoService : public IPaymentService {
    QCoro::Task<Result<Json>> getEnabledPaymentMethods() override { co_return lost<Json>(); }
    QCoro::Task<Result<Json>> getAllPaymentMethods() override { co_return lost<Json>(); }
    QCoro::Task<Result<CashDrawerStatus>> getCashDrawerStatus() override { co_return lost<CashDrawerStatus>(); }
    QCoro::Task<Result<Json>> bindPayment(PaymentRequest) override { co_return lost<Json>(); }
    QCoro::Task<Result<Json>> createKestrelPayVoucher(PaymentRequest) override { co_return lost<Json>(); }
  } none;
  std::vector<PaymentMethod> selected;
  // The callback holds selected by reference, so each assignment below changes what the mixin sees
  // without making a new one.
  CashDrawerAwareMixin mixin(none, [&] { return selected; });
  selected = {PaymentMethod(shareJson(*parseJson(std::string(R"({"id": 1, "nameTh": "cash", "status": "active"})"))))};
  EXPECT_FALSE(mixin.isCashPaymentSelected());
  selected = {PaymentMethod(shareJson(*parseJson(std::string(R"({"id": 1, "nameEn": "CASH", "status": "active"})"))))};
  EXPECT_TRUE(mixin.isCashPaymentSelected());
  // Nothing was fetched or recorded, so the summary has no balance at all, which is not the same
  // as a balance of 0.
  EXPECT_EQ(mixin.cashDrawerBalanceForSummary(), std::nullopt);
}

}  // namespace
}  // namespace vantora::test
