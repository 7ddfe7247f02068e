// The Save action of the weigh types other than ONE_TIME: the default submission behind the deduction
// check, the one-weighing vehicle ticket, the in/out weigh-in parked in "weighingSummaryList" (its ten keys
// and their order) and its weigh-out (the question when it is heavier, the ticket's arguments, the
// vehicle's entries removed), and the stored list's own rules.
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "weighing_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Replaces the real submission by a record of its finalize argument, so that a test can see
// whether Save got as far as submitting, and how often.
class NoProductSubmitCounting : public WeighingController {
  Q_OBJECT
 public:
  using WeighingController::WeighingController;
  QCoro::Task<> submitBill(bool finalize) override {
    submits << finalize;
    co_return;
  }
  QList<bool> submits;
};

class NoProductSaving : public WeighingFixture {
 protected:
  void SetUp() override {
    // Before the fixture opens its price container: a new scope closes every container open at its start.
    containers.emplace();
    WeighingFixture::SetUp();
    // Starts each test with no stored list, since the weigh-outs below count exactly which entries
    // are left.
    await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    // Portrait is the default here; a test that wants the landscape sets it before openAs().
    home.landscape = false;
  }
  // The order matters: the controller is closed and destroyed while the containers and the
  // fixture's services still exist, then the container scope ends, and the fixture comes last.
  void TearDown() override {
    close();
    counting.reset();
    containers.reset();
    WeighingFixture::TearDown();
  }
  // The home settings and the saved scale are put in place before the controller is built and
  // started. The returned reference is valid until the next openAs() or the end of the test.
  NoProductSubmitCounting& openAs(ReportWeighType type, int oneTime) {
    home.weighType = type;
    home.oneTime = oneTime;
    // A connected scale, so that a reading is the live weight.
    savedScales = std::vector<Json>{scaleMap("A")};
    scale.connects = true;
    counting = std::make_unique<NoProductSubmitCounting>(services());
    LifecycleAccess::start(*counting);
    return *counting;
  }
  void close() {
    // Does nothing without a controller or for one already closed, so a test may call close()
    // itself and TearDown can call it again.
    if (counting && !counting->isClosed()) LifecycleAccess::close(*counting);
  }
  // A weight of none is a car without a registered weight; its weigh-in then stores 0.
  static Car car(const char* digit, std::optional<double> weight) {
    Car c;
    c.id = 5;
    c.prefix = QStringLiteral("กข");
    c.digit = QString::fromUtf8(digit);
    c.province = QStringLiteral("กรุงเทพมหานคร");
    c.weight = weight;
    return c;
  }
  static Customer named(const char* name) {
    Customer k;
    k.id = 3;
    k.name = QString::fromUtf8(name);
    return k;
  }
  void weigh(const char* text) { scale.read(QString::fromLatin1(text)); }
  // The stored list as its JSON text, key order included.
  static std::string storedText() {
    const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingSummaryListKey));
    // Nothing stored gives an empty text, which differs from the text of an empty list.
    return stored.has_value() ? dumpJson(*stored) : std::string();
  }
  static void store(QList<WeighingSummaryEntry> entries) {
    // Waits for each entry before adding the next, so the list keeps the order given by the test.
    for (WeighingSummaryEntry& e : entries) await(appendWeighingSummaryEntry(e));
  }
  // A truck text makes it a truck entry, and it fills both truckName and truckId, as a real
  // weigh-in does. With both texts empty it is an entry without a vehicle.
  static WeighingSummaryEntry parked(const char* car, const char* truck, double in, const char* at) {
    WeighingSummaryEntry e;
    e.carName = QString::fromUtf8(car);
    e.truckName = QString::fromUtf8(truck);
    e.truckId = e.truckName;
    e.isTruckMode = !e.truckName.isEmpty();
    e.weighingIn = in;
    e.timestamp = QString::fromLatin1(at);
    return e;
  }
  static QStringList storedVehicles() {
    QStringList v;
    for (const QVariant& e : storedWeighingSummaryList()) v << WeighingSummaryEntry::fromVariant(e.toMap()).vehicleKey();
    return v;
  }
  // A weigh-out bill as the in/out list builds it from an entry.
  static Report outBill(double in, qint64 atMs) {
    Report r;
    auto first = std::make_shared<Weighing>();
    first->weighingIn = in;
    r.weighing = std::make_shared<WeighingList>(WeighingList{first});
    // The weigh-in time travels as a plain JSON number, in milliseconds since the epoch. A 0 here
    // serves as a bill without a date.
    r.date = std::make_shared<const Json>(atMs);
    return r;
  }

  // Replaces the running time, so that the stamp of a parked entry can be compared as a fixed
  // text.
  ScopedFakeClock clock;
  std::optional<KeyValueContainer::Scope> containers;
  std::unique_ptr<NoProductSubmitCounting> counting;
};

// Both types take the same path, so the loop runs the same steps on a fresh controller for each.
// The deduction is 50 against a weight of 10: the first Save stops at the message, and after the
// deduction is cleared the second one submits.
TEST_F(NoProductSaving, OrdinaryAndOneTimeVehicleTypesSubmitOnlyWhenTheDeductionsFit) {
  for (int type : {0, 1}) {
    NoProductSubmitCounting& w = openAs(ReportWeighType::IN_OUT_ONLY, type);
    Report r;
    auto item = std::make_shared<Weighing>();
    item->weighingIn = 10.0;
    r.weighing = std::make_shared<WeighingList>(WeighingList{item});
    w.setCurrentReport(r);
    w.setWeighingIn(10.0);
    w.weightDeductions()->addCurrentWeightDeduction(deduction(5, "ถุง", "VOLUME", 50.0));
    dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
    await(w.onSavePressed());
    EXPECT_TRUE(w.submits.isEmpty()) << "type " << type << ": deductions heavier than the weight";
    w.weightDeductions()->clearCurrentWeightDeduction();
    await(w.onSavePressed());
    // Exactly one entry, and it is false: the stopped Save left nothing behind, and Save does not
    // finalize the bill.
    EXPECT_EQ(w.submits, QList<bool>{false}) << "type " << type;
    EXPECT_TRUE(navigation.calls.empty());
    close();
  }
}

// A single weighing of a vehicle goes straight to its ticket. Nothing is submitted or parked, and
// the arguments hold neither a time nor a weight out, which contains() checks because a missing
// key would otherwise read as 0.
TEST_F(NoProductSaving, TypeTwoReplacesTheScreenByTheTicketWithoutTimeAndStoresNothing) {
  NoProductSubmitCounting& w = openAs(ReportWeighType::IN, 2);
  await(w.selectCarFromHotMenu(car("1234", 4500.0)));
  w.setCustomer(named("สมชาย"));
  weigh("12000.000");
  await(w.onSavePressed());
  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummaryCar});
  const QVariantMap a = navigation.argumentsOf(Nav::Replace).front().toMap();
  EXPECT_EQ(a.value(QStringLiteral("mode")).toString(), QStringLiteral("summary"));
  EXPECT_FALSE(a.value(QStringLiteral("autoPrint")).toBool());
  EXPECT_EQ(a.value(QStringLiteral("car")).toString(), w.carNumberController()->text());
  EXPECT_EQ(a.value(QStringLiteral("customerName")).toString(), QStringLiteral("สมชาย"));
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_in")).toDouble(), 12000.0);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_car")).toDouble(), 4500.0);
  EXPECT_FALSE(a.contains(QStringLiteral("timestamp")));
  EXPECT_FALSE(a.contains(QStringLiteral("weighing_out")));
  EXPECT_TRUE(w.submits.isEmpty());
  EXPECT_TRUE(storedWeighingSummaryList().isEmpty());
}

// The comparison is made on the JSON text and not on the parsed values, so the keys must be listed
// here in the order in which they are stored; swapping two of them would fail the test.
TEST_F(NoProductSaving, ACarWeighInIsParkedWithItsTenKeysInOrderAndThePortraitGoesBack) {
  NoProductSubmitCounting& w = openAs(ReportWeighType::IN, 3);
  await(w.selectCarFromHotMenu(car("1234", std::nullopt)));
  weigh("8250.500");
  await(w.onSavePressed());
  const QString plate = w.carNumberController()->text();
  ASSERT_FALSE(plate.isEmpty());
  const Json expected = Json::array({Json{{"mode", "summary"},
                                          {"autoPrint", false},
                                          {"truckName", ""},
                                          {"customerName", w.selectedCustomer().name.value_or(QString()).toStdString()},
                                          {"truckId", ""},
                                          {"carName", plate.toStdString()},
                                          {"isTruckMode", false},
                                          {"weighing_in", 8250.5},
                                          {"weighing_car", 0.0},
                                          {"timestamp", "2026-01-15T09:00:00.000"}}});
  EXPECT_EQ(storedText(), dumpJson(expected)) << "no registered weight: 0";
  // The portrait leaves with a single step back, while the landscape test below returns to a named
  // route.
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_TRUE(navigation.untilOf(Nav::PopUntil).isEmpty());
  EXPECT_TRUE(w.submits.isEmpty());
}

// The numeric id 12 and the licence "70-1234" are both given, so the stored truckId shows which of
// them was used.
TEST_F(NoProductSaving, ATruckWeighInStoresTheLicenceTwiceAndTheLandscapeReturnsToTheInOutList) {
  home.landscape = true;
  NoProductSubmitCounting& w = openAs(ReportWeighType::IN, 3);
  w.setIsTruckMode(true);
  w.applyTruckSelection(12, QStringLiteral("70-1234"),
                        TruckResultModel{.id = 12, .fullLicense = QStringLiteral("70-1234"), .weight = 5200.0});
  weigh("15000.000");
  await(w.onSavePressed());
  const QVariantList stored = storedWeighingSummaryList();
  ASSERT_EQ(stored.size(), 1);
  const WeighingSummaryEntry e = WeighingSummaryEntry::fromVariant(stored.front().toMap());
  EXPECT_EQ(e.truckName, QStringLiteral("70-1234"));
  EXPECT_EQ(e.truckId, QStringLiteral("70-1234")) << "the licence text, not the numeric id";
  EXPECT_TRUE(e.carName.isEmpty());
  EXPECT_TRUE(e.isTruckMode);
  EXPECT_DOUBLE_EQ(e.weighingCar, 5200.0);
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil), QStringList{routes::kWeighingInOut});
}

TEST_F(NoProductSaving, AHeavierWeighOutAsksFirstAndTheTicketCarriesTheWeighInTime) {
  // The same local time as the stamp of the first entry, 07:45.
  const qint64 at = QDateTime(QDate(2026, 1, 15), QTime(7, 45)).toMSecsSinceEpoch();
  // The plate "กข 1234" is parked twice with different weights and times, and another plate stands
  // between the two, so removal by vehicle can be told from removal of a single entry.
  store({parked("กข 1234", "", 4000.0, "2026-01-15T07:45:00.000"), parked("ขค 55", "", 3000.0, "2026-01-15T08:00:00.000"),
         parked("กข 1234", "", 4100.0, "2026-01-15T08:10:00.000")});
  NoProductSubmitCounting& w = openAs(ReportWeighType::OUT, 3);
  w.setCurrentReport(outBill(4000.0, at));
  w.carNumberController()->setText(QStringLiteral("กข 1234"));
  weigh("9000.000");
  // 9000 out against 4000 in raises the question. The first answer refuses: no navigation may
  // happen and all three entries must stay, so that the same Save can be pressed again.
  dialogs.answer(QStringLiteral("Message"), false, DismissReason::Cancel);
  await(w.onSavePressed());
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("น้ำหนักชั่งออก มากกว่า ชั่งเข้า \n ยืนยันการทำรายการต่อ ?"));
  EXPECT_TRUE(navigation.calls.empty()) << "cancelled: the screen stays";
  EXPECT_EQ(storedVehicles().size(), 3);

  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  // The same controller is asked a second time and now confirms. Only then are the ticket shown
  // and the entries removed.
  await(w.onSavePressed());
  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummaryCar});
  const QVariantMap a = navigation.argumentsOf(Nav::Replace).front().toMap();
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_in")).toDouble(), 4000.0);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_out")).toDouble(), 9000.0);
  EXPECT_EQ(a.value(QStringLiteral("timestamp")).toLongLong(), at) << "the weigh-in's time, not now";
  EXPECT_EQ(a.value(QStringLiteral("car")).toString(), QStringLiteral("กข 1234"));
  EXPECT_EQ(storedVehicles(), QStringList{QStringLiteral("ขค 55")}) << "both entries of the plate go";
}

// 9000 in and 9000 out: the question is only for a weight out that is strictly greater. The truck
// is known by its licence text alone, with id 0 and an empty result, and that is enough to find
// its entry.
TEST_F(NoProductSaving, ALighterWeighOutShowsTheTicketAtOnce) {
  store({parked("", "70-1", 9000.0, "2026-01-15T07:00:00.000"), parked("กข 1", "", 9000.0, "2026-01-15T07:00:00.000")});
  NoProductSubmitCounting& w = openAs(ReportWeighType::OUT, 3);
  w.setCurrentReport(outBill(9000.0, 0));
  w.setIsTruckMode(true);
  w.applyTruckSelection(0, QStringLiteral("70-1"), TruckResultModel{});
  weigh("9000.000");
  await(w.onSavePressed());
  EXPECT_TRUE(dialogs.opened().empty()) << "equal weights: no question";
  ASSERT_EQ(navigation.count(Nav::Replace), 1);
  EXPECT_FALSE(navigation.argumentsOf(Nav::Replace).front().toMap().contains(QStringLiteral("timestamp")))
      << "a bill without date sends no time: the ticket shows the present moment, not 1970";
  EXPECT_EQ(storedVehicles(), QStringList{QStringLiteral("กข 1")}) << "only the truck's entry goes";
}

// Without a vehicle the entry is found by its weight and time. The first entry has no vehicle
// either but differs in both, and the third has the same 700 and 08:00 but carries a plate; only
// the second fits on all counts.
TEST_F(NoProductSaving, AWeighOutWithoutVehicleRemovesOnlyItsOwnEntry) {
  const qint64 at = QDateTime(QDate(2026, 1, 15), QTime(8, 0)).toMSecsSinceEpoch();
  store({parked("", "", 500.0, "2026-01-15T07:00:00.000"), parked("", "", 700.0, "2026-01-15T08:00:00.000"),
         parked("กข 9", "", 700.0, "2026-01-15T08:00:00.000")});
  NoProductSubmitCounting& w = openAs(ReportWeighType::OUT, 3);
  w.setCurrentReport(outBill(700.0, at));
  // 100 is below the 700 weighed in, so no question comes up and no answer has to be prepared.
  weigh("100.000");
  await(w.onSavePressed());
  ASSERT_EQ(navigation.count(Nav::Replace), 1);
  const QVariantList left = storedWeighingSummaryList();
  ASSERT_EQ(left.size(), 2) << "an empty key would have matched every entry";
  EXPECT_DOUBLE_EQ(WeighingSummaryEntry::fromVariant(left.at(0).toMap()).weighingIn, 500.0);
  EXPECT_EQ(WeighingSummaryEntry::fromVariant(left.at(1).toMap()).carName, QStringLiteral("กข 9"));
}

struct StampCase {
  const char* name;
  // The fraction of the second in microseconds, so 123000 is 123 ms.
  int microsecond;
  const char* text;
};

class SummaryTimestamp : public ::testing::TestWithParam<StampCase> {};

// Checks the writing and the reading back together. The time read back is only exact to the
// millisecond: 123456 divided by 1000 gives 123, and 7 gives 0, so the microseconds are in the
// text but not in the compared time.
TEST_P(SummaryTimestamp, HasThreeFractionDigitsOrSixWithMicroseconds) {
  const StampCase& c = GetParam();
  const QString text = weighingSummaryTimestamp(QDate(2026, 1, 5), QTime(7, 4, 3), c.microsecond);
  EXPECT_EQ(text, QString::fromLatin1(c.text));
  // Read back as the local time it names, to the millisecond.
  EXPECT_EQ(weighingSummaryTime(text), QDateTime(QDate(2026, 1, 5), QTime(7, 4, 3, c.microsecond / 1000)));
}

// Three digits are written when the microseconds make whole milliseconds, as 0 and 123000 do; any
// rest leads to six digits, padded with zeros, so 7 becomes .000007.
INSTANTIATE_TEST_SUITE_P(Stamps, SummaryTimestamp,
                         ::testing::Values(StampCase{"Whole", 0, "2026-01-05T07:04:03.000"},
                                           StampCase{"Milliseconds", 123000, "2026-01-05T07:04:03.123"},
                                           StampCase{"Microseconds", 123456, "2026-01-05T07:04:03.123456"},
                                           StampCase{"MicrosecondsOnly", 7, "2026-01-05T07:04:03.000007"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test

#include "no_product_saving_test.moc"
