// The payment step of an issued buy bill, with the weighing controller saving for real against the
// simulator: the payment dialog's total is what the platform sums for the bill, the deposit follows the
// bill's customer, and a pay whose answer is lost or late is neither lost nor paid twice.
#include "saving_fixture.h"

#include "app/core/money.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/widgets/payment/payment_selection.h"
#include "service/localization_service.h"

#include <QElapsedTimer>
#include <QTest>

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

constexpr const char* kMethods = R"([
  {"id": 1, "nameEn": "Cash", "nameTh": "เงินสด", "status": "active"},
  {"id": 2, "nameEn": "Bank transfer", "nameTh": "โอนเงิน", "status": "active"},
  {"id": 3, "nameEn": "Member Deposit", "nameTh": "ฝากเงินสมาชิก", "status": "active"}])";
constexpr const char* kShopMethods = R"([
  {"paymentTypeId": 1, "status": "active"}, {"paymentTypeId": 2, "status": "active"},
  {"paymentTypeId": 3, "status": "active"}])";

sim::Fault payFault(sim::Fault::Kind kind) {
  sim::Fault f;
  f.kind = kind;
  f.method = "POST";
  f.path = QString::fromLatin1(IPaymentService::kPayPath);
  return f;
}


class PaymentStep : public SavingFixture {
 protected:
  void SetUp() override {
    SavingFixture::SetUp();
    saving.deviceRights.paymentFeatureEnabled = true;
    saving.account = ++nextAccount;
    saving.paymentMethodList = shareJson(Json::parse(kMethods));
    saving.ownPaymentMethodList = shareJson(Json::parse(kShopMethods));
    // This computer has the three methods on, in a payment store of its own.
    clock.reset();
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(PaymentRepository::kCurrentIdKey));
    paymentStores.emplace();
    auto repo = PaymentRepository::instance(QString::number(*saving.account));
    QCoro::waitFor(repo->waitUntilReady());
    QCoro::waitFor(repo->container().write(PaymentRepository::kEnabledList, Json("1;2;3")));
    QCoro::waitFor(repo->container().waitForPendingWrites());
    paymentStores.emplace();
    clock.emplace();
  }
  void TearDown() override {
    if (running && !running->done()) dialogs.finish(QVariant());  // a case that failed with the dialog open
    if (running) running->wait();
    running.reset();
    SavingFixture::TearDown();
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    paymentStores.reset();
  }

  // Runs events on the real clock until `done`, moving the fake clock on by at most a few seconds meanwhile
  // (the final save's pause, the stores' timed writes), far from any request's time-out.
  bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    int advanced = 0;
    while (!done()) {
      if (elapsed.elapsed() > 20000) return false;
      QTest::qWait(5);
      if (!done() && advanced < 5000) {
        clock.value()->advance(10);
        advanced += 10;
      }
    }
    return true;
  }

  // Issues the bill and waits for the payment dialog; its end (the selection's) closes the fake dialog.
  PaymentSelection* issueToPayment(WeighingController& w) {
    running.emplace([](WeighingController& c) -> QCoro::Task<bool> {
      auto submitting = c._submitWeighingProcess(true, false);
      co_await submitting;
      co_return true;
    }(w));
    return waitForPayment();
  }
  PaymentSelection* waitForPayment() {
    PaymentSelection* selection = nullptr;
    const bool shown = pumpUntil([&] {
      for (const auto& opened : dialogs.opened())
        if (opened.name == QLatin1String("Payment"))
          selection = qobject_cast<PaymentSelection*>(opened.arguments.value(QStringLiteral("selection")).value<QObject*>());
      return selection != nullptr;
    });
    QStringList seen;
    for (const auto& opened : dialogs.opened()) seen << opened.name + QLatin1Char(' ') + opened.arguments.value(QStringLiteral("message")).toString();
    EXPECT_TRUE(shown) << "the payment dialog; shown: " << seen.join(" | ").toStdString()
                       << "; routes: " << navigation.routesOf(Nav::RemoveUntilAndPush).join(",").toStdString()
                       << "; calls: " << [&] { QStringList c; for (const auto& r : simulator->journal()) c << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path; return c.join(", ").toStdString(); }()
                       << "; running done: " << (running && running->done());
    if (selection)
      QObject::connect(selection, &PaymentSelection::finished, selection, [this] { dialogs.finish(QVariant(true)); });
    return selection;
  }
  // The bill went on to its summary or detail screen.
  bool summarised() {
    return pumpUntil([&] { return navigation.count(Nav::Replace) + navigation.count(Nav::RemoveUntilAndPush) > 0; });
  }

  // The bill's "sumPrice" as the platform lists it.
  std::optional<double> platformSum(const QString& code) {
    clock.reset();
    const ReportSearchResponse page = await(service.getAllWeighingTransaction(code, 1, false, {}, 0));
    clock.emplace();
    if (!page.days) return std::nullopt;
    for (const auto& day : *page.days)
      for (const Report& r : day.reports)
        if (r.code == code) return r.totalPrice;
    return std::nullopt;
  }
  QList<sim::Request> pays() const { return calls("POST", IPaymentService::kPayPath); }
  qint64 storedPayments() { return simulator->storage().queryInteger("SELECT COUNT(*) FROM sim_payments").value_or(-1); }

  static inline qint64 nextAccount = 8800;
  std::optional<PaymentRepository::Cache> paymentStores;
  std::optional<Running<bool>> running;
};

// The payable total is the platform's "sumPrice" of the bill for each weigh type that pays at its save,
// with a percentage deduction and a deduction counted twice on the line that has them.
struct TotalCase {
  const char* name;
  ReportWeighType type;
  double deducted;  // the stored deduction of the line with the deductions
  double sum;       // what the platform sums
};
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

class PaymentTotal : public PaymentStep, public ::testing::WithParamInterface<TotalCase> {
 protected:
  void addDeductions(WeighingController& w) {
    w.weightDeductions()->addCurrentWeightDeduction(deduction(std::nullopt, "น้ำขัง", "PERCENT", 10.0));
    w.weightDeductions()->addCurrentWeightDeduction(deduction(std::nullopt, "ภาชนะ", "VOLUME", 1.0));
    w.weightDeductions()->addCurrentWeightDeduction(deduction(std::nullopt, "ภาชนะ", "VOLUME", 1.0));
  }
  // Issues the bill whose one save is its issue, through the countdown, and waits for the payment dialog.
  PaymentSelection* submitToPayment(WeighingController& w) {
    const int seconds = w.countdownSeconds();
    running.emplace([](WeighingController& c) -> QCoro::Task<bool> {
      auto submitting = c._submitWeighingProcess(false, false);
      co_await submitting;
      co_return true;
    }(w));
    for (int i = 0; i < seconds; ++i) {
      Running<bool>::settle();
      clock.value()->advance(1000);
    }
    return waitForPayment();
  }
  WeighingController* reopen() {
    close();
    return &openSaving();
  }
};

TEST_P(PaymentTotal, IsWhatThePlatformSumsForTheBill) {
  const TotalCase& c = GetParam();
  PaymentSelection* selection = nullptr;
  WeighingController* w = nullptr;
  switch (c.type) {
    case ReportWeighType::ONE_TIME: {
      w = &openSaving();
      saveItem(1, 10.0);
      w->setSelectedMaterialForCurrentWeighingItem(metal(2));
      addDeductions(*w);
      weigh(20.0);
      press();
      ASSERT_EQ(w->weighingItemCount(), 3);
      selection = issueToPayment(*w);
      break;
    }
    case ReportWeighType::IN_OUT_ONLY: {
      saving.weighType = ReportWeighType::IN_OUT_ONLY;
      w = &openSaving();
      Car car;
      car.prefix = QStringLiteral("กข");
      car.digit = QStringLiteral("1234");
      car.province = QStringLiteral("กรุงเทพมหานคร");
      car.weight = 3000.0;  // its empty weight is the weigh-out
      await(w->selectCarFromHotMenu(car));
      w->setSelectedMaterialForCurrentWeighingItem(metal(1));
      addDeductions(*w);
      weigh(4200.0);
      selection = submitToPayment(*w);
      break;
    }
    default: {
      // The weigh-in, stored as the in/out screen leaves it, then its weigh-out with the deductions.
      saving.weighType = ReportWeighType::IN;
      w = &openSaving();
      saveItem(1, 1500.0);
      ASSERT_TRUE(w->currentReport().id.has_value());
      const Report weighedIn = w->currentReport();
      Report passed = weighedIn.copyWith();
      passed.weighing = std::make_shared<WeighingList>(WeighingList{weighedIn.weighing->first()});
      saving.weighType = ReportWeighType::OUT;
      saving.products = {metal(1)};
      navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(passed)}, {"isCarNumberRequire", false}};
      w = reopen();
      ASSERT_EQ(w->weighingItemCount(), 2);
      addDeductions(*w);
      weigh(400.0);
      selection = submitToPayment(*w);
      break;
    }
  }
  ASSERT_NE(selection, nullptr);
  const QString code = w->currentReport().code.value_or(QString());
  ASSERT_FALSE(code.isEmpty());
  const Json deducted = rows("SELECT MAX(deduct_volume) AS d FROM sim_bill_lines WHERE deleted = 0");
  ASSERT_EQ(deducted.size(), 1u);
  EXPECT_DOUBLE_EQ(deducted[0]["d"].get<double>(), c.deducted) << "a tenth and the container twice";
  const std::optional<double> sum = platformSum(code);
  ASSERT_TRUE(sum.has_value());
  EXPECT_DOUBLE_EQ(*sum, c.sum);
  EXPECT_EQ(selection->split().payableTotal(), roundScaled(*sum, 2));
  selection->skip();
  ASSERT_TRUE(summarised());
  EXPECT_EQ(pays().size(), 0) << "skipped without a payment";
}

INSTANTIATE_TEST_SUITE_P(
    WeighTypes, PaymentTotal,
    ::testing::Values(TotalCase{"OneTime", ReportWeighType::ONE_TIME, 2.0 + 2 * 1.0, 10.0 * 10.0 + (20.0 - 4.0) * 10.0},
                      TotalCase{"InOutOnly", ReportWeighType::IN_OUT_ONLY, 120.0 + 2 * 1.0, (1200.0 - 122.0) * 10.0},
                      TotalCase{"WeighOut", ReportWeighType::OUT, 110.0 + 2 * 1.0, (1100.0 - 112.0) * 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The deposit is offered only to a bill whose customer is one of the shop's customers.
struct DepositCase {
  const char* name;
  std::optional<bool> customer;  // none: no customer; else the customer's "isCustomer"
  bool locked;
};
void PrintTo(const DepositCase& c, std::ostream* os) { *os << c.name; }

class PaymentDeposit : public PaymentStep, public ::testing::WithParamInterface<DepositCase> {};

TEST_P(PaymentDeposit, FollowsTheBillsCustomer) {
  const DepositCase& c = GetParam();
  WeighingController& w = openSaving();
  if (c.customer) {
    Customer seller;
    seller.id = 1;
    seller.name = QStringLiteral("สมหญิง");
    seller.isCustomer = *c.customer;
    w.setCustomer(seller);
    ASSERT_TRUE(w.isCustomerSelected());
  }
  saveItem(1, 10.0);
  PaymentSelection* selection = issueToPayment(w);
  ASSERT_NE(selection, nullptr);
  const QVariantList rows = selection->rows();
  ASSERT_EQ(rows.size(), 3);
  const QVariantMap deposit = rows[2].toMap();
  EXPECT_EQ(deposit.value(QStringLiteral("id")).toLongLong(), 3);
  EXPECT_EQ(deposit.value(QStringLiteral("locked")).toBool(), c.locked);
  if (!c.customer)
    EXPECT_EQ(deposit.value(QStringLiteral("lockReason")).toString(), QStringLiteral("บิลนี้ไม่ระบุลูกค้า ไม่สามารถฝากเงินได้"));
  selection->toggle(2);
  EXPECT_EQ(selection->split().isTicked(2), !c.locked);
  if (!c.locked) {
    ASSERT_TRUE(selection->submitEnabled());
    selection->confirm();
    ASSERT_TRUE(summarised());
    const Json stored = this->rows("SELECT payment_type_id FROM sim_payments");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["payment_type_id"], 3) << "paid into the deposit";
  } else {
    selection->skip();
    ASSERT_TRUE(summarised());
  }
}

INSTANTIATE_TEST_SUITE_P(Customers, PaymentDeposit,
                         ::testing::Values(DepositCase{"NoCustomer", std::nullopt, true},
                                           DepositCase{"NotACustomer", false, true},
                                           DepositCase{"ACustomer", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentStep, APayStoredButUnansweredIsAnsweredByTheStoredPaymentOnQtsResend) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  PaymentSelection* selection = issueToPayment(w);
  ASSERT_NE(selection, nullptr);
  simulator->addFault(payFault(sim::Fault::Kind::DropAfter));
  selection->toggle(0);
  selection->confirm();
  ASSERT_TRUE(summarised());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  const QList<sim::Request> sent = pays();
  ASSERT_EQ(sent.size(), 2) << "Qt sends once more after the closed connection";
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
  EXPECT_EQ(storedPayments(), 1);
  const QVariantMap a = navigation.argumentsOf(Nav::Replace).front().toMap();
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(1)});
}

TEST_F(PaymentStep, NoAnswerInTimeSaysTheOutcomeIsUnknownAndTheBillIsReadBeforeTheNextPay) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  PaymentSelection* selection = issueToPayment(w);
  ASSERT_NE(selection, nullptr);
  const QString code = w.currentReport().code.value_or(QString());
  sim::Fault late = payFault(sim::Fault::Kind::Delay);
  late.ms = 61000;
  simulator->addFault(late);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  selection->toggle(0);
  selection->confirm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pays().size() == 1; }, 10000));
  Running<bool>::settle();
  clock.value()->advance(61000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().isEmpty() && !selection->busy(); }, 10000));
  EXPECT_EQ(messages(), QStringList{LocalizationService::local().txtPaymentOutcomeUnknown()});
  EXPECT_EQ(navigation.count(Nav::Replace), 0) << "the dialog stays";
  const qsizetype readsBefore = calls("GET", IWeighingService::kBillPagePath).size();

  selection->confirm();
  ASSERT_TRUE(summarised());
  const QList<sim::Request> reads = calls("GET", IWeighingService::kBillPagePath);
  ASSERT_EQ(reads.size(), readsBefore + 1) << "the bill is read before the method is sent again";
  EXPECT_EQ(reads.last().queryValue(QStringLiteral("keyword")), code);
  EXPECT_EQ(pays().size(), 1) << "found paid: nothing sent again";
  EXPECT_EQ(storedPayments(), 1);
  EXPECT_EQ(messages().size(), 1);
  const QVariantMap a = navigation.argumentsOf(Nav::Replace).front().toMap();
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodId")).toLongLong(), 1);
}

}  // namespace
}  // namespace vantora::test
