// What screens read of the shop through the session, with the home built by the app's own registrations and
// route against a simulator shop with known values: each read before a home loaded, and after it.
#include "main_controller_fixture.h"

#include "app/core/dependencies.h"
#include "app/modules/main/bindings/main_binding.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/user_session_repository.h"
#include "initialize_bindings.h"
#include "service/localization_service.h"
#include "support/fake_scale_service.h"
#include "simulator/core/storage.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// The shop as the test writes it into the simulator before the home loads.
constexpr qint64 kVantoId = 7301;
// Plain UTF-8 bytes, used both as database parameters and, through kName, as the expected QString,
// so the stored and the compared value cannot drift apart.
const char* const kVantoName = "ร้านทดสอบรีไซเคิล";
const char* const kPricingType = "STEP_PRICE";
// Written under the sell, in-and-out header key, while the footer below goes under the buy,
// one-time key. The two differ in every respect, so a lookup that mixes up top and bottom, side or
// weighing type gives a wrong text.
const char* const kHeaderSellInOut = "หัวบิลขายชั่งเข้าออก";
const char* const kFooterBuyOneTime = "ท้ายบิลรับซื้อครั้งเดียว";
// What a screen adds after the home loaded; the reloads must bring it.
const char* const kAddedCarDigit = "7777";
// The added names must not occur in the shop beforehand, or the search would answer "found" before
// the reload.
const char* const kAddedCustomer = "ลูกค้าที่เพิ่งเพิ่ม";
const char* const kAddedDeduction = "หักน้ำหนักที่เพิ่งเพิ่ม";
const char* const kAddedBranch = "สาขาที่เพิ่งเปิด";

// Turns an absent number into "none", which keeps it apart from a real 0 in the comparison.
QString text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("none"); }
// An absent text reads "none" while an empty one stays empty, so the two remain distinguishable.
QString text(const std::optional<QString>& v) { return v ? *v : QStringLiteral("none"); }
// A raw const char* passed to text would land in this overload, since pointer to bool beats a
// conversion to optional; convert such constants with kName first.
QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Joins the field of each item in list order, so ids 3 and 5 give "3,5" and a different order does
// not match. An empty list gives an empty string, which is what the list cases expect before a
// home.
template <typename List, typename Field>
QString joined(const List& list, Field field) {
  QStringList parts;
  for (const auto& item : list) parts << field(item);
  return parts.join(QLatin1Char(','));
}

QString found(bool present) { return present ? QStringLiteral("found") : QStringLiteral("missing"); }

// Declared ahead because ReadCase's callbacks take a HomeReads, while HomeReads itself is
// parameterized by ReadCase.
class HomeReads;

// One row of the table: the session is read as text and compared with before, then with after. The
// two trailing callbacks are optional, and an empty one skips its step.
struct ReadCase {
  // Also becomes the test name's suffix, so it must be unique and made only of letters, digits and
  // underscores.
  const char* name;
  // Read through the session's interfaces, as text.
  std::function<QString(IShopSession&)> read;
  // The answer of a shop that loaded nothing.
  QString before;
  // The loaded answer, from what the test put into the simulator.
  std::function<QString(HomeReads&)> after;
  // After the load: what a screen adds on the server (the read must not see it yet) ...
  std::function<void(HomeReads&)> addOnServer = {};
  // ... and what a screen then does through the session (also done before any home, where it changes nothing).
  std::function<void(IShopSession&)> act = {};
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Puts known values into the simulator, registers the app's services and builds the home on
// request. The helpers called from the table's lambdas are public, because those lambdas are not
// members of a derived class; the rest serves the test body.
class HomeReads : public MainControllerFixture, public ::testing::WithParamInterface<ReadCase> {
 public:
  sim::Storage& db() { return sim().storage(); }

 protected:
  // Runs in a fixed order: shop rows first, since the home reads them when it loads, then the
  // session token, then the registrations. A failed ASSERT here makes GoogleTest skip the test
  // body, so a missing seed row is reported as such and not as a wrong read.
  void SetUp() override {
    MainControllerFixture::SetUp();
    sim::Storage& db = sim().storage();
    ASSERT_GE(db.execute("UPDATE accounts SET vanto_id = ?, vanto_name = ?, is_waste_bank = 1 WHERE id = 1",
                         {kVantoId, kVantoName}),
              1);
    ASSERT_GE(db.execute("UPDATE branches SET pricing_type = ? WHERE account_id = 1", {kPricingType}), 1);
    // Replaces the whole settings body, so just these keys are set. billHeaderText for SELL and
    // IN_OUT is expected to find topBillInOutSeller, and billFooterText for BUY and ONE_TIME to
    // find bottomBillOneTimeBuyer.
    Json bill = {{"countPrint", "PLUS_COPY"}, {"nameAndLogo", true}, {"qrtracking", true},
                 {"topBillInOutSeller", kHeaderSellInOut}, {"bottomBillOneTimeBuyer", kFooterBuyOneTime}};
    ASSERT_GE(db.execute("UPDATE bill_settings SET body = ? WHERE account_id = 1", {QString::fromStdString(bill.dump())}), 1);
    ASSERT_GE(db.execute("UPDATE device_users SET inventory_enable = 1, cashier_staff = 1 WHERE account_id = 1"), 1);
    // PaymentMethodLockReason puts a customer with id 1 and no flag on the bill; this record is
    // what turns its answer from "not a customer" into "none".
    ASSERT_GE(db.execute("UPDATE customer_records SET is_customer = 1 WHERE id = 1 AND account_id = 1"), 1);
    // The app's services reach the simulator with the demo shop's session.
    await(UserSessionRepository::instance().set(demoToken()));
    initializeBindings(Dependencies::instance());
    // The home starts the app's scale service: a stand-in here, no port is opened.
    Dependencies::instance().replace<IDigitalWeightScaleUtils>(new FakeScaleService, {.permanent = true});
  }
  // The container and the user session are shared by the whole process, so both are emptied or the
  // next case would start with this one's state. The services go first, pending work then settles,
  // and the base fixture is torn down last.
  void TearDown() override {
    Dependencies::instance().reset();
    settle();
    await(UserSessionRepository::instance().unset());
    MainControllerFixture::TearDown();
  }

  // Looked up on each call instead of being kept, so reads before and after the load use whatever
  // is registered at that time.
  IShopSession& session() { return Dependencies::instance().require<IShopSession>(); }

  // The home as the app's route builds it, past the start's pause and through its load.
  MainController* startHome() {
    mainServices();
    mainController().registerController(QVariant());
    MainController* home = Dependencies::instance().find<MainController>();
    // The loading dialog shows that the start has reached its pause. Advancing the test clock
    // earlier could miss the delay and leave the load waiting.
    EXPECT_TRUE(QTest::qWaitFor([home] { return home->loadingDialogVisible(); }, 10000));
    clock->advance(MainController::kReloadDelayMs);
    waitForLoad(home);
    return home;
  }

 public:
  // The server's answers, read with the app's own services.
  std::vector<PaymentMethod> serverMethods() {
    // Stays empty when the call fails or the body is not an array; nothing is reported here, only
    // the comparison in the test can show it.
    std::vector<PaymentMethod> out;
    const Result<Json> all = await(payments.getAllPaymentMethods());
    if (all && all.value().is_array())
      for (const Json& item : all.value()) out.emplace_back(shareJson(item));
    return out;
  }
  // Writes each entry as id, space, status, so id 2 with status X gives "2 X". The
  // KivraUserPaymentMethods read must use the same format. A missing id becomes 0 and a missing
  // status an empty text.
  QString serverOwnMethods() {
    QStringList parts;
    const Result<Json> own = await(payments.getEnabledPaymentMethods());
    if (own && own.value().is_array())
      for (const Json& item : own.value())
        parts << QStringLiteral("%1 %2").arg(item.value("paymentTypeId", 0)).arg(QString::fromStdString(item.value("status", "")));
    return parts.join(QLatin1Char(','));
  }
  // Reads the table directly instead of going through a service. The rows are sorted by id, so the
  // session's branch list has to come in that order too.
  QString serverBranchIds() {
    QStringList ids;
    for (const Json& row : sim().storage().queryRows("SELECT id FROM branches WHERE account_id = 1 ORDER BY id"))
      ids << QString::number(row["id"].get<qint64>());
    return ids.join(QLatin1Char(','));
  }
  // Static, so the read callback, which is handed only the session, can use it.
  static PaymentMethod depositMethod() {
    return PaymentMethod(shareJson(Json{{"id", 3}, {"nameEn", "Member Deposit"}, {"nameTh", "ฝากเงินสมาชิก"}}));
  }
};

// Compares methods by id and order only; differing names or other fields go unnoticed.
QString methodIds(const std::vector<PaymentMethod>& list) {
  return joined(list, [](const PaymentMethod& m) { return QString::number(m.id()); });
}

// Blocks until the task is done while the event loop keeps running, so the plain void act
// callbacks can drive a coroutine. The task's result is dropped.
template <typename T>
void wait(QCoro::Task<T> task) {
  QCoro::waitFor(std::move(task));
}

// Reads the session before a home, after the load and after the case's own action. For
// StoredOneTimeType the action sets 3 both times: the first leaves the read at "0", the second
// makes it "3".
TEST_P(HomeReads, EachReadAnswersItsDefaultBeforeTheHomeAndTheLoadedValueAfter) {
  const ReadCase& c = GetParam();
  // Done without a home on purpose: the read that follows must still give the default, so an
  // action that took effect too early fails here.
  if (c.act) c.act(session());
  EXPECT_EQ(c.read(session()), c.before) << "before any home";
  startHome();
  if (c.addOnServer) {
    c.addOnServer(*this);
    // The default doubles as the expected answer here, so a case with addOnServer needs a read
    // that the load alone does not change, such as "missing".
    EXPECT_EQ(c.read(session()), c.before) << "the loaded list does not hold what was added after the load";
  }
  if (c.act) c.act(session());
  // The expected value is worked out only now, after the action, so helpers that ask the server
  // see its current state.
  EXPECT_EQ(c.read(session()), c.after(*this)) << "after the home loaded";
}

QString kName(const char* utf8) { return QString::fromUtf8(utf8); }

// The expected values are callbacks because the table is built before any fixture or simulator
// exists. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Session, HomeReads,
    ::testing::Values(
        ReadCase{"VantoId", [](IShopSession& s) { return text(s.vantoId()); }, "none",
                 [](HomeReads&) { return QString::number(kVantoId); }},
        ReadCase{"VantoName", [](IShopSession& s) { return text(s.vantoName()); }, "none",
                 [](HomeReads&) { return kName(kVantoName); }},
        ReadCase{"IsWasteBank", [](IShopSession& s) { return text(s.isWasteBankShop()); }, "false",
                 [](HomeReads&) { return text(true); }},
        ReadCase{"IsCameraOnWeighLocked", [](IShopSession& s) { return text(s.isCameraOnWeighLocked()); }, "false",
                 [](HomeReads&) { return text(true); }},
        ReadCase{"IsInventoryFeatureEnabled", [](IShopSession& s) { return text(s.isInventoryFeatureEnabled()); },
                 "false", [](HomeReads&) { return text(true); }},
        ReadCase{"IsPaymentFeatureEnabled", [](IShopSession& s) { return text(s.isPaymentFeatureEnabled()); }, "false",
                 [](HomeReads&) { return text(true); }},
        ReadCase{"BranchPricingType", [](IShopSession& s) { return s.branchPricingType(); }, "",
                 [](HomeReads&) { return kName(kPricingType); }},
        ReadCase{"BranchList",
                 [](IShopSession& s) {
                   // A branch without an id shows up as -1 and so fails against the ids from the
                   // table, instead of being passed over.
                   return joined(s.branchList(), [](const Branch& b) { return QString::number(b.id.value_or(-1)); });
                 },
                 "", [](HomeReads& t) { return t.serverBranchIds(); }},
        ReadCase{"AllPaymentMethods", [](IShopSession& s) { return methodIds(s.allPaymentMethods()); }, "",
                 [](HomeReads& t) { return methodIds(t.serverMethods()); }},
        // A waste-bank shop keeps its deposit methods.
        ReadCase{"SelectablePaymentMethods", [](IShopSession& s) { return methodIds(s.selectablePaymentMethods()); },
                 "", [](HomeReads& t) { return methodIds(t.serverMethods()); }},
        ReadCase{"KivraUserPaymentMethods",
                 [](IShopSession& s) {
                   // Must match the format of serverOwnMethods, including the single space and the
                   // order of the entries.
                   return joined(s.kivraUserPaymentMethods(), [](const PaymentMethodStatus& m) {
                     return QStringLiteral("%1 %2").arg(m.paymentTypeId()).arg(m.status());
                   });
                 },
                 "", [](HomeReads& t) { return t.serverOwnMethods(); }},
        // The bill's copy of the customer has no flag: the shop's own record (a customer) decides.
        ReadCase{"PaymentMethodLockReason",
                 [](IShopSession& s) {
                   Customer onBill;
                   onBill.id = 1;
                   const std::optional<QString> reason = s.paymentMethodLockReason(HomeReads::depositMethod(), onBill);
                   // Mapped to a fixed word so the expectation does not depend on the wording of
                   // the localized text. An absent reason does not equal it and falls through to
                   // "none".
                   if (reason == LocalizationService::local().txtDepositNotCustomer()) return QStringLiteral("not a customer");
                   return text(reason);
                 },
                 "not a customer", [](HomeReads&) { return text(std::optional<QString>()); }},
        ReadCase{"BillHeaderText",
                 [](IShopSession& s) { return text(s.billHeaderText(QStringLiteral("SELL"), QStringLiteral("IN_OUT"))); },
                 "none", [](HomeReads&) { return kName(kHeaderSellInOut); }},
        ReadCase{"BillFooterText",
                 [](IShopSession& s) { return text(s.billFooterText(QStringLiteral("BUY"), QStringLiteral("ONE_TIME"))); },
                 "none", [](HomeReads&) { return kName(kFooterBuyOneTime); }},
        ReadCase{"BillTexts",
                 [](IShopSession& s) { return text(s.billTexts() ? s.billTexts()->topBillInOutSeller : std::nullopt); },
                 "none", [](HomeReads&) { return kName(kHeaderSellInOut); }},
        ReadCase{"StoredOneTimeType", [](IShopSession& s) { return QString::number(s.storedOneTimeType()); }, "0",
                 [](HomeReads&) { return QStringLiteral("3"); }, {}, [](IShopSession& s) { s.setStoredOneTimeType(3); }},
        ReadCase{"IsOpeningNextPageDisabled", [](IShopSession& s) { return text(s.isOpeningNextPageDisabled()); },
                 "false", [](HomeReads&) { return text(true); }, {}, [](IShopSession& s) { s.preventOpeningNextPage(); }},
        ReadCase{"IsHoldBillFetched", [](IShopSession& s) { return text(s.isHoldBillFetched()); }, "false",
                 [](HomeReads&) { return text(true); }, {}, [](IShopSession& s) { wait(s.fetchHoldBill()); }},
        ReadCase{"FetchDataCar",
                 [](IShopSession& s) {
                   return found(std::any_of(s.cars().begin(), s.cars().end(),
                                            [](const Car& c) { return c.digit == kName(kAddedCarDigit); }));
                 },
                 "missing", [](HomeReads&) { return found(true); },
                 [](HomeReads& t) {
                   // The read compares only the digit; the other columns just complete the row.
                   // Account 1 is the shop set up above, so the reload can bring the car.
                   t.db().execute("INSERT INTO car_records (account_id, prefix, digit, province, type, weight)"
                                             " VALUES (1, 'กก', ?, 'ชลบุรี', 'WHEEL_4', 1000.0)",
                                             {kAddedCarDigit});
                 },
                 [](IShopSession& s) { wait(s.fetchDataCar()); }},
        ReadCase{"FetchDataCustomer",
                 [](IShopSession& s) {
                   // One local list supplies both ends of the search, so begin and end belong to
                   // the same container.
                   const auto all = s.customers();
                   return found(std::any_of(all.begin(), all.end(),
                                            [](const Customer& c) { return c.name == kName(kAddedCustomer); }));
                 },
                 "missing", [](HomeReads&) { return found(true); },
                 [](HomeReads& t) {
                   // The name is the one thing the read looks for, so the remaining columns are
                   // left to the table.
                   t.db().execute("INSERT INTO customer_records (account_id, name) VALUES (1, ?)", {kAddedCustomer});
                 },
                 [](IShopSession& s) { wait(s.fetchDataCustomer()); }},
        ReadCase{"FetchWeightDeductionItems",
                 [](IShopSession& s) {
                   const auto all = s.weighingDeductions();
                   return found(std::any_of(all.begin(), all.end(),
                                            [](const DeductWeight& d) { return d.name == kName(kAddedDeduction); }));
                 },
                 "missing", [](HomeReads&) { return found(true); },
                 [](HomeReads& t) {
                   // The session sees this rule only once fetchWeightDeductionItems has run; until
                   // then the read must stay "missing".
                   t.db().execute(
                       "INSERT INTO deduction_rules (account_id, name, type, volume) VALUES (1, ?, 'PERCENT', 1.5)",
                       {kAddedDeduction});
                 },
                 [](IShopSession& s) { wait(s.fetchWeightDeductionItems()); }},
        ReadCase{"FetchBranchData",
                 [](IShopSession& s) {
                   const auto all = s.branchList();
                   return found(std::any_of(all.begin(), all.end(),
                                            [](const Branch& b) { return b.name == kName(kAddedBranch); }));
                 },
                 "missing", [](HomeReads&) { return found(true); },
                 [](HomeReads& t) {
                   // Adds a further branch to the same account, which must stay out of branchList
                   // until fetchBranchData runs.
                   t.db().execute("INSERT INTO branches (account_id, name, no, pricing_type, status, active)"
                                             " VALUES (1, ?, '00003', 'GENERAL', 'ACTIVE', 1)",
                                             {kAddedBranch});
                 },
                 [](IShopSession& s) { wait(s.fetchBranchData()); }}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
