// Prices per unit with the manager's overrides and their store, the deductions of an item and the typed
// weight's number pad.
#include "weighing_fixture.h"

#include "app/modules/user/models/branch.h"
#include "app/modules/user/services/i_user_service.h"
#include "support/pin_answers.h"

namespace vantora::test {
namespace {

// Drives a WeighingController through its price, deduction and typed-weight helpers and reads the
// outcome from the bill, the signals, the dialogs and the key-value store. A test first fills the
// fixture (branch, weigh type, saved scales, stored text), then opens the controller, because that
// state has to be there when it starts. Scale readings go in through the fake scale, and dialog
// answers are queued by dialog name before the call that shows them. Stored manager prices are
// checked after close() and a settle, in that order, since the close is what writes them back.
class Prices : public WeighingFixture {
 protected:
  WeighingController& openOn(const char* pricingType, ReportWeighType type = ReportWeighType::ONE_TIME) {
    Branch branch;
    branch.pricingType = QString::fromLatin1(pricingType);
    home.branch = branch;
    home.weighType = type;
    return open();
  }
  void weighOn(WeighingController& w, const Product& p) { w.setSelectedMaterialForCurrentWeighingItem(p); }
};

// One row of the price table. An empty grade leaves the customer ungraded, which differs from an
// unknown grade text, and withSellPrice false sets the material's sell price to 0 before the price
// is asked for.
struct PriceCase {
  const char* name;
  const char* pricingType;
  std::optional<const char*> grade;
  bool sell;
  double weight;
  bool withSellPrice;
  double expected;
};

class PriceRules : public Prices, public ::testing::WithParamInterface<PriceCase> {};

// The expected numbers come from the fixture's material 7, which gives 10.0 as the normal price,
// 12.0 for a VIP customer, 8.0 for the low price and 15.0 for selling. A change to that material
// shifts the whole table.
TEST_P(PriceRules, ResolveByModeBranchGradeAndWeight) {
  const PriceCase& c = GetParam();
  WeighingController& w = openOn(c.pricingType);
  Customer customer;
  customer.name = QStringLiteral("ลูกค้า");
  if (c.grade) customer.grade = QString::fromLatin1(*c.grade);
  w.setCustomer(customer);
  w.setIsSellingMode(c.sell);
  Product p = material(7);
  if (!c.withSellPrice) p.sellPrice = 0.0;
  // The weight is passed in as an argument, so the low-price limit can be tested without
  // connecting a scale.
  EXPECT_DOUBLE_EQ(w.unitPrices()->_getPricePerUnit(p, c.sell, std::nullopt, c.weight), c.expected);
}

// Pricing type and grade match in any letter case. The low-price limit is inclusive on the upper
// side: 49.99 gives 8.0 and exactly 50 gives 10.0. Selling takes the sell price even for a VIP at
// a CUSTOMER branch, and a sell price of 0 stays 0.0 instead of falling back to the buying price.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceRules,
    ::testing::Values(PriceCase{"CustomerVipAnyCase", "customer", "vIp", false, 10, true, 12.0},
                      PriceCase{"CustomerRecurring", "CUSTOMER", "RECURRING", false, 10, true, 10.0},
                      PriceCase{"CustomerWithoutGrade", "Customer", std::nullopt, false, 10, true, 8.0},
                      PriceCase{"LowPriceBelowMinimum", "LOW_PRICE", std::nullopt, false, 49.99, true, 8.0},
                      PriceCase{"LowPriceAtMinimum", "low_price", std::nullopt, false, 50, true, 10.0},
                      PriceCase{"SellIgnoresTheBranch", "CUSTOMER", "VIP", true, 10, true, 15.0},
                      PriceCase{"SellWithoutSellPrice", "NORMAL", std::nullopt, true, 10, false, 0.0},
                      PriceCase{"OtherRule", "NORMAL", "VIP", false, 10, true, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ways of asking must cope with a missing material: the direct call gets nullopt, and the
// current item has had none chosen yet. The result is 0.0, not an error.
TEST_F(Prices, NoMaterialIsZero) {
  WeighingController& w = openOn("NORMAL");
  EXPECT_EQ(w.unitPrices()->_getPricePerUnit(std::nullopt, false, std::nullopt, 10), 0.0);
  EXPECT_EQ(w.unitPrices()->getCurrentPricePerUnit(), 0.0);
}

TEST_F(Prices, ALowPriceBranchRepricesTheNewItemOnEveryReadingAndPublishesOnlyChanges) {
  savedScales = std::vector<Json>{scaleMap("Counter")};
  scale.connects = true;
  WeighingController& w = openOn("LOW_PRICE");
  weighOn(w, material(7));
  // Work still pending from the opening and the material choice runs here, before the spies exist,
  // so its signals don't end up in the counts.
  Running<bool>::settle();
  QSignalSpy bills(&w, &WeighingController::currentReportChanged);
  QSignalSpy weights(&w, &WeighingController::weightScaleValueChanged);
  scale.read(QStringLiteral("49.99"));
  EXPECT_EQ(w.currentWeighingItem()->price, 8.0);
  // The count after the first reading serves as the baseline. The test then depends on the
  // difference between readings and not on how many signals the first price takes.
  const int afterFirst = bills.count();
  scale.read(QStringLiteral("49.50"));
  EXPECT_EQ(bills.count(), afterFirst) << "the same price: the bill is not published again";
  scale.read(QStringLiteral("50.00"));
  EXPECT_EQ(w.currentWeighingItem()->price, 10.0);
  EXPECT_EQ(bills.count(), afterFirst + 1);
  EXPECT_EQ(weights.count(), 3);
}

// At a NORMAL branch the weight has no say in the price, so a reading must leave both the bill
// signal and the override signal at zero. Publishing the bill here would make its listeners redo
// work on a changing weight with nothing new to show.
TEST_F(Prices, AnyOtherBranchReadingNotifiesTheWeightOnly) {
  savedScales = std::vector<Json>{scaleMap("Counter")};
  WeighingController& w = openOn("NORMAL");
  weighOn(w, material(7));
  QSignalSpy bills(&w, &WeighingController::currentReportChanged);
  QSignalSpy prices(w.unitPrices(), &UnitPrices::pricePerUnitModificationsChanged);
  QSignalSpy weights(&w, &WeighingController::weightScaleValueChanged);
  scale.read(QStringLiteral("12.50"));
  EXPECT_EQ(w.scaleFeed()->weightScaleValue(), 12.5);
  EXPECT_EQ(weights.count(), 1);
  EXPECT_EQ(bills.count(), 0);
  EXPECT_EQ(prices.count(), 0);
}

TEST_F(Prices, AManagerPriceRepricesEveryItemOfTheMaterialAndIsStoredNotInForceAtClose) {
  navigation.routeArguments = QVariantMap{};
  WeighingController& w = openOn("NORMAL");
  // Three items: two of material 7, one of 9.
  Report bill = w.currentReport();
  // The bill copy gets a list of its own, so the lines appended below reach the controller only
  // when setCurrentReport hands the bill over.
  bill.weighing = std::make_shared<WeighingList>();
  for (const qint64 id : {7, 9, 7}) {
    auto line = std::make_shared<Weighing>();
    line->product = material(id);
    line->materialId = id;
    line->price = 10.0;
    line->weighingIn = 100.0;
    line->weighingOut = 20.0;
    bill.weighing->append(line);
  }
  w.setCurrentReport(bill);
  // Item numbers count from 1, so 3 is the last of the three lines, a line of material 7. The
  // manager price entered next therefore belongs to material 7.
  w.setCurrentWeighingItemIndex(3);
  EXPECT_FALSE(w.unitPrices()->savePriceOfChangePriceDialog(QString())) << "an empty price keeps the dialog open";
  // Text that isn't a number is refused like an empty one. The next check makes sure that neither
  // refusal has left the item marked as manager-priced.
  EXPECT_FALSE(w.unitPrices()->savePriceOfChangePriceDialog(QStringLiteral("abc")));
  EXPECT_FALSE(w.unitPrices()->isEditPrice());
  EXPECT_TRUE(w.unitPrices()->savePriceOfChangePriceDialog(QStringLiteral("18.5")));
  const WeighingList& items = *w.currentReport().weighing;
  EXPECT_EQ(items[0]->price, 18.5);
  EXPECT_EQ(items[1]->price, 10.0);
  EXPECT_EQ(items[2]->price, 18.5);
  // The total follows the new price: net weight 100 - 20 = 80, times 18.5, gives 1480. A repricing
  // that changed the price alone would leave the old total on the line.
  EXPECT_EQ(items[0]->totalPrice, 18.5 * 80);
  EXPECT_TRUE(w.unitPrices()->isEditPrice());
  EXPECT_FALSE(w.unitPrices()->keepModifiedPriceForWeighingOut());
  // Another item of material 7 chosen later takes the manager's price.
  auto next = std::make_shared<Weighing>();
  Report grown = w.currentReport();
  grown.weighing->append(next);
  w.setCurrentReport(grown);
  w.setCurrentWeighingItemIndex(4);
  w.setSelectedMaterialForCurrentWeighingItem(material(7));
  // Looks up the material's manager price and copies it to the current item. It comes after the
  // material choice, so the item already belongs to material 7 when the price is put on it.
  w.unitPrices()->checkEditPriceExist(7);
  EXPECT_EQ(w.currentWeighingItem()->price, 18.5);
  EXPECT_TRUE(w.unitPrices()->currentItemUsesModifiedPrice());
  close();
  Running<bool>::settle();
  // An override is stored as material id, price and an in-force flag. The price was in force on
  // the screen, yet the flag is written as 0, so the next screen knows the price without applying
  // it.
  EXPECT_EQ(*container->read(QString::fromLatin1(PricePerUnitModificationRepository::kKey)), Json("7,18.5,0"));
}

// Zero is a valid entry in the dialog and sets the item's price to 0.0. The later lookup treats a
// price of 0 as nothing to copy and clears the item's edit mark, so the two paths differ on
// purpose in this test.
TEST_F(Prices, AZeroManagerPriceIsAPriceButNotCopied) {
  WeighingController& w = openOn("NORMAL");
  w.setSelectedMaterialForCurrentWeighingItem(material(7));
  EXPECT_TRUE(w.unitPrices()->savePriceOfChangePriceDialog(QStringLiteral("0")));
  EXPECT_EQ(w.currentWeighingItem()->price, 0.0);
  w.unitPrices()->checkEditPriceExist(7);
  EXPECT_FALSE(w.unitPrices()->isEditPrice()) << "a manager price of 0 is not copied";
}

// The stored text before opening, the material asked about, what the controller should say of it,
// and the text expected after closing. Both texts are comma-separated runs of id, price and flag.
struct StoreCase {
  const char* name;
  const char* stored;
  qint64 material;
  bool inForce;
  double price;
  const char* afterClose;
};

class StoredOverrides : public Prices, public ::testing::WithParamInterface<StoreCase> {};

// Checks both directions of the store in one pass: the parsed override decides the price asked
// for, then the close writes the set back with its flags at 0.
TEST_P(StoredOverrides, AreReadOnceAndWrittenBackNotInForce) {
  const StoreCase& c = GetParam();
  // The text is put in the store before the controller opens, so it is there whenever the
  // controller first reads it.
  await(container->write(QString::fromLatin1(PricePerUnitModificationRepository::kKey), Json(c.stored)));
  WeighingController& w = openOn("NORMAL");
  Product p = material(c.material);
  EXPECT_EQ(w.unitPrices()->isUsingModifiedPricePerUnitForMaterial(p), c.inForce);
  EXPECT_DOUBLE_EQ(w.unitPrices()->_getPricePerUnit(p, false, std::nullopt, 1), c.price);
  close();
  Running<bool>::settle();
  EXPECT_EQ(*container->read(QString::fromLatin1(PricePerUnitModificationRepository::kKey)), Json(c.afterClose));
}

// In the first text, material 12 has flag 1 and gets 15.5, while 40 has flag 0 and keeps its
// normal 10.0 despite the stored 3.0. A missing flag counts as 0, so "7,18.5" comes back as
// "7,18.5,0". An id that can't be parsed becomes 0, and asking about material 8, which has no
// entry, adds one for it: "8,0.0,0".
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredOverrides,
    ::testing::Values(StoreCase{"InForce", "12,15.5,1,40,3.0,0", 12, true, 15.5, "12,15.5,0,40,3.0,0"},
                      StoreCase{"NotInForce", "12,15.5,1,40,3.0,0", 40, false, 10.0, "12,15.5,0,40,3.0,0"},
                      StoreCase{"NoFlagNotInForce", "7,18.5", 7, false, 10.0, "7,18.5,0"},
                      StoreCase{"UnknownMaterial", "x,2.5,1", 8, false, 10.0, "0,2.5,0,8,0.0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prices, AScreenThatAskedNoPriceKeepsTheStoredPrices) {
  // Every override read is written back out of force at the close; its price stays.
  await(container->write(QString::fromLatin1(PricePerUnitModificationRepository::kKey), Json("12,15.5,1,40,3.0,0")));
  // No price is asked for between opening and closing, so the close alone must carry both
  // overrides over. Writing a set that had never been loaded would wipe them from the store.
  openOn("NORMAL");
  close();
  Running<bool>::settle();
  EXPECT_EQ(*container->read(QString::fromLatin1(PricePerUnitModificationRepository::kKey)), Json("12,15.5,0,40,3.0,0"));
}

// Lines of one material must share a price. Of the four lines, 9.0 is not a manager price, 0.0 is
// one but isn't above zero, and 15.0 is the first that meets both conditions, so it goes to the
// four of them, including the later 11.0. The line of material 9 keeps its 4.0.
TEST_F(Prices, OneMaterialOneUnitPriceTheFirstManagerPriceAboveZero) {
  WeighingController& w = openOn("NORMAL");
  Report bill = w.currentReport();
  bill.weighing = std::make_shared<WeighingList>();
  const std::pair<double, bool> rows[] = {{9.0, false}, {0.0, true}, {15.0, true}, {11.0, false}};
  for (const auto& [price, edited] : rows) {
    auto line = std::make_shared<Weighing>();
    line->materialId = 7;
    line->price = price;
    line->isEditPrice = edited;
    bill.weighing->append(line);
  }
  auto other = std::make_shared<Weighing>();
  other->materialId = 9;
  other->price = 4.0;
  bill.weighing->append(other);
  w.setCurrentReport(bill);
  w._forceRefreshCurrentReport();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.currentReport().weighing->at(i)->price, 15.0) << i;
  EXPECT_EQ(w.currentReport().weighing->at(4)->price, 4.0);
  EXPECT_FALSE(w.currentReport().weighing->at(0)->isEditPrice.value()) << "the flags stay";
}

// On a weigh-out the stored override has flag 1 and still isn't applied at first: material 7 costs
// its normal 10.0. Compare the one-time weighing above, where flag 1 alone was enough.
TEST_F(Prices, AWeighOutKeepsItsOwnOverridesOffUntilAMaterialIsChosen) {
  await(container->write(QString::fromLatin1(PricePerUnitModificationRepository::kKey), Json("7,18.5,1")));
  WeighingController& w = openOn("NORMAL", ReportWeighType::OUT);
  const Product p = material(7);
  EXPECT_FALSE(w.unitPrices()->getUseModifiedPricePerUnitForMaterials(p, std::nullopt));
  EXPECT_EQ(w.unitPrices()->_getPricePerUnit(p, false, std::nullopt, 1), 10.0);
  // Lifts the hold directly instead of going through a material choice. From here the same two
  // questions give the stored 18.5.
  w.unitPrices()->turnOfPricePerUnitForOutWeighingModificationState();
  EXPECT_TRUE(w.unitPrices()->getUseModifiedPricePerUnitForMaterials(p, std::nullopt));
  EXPECT_EQ(w.unitPrices()->_getPricePerUnit(p, false, std::nullopt, 1), 18.5);
}

// An item weighed in and out starts with the price it already carries, 11.25, ahead of the branch
// rule. Switching to selling gives the sell price 15.0. With a VIP customer and back in buying
// mode, the CUSTOMER rule gives 12.0, so the old 11.25 does not return.
TEST_F(Prices, AnInOutItemKeepsItsOwnPriceUntilAChange) {
  WeighingController& w = openOn("CUSTOMER", ReportWeighType::IN_OUT);
  auto item = w.currentWeighingItem();
  // Material and price are written straight into the item. Going through the controller's material
  // setter could reprice it and lose the 11.25 that the test is about.
  item->product = material(7);
  item->price = 11.25;
  EXPECT_EQ(w.unitPrices()->_getPricePerUnit(material(7), false, std::nullopt, 1), 11.25);
  w.setIsSellingMode(true);
  EXPECT_EQ(w.unitPrices()->_getPricePerUnit(material(7), true, std::nullopt, 1), 15.0) << "the material's sell price";
  Customer c;
  c.grade = QStringLiteral("VIP");
  w.setCustomer(c);
  w.setIsSellingMode(false);
  EXPECT_EQ(w.unitPrices()->_getPricePerUnit(material(7), false, std::nullopt, 1), 12.0);
}

// The manager's PIN, answered as the test says.
class PinUsers final : public IUserService {
 public:
  // The calls that have nothing to do with the PIN finish at once with empty or default answers,
  // so opening the controller never waits on them.
  QCoro::Task<Result<ApiResponse>> getUserData() override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<UserKIVRADataResponse>> getUserKIVRAData(QDate, qint64) override {
    co_return Result<UserKIVRADataResponse>::success(UserKIVRADataResponse());
  }
  QCoro::Task<BranchDataResponse> getBranchData() override { co_return BranchDataResponse(); }
  QCoro::Task<std::optional<KivraUsersInfoResponse>> getKIVRADeviceUser(QString) override { co_return std::nullopt; }
  QCoro::Task<ApiResponse> checkSession() override { co_return ApiResponse(); }
  QCoro::Task<Result<ApiResponse>> restatesUserData() override { co_return Result<ApiResponse>::success(ApiResponse()); }
  // Notes the PIN before answering, so a test can tell that the check was really asked and with
  // which digits.
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) override {
    asked << pin;
    co_return pinAnswer(status, QStringLiteral("รหัสไม่ถูกต้อง"));
  }
  // Left empty it means that no answer came back, which leads to the connection message; 200
  // accepts the PIN. A test sets it before the PIN flow runs.
  std::optional<int> status;
  QStringList asked;
};

// Base for the tests of the manager's PIN and price dialogs. It swaps in PinUsers as the user
// service, which the plain open() of the fixture would not do.
class ManagerPrice : public Prices {
 protected:
  // Builds and starts the controller by hand because the user service has to be replaced in the
  // services before construction. It also chooses material 7, so there is an item whose price can
  // be changed.
  WeighingController& openWithPin() {
    Branch branch;
    branch.pricingType = QStringLiteral("NORMAL");
    home.branch = branch;
    WeighingControllerServices s = services();
    s.userService = &users;
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    controller->setSelectedMaterialForCurrentWeighingItem(material(7));
    return *controller;
  }
  PinUsers users;
};

TEST_F(ManagerPrice, APinWithoutAnswerShowsTheConnectionMessageAndClearsTheField) {
  WeighingController& w = openWithPin();
  // Text is put in the field first; without it, finding the field empty at the end would prove
  // nothing.
  w.unitPrices()->pinController()->setText(QStringLiteral("123456"));
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("123456"), DismissReason::Ok);
  // The second answer closes the connection message. Both answers are queued up front because the
  // await below runs the whole flow to its end.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  await(w.unitPrices()->showAskManagerPinDialog());
  EXPECT_EQ(users.asked, QStringList{QStringLiteral("123456")});
  ASSERT_EQ(dialogs.opened().size(), 2u);
  EXPECT_EQ(dialogs.opened()[1].name, QStringLiteral("Message"));
  EXPECT_TRUE(w.unitPrices()->pinController()->text().isEmpty());
  EXPECT_FALSE(w.unitPrices()->isPinCheckInProgress());
  EXPECT_FALSE(w.unitPrices()->isEditPrice());
}

// After status 200 the flow goes on to the price dialog. The empty first answer is refused and the
// dialog is shown again; the second answer, 12.5, is accepted and becomes the item's price. The
// price field is left empty for the next use.
TEST_F(ManagerPrice, AnAcceptedPinOpensThePriceDialogWhichStaysUntilAPriceIsGiven) {
  users.status = 200;
  WeighingController& w = openWithPin();
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("654321"), DismissReason::Ok);
  // Answers for the same dialog are used in the order they were queued, so the empty one has to
  // come before 12.5.
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QString(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QStringLiteral("12.5"), DismissReason::Ok);
  await(w.unitPrices()->showAskManagerPinDialog());
  int priceDialogs = 0;
  for (const auto& opened : dialogs.opened()) priceDialogs += opened.name == QStringLiteral("ChangeProductPrice");
  EXPECT_EQ(priceDialogs, 2) << "an empty price keeps the dialog";
  EXPECT_EQ(w.currentWeighingItem()->price, 12.5);
  EXPECT_TRUE(w.unitPrices()->isEditPrice());
  EXPECT_FALSE(w.unitPrices()->isPinCheckInProgress());
  EXPECT_TRUE(w.unitPrices()->productPriceController()->text().isEmpty());
}

// A tap on the price box, as both layouts forward it.
class OfflineMain final : public WeighingMain {
 public:
  bool isOfflineModeEnabled() const override { return true; }
};

// No answer is queued, so the PIN dialog stays open and the in-progress state can be seen while it
// waits.
TEST_F(ManagerPrice, ATapOnThePriceBoxAsksTheManagerPin) {
  WeighingController& w = openWithPin();
  w.unitPrices()->tapPriceBox();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QStringLiteral("ManagerPin"));
  EXPECT_TRUE(w.unitPrices()->isPinCheckInProgress());
  // Closing the dialog with an empty value stands for leaving without a PIN. The progress mark
  // must be released on this path too, and the price stays unmarked.
  ASSERT_TRUE(dialogs.finish(QVariant()));
  Running<bool>::settle();
  EXPECT_FALSE(w.unitPrices()->isPinCheckInProgress());
  EXPECT_FALSE(w.unitPrices()->isEditPrice());
}

TEST_F(ManagerPrice, OfflineATapOnThePriceBoxDoesNothing) {
  OfflineMain offline;
  WeighingControllerServices s = services();
  // The session is replaced by one that reports offline mode. The lambda refers to the local
  // object, so the controller must not outlive this test body.
  s.main = [&offline]() -> IShopSession* { return &offline; };
  s.userService = &users;
  controller = std::make_unique<WeighingController>(s);
  LifecycleAccess::start(*controller);
  controller->setSelectedMaterialForCurrentWeighingItem(material(7));
  controller->unitPrices()->tapPriceBox();
  Running<bool>::settle();
  EXPECT_TRUE(dialogs.opened().empty());
  // Closing and destroying the controller here keeps it from reaching the session after the local
  // offline goes out of scope; the fixture's member would otherwise live longer.
  close();
  controller.reset();
}

// How the question is dismissed and whether that removes the manager price.
struct CancelPriceCase {
  const char* name;
  DismissReason reason;
  bool cancelled;
};

class CancelManagerPrice : public ManagerPrice, public ::testing::WithParamInterface<CancelPriceCase> {};

// With a manager price set, a tap opens a question instead of the PIN dialog. Confirming must
// clear the price in three places, the item's mark, the item's use of the override and the
// material's override, and bring back 10.0. Otherwise the three stay set and the price stays 18.5.
TEST_P(CancelManagerPrice, ATapWithAManagerPriceOffersItsCancelling) {
  const CancelPriceCase& c = GetParam();
  WeighingController& w = openWithPin();
  ASSERT_TRUE(w.unitPrices()->savePriceOfChangePriceDialog(QStringLiteral("18.5")));
  ASSERT_TRUE(w.unitPrices()->isEditPrice());
  dialogs.answer(QStringLiteral("Message"), QVariant(), c.reason);
  w.unitPrices()->tapPriceBox();
  Running<bool>::settle();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(), QStringLiteral("ยกเลิกราคากำหนดเอง"));
  EXPECT_EQ(w.unitPrices()->isEditPrice(), !c.cancelled);
  EXPECT_EQ(w.unitPrices()->currentItemUsesModifiedPrice(), !c.cancelled);
  EXPECT_EQ(w.unitPrices()->isUsingModifiedPricePerUnitForMaterial(material(7)), !c.cancelled);
  EXPECT_EQ(w.unitPrices()->getCurrentPricePerUnit(), c.cancelled ? 10.0 : 18.5);
}

// Ok is the one answer that cancels the price; pressing back and tapping outside both keep it.
INSTANTIATE_TEST_SUITE_P(Cases, CancelManagerPrice,
                         ::testing::Values(CancelPriceCase{"Confirmed", DismissReason::Ok, true},
                                           CancelPriceCase{"Back", DismissReason::Cancel, false},
                                           CancelPriceCase{"Outside", DismissReason::TapOutside, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- deductions

class DeductionState : public WeighingFixture {};

// What the screen wires: a counted material drops the deductions chosen before, and the check reads the
// scale's weight.
TEST_F(DeductionState, ACountedMaterialDropsTheDeductionsChosenBefore) {
  WeighingController& w = open();
  // The deduction is added before the material is chosen, because the choice of a counted material
  // is what must empty the list.
  w.weightDeductions()->addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  w.setSelectedMaterialForCurrentWeighingItem(material(7, "PIECE"));
  EXPECT_TRUE(w.weightDeductions()->currentWeightDeductions().isEmpty());
  EXPECT_EQ(w.getCurrentMaterialUnitTypeText(), QStringLiteral("ชิ้น"));
}

// The limit is inclusive: 10.00 on the scale less 10 leaves 0.0 and passes without a dialog.
// Another 0.5 makes 10.5, more than the scale shows, so the check fails and opens one message.
TEST_F(DeductionState, TheCheckReadsTheScaleAndTheViewFollowsTheList) {
  savedScales = std::vector<Json>{scaleMap("Counter")};
  WeighingController& w = open();
  w.setSelectedMaterialForCurrentWeighingItem(material(7));
  scale.read(QStringLiteral("10.00"));
  w.weightDeductions()->addCurrentWeightDeduction(deduction(1, "ตะกร้า", "VOLUME", 10));
  // The text puts a blank after the deduction's name, also when it is the last one.
  EXPECT_EQ(w.weightDeductions()->currentText(), QStringLiteral("ตะกร้า "));
  EXPECT_TRUE(w.hasDeductions());
  EXPECT_TRUE(await(w.weightDeductions()->showDeductDialog()));
  EXPECT_EQ(w.weightDeductions()->remainingWeightAfterDeduction(), 0.0);
  w.weightDeductions()->addCurrentWeightDeduction(deduction(2, "น้ำ", "VOLUME", 0.5));
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  EXPECT_FALSE(await(w.weightDeductions()->showDeductDialog()));
  ASSERT_EQ(dialogs.opened().size(), 1u);
}

// ---- typed weight

struct PadCase {
  // The keys pressed in order, the text and value they should leave in the field, and the number
  // of snack messages shown on the way.
  const char* name;
  QStringList tokens;
  const char* field;
  double value;
  int messages;
};

class NumberPad : public WeighingFixture, public ::testing::WithParamInterface<PadCase> {};

TEST_P(NumberPad, BuildsTheSumInTheField) {
  const PadCase& c = GetParam();
  WeighingController& w = open();
  for (const QString& t : c.tokens) w.appendInputWeightNumpadToken(t);
  EXPECT_EQ(w.weighingTextController()->text(), QString::fromLatin1(c.field));
  EXPECT_DOUBLE_EQ(w.userInputWeight(), c.value);
  EXPECT_EQ(dialogs.snacks().size(), c.messages);
}

// The field shows the running sum: 12 + 8 gives 20.00. A third decimal is dropped silently, while
// a seventh whole digit is dropped with one message, leaving 123,456.00. A lone point counts as
// 0.00, but a plus with nothing before it adds nothing and the field reads 0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberPad,
    ::testing::Values(PadCase{"Sum", {"1", "2", "+", "8"}, "20.00", 20.0, 0},
                      PadCase{"ThirdDecimalIgnored", {"1", ".", "2", "5", "7"}, "1.25", 1.25, 0},
                      PadCase{"SeventhDigit", {"1", "2", "3", "4", "5", "6", "7"}, "123,456.00", 123456.0, 1},
                      PadCase{"LeadingZeros", {"0", "0", "7"}, "7.00", 7.0, 0},
                      PadCase{"PointFirst", {".", "."}, "0.00", 0.0, 0},
                      PadCase{"PlusOnEmpty", {"+", "+"}, "0.0", 0.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// This test uses the parameterised fixture without a case, so it must not call GetParam().
TEST_F(NumberPad, ExpressionTextDeletionAndTheStepper) {
  WeighingController& w = open();
  for (const char* t : {"1", "2", "+"}) w.appendInputWeightNumpadToken(QString::fromLatin1(t));
  EXPECT_EQ(w.inputWeightExpression(), QStringLiteral("12 + "));
  EXPECT_EQ(w.inputWeightDisplayText(), QStringLiteral("12.00 + "));
  // One deletion takes the plus together with its blanks, turning "12 + " into "12"; the next
  // takes a single digit.
  w.deleteInputWeightNumpadToken();
  EXPECT_EQ(w.inputWeightExpression(), QStringLiteral("12"));
  w.deleteInputWeightNumpadToken();
  EXPECT_EQ(w.inputWeightExpression(), QStringLiteral("1"));
  // Clears the digit left on the pad, so the text set next is the sole source of the weight.
  w._resetInputWeight();
  w.weighingTextController()->setText(QStringLiteral("0.5"));
  // The stepper moves by 1 and stops at zero: 0.5 - 1 gives 0.0, not -0.5. Going up, it reads the
  // thousands comma and keeps it, so "1,500" becomes "1,501".
  w.decreaseInputWeight();
  EXPECT_EQ(w.userInputWeight(), 0.0);
  w.weighingTextController()->setText(QStringLiteral("1,500"));
  EXPECT_EQ(w.userInputWeight(), 1500.0);
  w.increaseInputWeight();
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("1,501"));
  w.onUserInputWeightFocusChanged(true);
  w.weighingTextController()->setText(QStringLiteral("abc"));
  // Text that isn't a number is corrected when the field loses focus, not while it is being typed.
  w.onUserInputWeightFocusChanged(false);
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("0.0"));
}

// The pad's display reads the text on each change signal, as a view does: deleting the only digit must
// leave it showing zero, not the digit.
TEST_F(NumberPad, DeletingTheLastDigitShowsZeroOnTheDisplay) {
  WeighingController& w = open();
  QStringList shown;
  QObject::connect(&w, &WeighingController::inputWeightExpressionChanged, &w,
                   [&] { shown << w.inputWeightDisplayText(); });
  w.appendInputWeightNumpadToken(QStringLiteral("7"));
  // value() gives an empty string for an index out of range, so the check fails cleanly when no
  // signal was recorded.
  ASSERT_EQ(shown.value(shown.size() - 1), QStringLiteral("7.00"));
  w.deleteInputWeightNumpadToken();
  EXPECT_EQ(w.userInputWeight(), 0.0);
  EXPECT_EQ(shown.value(shown.size() - 1), QStringLiteral("0.00")) << shown.join(QStringLiteral(" | ")).toStdString();
  // The deleted digit must be gone from the pad's tokens as well as from the display; a leftover
  // would turn this second 7 into 77.00.
  w.appendInputWeightNumpadToken(QStringLiteral("7"));
  EXPECT_EQ(shown.value(shown.size() - 1), QStringLiteral("7.00"));
}

// A counted material normally takes its weight from the typed field, here 3.0. On a weigh-in the
// same material goes back to the scale, and its unit text is the one for kilograms instead of
// pieces.
TEST_F(NumberPad, ACountedMaterialUsesTheTypedWeightOutsideInAndOut) {
  WeighingController& w = open();
  w.setSelectedMaterialForCurrentWeighingItem(material(7, "PIECE"));
  EXPECT_TRUE(w.useInputWeightInstead());
  w.weighingTextController()->setText(QStringLiteral("3"));
  EXPECT_EQ(w.newItemWeight(), 3.0);
  close();
  home.weighType = ReportWeighType::IN;
  WeighingController& inOut = open();
  inOut.setSelectedMaterialForCurrentWeighingItem(material(7, "PIECE"));
  EXPECT_FALSE(inOut.useInputWeightInstead());
  EXPECT_EQ(inOut.getCurrentMaterialUnitTypeText(), QStringLiteral("กก."));
}

}  // namespace
}  // namespace vantora::test
