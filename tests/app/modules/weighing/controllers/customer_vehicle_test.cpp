// The customer and vehicle on their own, over a fake shop session and a scripted weigh type: the bound
// grade badge and member mark, the customer kept while a saved item is corrected, the sections each weigh
// type offers, the vehicle's fields and the vehicles still waiting to be weighed out.
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/shared/enum/enum_names.h"
#include "support/fake_shop_session.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test::customer_vehicle {
namespace {

// An empty name still sets the name field, so the result is a customer with an empty name rather
// than one with none; the member mark test below depends on that difference.
Customer customerOf(qint64 id, const char* name, const char* tel) {
  Customer c;
  c.id = id;
  c.name = QString::fromUtf8(name);
  c.tel = QString::fromLatin1(tel);
  return c;
}

// Only the digits and the owner vary. The grade VIP, the app user 9001 and the owner's name are
// fixed here, so a test that reads them back through ownerCustomerOf() knows they came from the
// car and not from the shop's customer list.
Car carOf(const char* digit, std::optional<qint64> owner) {
  Car car;
  car.prefix = QStringLiteral("กข");
  car.digit = QString::fromLatin1(digit);
  car.province = QStringLiteral("กรุงเทพมหานคร");
  car.customerId = owner;
  car.customerName = QStringLiteral("นายวิชัย รับซื้อ");
  car.customerGrade = QStringLiteral("VIP");
  car.appUserId = 9001;
  car.weight = 1500.0;
  return car;
}

// An empty argument leaves its field as a new Report has it instead of storing an empty text, so
// waitingBill("", "") stands for a bill with neither plate nor truck number.
Report waitingBill(const char* plate, const char* truck) {
  Report bill;
  if (*plate) bill.carPlate = QString::fromUtf8(plate);
  if (*truck) bill.truckNumber = QString::fromUtf8(truck);
  return bill;
}

class CustomerVehicleFixture : public ::testing::Test {
 protected:
  // Each dependency is a lambda that reads a fixture member when it is called, so a test can
  // change weighType, editing, pending or language after make() and the object sees the new value
  // at its next question. A second call would destroy the first object and leave its reference
  // dangling.
  CustomerVehicle& make() {
    CustomerVehicle::Dependencies d;
    d.session = [this]() -> IShopSession* { return &session; };
    d.weighType = [this] { return weighType; };
    d.storedOneTimeType = [this] { return oneTime; };
    d.isEditingMode = [this] { return editing; };
    // Counts the edit marks instead of touching a real bill, so a test can compare the number of
    // marks with the number of changes it made.
    d.markEdited = [this] { ++edits; };
    d.pendingWeighIns = [this] { return pending; };
    d.languageCode = [this] { return language; };
    object = std::make_unique<CustomerVehicle>(std::move(d));
    return *object;
  }

  FakeShopSession session;
  ReportWeighType weighType = ReportWeighType::ONE_TIME;
  int oneTime = 0;
  bool editing = false;
  int edits = 0;
  // Without a value there is no waiting list at all, which is a different state from a list that
  // holds no bills.
  std::optional<QList<Report>> pending;
  QString language = QStringLiteral("th");
  // Declared last so that it is destroyed first: its lambdas capture the fixture and use the
  // session and the other members above.
  std::unique_ptr<CustomerVehicle> object;
};

// ---- the customer

struct GradeCase {
  const char* grade;
  const char* text;
  const char* color;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class GradeBadge : public CustomerVehicleFixture, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(GradeBadge, NamesTheGradeAndGoesWithTheCustomer) {
  CustomerVehicle& cv = make();
  // The spies are attached after make(), so they count only what choosing and unsetting the
  // customer emit: one text signal for the choice, and a second when the badge goes.
  QSignalSpy texts(&cv, &CustomerVehicle::gradeTextChanged);
  QSignalSpy colors(&cv, &CustomerVehicle::gradeColorChanged);
  Customer c = customerOf(1, "ก", "1");
  c.grade = QString::fromLatin1(GetParam().grade);
  cv.chooseCustomer(c);
  EXPECT_EQ(cv.gradeText(), QString::fromUtf8(GetParam().text));
  EXPECT_EQ(cv.gradeColor(), QString::fromLatin1(GetParam().color));
  EXPECT_EQ(texts.count(), 1);
  EXPECT_EQ(colors.count(), 1);
  cv.unsetCustomer();
  EXPECT_TRUE(cv.gradeText().isEmpty()) << "no customer, no badge";
  EXPECT_TRUE(cv.gradeColor().isEmpty());
  EXPECT_EQ(texts.count(), 2);
}

// GOLD is a grade without a badge of its own: it gets the same text and colour as NORMAL, so an
// unknown grade still shows a badge instead of an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, GradeBadge,
                         ::testing::Values(GradeCase{"RECURRING", "ลูกค้าประจำ", "#E2B40A"},
                                           GradeCase{"VIP", "ลูกค้าพิเศษ", "#8282C8"},
                                           GradeCase{"NORMAL", "ลูกค้าทั่วไป", "#707070"},
                                           GradeCase{"GOLD", "ลูกค้าทั่วไป", "#707070"}));

TEST_F(CustomerVehicleFixture, TheMemberMarkAndTheFieldFollowTheChosenCustomer) {
  CustomerVehicle& cv = make();
  // The name is optional, and an optional without a value does not equal QString(). The check
  // therefore proves that a name is present and empty, not merely that nothing is shown.
  EXPECT_EQ(cv.selectedCustomer().name, QString()) << "a fresh screen's customer has an empty name";
  // The selected flag starts out true together with that nameless customer, so it does not prove
  // that somebody was picked; unsetCustomer() below is what turns it off.
  EXPECT_TRUE(cv.isCustomerSelected());
  QSignalSpy member(&cv, &CustomerVehicle::isMemberChanged);
  QSignalSpy customers(&cv, &CustomerVehicle::selectedCustomerChanged);
  Customer linked = customerOf(4, "", "0");
  // The app user id is what makes a customer a member. The next customer has none, so the mark
  // goes from false to true to false, which gives the two isMemberChanged signals counted below.
  linked.appUserId = 77;
  cv.chooseCustomer(linked);
  EXPECT_TRUE(cv.isMember());
  EXPECT_EQ(cv.customerField()->text(), QStringLiteral("ไม่ระบุลูกค้า")) << "a customer without a name";
  EXPECT_EQ(member.count(), 1);
  EXPECT_EQ(customers.count(), 1);
  cv.chooseCustomer(customerOf(5, "Somchai", "1"));
  EXPECT_FALSE(cv.isMember());
  EXPECT_EQ(cv.customerField()->text(), QStringLiteral("Somchai"));
  EXPECT_EQ(member.count(), 2);
  cv.unsetCustomer();
  EXPECT_FALSE(cv.isCustomerSelected());
  EXPECT_TRUE(cv.customerField()->text().isEmpty());
  EXPECT_FALSE(cv.selectedCustomer().id);
  ASSERT_TRUE(cv.selectedCustomer().name.has_value()) << "unset keeps an empty name";
  // unsetCustomer() and clearCustomer() leave different records behind: the first an empty name,
  // the second no name. Code that tests has_value() tells them apart, so one can't replace the
  // other.
  cv.clearCustomer();
  EXPECT_FALSE(cv.selectedCustomer().name.has_value()) << "cleared: no name at all";
  // The language is asked for when the text is built, so the same object answers in English
  // straight after the switch, without being made again.
  language = QStringLiteral("en");
  EXPECT_EQ(cv.fieldTextOf(Customer()), QStringLiteral("No customer specified"));
}

TEST_F(CustomerVehicleFixture, WhileASavedItemIsCorrectedTheFirstCustomerIsKeptForACancel) {
  CustomerVehicle& cv = make();
  cv.chooseCustomer(customerOf(1, "A", "1"));
  EXPECT_FALSE(cv.cachedCustomer()) << "outside a correction nothing is kept";
  EXPECT_EQ(edits, 0);
  // From here on changes count as corrections. The first one, to customer 2, puts customer 1
  // aside; the unset and the change to customer 3 must not overwrite it, or a cancel would bring
  // back the wrong customer.
  editing = true;
  cv.chooseCustomer(customerOf(2, "B", "2"));
  cv.unsetCustomer();
  cv.chooseCustomer(customerOf(3, "C", "3"));
  ASSERT_TRUE(cv.cachedCustomer());
  EXPECT_EQ(cv.cachedCustomer()->id, 1);
  EXPECT_EQ(edits, 3) << "each change marks the bill edited";
  // Unsetting first means the revert has to restore the selected flag and the field text as well
  // as the customer record.
  cv.unsetCustomer();
  QSignalSpy customers(&cv, &CustomerVehicle::selectedCustomerChanged);
  cv.revertCustomer();
  EXPECT_EQ(cv.selectedCustomer().id, 1);
  EXPECT_TRUE(cv.isCustomerSelected());
  EXPECT_EQ(cv.customerField()->text(), QStringLiteral("A"));
  EXPECT_EQ(customers.count(), 1);
  EXPECT_FALSE(cv.cachedCustomer());
  // The first revert used up the kept customer, so a second one finds nothing and must not emit
  // again.
  cv.revertCustomer();
  EXPECT_EQ(customers.count(), 1) << "nothing kept, nothing changes";
}

TEST_F(CustomerVehicleFixture, ThePhoneOrTheNameFindsCustomersAndACarGivesItsOwner) {
  session.customerList = {customerOf(1, "นายสมศักดิ์ เก็บของ", "0812345678"), customerOf(2, "Somchai", "0898765432"),
                          customerOf(7, "นายวิชัย รับซื้อ", "0877777777")};
  // Only customer 7 has a picture, and the shop's entry has no grade. In the owner checks below
  // the picture can thus come only from this list and the grade VIP only from the car.
  session.customerList.back().img = QStringLiteral("https://images.vantora.invalid/7.png");
  CustomerVehicle& cv = make();
  // The searches share one list: "0812" is in one phone number, "08" in all three, and "SOM" in
  // the Latin name of customer 2 despite its different case.
  EXPECT_EQ(cv.customersMatching(QStringLiteral("0812")).size(), 1);
  ASSERT_EQ(cv.customersMatching(QStringLiteral("SOM")).size(), 1) << "the name ignores case";
  EXPECT_EQ(cv.customersMatching(QStringLiteral("SOM")).front().id, 2);
  EXPECT_EQ(cv.customersMatching(QStringLiteral("08")).size(), 3);
  EXPECT_TRUE(cv.customersMatching(QStringLiteral("0999")).isEmpty());

  const Customer withLink = cv.ownerCustomerOf(carOf("5678", 7), true);
  EXPECT_EQ(withLink.id, 7);
  EXPECT_EQ(withLink.grade, QStringLiteral("VIP"));
  EXPECT_EQ(withLink.img, QStringLiteral("https://images.vantora.invalid/7.png")) << "the picture is the shop's";
  EXPECT_EQ(withLink.appUserId, 9001);
  // The second argument decides whether the car's app user id is carried over to the customer;
  // with false the owner comes back without that link.
  EXPECT_FALSE(cv.ownerCustomerOf(carOf("5678", 7), false).appUserId);
  EXPECT_FALSE(cv.ownerCustomerOf(carOf("5678", std::nullopt), true).img) << "no owner, no picture";
}

// ---- what each weigh type offers

struct SectionCase {
  ReportWeighType type;
  bool truck;
  // Set in every row, though only the ONE_TIME rows depend on it: IN in truck mode gives the same
  // sections with 0 and with 2.
  int oneTime;
  bool customer;     // the customer section
  bool truckField;   // the truck field in place of the car number
  bool truckOut;     // the weigh-out's truck
  bool carNumber;    // the car number section
};

class Sections : public CustomerVehicleFixture, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(Sections, FollowTheWeighTypeTheTruckModeAndTheOneTimeType) {
  const SectionCase& r = GetParam();
  CustomerVehicle& cv = make();
  // Set after make() on purpose: the sections must follow the current weigh type and not the one
  // present at construction.
  weighType = r.type;
  oneTime = r.oneTime;
  cv.setIsTruckMode(r.truck);
  // Names the failing row in the message by type, mode and one-time type, as the table's rows have
  // no names.
  const std::string row = enumName(r.type).toStdString() + (r.truck ? " truck " : " car ") + std::to_string(r.oneTime);
  EXPECT_EQ(cv.isCustomerSectionEnabled(), r.customer) << row;
  EXPECT_EQ(cv.isTruckEnable(), r.truckField) << row;
  EXPECT_EQ(cv.isTruckEnableOut(), r.truckOut) << row;
  EXPECT_EQ(cv.isCarNumberSectionEnabled(), r.carNumber) << row;
}

// For IN and IN_OUT_ONLY the customer section and the truck field both follow the truck mode.
// ONE_TIME ignores the mode: its customer section shows with one-time type 0 and hides with 2. OUT
// has neither customer nor car number section, and OUT in truck mode is the one combination that
// turns on the weigh-out's truck.
INSTANTIATE_TEST_SUITE_P(Cases, Sections,
                         ::testing::Values(SectionCase{ReportWeighType::IN, true, 2, true, true, false, true},
                                           SectionCase{ReportWeighType::IN, false, 0, false, false, false, true},
                                           SectionCase{ReportWeighType::IN, true, 0, true, true, false, true},
                                           SectionCase{ReportWeighType::ONE_TIME, false, 0, true, false, false, true},
                                           SectionCase{ReportWeighType::ONE_TIME, true, 0, true, false, false, true},
                                           SectionCase{ReportWeighType::OUT, true, 0, false, true, true, false},
                                           SectionCase{ReportWeighType::OUT, false, 0, false, false, false, false},
                                           SectionCase{ReportWeighType::IN_OUT_ONLY, false, 0, false, false, false, true},
                                           SectionCase{ReportWeighType::IN_OUT_ONLY, true, 0, true, true, false, true},
                                           SectionCase{ReportWeighType::ONE_TIME, false, 2, false, false, false, true}));

// ---- the vehicle

TEST_F(CustomerVehicleFixture, ATruckFillsItsFieldAndClearingLeavesAnEmptyTruckRecord) {
  CustomerVehicle& cv = make();
  QSignalSpy trucks(&cv, &CustomerVehicle::selectedTruckChanged);
  QSignalSpy numbers(&cv, &CustomerVehicle::truckNumberChanged);
  cv.selectTruck(12, QStringLiteral("70-1234"), TruckResultModel{.id = 12, .fullLicense = QStringLiteral("70-1234"), .weight = 5200.0});
  EXPECT_EQ(cv.truckId(), 12);
  EXPECT_EQ(cv.truckNumber(), QStringLiteral("70-1234"));
  EXPECT_EQ(cv.truckNumberField()->text(), QStringLiteral("70-1234"));
  ASSERT_TRUE(cv.selectedTruck());
  EXPECT_EQ(cv.selectedTruck()->weight, 5200.0);
  EXPECT_EQ(trucks.count(), 1);
  EXPECT_EQ(numbers.count(), 1);

  // The field text is built from the car's parts as prefix, dash, digits and province.
  cv.chooseCar(carOf("1234", 7));
  EXPECT_EQ(cv.carNumberField()->text(), QStringLiteral("กข - 1234 กรุงเทพมหานคร"));
  EXPECT_EQ(cv.carNumberText(), cv.carNumberField()->text()) << "the typed text follows the field";
  // The mode is switched on before clearing so that a clearVehicle() which reset it would be
  // noticed.
  cv.setIsTruckMode(true);
  cv.clearVehicle();
  EXPECT_TRUE(cv.isTruckMode()) << "the mode is the caller's";
  EXPECT_EQ(cv.truckId(), 0);
  EXPECT_TRUE(cv.truckNumber().isEmpty());
  EXPECT_TRUE(cv.truckNumberField()->text().isEmpty());
  EXPECT_TRUE(cv.carNumberField()->text().isEmpty());
  EXPECT_TRUE(cv.carNumberText().isEmpty());
  EXPECT_FALSE(cv.selectedCar().digit);
  ASSERT_TRUE(cv.selectedTruck()) << "an empty truck record, not none";
  EXPECT_EQ(cv.selectedTruck()->weight, 0.0);

  // Passing no record is the way to have no truck at all, and the value offered to QML is then an
  // invalid QVariant. After clearVehicle() a record still exists, with weight 0.
  cv.selectTruck(0, QString(), std::nullopt);
  EXPECT_FALSE(cv.selectedTruck());
  EXPECT_FALSE(cv.selectedTruckValue().isValid());
  // Typing into the field reaches carNumberText() without a car being chosen, and unsetCar() has
  // to wipe such typed text too.
  cv.carNumberField()->setText(QStringLiteral("12"));
  EXPECT_EQ(cv.carNumberText(), QStringLiteral("12"));
  cv.unsetCar();
  EXPECT_TRUE(cv.carNumberText().isEmpty());
}

TEST_F(CustomerVehicleFixture, TheVehiclesStillWaitingToBeWeighedOutAreFoundByTheirPlateOrNumber) {
  CustomerVehicle& cv = make();
  EXPECT_FALSE(cv.checkDuplicateCarNumber(QStringLiteral("1234"))) << "no waiting list";
  EXPECT_TRUE(cv.getPendingTruckNumbers().isEmpty());
  // The third bill repeats the first one's truck number and the fourth has none, so the four bills
  // give two pending numbers.
  pending = QList<Report>{waitingBill("กข - 1234 กรุงเทพมหานคร", "70-1234"), waitingBill("", "80-5678"),
                          waitingBill("", "70-1234"), waitingBill("", "")};
  const Car car = carOf("1234", 7);
  // The key leaves out the prefix and the dash. A waiting plate is searched for the key as a part
  // of its text: "กข - 1234 กรุงเทพมหานคร" contains "1234 กรุงเทพมหานคร", so the car counts as a
  // duplicate.
  EXPECT_EQ(CustomerVehicle::vehicleKey(car), QStringLiteral("1234 กรุงเทพมหานคร"));
  EXPECT_TRUE(cv.checkDuplicateCarNumber(CustomerVehicle::vehicleKey(car))) << "the plate holds the digits and province";
  EXPECT_FALSE(cv.checkDuplicateCarNumber(CustomerVehicle::vehicleKey(carOf("9999", 7))));
  EXPECT_EQ(cv.getPendingTruckNumbers(), (QStringList{QStringLiteral("70-1234"), QStringLiteral("80-5678")}));
  EXPECT_TRUE(cv.checkDuplicateTruckNumber(QStringLiteral("80-5678")));
  // "80-567" is the beginning of a waiting number, so a search by part, as done for plates, would
  // wrongly report it.
  EXPECT_FALSE(cv.checkDuplicateTruckNumber(QStringLiteral("80-567"))) << "a truck number matches whole";
  ASSERT_EQ(cv.carsMatching(QStringLiteral("12")).size(), 0) << "the shop lists no car";
  session.carList = {car, carOf("5678", 7)};
  EXPECT_EQ(cv.carsMatching(QStringLiteral("12")).size(), 1);
  // An empty search text filters nothing out and lists both cars.
  EXPECT_EQ(cv.carsMatching(QString()).size(), 2);
}

}  // namespace
}  // namespace vantora::test::customer_vehicle
