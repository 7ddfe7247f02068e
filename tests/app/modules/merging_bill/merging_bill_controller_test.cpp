// The merged payment's controller: the total over the bills, the offered methods and the first unlocked
// one, the print options, and the submission over real HTTP to the simulator (one payment per ticked
// method covering every bill, later methods still sent after a failure, one failure dialog).
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/merging_bill/controllers/merging_bill_controller.h"
#include "app/modules/report/models/merging_bill_arguments.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/services/payment_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

namespace vantora::test {
namespace {

// Shorthand for one bill. The field updatedAt does double duty: bill() also derives the report's
// id from it, so 222 gives id 223, and bills left at the default 0 all share id 1. Tests must
// therefore tell such bills apart by code and not by id.
struct BillSpec {
  const char* code;  // null: no code
  std::optional<double> sumPrice;
  qint64 updatedAt = 0;
};

// Every bill is a "BUY" report, which is the category the stored payments are later checked for. A
// missing customerId is written through as is and gives a bill without a customer.
Report bill(const BillSpec& spec, std::optional<qint64> customerId = std::nullopt) {
  Report r;
  r.id = spec.updatedAt + 1;
  // QString::fromLatin1 is skipped for a null code, so the report keeps its default code; this is
  // the bill that the total test expects to see as "-".
  if (spec.code) r.code = QString::fromLatin1(spec.code);
  r.totalPrice = spec.sumPrice;
  r.reportType = QStringLiteral("BUY");
  r.updatedAt = spec.updatedAt;
  r.customer->id = customerId;
  return r;
}

// Gives all bills the same customer and packs them in the variant form the controller's
// constructor takes. The default customer 7 is not one of the shop's, so the deposit method (id 3)
// stays locked unless a test arranges otherwise.
QVariant argumentsOf(const std::vector<BillSpec>& specs, std::optional<qint64> customerId = 7) {
  MergingBillArguments a;
  for (const BillSpec& s : specs) a.selectedReports.append(bill(s, customerId));
  return a.toVariant();
}

// The simulator's methods: the shop's own list (the offer's order) differs from the platform's.
constexpr const char* kAll = R"([
  {"id": 1, "nameEn": "Cash", "nameTh": "เงินสด", "status": "active"},
  {"id": 2, "nameEn": "Bank transfer", "nameTh": "โอนเงิน", "status": "active"},
  {"id": 3, "nameEn": "Member Deposit", "nameTh": "ฝากเงินสมาชิก", "status": "active"},
  {"id": 4, "nameEn": "Kestrel Pay", "nameTh": "เคสเทรลเพย์", "status": "active"}])";

// Holds everything the controller points to. The fakes and the service are passed by address in
// open(), so they must outlive the controller kept in deps.
class MergingBillTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
    // This key lives in the default container, which is not tied to the test's account, so a value
    // left by an earlier test has to be removed here.
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(PaymentRepository::kCurrentIdKey));
    // Each test gets an account number of its own, the first being 7701, so settings stored for
    // one test are not read by the next. It must be set before storeEnabledList(), which
    // dereferences it.
    main.account = ++nextAccount;
    main.paymentMethodList = shareJson(Json::parse(kAll));
    // This order deliberately differs from the ids in kAll; a controller that followed the
    // platform's list would offer 1, 2, 3, 4 and fail the order checks.
    setShopOrder({3, 2, 1, 4});
    storeEnabledList("1;2;3;4");
  }
  // The order matters: the controller goes first so that it can start no more work, then pending
  // writes are flushed, and only then is the repository cache dropped.
  void TearDown() override {
    deps.reset();
    QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
    paymentStores.reset();
    SimulatorFixture::TearDown();
  }
  // Writes the shop's own list in the given order. Inactive ids stay in the list with their status
  // changed, so a test can show that the status, and not absence, removes a method.
  void setShopOrder(const std::vector<qint64>& ids, const std::vector<qint64>& inactive = {}) {
    Json own = Json::array();
    for (qint64 id : ids) {
      const bool off = std::find(inactive.begin(), inactive.end(), id) != inactive.end();
      own.push_back({{"paymentTypeId", id}, {"status", off ? "inactive" : "active"}});
    }
    main.ownPaymentMethodList = shareJson(own);
  }
  // Stores the enabled ids as one text separated by semicolons, such as "1;4". The first emplace
  // starts from a new cache, and the second replaces the one used for writing, so that the screen
  // does not start from it. The wait for pending writes has to come before that second emplace.
  void storeEnabledList(const char* list) {
    paymentStores.emplace();
    auto repo = PaymentRepository::instance(QString::number(*main.account));
    QCoro::waitFor(repo->waitUntilReady());
    QCoro::waitFor(repo->container().write(PaymentRepository::kEnabledList, Json(list)));
    QCoro::waitFor(repo->container().waitForPendingWrites());
    paymentStores.emplace();
  }
  // Builds the controller, brings it to its ready state and returns once loading has ended.
  // Whatever the load reads, such as the shop order and the enabled list, must be set before this
  // call.
  MergingBillController& open(const QVariant& arguments) {
    MergingBillServices s{&main, &service, &dialogs, &navigator, [] { return QStringLiteral("th"); }};
    auto& c = *deps.put(new MergingBillController(std::move(s), arguments));
    LifecycleAccess::makeReady(c);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference. After a timeout the test therefore goes on with a screen
    // that is still loading.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 10000));
    return c;
  }
  // PaymentSelection works by position in the offered list while the tests think in method ids, so
  // this translates one to the other. A missing method records a failure and gives -1, which does
  // not stop the test. The position holds only until the offer changes.
  static int indexOf(MergingBillController& c, qint64 id) {
    const auto methods = c.paymentMethods();
    for (int i = 0; i < int(methods.size()); ++i)
      if (methods[std::size_t(i)].id() == id) return i;
    ADD_FAILURE() << "method " << id << " not offered";
    return -1;
  }
  static std::vector<qint64> ids(const std::vector<PaymentMethod>& methods) {
    std::vector<qint64> out;
    for (const PaymentMethod& m : methods) out.push_back(m.id());
    return out;
  }
  // The submission runs asynchronously and ends in one of two navigations: Replace after success,
  // Back after a failure. Waiting for either lets a test fail quickly on the wrong ending instead
  // of running into the 20 seconds; the caller then checks which one it was.
  bool waitEnded() {
    return QTest::qWaitFor([&] {
      return navigator.count(RecordingNavigator::Kind::Replace) + navigator.count(RecordingNavigator::Kind::Back) > 0;
    }, 20000);
  }
  // The tests read the row order as the sending order, so the sort by id must stay.
  Json storedPayments() {
    return sim().storage().queryRows("SELECT payment_type_id, amount, note, category, body FROM sim_payments ORDER BY id");
  }

  // Shared by all tests of the process, including the parameterized ones built on this fixture, so
  // that no two of them get the same account.
  static inline qint64 nextAccount = 7700;
  // Optional so that the cache can be replaced in the middle of a test and dropped in TearDown
  // before the base fixture is torn down.
  std::optional<PaymentRepository::Cache> paymentStores;
  FixedTokenSource tokens;
  FakeShopSession main;
  // Takes tokens in its initializer, so tokens must be declared above it. The branch 1 matches the
  // one SetUp gives the ApiClient.
  PaymentService service{tokens, [] { return std::optional<qint64>(1); }};
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  // Declared last and so destroyed first, which keeps the objects the controller points to alive
  // even if TearDown did not get to reset it.
  Dependencies deps;
};

// The total adds each bill code once (a later bill replacing an earlier), "-" for a bill without a code,
// nothing for a bill without a sum price.
struct TotalCase {
  const char* name;
  std::vector<BillSpec> bills;
  // Expected code and amount texts in display order; amounts are compared as formatted text, with
  // thousands separators and two decimals.
  std::vector<std::pair<const char*, const char*>> rows;
  const char* total;
};
// GoogleTest finds this by its name and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

class MergingBillTotal : public MergingBillTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(MergingBillTotal, AddsTheSumPriceOfEachDistinctCode) {
  const TotalCase& c = GetParam();
  MergingBillController& screen = open(argumentsOf(c.bills));
  const QVariantList rows = screen.billRows();
  // ASSERT stops here on a different size, because the loop below indexes the rows by the expected
  // count.
  ASSERT_EQ(rows.size(), qsizetype(c.rows.size()));
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(rows[qsizetype(i)].toMap().value(QStringLiteral("code")).toString(), QString::fromUtf8(c.rows[i].first)) << i;
    EXPECT_EQ(rows[qsizetype(i)].toMap().value(QStringLiteral("amount")).toString(), QString::fromUtf8(c.rows[i].second)) << i;
  }
  EXPECT_EQ(screen.totalText(), QString::fromUtf8(c.total));
}

// In "repeated_code" the second B1 replaces 100 by 30 but keeps the first position, so the total
// is 30 + 50 = 80 and not 180. In "no_code_and_no_sum" B2 gets no row at all, and 40 + 9.99 gives
// 49.99. An empty list still shows "0.00".
INSTANTIATE_TEST_SUITE_P(
    Bills, MergingBillTotal,
    ::testing::Values(
        TotalCase{"three", {{"B1", 100.5}, {"B2", 1200.0}, {"B3", 0.25}}, {{"B1", "100.50"}, {"B2", "1,200.00"}, {"B3", "0.25"}}, "1,300.75"},
        TotalCase{"repeated_code", {{"B1", 100.0}, {"B2", 50.0}, {"B1", 30.0}}, {{"B1", "30.00"}, {"B2", "50.00"}}, "80.00"},
        TotalCase{"no_code_and_no_sum", {{nullptr, 40.0}, {"B2", std::nullopt}, {"B3", 9.99}}, {{"-", "40.00"}, {"B3", "9.99"}}, "49.99"},
        TotalCase{"none", {}, {}, "0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// The map lacks the expected content, and its "bills" is a number. The controller must open
// normally with no bills and a total of 0.
TEST_F(MergingBillTest, ArgumentsOfAnotherKindLeaveTheBillsEmpty) {
  MergingBillController& screen = open(QVariantMap{{QStringLiteral("bills"), 3}});
  EXPECT_TRUE(screen.reports().isEmpty());
  EXPECT_EQ(screen.calculateTotalPrice(), 0);
}

// The offer follows the shop's own list; the first unlocked method is the hand-over's "paymentMethodId",
// 100 when every offered method is locked or none is offered.
struct OfferCase {
  const char* name;
  std::vector<qint64> shopOrder;
  std::vector<qint64> inactive;
  // Ids separated by semicolons, as storeEnabledList() takes them; an empty text enables nothing.
  const char* enabled;
  std::optional<qint64> customer;
  std::vector<qint64> offered;
  qint64 paymentMethodId;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class MergingBillOffer : public MergingBillTest, public ::testing::WithParamInterface<OfferCase> {};

// Both setters overwrite what SetUp stored and must run before open(), which loads the offer.
TEST_P(MergingBillOffer, FollowsTheShopsListAndPicksTheFirstUnlocked) {
  const OfferCase& c = GetParam();
  setShopOrder(c.shopOrder, c.inactive);
  storeEnabledList(c.enabled);
  MergingBillController& screen = open(argumentsOf({{"B1", 500.0}}, c.customer));
  EXPECT_EQ(ids(screen.paymentMethods()), c.offered);
  EXPECT_EQ(screen.summaryArguments().value(QStringLiteral("paymentMethodId")).toLongLong(), c.paymentMethodId);
  EXPECT_EQ(screen.hasPaymentMethods(), !c.offered.empty());
}

// A method is offered when it is active in the shop's list and also enabled. In
// "inactive_and_not_enabled" 4 is inactive and 2 is missing from "1;4", which leaves 1. In
// "no_customer" the locked deposit is still offered, but 1 is picked. In "only_locked" the deposit
// is offered too, yet the picked id falls back to 100.
INSTANTIATE_TEST_SUITE_P(
    Methods, MergingBillOffer,
    ::testing::Values(
        // Customer 7 is no customer of the shop: the deposit is locked, the transfer comes first.
        OfferCase{"deposit_locked_first", {3, 2, 1, 4}, {}, "1;2;3;4", 7, {3, 2, 1, 4}, 2},
        OfferCase{"no_customer", {3, 1}, {}, "1;3", std::nullopt, {3, 1}, 1},
        OfferCase{"inactive_and_not_enabled", {4, 2, 1}, {4}, "1;4", 7, {1}, 1},
        OfferCase{"only_locked", {3}, {}, "3", std::nullopt, {3}, 100},
        OfferCase{"nothing_enabled", {1, 2}, {}, "", 7, {}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergingBillTest, PrintOptionsAndTheirArgument) {
  MergingBillController& screen = open(argumentsOf({{"B1", 10.0}}));
  // The rows run in sequence on one screen, so the kept value depends on the row before: 3 is
  // refused and leaves 1, and -1 is refused and leaves 2. Reordering the rows changes what is
  // expected.
  const struct {
    int set;
    int kept;
    const char* argument;
  } rows[] = {{1, 1, "ONLY_PAYMENT"}, {3, 1, "ONLY_PAYMENT"}, {2, 2, "MERGED"}, {-1, 2, "MERGED"}, {0, 0, "FULL"}};
  for (const auto& r : rows) {
    screen.setSelectedPrintingMethod(r.set);
    EXPECT_EQ(screen.selectedPrintingMethod(), r.kept) << r.set;
    EXPECT_EQ(screen.printingModeArgument(), QString::fromLatin1(r.argument)) << r.set;
    EXPECT_EQ(screen.summaryArguments().value(QStringLiteral("mergingBillPrintingMode")).toString(),
              QString::fromLatin1(r.argument));
  }
}

// The bills add up to 600 + 400 + 250.5 = 1250.5. The transfer is ticked before cash, against the
// order of their ids, so that tick order can be told from id order in both the hand-over and the
// stored payments.
TEST_F(MergingBillTest, TwoMethodsPayEveryBillAndHandTheResultToTheSummary) {
  MergingBillController& screen = open(argumentsOf({{"B1", 600.0, 111}, {"B2", 400.0, 222}, {"B3", 250.5, 333}}));
  PaymentSelection& selection = *screen.selection();
  const int transfer = indexOf(screen, 2), cash = indexOf(screen, 1);
  selection.toggle(transfer);
  selection.toggle(cash);
  // The typed text carries a thousands separator, which must be read as 1000; with the 250.50
  // below, the two amounts meet the total exactly.
  selection.typeAmount(cash, QStringLiteral("1,000"));
  selection.typeAmount(transfer, QStringLiteral("250.50"));
  ASSERT_TRUE(screen.isSubmitButtonEnabled());
  screen.setSelectedPrintingMethod(1);
  screen.submit();
  ASSERT_TRUE(waitEnded());

  // ASSERT guards the front() below, which needs at least one recorded Replace.
  ASSERT_EQ(navigator.routesOf(RecordingNavigator::Kind::Replace), QStringList{QStringLiteral("/weighing-summary")});
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Back), 0);
  EXPECT_TRUE(dialogs.opened().empty());
  const QVariantMap a = navigator.argumentsOf(RecordingNavigator::Kind::Replace).front().toMap();
  EXPECT_EQ(a.value(QStringLiteral("mode")).toString(), QStringLiteral("summary"));
  EXPECT_TRUE(a.value(QStringLiteral("mergingBillMode")).toBool());
  EXPECT_EQ(a.value(QStringLiteral("mergingBillPrintingMode")).toString(), QStringLiteral("ONLY_PAYMENT"));
  EXPECT_EQ(a.value(QStringLiteral("mergingBillReportList")).value<QList<Report>>().size(), 3);
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodId")).toLongLong(), 2) << "the first unlocked offered method";
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodIds")).toList(), (QVariantList{qint64(2), qint64(1)})) << "tick order";
  // The amounts are keyed by the English method names although the screen runs in "th".
  const QVariantMap selected = a.value(QStringLiteral("selectedPayments")).toMap();
  EXPECT_EQ(selected.value(QStringLiteral("Cash")).toDouble(), 1000.0);
  EXPECT_EQ(selected.value(QStringLiteral("Bank transfer")).toDouble(), 250.5);
  EXPECT_EQ(a.value(QStringLiteral("paymentVoucherAmount")).toDouble(), 1250.5);
  EXPECT_EQ(a.value(QStringLiteral("cashDrawerBalance")).toDouble(), 10000.0) << "the drawer after the cash payment";
  EXPECT_FALSE(a.contains(QStringLiteral("paymentVoucherCode")));
  EXPECT_TRUE(a.value(QStringLiteral("paymentVoucherIssueAt")).toDateTime().isValid());

  // One row per ticked method and not per bill: each payment carries all three codes, in its note
  // and in ref_num.
  const Json stored = storedPayments();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].at("payment_type_id").get<qint64>(), 2) << "sent in tick order";
  EXPECT_EQ(stored[0].at("amount"), "250.50");
  EXPECT_EQ(stored[1].at("amount"), "1000.00");
  for (const Json& row : stored) {
    EXPECT_EQ(row.at("note"), "B1,B2,B3");
    EXPECT_EQ(row.at("category"), "BUY");
    const Json body = Json::parse(row.at("body").get<std::string>());
    EXPECT_EQ(body.at("ref_num"), Json::parse(R"(["B1","B2","B3"])"));
    ASSERT_EQ(body.at("createPayCheckedRequest").size(), 3u);
    EXPECT_EQ(body.at("createPayCheckedRequest")[1].at("code"), "B2");
    // The second bill's updatedAt, 222, has to travel with its own code; the distinct values 111,
    // 222 and 333 would reveal a mix-up.
    EXPECT_EQ(body.at("createPayCheckedRequest")[1].at("weighingLastUpdatedAt"), 222);
  }
}

// The bills total 600, so three ticks without typed amounts give 200 each. The ticks go cash,
// Kestrel Pay, transfer, which puts the failing method in the middle.
TEST_F(MergingBillTest, TheThirdMethodIsStillSentAfterTheSecondFailsAndOneDialogCloses) {
  MergingBillController& screen = open(argumentsOf({{"B1", 200.0}, {"B2", 100.0}, {"B3", 300.0}}));
  PaymentSelection& selection = *screen.selection();
  for (qint64 id : {1, 4, 2}) selection.toggle(indexOf(screen, id));
  ASSERT_TRUE(screen.isSubmitButtonEnabled()) << "equal shares add up to the total";
  // The fault hits only the voucher path. Cash and transfer both use the pay path and go through.
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.path = QStringLiteral("/kivra/payment/kestrelPay/createVoucher");
  refused.status = 500;
  sim().addFault(refused);
  // The answer has to be prepared before submit(), because the dialog opens during the submission
  // and the navigation back follows its dismissal.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::TapOutside);
  screen.submit();
  ASSERT_TRUE(waitEnded());

  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/payment/kestrelPay/createVoucher")).size(), 1);
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/payment/pay")).size(), 2) << "cash before, the transfer after";
  const Json stored = storedPayments();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].at("amount"), "200.00");
  EXPECT_EQ(stored[1].at("amount"), "200.00");
  ASSERT_EQ(dialogs.opened().size(), 1u);
  const QVariantMap shown = dialogs.opened().front().arguments;
  // The texts are looked for among all argument values, so the check does not depend on the key
  // they are passed under.
  EXPECT_TRUE(shown.values().contains(QString::fromUtf8("การชำระเงินไม่สำเร็จ")));
  EXPECT_TRUE(shown.values().contains(QString::fromUtf8("ไม่สามารถดำเนินการชำระเงินได้ กรุณาลองใหม่อีกครั้ง")));
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Replace), 0);
  ASSERT_EQ(navigator.count(RecordingNavigator::Kind::Back), 1);
  EXPECT_EQ(navigator.argumentsOf(RecordingNavigator::Kind::Back).front().toString(), QStringLiteral("refresh"));
}

// Kestrel Pay alone takes the whole 150. With no cash in the payment the hand-over has no drawer
// balance, the reverse of the cash and transfer test, where the voucher code is absent.
TEST_F(MergingBillTest, AVoucherHandsItsCodeAndTheEndOfItsDay) {
  MergingBillController& screen = open(argumentsOf({{"B7", 150.0}}));
  screen.selection()->toggle(indexOf(screen, 4));
  screen.submit();
  ASSERT_TRUE(waitEnded());
  ASSERT_EQ(navigator.count(RecordingNavigator::Kind::Replace), 1);
  const QVariantMap a = navigator.argumentsOf(RecordingNavigator::Kind::Replace).front().toMap();
  const Json stored = storedPayments();
  ASSERT_EQ(stored.size(), 1u);
  const QString code = a.value(QStringLiteral("paymentVoucherCode")).toString();
  EXPECT_FALSE(code.isEmpty());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(code).hasMatch()) << code.toStdString();
  const QDateTime issued = a.value(QStringLiteral("paymentVoucherIssueAt")).toDateTime();
  const QDateTime expiry = a.value(QStringLiteral("paymentVoucherExpiredDate")).toDateTime();
  ASSERT_TRUE(issued.isValid() && expiry.isValid());
  EXPECT_EQ(expiry.date(), issued.date());
  EXPECT_EQ(expiry.time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("23:59:59"));
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(4)});
  EXPECT_FALSE(a.contains(QStringLiteral("cashDrawerBalance")));
}

// Starts with cash alone at position 0. Enabling method 2 puts it ahead of cash in the shop's
// order, so cash moves to position 1 and its tick must follow the method and not the position.
TEST_F(MergingBillTest, ReloadAfterTheSettingsKeepsTheTicksOfMethodsStillOffered) {
  storeEnabledList("1");
  MergingBillController& screen = open(argumentsOf({{"B1", 300.0}}));
  ASSERT_EQ(ids(screen.paymentMethods()), std::vector<qint64>{1});
  screen.selection()->toggle(0);
  // Takes the part of the user's change on the settings page. It is stored before the page is
  // opened, so the reload that follows finds it.
  QCoro::waitFor(PaymentRepository::instance(QString::number(*main.account))->setPaymentMethodEnabled(2, true));
  screen.openPaymentSettings();
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.paymentMethods().size() == 2; }, 10000));
  EXPECT_EQ(navigator.routesOf(RecordingNavigator::Kind::ToNamed), QStringList{QStringLiteral("/payment")});
  EXPECT_EQ(ids(screen.paymentMethods()), (std::vector<qint64>{2, 1}));
  EXPECT_TRUE(screen.selection()->split().isTicked(1)) << "cash stays ticked";
  EXPECT_FALSE(screen.selection()->split().isTicked(0));
  EXPECT_TRUE(screen.isSubmitButtonEnabled());
}

}  // namespace
}  // namespace vantora::test
