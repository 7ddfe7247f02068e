// The prices per unit on their own: the branch's rules, the manager's overrides and their store, the
// manager-PIN steps and the bound price-box flag, over a fake item and bill, fake dialogs, a fake PIN
// check and the price store in a temporary container.
#include "app/core/json.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "support/fake_dialogs.h"
#include "support/pin_answers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace vantora::test::prices {
namespace {

// Each test sets plain fixture fields, builds one UnitPrices over them and checks the price it
// returns or the items it rewrites. The closures handed over as dependencies read those fields at
// call time, so the weight, mode or item can change after the controller is made. Counters record
// the callbacks, and a container in a temporary directory holds the stored overrides. The sample
// material costs 10, 8, 12 or 15 as its normal, low, high or sell price, so an expected number
// shows which rule chose it.
Product material(qint64 materialId) {
  Product p;
  p.materialId = materialId;
  p.name = QStringLiteral("วัสดุ %1").arg(materialId);
  p.unit = QStringLiteral("KG");
  p.normalPrice = 10.0;
  p.lowPrice = 8.0;
  p.highPrice = 12.0;
  p.sellPrice = 15.0;
  p.minimumVolume = 50.0;
  return p;
}

// The price of the line is separate from the material's prices, so a test can tell a kept price
// from a recomputed one. Weights of 100 in and 20 out give the net 80 that the manager-price test
// multiplies by.
std::shared_ptr<Weighing> itemOf(qint64 materialId, double in, double out, double price) {
  auto item = std::make_shared<Weighing>();
  item->product = material(materialId);
  item->materialId = materialId;
  item->weighingIn = in;
  item->weighingOut = out;
  item->price = price;
  return item;
}

// Records every PIN before answering, so a test can check which text reached the check as well as
// what came of it.
class Pins final : public IManagerPinCheck {
 public:
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) override {
    asked << pin;
    co_return pinAnswer(status, QStringLiteral("รหัสไม่ถูกต้อง"));
  }
  // Read at the moment of the check. The PIN cases use 200 for an accepted PIN, 401 for a refused
  // one and no value for a check without an answer.
  std::optional<int> status;
  QStringList asked;
};

class UnitPricesFixture : public ::testing::Test {
 protected:
  UnitPricesFixture() {
    container = &KeyValueContainer::open(QStringLiteral("unit-prices"), dir.path());
    store = std::make_shared<PricePerUnitModificationRepository>(*container);
  }
  // Each call replaces the earlier controller, so a reference from a previous call is no longer
  // valid. Tests that need stored overrides write them before calling this.
  UnitPrices& make() {
    UnitPrices::Dependencies d;
    d.currentItem = [this] { return item; };
    d.billItems = [this] { return items; };
    d.currentItemWeight = [this] { return weight; };
    d.isSellingMode = [this] { return selling; };
    d.isWeighOut = [this] { return weighOut; };
    d.isInOut = [this] { return inOut; };
    d.branchPricingType = [this] { return pricingType; };
    d.customerGrade = [this] { return grade; };
    d.isOffline = [this] { return offline; };
    d.markEdited = [this] { ++edits; };
    d.itemsChanged = [this] { ++itemWrites; };
    d.pinCheckEnded = [this] { ++pinEnds; };
    d.store = store;
    d.dialogs = &dialogs;
    d.pinCheck = &pins;
    prices = std::make_unique<UnitPrices>(std::move(d));
    return *prices;
  }
  // Waits for the write to end, so a controller made on the next line finds the overrides already
  // in the container. The text goes in as one JSON string, not as an array.
  void stored(const char* text) {
    await(container->write(QString::fromLatin1(PricePerUnitModificationRepository::kKey), Json(text)));
  }
  // Dereferences the read without a check, so the key must exist; the tests call this only after a
  // save they have awaited.
  Json storedNow() const { return *container->read(QString::fromLatin1(PricePerUnitModificationRepository::kKey)); }

  // Declared first, so the directory is there when the constructor opens the container in it, and
  // it is removed only after the fixture's other members are gone.
  QTemporaryDir dir;
  KeyValueContainer* container = nullptr;
  std::shared_ptr<PricePerUnitModificationRepository> store;
  std::shared_ptr<Weighing> item;
  UnitPrices::Items items;
  double weight = 0.0;
  bool selling = false;
  bool weighOut = false;
  bool inOut = false;
  std::optional<QString> pricingType;
  std::optional<QString> grade;
  bool offline = false;
  int edits = 0;
  int itemWrites = 0;
  int pinEnds = 0;
  FakeDialogs dialogs;
  Pins pins;
  // Declared last and so destroyed first, while the dialogs, the PIN check and the fields its
  // closures read still exist.
  std::unique_ptr<UnitPrices> prices;
};

// A case without a grade leaves the fixture's grade unset, which is not the same as a customer
// with an empty grade text.
struct RuleCase {
  const char* name;
  const char* pricingType;
  std::optional<const char*> grade;
  bool sell;
  double weight;
  double expected;
};

// Uses WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and must not get a second copy of that base.
class UnitPriceRules : public UnitPricesFixture, public ::testing::WithParamInterface<RuleCase> {};

// Checks the same rule by two routes: the controller collecting item, mode and weight through its
// closures, and a direct call with those values as arguments. The item's own price is 0, so it
// can't pass for one of the expected results.
TEST_P(UnitPriceRules, TheItemOnScreenIsPricedByModeBranchGradeAndItsWeight) {
  const RuleCase& c = GetParam();
  pricingType = QString::fromLatin1(c.pricingType);
  if (c.grade) grade = QString::fromLatin1(*c.grade);
  selling = c.sell;
  weight = c.weight;
  item = itemOf(7, 0, 0, 0);
  UnitPrices& p = make();
  EXPECT_DOUBLE_EQ(p.getCurrentPricePerUnit(), c.expected);
  EXPECT_DOUBLE_EQ(p._getPricePerUnit(material(7), c.sell, std::nullopt, c.weight), c.expected);
}

// The mixed spellings show that the pricing type and grade are compared without regard to case.
// The low price ends exactly at the minimum volume: 49.99 gives 8, 50 gives 10. The closing lambda
// turns each case name into part of the test name, so the names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitPriceRules,
    ::testing::Values(RuleCase{"CustomerVip", "customer", "vIp", false, 10, 12.0},
                      RuleCase{"CustomerRecurring", "CUSTOMER", "RECURRING", false, 10, 10.0},
                      RuleCase{"CustomerWithoutGrade", "Customer", std::nullopt, false, 10, 8.0},
                      RuleCase{"LowPriceBelowMinimum", "LOW_PRICE", std::nullopt, false, 49.99, 8.0},
                      RuleCase{"LowPriceAtMinimum", "low_price", std::nullopt, false, 50, 10.0},
                      RuleCase{"SellIgnoresTheBranch", "CUSTOMER", "VIP", true, 10, 15.0},
                      RuleCase{"OtherRule", "NORMAL", "VIP", false, 10, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitPricesFixture, NoItemAndNoMaterialPriceNothing) {
  UnitPrices& p = make();
  EXPECT_EQ(p.getCurrentPricePerUnit(), 0.0);
  EXPECT_EQ(p._getPricePerUnit(std::nullopt, false, std::nullopt, 10), 0.0);
}

// Readings of 49.99, 49.5 and 50 give prices of 8, 8 and 10, so the write count goes 1, 1, 2: the
// second reading changes the weight but not the price and must not publish the items again.
TEST_F(UnitPricesFixture, ALowPriceBranchRepricesTheItemOnlyWhenItsPriceMoves) {
  pricingType = QStringLiteral("LOW_PRICE");
  item = itemOf(7, 0, 0, 0);
  UnitPrices& p = make();
  const std::pair<double, double> readings[] = {{49.99, 8.0}, {49.5, 8.0}, {50.0, 10.0}};
  int expectedWrites = 0;
  double last = 0.0;
  for (const auto& [w, price] : readings) {
    weight = w;
    p.refreshCurrentPricePerUnit();
    // Adds one only when the price differs from the previous one. The starting value of 0 equals
    // the item's own price, so the first reading counts as a move.
    expectedWrites += price != last;
    last = price;
    EXPECT_EQ(item->price, price) << w;
    EXPECT_EQ(itemWrites, expectedWrites) << w;
  }
}

// One price entered for the item on screen reaches both lines of material 7, while the line of
// material 9 stays at 10. The total follows at once: 1018.5 times the net 80.
TEST_F(UnitPricesFixture, AManagerPriceRepricesEveryItemOfTheMaterialAndIsStoredNotInForce) {
  items = {itemOf(7, 100, 20, 10), itemOf(9, 100, 20, 10), itemOf(7, 100, 20, 10)};
  item = items.back();
  UnitPrices& p = make();
  QSignalSpy flags(&p, &UnitPrices::isEditPriceChanged);
  EXPECT_FALSE(p.savePriceOfChangePriceDialog(QString())) << "an empty price keeps the dialog open";
  EXPECT_FALSE(p.savePriceOfChangePriceDialog(QStringLiteral("abc")));
  EXPECT_EQ(flags.count(), 0);
  // The grouping comma is accepted and dropped. The empty and the unreadable text before it
  // returned false and raised no signal.
  EXPECT_TRUE(p.savePriceOfChangePriceDialog(QStringLiteral("1,018.5")));
  EXPECT_EQ(items[0]->price, 1018.5);
  EXPECT_EQ(items[1]->price, 10.0);
  EXPECT_EQ(items[2]->price, 1018.5);
  EXPECT_EQ(items[0]->totalPrice, 1018.5 * 80);
  EXPECT_TRUE(p.isEditPrice());
  EXPECT_EQ(flags.count(), 1);
  EXPECT_FALSE(p.keepModifiedPriceForWeighingOut());
  EXPECT_GT(edits, 0) << "the change marks the bill edited";
  EXPECT_GT(itemWrites, 0) << "the repriced items are published";
  // Another item of material 7 later takes the manager's price.
  item = itemOf(7, 0, 0, 10);
  items.append(item);
  p.checkEditPriceExist(7);
  EXPECT_EQ(item->price, 1018.5);
  EXPECT_TRUE(p.currentItemUsesModifiedPrice());
  EXPECT_TRUE(await(p._savePricePerUnitModificationToRepository()));
  // The groups read material, price, in-force flag. Two repriced lines and a later third one share
  // a single entry, and its flag is saved as 0 although the price was in use until now.
  EXPECT_EQ(storedNow(), Json("7,1018.5,0"));
}

// The stored text is a flat list in groups of three: material id, price and a flag that is 1 while
// the override is in force. The last field is the list expected after saving.
struct StoreCase {
  const char* name;
  const char* stored;
  qint64 material;
  bool inForce;
  double price;
  const char* afterClose;
};

class UnitPriceStore : public UnitPricesFixture, public ::testing::WithParamInterface<StoreCase> {};

// Asks about the material first and saves afterwards, so the saved text also shows what the
// question itself added to the list.
TEST_P(UnitPriceStore, AreReadOnceAndWrittenBackNotInForce) {
  const StoreCase& c = GetParam();
  stored(c.stored);
  pricingType = QStringLiteral("NORMAL");
  UnitPrices& p = make();
  EXPECT_EQ(p.isUsingModifiedPricePerUnitForMaterial(material(c.material)), c.inForce);
  EXPECT_DOUBLE_EQ(p._getPricePerUnit(material(c.material), false, std::nullopt, 1), c.price);
  EXPECT_TRUE(await(p._savePricePerUnitModificationToRepository()));
  EXPECT_EQ(storedNow(), Json(c.afterClose));
}

// With 12 in force and 40 not, material 12 costs 15.5 and material 40 falls back to its normal 10;
// after saving both flags are 0. A group without a flag counts as not in force. An unreadable id
// is written back as 0, and the unlisted material 8 that was asked about is added with price 0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitPriceStore,
    ::testing::Values(StoreCase{"InForce", "12,15.5,1,40,3.0,0", 12, true, 15.5, "12,15.5,0,40,3.0,0"},
                      StoreCase{"NotInForce", "12,15.5,1,40,3.0,0", 40, false, 10.0, "12,15.5,0,40,3.0,0"},
                      StoreCase{"NoFlagNotInForce", "7,18.5", 7, false, 10.0, "7,18.5,0"},
                      StoreCase{"UnknownMaterial", "x,2.5,1", 8, false, 10.0, "0,2.5,0,8,0.0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The override of 18.5 is stored as in force, yet a weigh-out answers with the normal 10 until the
// hold is turned off. That step signals once, and the same questions then give true and 18.5.
TEST_F(UnitPricesFixture, AWeighOutKeepsTheOverridesOffUntilAMaterialIsChosen) {
  stored("7,18.5,1");
  weighOut = true;
  UnitPrices& p = make();
  QSignalSpy keep(&p, &UnitPrices::keepModifiedPriceForWeighingOutChanged);
  EXPECT_FALSE(p.getUseModifiedPricePerUnitForMaterials(material(7), std::nullopt));
  EXPECT_EQ(p._getPricePerUnit(material(7), false, std::nullopt, 1), 10.0);
  p.turnOfPricePerUnitForOutWeighingModificationState();
  EXPECT_EQ(keep.count(), 1);
  EXPECT_TRUE(p.getUseModifiedPricePerUnitForMaterials(material(7), std::nullopt));
  EXPECT_EQ(p._getPricePerUnit(material(7), false, std::nullopt, 1), 18.5);
}

// Three stages on one item: its own 11.25 wins while the price is kept, selling gives the
// material's 15 even so, and once the hold is off a VIP customer gets the high price of 12.
TEST_F(UnitPricesFixture, AnInOutItemKeepsItsOwnPriceUntilAChange) {
  inOut = true;
  item = itemOf(7, 0, 0, 11.25);
  UnitPrices& p = make();
  EXPECT_EQ(p._getPricePerUnit(material(7), false, std::nullopt, 1), 11.25);
  selling = true;
  EXPECT_EQ(p._getPricePerUnit(material(7), true, std::nullopt, 1), 15.0) << "the material's sell price";
  p.setKeepModifiedPriceForWeighingOut(false);
  selling = false;
  pricingType = QStringLiteral("CUSTOMER");
  grade = QStringLiteral("VIP");
  EXPECT_EQ(p._getPricePerUnit(material(7), false, std::nullopt, 1), 12.0);
}

// Material 7 has a plain 9, a manager price of 0 and a manager price of 15: the 0 is passed over
// and all four lines become 15. Material 9 has no manager price, so its first price, 4, goes to
// both lines. A line without any price stays without one.
TEST(UnifiedPrices, OneMaterialOneUnitPriceTheFirstManagerPriceAboveZero) {
  struct Row {
    qint64 material;
    std::optional<double> price;
    bool edited;
    std::optional<double> expected;
  };
  const Row rows[] = {{7, 9.0, false, 15.0}, {7, 0.0, true, 15.0}, {7, 15.0, true, 15.0}, {7, 11.0, false, 15.0},
                      {9, 4.0, false, 4.0},  {9, 6.0, false, 4.0},  {11, std::nullopt, false, std::nullopt}};
  UnitPrices::Items items;
  for (const Row& r : rows) {
    auto line = std::make_shared<Weighing>();
    line->materialId = r.material;
    line->price = r.price;
    line->isEditPrice = r.edited;
    items.append(line);
  }
  UnitPrices::unifyPrices(items);
  for (int i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->price, rows[i].expected) << i;
    EXPECT_EQ(items[i]->isEditPrice, rows[i].edited) << "the flags stay, " << i;
  }
}

// The material field matters only when the case has an item.
struct ShownCase {
  const char* name;
  bool withItem;
  bool withMaterial;
  bool edited;
  bool shown;
};

class CustomPriceShown : public UnitPricesFixture, public ::testing::WithParamInterface<ShownCase> {};

// The flag is set before any item exists, so the first check shows that the flag alone is not
// enough. The controller reads the item through a closure, so itemMoved has to tell it that the
// item changed.
TEST_P(CustomPriceShown, FollowsTheFlagAndTheItemOnScreen) {
  const ShownCase& c = GetParam();
  UnitPrices& p = make();
  QSignalSpy shown(&p, &UnitPrices::isCustomPriceShownChanged);
  p.setIsEditPrice(c.edited);
  EXPECT_FALSE(p.isCustomPriceShown()) << "no item on screen yet";
  if (c.withItem) {
    item = itemOf(7, 0, 0, 10);
    if (!c.withMaterial) item->product.reset();
  }
  p.itemMoved();
  EXPECT_EQ(p.isCustomPriceShown(), c.shown);
  EXPECT_EQ(shown.count(), c.shown ? 1 : 0);
  // The signal count was checked above, so the change caused by removing the item is not part of
  // it.
  item.reset();
  p.itemMoved();
  EXPECT_FALSE(p.isCustomPriceShown()) << "the item left";
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomPriceShown,
                         ::testing::Values(ShownCase{"NoItem", false, false, true, false},
                                           ShownCase{"NoMaterial", true, false, true, false},
                                           ShownCase{"NotEdited", true, true, false, false},
                                           ShownCase{"ManagerPrice", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PinCase {
  const char* name;
  std::optional<int> status;
  bool edited;
};

class UnitPriceManagerPin : public UnitPricesFixture, public ::testing::WithParamInterface<PinCase> {};

// The answers are queued before the flow starts, because it takes them as its dialogs open. The
// controller's text is 123456 and the dialog answers 654321, which proves that the dialog's answer
// is the PIN sent.
TEST_P(UnitPriceManagerPin, ThePinThenThePriceDialogWhichStaysUntilAPriceIsGiven) {
  const PinCase& c = GetParam();
  pins.status = c.status;
  item = itemOf(7, 0, 0, 10);
  items = {item};
  UnitPrices& p = make();
  p.pinController()->setText(QStringLiteral("123456"));
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("654321"), DismissReason::Ok);
  if (c.edited) {
    // The empty answer makes the price dialog open a second time, and 12.5 then ends the loop,
    // hence two openings in the accepted case.
    dialogs.answer(QStringLiteral("ChangeProductPrice"), QString(), DismissReason::Ok);
    dialogs.answer(QStringLiteral("ChangeProductPrice"), QStringLiteral("12.5"), DismissReason::Ok);
  } else {
    // A refused or unanswered check leads to a message instead of the price dialog, so this answer
    // lets the flow finish.
    dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  }
  QSignalSpy progress(&p, &UnitPrices::isPinCheckInProgressChanged);
  await(p.showAskManagerPinDialog());
  EXPECT_EQ(pins.asked, QStringList{QStringLiteral("654321")});
  int priceDialogs = 0;
  for (const auto& opened : dialogs.opened()) priceDialogs += opened.name == QStringLiteral("ChangeProductPrice");
  EXPECT_EQ(priceDialogs, c.edited ? 2 : 0) << "an empty price keeps the dialog";
  EXPECT_EQ(p.isEditPrice(), c.edited);
  EXPECT_EQ(item->price, c.edited ? 12.5 : 10.0);
  EXPECT_EQ(progress.count(), 2) << "on while the PIN is asked, off after";
  EXPECT_FALSE(p.isPinCheckInProgress());
  EXPECT_EQ(pinEnds, 1);
  EXPECT_TRUE(p.pinController()->text().isEmpty());
  EXPECT_TRUE(p.productPriceController()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitPriceManagerPin,
                         ::testing::Values(PinCase{"Accepted", 200, true}, PinCase{"Refused", 401, false},
                                           PinCase{"NoAnswer", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TapCase {
  const char* name;
  bool offline;
  bool managerPrice;
  const char* dialog;  // the one dialog the tap opens, or none
};

class PriceBoxTap : public UnitPricesFixture, public ::testing::WithParamInterface<TapCase> {};

// Offline, a tap opens nothing. Otherwise it asks for the PIN, or, when a manager price is already
// set, opens a message. Cancelling either one leaves the price flag as it was.
TEST_P(PriceBoxTap, OpensTheStepThatFits) {
  const TapCase& c = GetParam();
  offline = c.offline;
  item = itemOf(7, 0, 0, 10);
  items = {item};
  UnitPrices& p = make();
  if (c.managerPrice) ASSERT_TRUE(p.savePriceOfChangePriceDialog(QStringLiteral("18.5")));
  p.tapPriceBox();
  // The tap returns nothing to wait for, so the pending steps are run here before the opened
  // dialogs are counted, and again after the dialog is finished.
  Running<bool>::settle();
  if (!c.dialog) {
    EXPECT_TRUE(dialogs.opened().empty());
    return;
  }
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QString::fromLatin1(c.dialog));
  ASSERT_TRUE(dialogs.finish(QVariant(), DismissReason::Cancel));
  Running<bool>::settle();
  EXPECT_FALSE(p.isPinCheckInProgress());
  EXPECT_EQ(p.isEditPrice(), c.managerPrice) << "nothing answered: the price stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceBoxTap,
                         ::testing::Values(TapCase{"Offline", true, false, nullptr},
                                           TapCase{"AsksThePin", false, false, "ManagerPin"},
                                           TapCase{"OffersCancelling", false, true, "Message"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::prices
