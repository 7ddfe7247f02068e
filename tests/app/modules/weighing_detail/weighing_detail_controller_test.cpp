// The bill detail's start and the rules its layouts read, as tables: the route's arguments (wrong types
// ignored), what the fields show, the getters by the bill's state, where the screen goes when it leaves,
// and the photo hand-over from the uploader.
#include "app/core/route_names.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/services/open_bill_detail.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_screen.h"
#include "detail_fixture.h"

namespace vantora::test {
namespace {


// A BUY bill whose lines cost 12, 13 and so on, so a test can tell from the price which line it
// got. Each line is weighed in at 100 and has no weigh-out. `success` has three states, and an
// empty one is not the same as false.
Report billOf(int lines, std::optional<bool> success, const char* weighType = "ONE_TIME") {
  Report b;
  b.id = 7;
  b.code = QStringLiteral("B0000007");
  b.success = success;
  b.weighingType = QString::fromLatin1(weighType);
  b.reportType = QStringLiteral("BUY");
  auto list = std::make_shared<WeighingList>();
  for (int i = 0; i < lines; ++i) {
    auto line = std::make_shared<Weighing>();
    line->price = 12.0 + i;
    line->weighingIn = 100.0;
    list->push_back(line);
  }
  b.weighing = list;
  return b;
}

class DetailStart : public DetailFixture {};

// Each value here has a type its key does not accept, such as text or 1 for a flag and text for an
// amount. The map itself still counts as a map; only the single entries fall back. isShowPin
// defaults to true, so the text "false" must not switch it off.
TEST_F(DetailStart, ArgumentsOfTheWrongTypeKeepTheirDefaults) {
  const QVariantMap wrong{{QStringLiteral("needPaymentBillSubmission"), QStringLiteral("true")},
                          {QStringLiteral("isKestrelPayPaymentMethod"), 1},
                          {QStringLiteral("cashDrawerBalance"), QStringLiteral("900")},
                          {QStringLiteral("paymentOutstandingAmount"), true},
                          {QStringLiteral("selectedPayments"), QVariantMap{{QStringLiteral("Cash"), 10.0}}},
                          {QStringLiteral("isShowPin"), QStringLiteral("false")},
                          {QStringLiteral("paymentMethodId"), QStringLiteral("1")},
                          {QStringLiteral("openFromPageWithWeighingMode"), QStringLiteral("IN_OUT")},
                          {QStringLiteral("report"), QStringLiteral("not a bill")}};
  const WeighingDetailArguments a = WeighingDetailArguments::fromVariant(wrong);
  EXPECT_TRUE(a.isMap);
  EXPECT_FALSE(a.needPaymentBillSubmission);
  EXPECT_FALSE(a.isKestrelPayPaymentMethod);
  EXPECT_FALSE(a.cashDrawerBalance);
  EXPECT_FALSE(a.paymentOutstandingAmount);
  EXPECT_TRUE(a.selectedPayments.isEmpty()) << "read only with paymentMethodIds";
  EXPECT_TRUE(a.isShowPin);
  EXPECT_FALSE(a.paymentMethodId);
  EXPECT_FALSE(a.openFromPageWithWeighingMode);
  EXPECT_FALSE(a.report);

  // The same selectedPayments value as above is read this time because paymentMethodIds comes with
  // it. A whole number is accepted for an amount: 900 becomes 900.0.
  const QVariantMap right{{QStringLiteral("needPaymentBillSubmission"), true},
                          {QStringLiteral("isKestrelPayPaymentMethod"), true},
                          {QStringLiteral("cashDrawerBalance"), 900},
                          {QStringLiteral("paymentOutstandingAmount"), 12.5},
                          {QStringLiteral("paymentMethodIds"), QVariantList{1, 4}},
                          {QStringLiteral("selectedPayments"), QVariantMap{{QStringLiteral("Cash"), 10.0}}},
                          {QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::OUT)},
                          {QStringLiteral("autoPrint"), false}};
  const WeighingDetailArguments b = WeighingDetailArguments::fromVariant(right);
  EXPECT_TRUE(b.needPaymentBillSubmission);
  EXPECT_TRUE(b.isKestrelPayPaymentMethod);
  EXPECT_EQ(b.cashDrawerBalance, 900.0);
  EXPECT_EQ(b.paymentOutstandingAmount, 12.5);
  EXPECT_EQ(b.paymentMethodIds, (QList<qint64>{1, 4}));
  EXPECT_EQ(b.selectedPayments.value(QStringLiteral("Cash")).toDouble(), 10.0);
  EXPECT_EQ(b.openFromPageWithWeighingMode, ReportWeighType::OUT);
  // autoPrint is kept as a QVariant, so the check is that a value arrived, even though that value
  // is false.
  EXPECT_TRUE(b.autoPrint.isValid()) << "handed on as it came";

  EXPECT_FALSE(WeighingDetailArguments::fromVariant(QVariant(QStringLiteral("x"))).isMap);
}

// Covers which source wins when several could fill a field: the offline display name goes before
// the bill's customer name, and the truck number stands in for a missing plate. The price field
// shows the first line's 12.0, since the screen starts on line one.
TEST_F(DetailStart, TheFieldsShowTheBillAsTheCallerHandedItOver) {
  Report bill = billOf(2, true);
  bill.truckNumber = QStringLiteral("70-1234");
  bill.truckId = 3;
  bill.customer->name = u8("สมชาย");
  WeighingDetailController& c = open(bill, {{QStringLiteral("offlineDisplayCustomerName"), u8("ลูกค้าออฟไลน์")},
                                            {QStringLiteral("canEditCustomer"), true},
                                            {QStringLiteral("qcComment"), u8("เปียก")},
                                            {QStringLiteral("qcImageUrls"), QStringList{QStringLiteral("http://127.0.0.1/a.jpg")}}});
  EXPECT_EQ(c.carNumberController()->text(), QStringLiteral("70-1234")) << "the truck when the bill has no plate";
  EXPECT_EQ(c.customerController()->text(), u8("ลูกค้าออฟไลน์"));
  EXPECT_EQ(c.productPriceController()->text(), QStringLiteral("12.0"));
  EXPECT_TRUE(c.hasTruck());
  EXPECT_TRUE(c.canEditCustomer());
  EXPECT_TRUE(c.isIndexMenuVisible() && c.isHotMenuVisible()) << "two lines open with the line menu";
  ASSERT_NE(c.currentWeighingItem(), nullptr);
  EXPECT_EQ(c.currentWeighingItem()->qcComment, u8("เปียก"));
  EXPECT_EQ(c.currentWeighingItem()->qcImageUrls->size(), 1);

  // The counterpart bill: one line, a plate and no truck. canEditCustomer is passed as true again
  // but now has no effect, because the getter also needs a truck id.
  Report one = billOf(1, true);
  one.carPlate = QStringLiteral("1กข 1234");
  // Takes the first controller out of the registry before another is put there; `c` must not be
  // used from here on.
  deps.reset();
  WeighingDetailController& d = open(one, {{QStringLiteral("canEditCustomer"), true},
                                           {QStringLiteral("qcImageUrls"), QStringList{QStringLiteral("http://127.0.0.1/b.jpg")}}});
  EXPECT_EQ(d.carNumberController()->text(), QStringLiteral("1กข 1234"));
  EXPECT_FALSE(d.canEditCustomer()) << "no truck id";
  EXPECT_FALSE(d.isIndexMenuVisible());
  EXPECT_FALSE(d.hasTruck());
  EXPECT_EQ(d.currentWeighingItem()->qcImageUrls->first(), QStringLiteral("http://127.0.0.1/b.jpg"))
      << "the photos without a comment";
}

// Both conditions are needed. The second open has the summary mode without the IN_OUT origin and
// must give false.
TEST_F(DetailStart, SummaryModeOfAnInOutOriginHidesEditing) {
  WeighingDetailController& c =
      open(billOf(1, true), {{QStringLiteral("mode"), QStringLiteral("summary")},
                             {QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::IN_OUT)}});
  EXPECT_TRUE(c.isInOutSummaryMode());
  deps.reset();
  EXPECT_FALSE(open(billOf(1, true), {{QStringLiteral("mode"), QStringLiteral("summary")}}).isInOutSummaryMode());
}

// Line indexes count from 1, so with two lines both 3 and 0 are outside and give null rather than
// the nearest line. Index 2 is the second line, priced 12 + 1 = 13.
TEST_F(DetailStart, ALineOutsideTheBillIsNoLine) {
  WeighingDetailController& c = open(billOf(2, true));
  c.setCurrentIndex(3);
  EXPECT_EQ(c.currentWeighingItem(), nullptr);
  c.setCurrentIndex(0);
  EXPECT_EQ(c.currentWeighingItem(), nullptr);
  c.setCurrentIndex(2);
  ASSERT_NE(c.currentWeighingItem(), nullptr);
  EXPECT_EQ(c.currentWeighingItem()->price, 13.0);
  deps.reset();
  // Without arguments the fixture falls back to an empty Report, so the getters must cope with a
  // bill that has neither lines nor a success state.
  WeighingDetailController& none = openWith(QVariant());
  EXPECT_EQ(none.currentWeighingItem(), nullptr);
  EXPECT_FALSE(none.isEditable());
  EXPECT_FALSE(none.isWeighingInProgress());
}

// One row of bill and shop state, followed by the three answers expected from it. `paid` gives the
// bill a payment code, and an empty `saleStaff` makes the shop report no device user at all.
struct GetterCase {
  const char* name;
  std::optional<bool> success;
  const char* weighType;
  bool offline;
  std::optional<bool> saleStaff;
  bool paid;
  bool editable;
  bool inProgress;
  bool typeChange;
};

// WithParamInterface is used rather than TestWithParam because the fixture already derives from
// ::testing::Test, and TestWithParam would bring in a second copy of that base.
class DetailGetters : public DetailFixture, public ::testing::WithParamInterface<GetterCase> {};

// The shop's state is set before the controller opens, so the answers hold whether the controller
// reads the shop at its start or on each call.
TEST_P(DetailGetters, FollowTheBillsStateAndTheShop) {
  const GetterCase& g = GetParam();
  shop.offlineMode = g.offline;
  shop.saleStaff = g.saleStaff;
  Report bill = billOf(1, g.success, g.weighType);
  if (g.paid) bill.paymentCode = QStringLiteral("KP-0000001");
  WeighingDetailController& c = open(bill);
  EXPECT_EQ(c.isEditable(), g.editable);
  EXPECT_EQ(c.isWeighingInProgress(), g.inProgress);
  EXPECT_EQ(c.canChangeTransactionType(), g.typeChange);
}

// Editable needs success true and an online shop. In progress needs success false, online and a
// bill that is not IN_OUT. An empty success is neither. Changing the type asks for more than
// editing: a sales-enabled device user and no payment code, so the last three rows are editable
// but keep their type.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailGetters,
    ::testing::Values(GetterCase{"Finished", true, "ONE_TIME", false, true, false, true, false, true},
                      GetterCase{"NoSuccess", std::nullopt, "ONE_TIME", false, true, false, false, false, false},
                      GetterCase{"InProgress", false, "ONE_TIME", false, true, false, false, true, false},
                      GetterCase{"InOutNotFinished", false, "IN_OUT", false, true, false, false, false, false},
                      GetterCase{"OfflineFinished", true, "ONE_TIME", true, true, false, false, false, false},
                      GetterCase{"OfflineInProgress", false, "ONE_TIME", true, true, false, false, false, false},
                      GetterCase{"NoSaleStaff", true, "ONE_TIME", false, false, false, true, false, false},
                      GetterCase{"NoDeviceUser", true, "ONE_TIME", false, std::nullopt, false, true, false, false},
                      GetterCase{"Paid", true, "ONE_TIME", false, true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `from` is the page the detail was opened from, empty when the caller did not say. `weighType` is
// what the shop's mode must be after leaving, not before.
struct LeaveCase {
  const char* name;
  std::optional<ReportWeighType> from;
  Nav kind;
  const char* route;
  ReportWeighType weighType;
};

class DetailLeave : public DetailFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(DetailLeave, GoesWhereTheBillCameFrom) {
  const LeaveCase& l = GetParam();
  // No origin in the table leads to CONTINUOUS, so finding it afterwards proves that a plain Back
  // left the shop's mode alone.
  shop.weighType = ReportWeighType::CONTINUOUS;
  QVariantMap arguments;
  if (l.from) arguments.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(*l.from));
  WeighingDetailController& c = open(billOf(1, true), arguments);
  await(c.closePageWithConditions());
  // An ASSERT, since front() on an empty list is undefined; it also rules out a second navigation.
  ASSERT_EQ(navigation.calls.size(), 1u);
  const RecordingNavigator::Call& call = navigation.calls.front();
  EXPECT_EQ(call.kind, l.kind);
  EXPECT_EQ(call.route, QString::fromLatin1(l.route));
  // The stack is cleared down to the main or the root page before the new page is pushed, so
  // returning from there does not lead back into the closed detail.
  if (l.kind == Nav::RemoveUntilAndPush) {
    EXPECT_EQ(call.until, (QStringList{routes::kMain, routes::kRoot}));
  }
  EXPECT_EQ(shop.weighType, l.weighType);
  // Only the one-time page is checked for arguments: it must be told that a plate is not required.
  if (l.from == ReportWeighType::ONE_TIME) {
    EXPECT_EQ(call.arguments.toMap(), (QVariantMap{{QStringLiteral("isCarNumberRequire"), false}}));
  }
}

// IN and OUT are two halves of the same page, so both end at the in-out route with the shop set to
// IN_OUT. CAR_WEIGHT has no page to return to here and acts like a missing origin.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailLeave,
    ::testing::Values(
        LeaveCase{"InOut", ReportWeighType::IN_OUT, Nav::RemoveUntilAndPush, "/weighing-in-out", ReportWeighType::IN_OUT},
        LeaveCase{"In", ReportWeighType::IN, Nav::RemoveUntilAndPush, "/weighing-in-out", ReportWeighType::IN_OUT},
        LeaveCase{"Out", ReportWeighType::OUT, Nav::RemoveUntilAndPush, "/weighing-in-out", ReportWeighType::IN_OUT},
        LeaveCase{"OneTime", ReportWeighType::ONE_TIME, Nav::RemoveUntilAndPush, "/weighing", ReportWeighType::ONE_TIME},
        LeaveCase{"Manual", ReportWeighType::MANUAL, Nav::RemoveUntilAndPush, "/weighing-manual-product-search",
                  ReportWeighType::MANUAL},
        LeaveCase{"None", std::nullopt, Nav::Back, "", ReportWeighType::CONTINUOUS},
        LeaveCase{"Other", ReportWeighType::CAR_WEIGHT, Nav::Back, "", ReportWeighType::CONTINUOUS}),
    [](const auto& info) { return std::string(info.param.name); });

// The hand-over finds the detail through the registry and reports by its result whether one took
// the photo, so it must give false both before a detail opens and after it is removed. The second
// argument is the weigh-out photo; the empty first one must leave the weigh-in image unset.
TEST_F(DetailStart, AnUploadedPhotoGoesOntoTheOpenDetailsCurrentLineOnly) {
  EXPECT_FALSE(handOverUploadedPhoto(deps, QStringLiteral("http://127.0.0.1/in.jpg"), std::nullopt)) << "no detail open";
  WeighingDetailController& c = open(billOf(2, true));
  c.setCurrentIndex(2);
  // The spies start after the line is chosen, so signals from setCurrentIndex are not counted.
  QSignalSpy images(&c, &WeighingDetailController::imageSectionChanged);
  QSignalSpy bills(&c, &WeighingDetailController::reportChanged);
  ASSERT_TRUE(handOverUploadedPhoto(deps, std::nullopt, QStringLiteral("http://127.0.0.1/out.jpg")));
  EXPECT_EQ(c.currentWeighingItem()->weighingOutImage, QStringLiteral("http://127.0.0.1/out.jpg"));
  EXPECT_FALSE(c.currentWeighingItem()->weighingInImage);
  EXPECT_FALSE(c.currentReport()->weighing->first()->weighingOutImage) << "only the current line";
  EXPECT_EQ(images.count(), 1);
  EXPECT_EQ(c.imageSectionRevision(), 1);
  EXPECT_EQ(bills.count(), 0) << "only the photo area rebuilds";
  // The controller leaves the registry here, so `c` must not be touched below.
  deps.remove<WeighingDetailController>();
  EXPECT_FALSE(handOverUploadedPhoto(deps, QStringLiteral("http://127.0.0.1/in.jpg"), std::nullopt)) << "closed";
}

// Three toggles run BUY, SELL, BUY, SELL. The remembered type is still BUY at the end, which shows
// that only the first toggle records it; recording on each toggle would leave it depending on the
// number of taps.
TEST_F(DetailStart, TogglingKeepsTheServersTypeAcrossChanges) {
  WeighingDetailController& c = open(billOf(1, true));
  c.toggleTransactionTypeLocally();
  c.toggleTransactionTypeLocally();
  c.toggleTransactionTypeLocally();
  EXPECT_EQ(c.currentReport()->reportType, QStringLiteral("SELL"));
  EXPECT_EQ(c.originalTransactionType(), QStringLiteral("BUY"));
  c.editBill();
  EXPECT_FALSE(c.originalTransactionType()) << "a new edit starts from the bill as it is";
  EXPECT_TRUE(c.isEditMode() && c.isProductHighlighted() && c.isHotMenuVisible());
}


// The product's own id is set 100 above its material id, so a lookup that mixes up the two finds
// nothing instead of passing by chance.
Product material(qint64 id, double normal, double low, double high, double sell) {
  Product p;
  p.id = id + 100;
  p.materialId = id;
  p.name = u8("วัสดุ %1").arg(id);
  p.normalPrice = normal;
  p.lowPrice = low;
  p.highPrice = high;
  p.sellPrice = sell;
  return p;
}

// Adds a catalogue of two materials to the fixture. Material 7 costs 10 normal, 8 low, 12 high and
// 4 to sell; material 8 costs 20, 18, 22 and 9. No two of these are equal, so an expected price
// names both the material and the price level.
class DetailPeople : public DetailFixture {
 protected:
  void SetUp() override {
    DetailFixture::SetUp();
    ProductCategory category;
    category.materialList = QList<Product>{material(7, 10, 8, 12, 4), material(8, 20, 18, 22, 9)};
    shop.categories = {category};
  }
  // Puts both lines on material 7 at its normal price of 10, replacing the 12 and 13 from billOf,
  // so any other price later on comes from a repricing.
  Report pricedBill() {
    Report b = billOf(2, true);
    for (const auto& line : *b.weighing) {
      line->materialId = 7;
      line->price = 10.0;
    }
    return b;
  }
  static Customer person(qint64 id, const char* tel, const char* grade) {
    Customer c;
    c.id = id;
    c.name = u8("ลูกค้า %1").arg(id);
    c.tel = QString::fromLatin1(tel);
    c.grade = QString::fromLatin1(grade);
    return c;
  }
};

// The line is switched to material 8 before the search, yet the accepted offer gives 12, the high
// price of material 7, and not 22. The repricing therefore goes by the material the bill was
// opened with, and it covers every line rather than just the current one.
TEST_F(DetailPeople, OnePhoneMatchIsChosenAndACustomerBranchOffersToRepriceByTheOpeningMaterial) {
  shop.pricingType = QStringLiteral("CUSTOMER");
  shop.customerList = {person(1, "0812345678", "VIP"), person(2, "0899999999", "NORMAL")};
  WeighingDetailController& c = open(pricedBill());
  // A material chosen on this screen does not change what "ใช่" prices the line by.
  c.setCurrentWeigingItemMaterial(material(8, 20, 18, 22, 9));
  // These digits sit in the middle of the first number and are absent from the second, so the
  // search matches any part of a phone number and finds one customer.
  c.customerController()->setText(QStringLiteral("2345"));
  // The answer is queued before the search because the offer opens while fetchDataSearchCustomer
  // is still being awaited.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  await(c.fetchDataSearchCustomer());
  ASSERT_TRUE(c.selectedCustomer());
  EXPECT_EQ(c.selectedCustomer()->id, 1);
  EXPECT_EQ(c.customerController()->text(), u8("ลูกค้า 1"));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(),
            u8("คุณต้องการเปลี่ยนราคาสินค้าตามประเภทลูกค้าหรือไม่"));
  for (const auto& line : *c.currentReport()->weighing) EXPECT_EQ(line->price, 12.0) << "VIP: the high price of material 7";
}

// "0812" begins both phone numbers, so no customer can be chosen for the user. The typed text
// travels to the customer page so that it need not be entered again; in landscape the list opens
// on the screen instead.
TEST_F(DetailPeople, NoRepriceOfferOutsideACustomerBranchAndSeveralMatchesOpenTheListWithTheText) {
  shop.pricingType = QStringLiteral("customer");  // not the exact name
  shop.customerList = {person(1, "0812345678", "VIP"), person(2, "0812000000", "NORMAL")};
  WeighingDetailController& c = open(pricedBill());
  c.customerController()->setText(QStringLiteral("0812"));
  await(c.fetchDataSearchCustomer());
  EXPECT_TRUE(dialogs.opened().empty());
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kCustomerAdd});
  const QVariant handed = navigation.argumentsOf(Nav::ToNamed).front();
  EXPECT_EQ(handed.value<CustomerAddArguments>().searchText, QStringLiteral("0812"));
  EXPECT_TRUE(handed.value<CustomerAddArguments>().needFocusOnFirstEmptySearchResult);
  // The registry is emptied before the shop turns to landscape, so the second half runs on a
  // controller that has only known the wide layout.
  deps.reset();
  shop.landscape = true;
  WeighingDetailController& wide = open(pricedBill());
  wide.customerController()->setText(QStringLiteral("0812"));
  await(wide.fetchDataSearchCustomer());
  EXPECT_TRUE(wide.isCustomerSearchVisible()) << "the landscape list instead of the page";
}

// The customer pad's "ทั้งหมด": the platform's customers in the landscape panel (a pick fills the field and
// closes the list), the customer page in portrait.
TEST_F(DetailPeople, TheAllKeyListsCustomersInTheLandscapePanelAndOpensThePageInPortrait) {
  CustomerService platformCustomers(tokens, ApiClient::instance());
  // The fixture hands this pointer over through a lambda that reads it when called, so it has to
  // be set before the list is opened.
  customers = &platformCustomers;
  shop.landscape = true;
  WeighingDetailController& wide = open(pricedBill());
  wide.editBill();
  // The section has to be tapped first: it highlights the customer and shows the pad, and the
  // list's menu does not exist until the pad's all key is pressed.
  wide.screen()->tapSection(QStringLiteral("customer"));
  ASSERT_TRUE(wide.isCustomerHighlighted());
  EXPECT_EQ(wide.customerSearchMenu(), nullptr) << "the pad first";
  wide.screen()->padAll(true);
  EXPECT_TRUE(wide.isCustomerSearchVisible());
  EXPECT_TRUE(navigation.routesOf(Nav::ToNamed).isEmpty()) << "no customer page in landscape";
  CustomerSearchMenu* menu = wide.customerSearchMenu();
  ASSERT_NE(menu, nullptr);
  // Both conditions are needed. A menu that is not fetching may simply not have started, and only
  // a visible entry shows that the customers have arrived.
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isFetching() && menu->visibleCount() > 0; }, 10000))
      << "the demo shop's customers";
  // A copy, because choosing an entry lets go of the menu that holds the list.
  const Customer first = menu->visibleCustomers().front();
  // Watched from before the pick: the controller gives up its pointer at once, while the object's
  // destruction is waited for further down.
  QSignalSpy gone(menu, &QObject::destroyed);
  menu->choose(0);
  EXPECT_FALSE(wide.isCustomerSearchVisible());
  EXPECT_EQ(wide.customerSearchMenu(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; }, 5000)) << "the list's menu is let go";
  // The field is polled because the picked name may reach it after choose() has returned.
  ASSERT_TRUE(QTest::qWaitFor([&] { return wide.customerController()->text() == first.name.value_or(QString()); }, 5000));
  EXPECT_EQ(wide.selectedCustomer()->id, first.id);

  // The same steps in portrait must create no menu and go to the customer page instead.
  deps.reset();
  shop.landscape = false;
  WeighingDetailController& narrow = open(pricedBill());
  narrow.editBill();
  narrow.screen()->tapSection(QStringLiteral("customer"));
  narrow.screen()->padAll(true);
  EXPECT_EQ(narrow.customerSearchMenu(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.routesOf(Nav::ToNamed) == QStringList{routes::kCustomerAdd}; }, 5000));
}

// "23" matches inside the digits 1234. The car carries no owner, and the bill's customer 9 must
// still give way: a customer without an id is selected and the field is emptied. Keeping the old
// name would tie the vehicle to somebody else's record.
TEST_F(DetailPeople, AVehicleMatchMakesItsOwnerTheCustomerEvenWithoutOwnerFields) {
  Car car;
  car.id = 5;
  car.prefix = u8("1กข");
  car.digit = QStringLiteral("1234");
  car.province = u8("กรุงเทพมหานคร");
  shop.carList = {car};
  Report bill = pricedBill();
  bill.customer->id = 9;
  bill.customer->name = u8("เดิม");
  WeighingDetailController& c = open(bill);
  c.carNumberController()->setText(QStringLiteral("23"));
  await(c.fetchDataSearchCar());
  EXPECT_EQ(c.carNumberController()->text(), u8("1กข - 1234 กรุงเทพมหานคร"));
  ASSERT_TRUE(c.selectedCustomer());
  EXPECT_FALSE(c.selectedCustomer()->id);
  EXPECT_EQ(c.customerController()->text(), QString());
  // The save writes the picked vehicle, not the field.
  dialogs.answer(QStringLiteral("Message"), QVariant());
  await(c.editWeighingTransaction(false));
  EXPECT_EQ(c.currentReport()->carPlate, u8("1กข - 1234 กรุงเทพมหานคร"));
}

// Empty text and letters are each refused with one message, and neither the price nor the edited
// mark changes. A refused entry must not be read as 0, which would make the line free.
TEST_F(DetailPeople, ATypedPriceMustBeANumber) {
  WeighingDetailController& c = open(pricedBill());
  for (const char* bad : {"", "abc"}) {
    dialogs.answer(QStringLiteral("ChangeProductPrice"), QString::fromLatin1(bad), DismissReason::Ok);
    dialogs.answer(QStringLiteral("Message"), QVariant());
    await(c.showChangeProductPriceDialog());
    EXPECT_EQ(c.currentWeighingItem()->price, 10.0) << bad;
    // Compared with true rather than false, so a mark that was never set passes as well.
    EXPECT_NE(c.currentWeighingItem()->isEditPrice, true) << bad;
  }
  EXPECT_EQ(messages().size(), 2);
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QStringLiteral("7.5"), DismissReason::Ok);
  await(c.showChangeProductPriceDialog());
  EXPECT_EQ(c.currentWeighingItem()->price, 7.5);
  EXPECT_EQ(c.currentWeighingItem()->isEditPrice, true);
  // An accepted price empties the input field, so the next entry does not start from the old text.
  EXPECT_TRUE(c.productPriceController()->text().isEmpty());
}

// Picking takes two calls: the first puts the material on the line, the second sets its price. For
// BUY the branch's LOW_PRICE setting gives 18; for SELL the result is the sell price 9, whatever
// the branch uses for buying.
TEST_F(DetailPeople, APickedMaterialIsPricedByTheBillTypeAndTheBranch) {
  shop.pricingType = QStringLiteral("LOW_PRICE");
  Report bill = pricedBill();
  bill.weighing->first()->weighingIn = 99.5;
  WeighingDetailController& c = open(bill);
  Product picked = material(8, 20, 18, 22, 9);
  // Just above the line's 99.5 weighed in, so the low price is expected for a line that stays
  // under the material's minimum volume.
  picked.minimumVolume = 100.0;
  c.setCurrentWeigingItemMaterial(picked);
  c.handleProductPrice(picked, QStringLiteral("BUY"));
  EXPECT_EQ(c.currentWeighingItem()->materialId, 8);
  EXPECT_EQ(c.currentWeighingItem()->price, 18.0);
  c.toggleTransactionTypeLocally();
  EXPECT_EQ(c.currentWeighingItem()->price, 18.0) << "the type change reprices nothing";
  // Only this explicit call moves the price to 9; the toggle before it left 18 in place.
  c.handleProductPrice(picked, c.currentReport()->reportType.value_or(QString()));
  EXPECT_EQ(c.currentWeighingItem()->price, 9.0);
}

// The preset at index 0 opens the custom dialog and the one at index 1 is a bag of 1.5. Two bags
// merge into one entry with count 2, while two equal custom entries remain separate, which makes
// three entries in the list.
TEST_F(DetailPeople, PresetsMergeByIdCustomEntriesStayApartAndACancelStillRecalculates) {
  DeductWeight custom = DeductWeight::customEntry();
  DeductWeight bag;
  bag.id = 3;
  bag.name = u8("ถุง");
  bag.type = QStringLiteral("VOLUME");
  bag.volume = 1.5;
  shop.deductWeights = {custom, bag};
  Report bill = pricedBill();
  bill.weighing->first()->weighingIn = 100.0;
  // A deduction that exists only as a name and a volume, with no list behind it. That is why
  // recalculating from the empty list after the cancel wipes it to an empty name and 0.
  bill.weighing->first()->deductName = u8("จากเซิร์ฟเวอร์ ");
  bill.weighing->first()->deductVolume = 4.0;
  bill.weighing->first()->calculateWeightAndPrice();
  WeighingDetailController& c = open(bill);
  c.editBill();

  // A cancelled custom dialog adds nothing, yet the line follows its (empty) list from now on.
  dialogs.answer(QStringLiteral("CustomWeighing"), QVariant(), DismissReason::CloseIcon);
  await(c.chooseDeductPreset(0));
  EXPECT_EQ(c.currentWeighingItem()->deductName, QString());
  EXPECT_EQ(c.currentWeighingItem()->deductVolume, 0.0);

  for (int i = 0; i < 2; ++i) await(c.chooseDeductPreset(1));
  for (int i = 0; i < 2; ++i) {
    // Filled by hand before each dialog, so that finding the field empty afterwards shows it was
    // cleared.
    c.deductCustomTextController()->setText(u8("เปียก"));
    dialogs.answer(QStringLiteral("CustomWeighing"),
                   QVariantMap{{QStringLiteral("description"), u8("เปียก")}, {QStringLiteral("amount"), QStringLiteral("2")}},
                   DismissReason::Ok);
    await(c.chooseDeductPreset(0));
    EXPECT_TRUE(c.deductCustomTextController()->text().isEmpty()) << "the fields are emptied";
  }
  const auto& line = *c.currentWeighingItem();
  ASSERT_EQ(line.deductList->size(), 3);
  EXPECT_EQ(line.deductList->at(0).count, 2);
  // Each name is followed by a blank and its count is written only when above one, hence the blank
  // after the custom names. The volume is 2 * 1.5 + 2 + 2 = 7, which leaves 100 - 7 = 93.
  EXPECT_EQ(*line.deductName, u8("ถุง *2, เปียก , เปียก "));
  EXPECT_DOUBLE_EQ(*line.deductVolume, 7.0);
  EXPECT_DOUBLE_EQ(*line.totalWeight, 93.0);
  EXPECT_EQ(c.deductionSection().value(QStringLiteral("detailsLink")), QVariant(true));

  // `line` still refers to the current line here, so clearing has to change that object in place;
  // with the list empty the weight returns to the full 100.
  c.clearDeductions();
  EXPECT_TRUE(line.deductList->isEmpty());
  EXPECT_DOUBLE_EQ(*line.totalWeight, 100.0);
}

// The quality flag needs a branch with QC enabled. The line's status is COMPLETE while the route
// passes OBSERVE, and together they must give the yellow flag and the matching title in the
// dialog.
TEST_F(DetailPeople, TheDeductionSectionTakesTapsOnlyInEditModeAndOpensTheLinesQcResult) {
  Branch branch;
  branch.enableQC = true;
  shop.branch = branch;
  Report bill = pricedBill();
  bill.weighing->first()->qcStatus = QStringLiteral("COMPLETE");
  bill.weighing->first()->deductVolume = 2.5;
  WeighingDetailController& c = open(bill, {{QStringLiteral("qcResultStatus"), QStringLiteral("OBSERVE")}});
  // Tapped before editBill on purpose: in view mode the tap must change nothing.
  c.tapDeductSection();
  EXPECT_FALSE(c.isDeductHighlighted()) << "view mode";
  c.editBill();
  // editBill has just highlighted the product section, so this tap also shows that the highlight
  // moves instead of being added to.
  c.tapDeductSection();
  EXPECT_TRUE(c.isDeductHighlighted());
  EXPECT_FALSE(c.isProductHighlighted()) << "one section at a time";
  const QVariantMap section = c.deductionSection();
  EXPECT_EQ(section.value(QStringLiteral("qcFlagShown")), QVariant(true));
  EXPECT_EQ(section.value(QStringLiteral("qcFlagImage")).toString(), QStringLiteral("flag_yellow.svg"));
  // Not awaited: the dialog stays open while its arguments are read, and the finish call at the
  // end closes it so that nothing is left waiting.
  c.openQcResult();
  ASSERT_FALSE(dialogs.opened().empty());
  const QVariantMap shown = dialogs.opened().back().arguments;
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("QcResult"));
  EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), u8("คุณภาพ : มีข้อสังเกต"));
  EXPECT_EQ(shown.value(QStringLiteral("deduction")).toString(), u8("2.5 กก."));
  dialogs.finish(QVariant());
}

// The inputs that decide a line's unit. An empty `materialUnit` removes the whole catalogue, so
// the line's material can't be found; an empty `lineUnit` leaves the line without a unit.
struct UnitCase {
  const char* name;
  bool weighedOut;
  const char* inputType;
  std::optional<const char*> materialUnit;  // the catalogue material of the line (material 7)
  std::optional<const char*> lineUnit;
  std::optional<ProductUnitType> shortText;  // none: "กก."
};

// Built on DetailPeople for its catalogue, because the rule looks up the unit of material 7 there.
class DetailUnits : public DetailPeople, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(DetailUnits, KilogramsForAWeighedLineElseTheMaterialsUnitThenTheLines) {
  const UnitCase& u = GetParam();
  if (u.materialUnit) {
    (*shop.categories.first().materialList)[0].unit = QString::fromLatin1(*u.materialUnit);
  } else {
    shop.categories.clear();
  }
  Report bill = pricedBill();
  Weighing& line = *bill.weighing->first();
  if (u.weighedOut) line.weighingOut = 10.0;
  line.inputType = QString::fromLatin1(u.inputType);
  if (u.lineUnit) line.unit = QString::fromLatin1(*u.lineUnit);
  WeighingDetailController& c = open(bill);
  EXPECT_EQ(c.getProductUnitType(), u.shortText ? getShortTextOfUnitType(*u.shortText) : u8("กก."));
}

// The rows follow the order of the rule. A weigh-out or the input type "weighing" settles on
// kilograms, and so does KG on either the material or the line. After that the material's unit
// goes before the line's, so BOX wins over PIECE, and with neither the unit is UNKNOWN.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailUnits,
    ::testing::Values(UnitCase{"WeighedOut", true, "manual", "PIECE", "PIECE", std::nullopt},
                      UnitCase{"OnTheScale", false, "weighing", "PIECE", std::nullopt, std::nullopt},
                      UnitCase{"MaterialInKilograms", false, "manual", "KG", "PIECE", std::nullopt},
                      UnitCase{"LineInKilograms", false, "manual", "PIECE", "KG", std::nullopt},
                      UnitCase{"MaterialsUnitFirst", false, "manual", "BOX", "PIECE", ProductUnitType::BOX},
                      UnitCase{"TheLinesUnitWithoutMaterial", false, "manual", std::nullopt, "PIECE", ProductUnitType::PIECE},
                      UnitCase{"NothingIsUnknown", false, "manual", std::nullopt, std::nullopt, ProductUnitType::UNKNOWN}),
    [](const auto& info) { return std::string(info.param.name); });

// The bill's customer has only an id and the picture comes from the shop's record with that id, so
// unsetting the customer must take the picture away too. isShowHotMenu turns false in edit mode,
// where a section's picker has taken the place.
TEST_F(DetailPeople, TheHotMenuAndTheCustomersPicture) {
  shop.customerList = {person(1, "0812345678", "VIP")};
  shop.customerList.front().img = QStringLiteral("http://127.0.0.1/c1.jpg");
  Report bill = pricedBill();
  bill.customer->id = 1;
  WeighingDetailController& c = open(bill);
  EXPECT_TRUE(c.isShowHotMenu());
  EXPECT_EQ(c.getCustomerImageUrl(), QStringLiteral("http://127.0.0.1/c1.jpg")) << "the shop's record of the same id";
  c.editBill();
  EXPECT_FALSE(c.isShowHotMenu()) << "a section's picker is open";
  c.unsetCustomer();
  EXPECT_FALSE(c.getCustomerImageUrl());
  EXPECT_FALSE(c.isCustomerSelected());
}

// `arguments` is handed to the route unchanged; an empty map tests the defaults. The three texts
// are the hints of the product, customer and plate fields.
struct HintCase {
  const char* name;
  QVariantMap arguments;
  const char* product;
  const char* customer;
  const char* car;
};

class DetailHints : public DetailFixture, public ::testing::WithParamInterface<HintCase> {};

TEST_P(DetailHints, MarkTheRequiredFields) {
  const HintCase& h = GetParam();
  WeighingDetailController& c = open(billOf(1, true), h.arguments);
  EXPECT_EQ(c.hintTextProduct(), u8(h.product));
  EXPECT_EQ(c.hintTextCustomer(), u8(h.customer));
  EXPECT_EQ(c.hintTextCarNumber(), u8(h.car));
}

// A star marks a required field. By default the product and the plate are required and the
// customer is not; the second row turns all three flags round, so a flag wired to the wrong field
// would show.
INSTANTIATE_TEST_SUITE_P(Table, DetailHints,
                         ::testing::Values(HintCase{"Defaults", {}, "ระบุสินค้า*", "ระบุลูกค้า", "ระบุทะเบียนรถ*"},
                                           HintCase{"Flipped",
                                                    {{QStringLiteral("isProductRequire"), false},
                                                     {QStringLiteral("isCustomerRequire"), true},
                                                     {QStringLiteral("isCarNumberRequire"), false}},
                                                    "ระบุสินค้า",
                                                    "ระบุลูกค้า*",
                                                    "ระบุทะเบียนรถ"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fields are filled or left empty independently of each other, so a row can lack several and
// show which one is reported.
struct ValidateCase {
  const char* name;
  bool material;
  const char* car;
  bool truck;
  const char* customer;
  bool customerRequired;
  const char* message;  // "" passes
};

class DetailValidate : public DetailFixture, public ::testing::WithParamInterface<ValidateCase> {};

// The checks run in the order product, vehicle, customer and stop at the first gap:
// NoMaterialFirst lacks all three, yet exactly one message is expected.
TEST_P(DetailValidate, TheFirstMissingFieldIsSaid) {
  const ValidateCase& v = GetParam();
  Report bill = billOf(1, true);
  if (v.material) bill.weighing->first()->materialName = u8("เหล็ก");
  if (v.truck) {
    bill.truckId = 3;
    bill.truckNumber = QStringLiteral("70-1");
  }
  WeighingDetailController& c = open(bill, {{QStringLiteral("isCustomerRequire"), v.customerRequired}});
  // Overwrites what the controller filled in at its start. For the truck row this empties the
  // plate field again, so passing there rests on the bill's truck and not on the text.
  c.carNumberController()->setText(QString::fromUtf8(v.car));
  c.customerController()->setText(QString::fromUtf8(v.customer));
  // Queued for every row, although only the failing ones open the message and use it.
  dialogs.answer(QStringLiteral("Message"), QVariant());
  const bool passed = await(c.validate());
  // An empty message starts with the terminating zero, so this expects validate to pass exactly
  // when no message is given.
  EXPECT_EQ(passed, *v.message == 0);
  EXPECT_EQ(messages(), *v.message ? QStringList{u8(v.message)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, DetailValidate,
    ::testing::Values(ValidateCase{"AllThere", true, "1กข", false, "", false, ""},
                      ValidateCase{"NoMaterialFirst", false, "", false, "", true, "กรุณาเลือกสินค้า"},
                      ValidateCase{"NoCar", true, "", false, "", true, "กรุณาเลือกรถ"},
                      ValidateCase{"ATruckIsAVehicle", true, "", true, "", false, ""},
                      ValidateCase{"NoCustomer", true, "1กข", false, "", true, "กรุณาเลือกลูกค้า"},
                      ValidateCase{"CustomerGiven", true, "1กข", false, "ก", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
