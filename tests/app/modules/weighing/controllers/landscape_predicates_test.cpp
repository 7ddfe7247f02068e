// The landscape layout's rules: which sections and menus show for each kind of weighing, the selection of
// a section, the keypads, the typed-quantity box, the empty-vehicle line and the item-index menu.
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "weighing_fixture.h"

#include "app/modules/weighing/controllers/product_search_menu.h"

namespace vantora::test {
namespace {

// Decodes the Thai literals as UTF-8; fromLatin1, used below for units and flag names, would turn
// every byte into a character of its own. Keep the parentheses at the call, because u8 directly
// before a quote is the C++ literal prefix.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Builds one item of a bill; an empty weight stands for an item not weighed in yet. Later cases
// lean on the defaults: material 7 is what a refused replacement must leave in place, and the
// price of 5.0 goes into the expected amounts of the index menu.
std::shared_ptr<Weighing> line(std::optional<double> in, const char* unit = "KG", qint64 materialId = 7) {
  auto item = std::make_shared<Weighing>();
  item->weighingIn = in;
  item->product = material(materialId, unit);
  item->materialId = materialId;
  item->materialName = QStringLiteral("วัสดุ %1").arg(materialId);
  item->unit = QString::fromLatin1(unit);
  item->price = 5.0;
  return item;
}

// Replaces the whole item list, then selects an item. The index counts from 1, so 2 selects the
// second item, and it is set last so that it refers to the new list. The items are shared
// pointers, so the bill and the calling test hold the same objects.
void setItems(WeighingController& w, WeighingList items, int index) {
  Report bill = w.currentReport();
  bill.weighing = std::make_shared<WeighingList>(std::move(items));
  w.setCurrentReport(bill);
  w.setCurrentWeighingItemIndex(index);
}

// The section flags that are set, by name.
QStringList flagsOf(const WeighingController& w) {
  // Names come out in the order of the table below, so an expected list with several names must
  // follow it. A flag that is off leaves no entry, which means that comparing with one name also
  // proves the other ten are off.
  QStringList set;
  const std::pair<const char*, bool> flags[] = {
      {"scale", w.highlightScaleSection()},       {"camera", w.highlightCameraSection()},
      {"product", w.highlightProductSection()},   {"customer", w.highlightCustomerSection()},
      {"car", w.highlightCarNumberSection()},     {"truck", w.highlightTruckSection()},
      {"pack", w.highlightPackSection()},         {"deduction", w.highlightDeductionSection()},
      {"index", w.highlightItemIndexSection()},   {"customerList", w.highlightCustomerSearchResult()},
      {"carList", w.highlightCarSearchResult()}};
  for (const auto& [name, on] : flags)
    if (on) set << QString::fromLatin1(name);
  return set;
}

// Filled by position, both in the case table and from the controller's answers. A field added or
// moved here must be moved in both places, or the bools silently land in the wrong column.
struct SectionsShown {
  bool camera, product, tare, pack, toggle, scalePicker, oneTimeFooter;
};

// One row of the table: the kind of weighing to set up and the sections it must show. The text in
// what is printed with each failed expectation, since the generated test names carry only a
// number.
struct SectionCase {
  const char* what;
  ReportWeighType type;
  int oneTime;
  bool selling;
  bool continuous;
  SectionsShown expected;
};

class LandscapeSections : public WeighingFixture, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(LandscapeSections, FollowTheKindOfWeighing) {
  const SectionCase& c = GetParam();
  // Type, stored one-time value and route argument are in place before open(), while selling mode
  // is switched on the opened controller.
  home.weighType = c.type;
  home.oneTime = c.oneTime;
  navigation.routeArguments = QVariantMap{{QStringLiteral("isContinuous"), c.continuous}};
  WeighingController& w = open();
  w.setIsSellingMode(c.selling);
  // The scale section is selected for every row, so a difference in the scale picker column comes
  // from the kind of weighing and not from the selection.
  w.setHighlightScaleSection(true);
  // The initialisers follow the field order of SectionsShown: camera, product, tare, pack, toggle,
  // picker, footer.
  const SectionsShown got{w.isLandscapeCameraSectionShown(), w.isLandscapeProductSectionShown(), w.isTareWeightLineShown(),
                  w.isPackSectionShown(),           w.isVehicleToggleShown(),           w.isScalePickerShown(),
                  w.isOneTimeWeighType()};
  EXPECT_EQ(got.camera, c.expected.camera) << c.what;
  EXPECT_EQ(got.product, c.expected.product) << c.what;
  EXPECT_EQ(got.tare, c.expected.tare) << c.what;
  EXPECT_EQ(got.pack, c.expected.pack) << c.what;
  EXPECT_EQ(got.toggle, c.expected.toggle) << c.what;
  EXPECT_EQ(got.scalePicker, c.expected.scalePicker) << c.what;
  EXPECT_EQ(got.oneTimeFooter, c.expected.oneTimeFooter) << c.what;
}

using T = ReportWeighType;
// Some rows work as pairs. The two weigh-out rows differ only in selling, and only the pack column
// changes with it; the two ONE_TIME rows differ only in the stored type, where 3 hides the camera.
// Picker and footer are expected for ONE_TIME alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LandscapeSections,
    ::testing::Values(
        //                                                           camera product tare  pack  toggle picker footer
        SectionCase{"one-time buy", T::ONE_TIME, 0, false, false, {true, true, false, false, false, true, true}},
        SectionCase{"one-time with stored type 3", T::ONE_TIME, 3, false, false, {false, true, false, false, false, true, true}},
        SectionCase{"no-product weigh-in", T::IN, 2, false, false, {false, false, true, false, true, false, false}},
        SectionCase{"type 3 sale weigh-in", T::IN, 3, true, false, {false, false, true, true, true, false, false}},
        SectionCase{"in/out only sale", T::IN_OUT_ONLY, 0, true, false, {true, true, true, true, true, false, false}},
        SectionCase{"weigh-out sale", T::OUT, 0, true, false, {true, true, false, true, false, false, false}},
        SectionCase{"weigh-out buy", T::OUT, 0, false, false, {true, true, false, false, false, false, false}},
        SectionCase{"continuous weigh-in", T::IN, 0, false, true, {true, true, false, false, false, false, false}},
        SectionCase{"in/out type 1", T::IN_OUT, 1, false, false, {true, true, true, false, true, false, false}}));

// One tap and the state it must leave: flags lists exactly the sections highlighted afterwards,
// and panel tells whether the hot menu panel is open. An empty flags list means that nothing may
// stay highlighted.
struct TapCase {
  const char* what;
  ReportWeighType type;
  bool editing;
  bool continuous;
  bool withMaterial;
  WeighingController::LandscapeTap tap;
  QStringList flags;
  bool panel;
};

class LandscapeSelection : public WeighingFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LandscapeSelection, ATapSelectsItsSectionOrRedirects) {
  const TapCase& c = GetParam();
  home.weighType = c.type;
  navigation.routeArguments = QVariantMap{{QStringLiteral("isContinuous"), c.continuous}};
  WeighingController& w = open();
  // With a material, item 1 is already weighed at 12.0 and is the current one, so it counts as an
  // earlier item. Without, neither item is weighed and item 2 is current.
  setItems(w, {line(c.withMaterial ? std::optional<double>(12.0) : std::nullopt), line(std::nullopt)},
           c.withMaterial ? 1 : 2);
  // Both the product and its id are cleared, so neither can make the item look as if it had a
  // material. Item 1 keeps material 7, which shows that a refusal looks at the current item and
  // not at the whole bill.
  if (!c.withMaterial) w.currentWeighingItem()->product.reset();
  if (!c.withMaterial) w.currentWeighingItem()->materialId.reset();
  w.setIsCurrentlyOneTimedEditingMode(c.editing);
  // The screen opened on the material picker; the panel is closed here so that a redirect shows it kept.
  w.setIsHotMenuPanelVisible(false);
  w.landscapeTap(c.tap);
  EXPECT_EQ(flagsOf(w), c.flags) << c.what;
  EXPECT_EQ(w.isHotMenuPanelVisible(), c.panel) << c.what;
}

using Tap = WeighingController::LandscapeTap;
// The product flag with a closed panel is the state before the tap, so it stands for a tap that
// changed nothing or was refused. The panel column is what tells this from a real material tap,
// which also ends on product but opens the panel. While an item is being corrected, the scale and
// empty area taps end on index with the panel still closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LandscapeSelection,
    ::testing::Values(
        TapCase{"scale", T::ONE_TIME, false, false, true, Tap::Scale, {"scale"}, true},
        TapCase{"scale while an earlier item is corrected", T::ONE_TIME, true, false, true, Tap::Scale, {"index"}, false},
        TapCase{"material while correcting is not redirected", T::ONE_TIME, true, false, true, Tap::Product, {"product"}, true},
        TapCase{"camera", T::ONE_TIME, false, false, true, Tap::Camera, {"camera"}, true},
        TapCase{"camera during continuous weighing closes the panel", T::IN, false, true, true, Tap::Camera, {"camera"}, false},
        TapCase{"empty area does nothing outside correction", T::ONE_TIME, false, false, true, Tap::EmptyArea, {"product"}, false},
        TapCase{"empty area while correcting", T::ONE_TIME, true, false, true, Tap::EmptyArea, {"index"}, false},
        TapCase{"customer", T::ONE_TIME, false, false, true, Tap::Customer, {"customer"}, true},
        TapCase{"car plate", T::IN, false, false, true, Tap::CarNumber, {"car"}, true},
        TapCase{"truck", T::IN, false, false, true, Tap::Truck, {"truck"}, true},
        TapCase{"deduction with a material", T::ONE_TIME, false, false, true, Tap::Deduction, {"deduction"}, true},
        TapCase{"deduction without material is refused", T::ONE_TIME, false, false, false, Tap::Deduction, {"product"}, false},
        TapCase{"pack without material is refused", T::IN, false, false, false, Tap::Pack, {"product"}, false},
        TapCase{"vehicle toggle opens the panel, no flag", T::IN, false, false, true, Tap::VehicleToggle, {}, true}));

// The table above holds only the refused pack tap. Here the item has a material, so the tap does
// three things: it pushes the route exactly once, highlights the section and opens the panel.
TEST_F(WeighingFixture, APackTapOpensThePackPage) {
  home.weighType = ReportWeighType::IN;
  WeighingController& w = open();
  setItems(w, {line(std::nullopt)}, 1);
  w.landscapeTap(WeighingController::LandscapeTap::Pack);
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{QStringLiteral("/pack_weighing")});
  EXPECT_EQ(flagsOf(w), QStringList{QStringLiteral("pack")});
  EXPECT_TRUE(w.isHotMenuPanelVisible());
}

TEST_F(WeighingFixture, TheVehicleToggleEmptiesVehicleTruckAndCustomer) {
  home.weighType = ReportWeighType::IN;
  WeighingController& w = open();
  // The text in the field and the stored truck number are separate values. Both are filled here
  // and both are checked after the toggle, since emptying one does not show that the other was
  // emptied.
  w.carNumberController()->setText(QStringLiteral("กข 1234"));
  w.truckNumberController()->setText(QStringLiteral("70-1234"));
  w.setTruckNumber(QStringLiteral("70-1234"));
  w.setTruckId(5);
  Customer someone;
  someone.id = 3;
  someone.name = QStringLiteral("มาลี");
  w.setCustomer(someone);
  // The mode is remembered rather than assumed, so the test proves a flip whichever mode the
  // screen opens in.
  const bool truckBefore = w.isTruckMode();
  w.landscapeTap(WeighingController::LandscapeTap::VehicleToggle);
  EXPECT_NE(w.isTruckMode(), truckBefore);
  EXPECT_EQ(w.carNumberController()->text(), QString());
  EXPECT_EQ(w.truckNumberController()->text(), QString());
  EXPECT_EQ(w.truckNumber(), QString());
  EXPECT_EQ(w.truckId(), 0);
  EXPECT_EQ(w.customerController()->text(), QString());
  EXPECT_FALSE(w.selectedCustomer().id.has_value());
  // Clearing leaves a truck object with weight 0.0 and not a null pointer; this line dereferences
  // it without a check. In the same way the cleared truck id is 0, while the cleared customer has
  // no id at all.
  EXPECT_EQ(w.selectedTruck()->weight, 0.0);
  EXPECT_TRUE(flagsOf(w).isEmpty());
}

TEST_F(WeighingFixture, SwitchingToSellClearsTheBillsPartiesAndOpensTheMaterialPicker) {
  home.weighType = ReportWeighType::IN;
  // The sale right is given before open(); the second half of the test repeats the set-up with the
  // right taken away.
  home.rights = Json{{"device", "d"}, {"saleStaff", true}};
  WeighingController& w = open();
  setItems(w, {line(std::nullopt)}, 1);
  DeductWeight d;
  d.id = 1;
  d.name = QStringLiteral("ถุง");
  d.volume = 1.0;
  w.weightDeductions()->addCurrentWeightDeduction(d);
  w.carNumberController()->setText(QStringLiteral("กข 1"));
  w.customerController()->setText(QStringLiteral("081"));
  // The customer section is highlighted first, so that ending on product alone proves the switch
  // moved the selection.
  w.setHighlightCustomerSection(true);
  // An assertion that stops the test: if the toggle were hidden, the checks after the switch would
  // say nothing about a permitted user.
  ASSERT_TRUE(w.isBuySellToggleShown());
  w.toggleLandscapeBuySell();
  EXPECT_TRUE(w.isSellingMode());
  EXPECT_TRUE(w.isTruckMode());
  EXPECT_TRUE(w.weightDeductions()->getCurrentWeightDeductionList().isEmpty());
  EXPECT_EQ(w.carNumberController()->text(), QString());
  EXPECT_EQ(w.customerController()->text(), QString());
  EXPECT_EQ(flagsOf(w), QStringList{QStringLiteral("product")});
  EXPECT_TRUE(w.isHotMenuPanelVisible());
  // Once the bill exists the switch is gone; a user without the sale right never sees it.
  Report created = w.currentReport();
  created.id = 5;  // the first item reached the server
  w.setCurrentReport(created);
  EXPECT_FALSE(w.isBuySellToggleShown());
  // The first screen is closed before the rights change, and the rest of the test works through
  // its own reference, plain, instead of w.
  close();
  home.rights = Json{{"device", "d"}, {"saleStaff", false}};
  WeighingController& plain = open();
  EXPECT_FALSE(plain.isBuySellToggleShown());
  EXPECT_FALSE(plain.isInputSellToggleShown());
  // Called directly although the toggle is hidden: the mode must stay on buying because of a check
  // behind the button, not just because the button cannot be seen.
  plain.toggleLandscapeBuySell();
  EXPECT_FALSE(plain.isSellingMode()) << "without the right only the clearing happens";
}

TEST_F(WeighingFixture, TheCustomerKeypadStopsSilentlyAtTenDigits) {
  WeighingController& w = open();
  // Counted after open() and compared as a difference, so dialogs that opening the screen may have
  // shown do not matter.
  const int dialogsBefore = static_cast<int>(dialogs.opened().size());
  // The argument is a key position, not a digit: positions 0 to 8 type 1 to 9 and position 9 types
  // 0. Twelve presses would give 123456789012, and the last two are dropped.
  for (int key = 0; key < 12; ++key) w.pressCustomerKey(key % 10);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("1234567890"));
  EXPECT_EQ(static_cast<int>(dialogs.opened().size()), dialogsBefore) << "no warning at the limit";
  // A chosen customer is replaced by the next digit.
  Customer chosen;
  chosen.id = 8;
  chosen.name = QStringLiteral("สมชาย");
  w.setCustomer(chosen);
  // Position 9 types a 0. The field then holds only that digit, so the chosen customer's text was
  // replaced and not added to, and the selection was dropped with it.
  w.pressCustomerKey(9);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("0"));
  EXPECT_FALSE(w.selectedCustomer().id.has_value());
  w.deleteCustomerKeys();
  EXPECT_EQ(w.customerController()->text(), QString());
}

TEST_F(WeighingFixture, TheCarKeypadHasNoLimitAndItsDeleteClearsTheCustomer) {
  WeighingController& w = open();
  // Positions run 0 to 9 and then 0 to 4, so the text is 123456789012345; all 15 characters stay,
  // where the customer keypad stops at ten.
  for (int i = 0; i < 15; ++i) w.pressCarKey(i % 10);
  EXPECT_EQ(w.carNumberController()->text().size(), 15);
  EXPECT_TRUE(w.carNumberController()->text().startsWith(QStringLiteral("1234567890")));
  Customer owner;
  owner.id = 4;
  owner.name = QStringLiteral("เจ้าของรถ");
  w.setCustomer(owner);
  // One call empties all fifteen characters, not just the last. The customer goes too, so that an
  // owner does not remain on a bill whose plate was removed.
  w.deleteCarKeys();
  EXPECT_EQ(w.carNumberController()->text(), QString());
  EXPECT_EQ(w.customerController()->text(), QString());
  EXPECT_FALSE(w.selectedCustomer().id.has_value());
}

TEST_F(WeighingFixture, AllAndASearchWithSeveralMatchesOpenTheListsInThePanel) {
  // The two numbers share the start 0812 and differ in the last digit, so the short text matches
  // both and a full number matches one.
  home.customerList = {Customer{}, Customer{}};
  home.customerList[0].id = 1;
  home.customerList[0].tel = QStringLiteral("0812000001");
  home.customerList[1].id = 2;
  home.customerList[1].tel = QStringLiteral("0812000002");
  WeighingController& w = open();
  w.setHighlightCustomerSection(true);
  w.openCustomerList();
  EXPECT_TRUE(w.highlightCustomerSearchResult());
  ASSERT_NE(w.customerSearchMenu(), nullptr) << "the list is made in the panel";
  // Lowered by hand so that the next expectation proves the search raised the flag, and not the
  // earlier openCustomerList().
  w.setHighlightCustomerSearchResult(false);
  w.customerController()->setText(QStringLiteral("0812"));
  w.searchCustomerFromKeypad();
  EXPECT_TRUE(w.highlightCustomerSearchResult()) << "several matches open the list";
  w.openCarList();
  EXPECT_TRUE(w.highlightCarSearchResult());
  EXPECT_TRUE(navigation.routesOf(Nav::ToNamed).isEmpty()) << "the landscape pushes no list screen";
  // One match is chosen at once.
  w.customerController()->setText(QStringLiteral("0812000002"));
  w.searchCustomerFromKeypad();
  EXPECT_TRUE(navigation.routesOf(Nav::ToNamed).isEmpty());
  EXPECT_EQ(w.selectedCustomer().id, 2);
}

// One bill and the state expected of the typed-quantity box. The index counts from 1, and stored
// is the weigh-in text to show, empty where there is none.
struct InputCase {
  const char* what;
  int items;
  int index;
  bool earlierHasWeighIn;
  bool editable, active, available;
  const char* stored;
};

class TypedQuantityBox : public WeighingFixture, public ::testing::WithParamInterface<InputCase> {};

TEST_P(TypedQuantityBox, ShowsTheNewItemOrTheStoredWeighIn) {
  const InputCase& c = GetParam();
  WeighingController& w = open();
  WeighingList items;
  // The last item never gets a weight, as it is the new one. With two items, i = 0 gives 0 + 1 < 2
  // and so 12.5, while i = 1 gives 2 < 2, which is false, and stays empty. With no items the loop
  // does not run.
  for (int i = 0; i < c.items; ++i)
    items << line(i + 1 < c.items && c.earlierHasWeighIn ? std::optional<double>(12.5) : std::nullopt, "PIECE");
  setItems(w, items, c.index);
  // The index is 1 in this row although the list is empty, so no item stands behind it and the box
  // must cope with that.
  if (c.items == 0) {
    Report empty = w.currentReport();
    empty.weighing = std::make_shared<WeighingList>();
    w.setCurrentReport(empty);
  }
  EXPECT_EQ(w.isInputFieldEditable(), c.editable) << c.what;
  EXPECT_EQ(w.isInputBoxActive(), c.active) << c.what;
  EXPECT_EQ(w.isInputWeightAvailable(), c.available) << c.what;
  EXPECT_EQ(w.inputStoredWeighInText(), QString::fromLatin1(c.stored)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedQuantityBox,
                         ::testing::Values(InputCase{"the new item", 2, 2, true, true, true, true, ""},
                                           InputCase{"an earlier item", 2, 1, true, false, false, false, "12.5"},
                                           InputCase{"no items: grey, buttons off", 0, 1, false, true, false, false, ""}));

TEST_F(WeighingFixture, TheEmptyVehicleLineTakesTheCarThenTheTruck) {
  home.weighType = ReportWeighType::IN;
  home.oneTime = 1;
  WeighingController& w = open();
  TruckResultModel truck;
  truck.id = 3;
  truck.weight = 1234.5;
  // The weight shown comes from the truck model passed here: 1234.5 appears as 1,234.5, with a
  // thousands separator and one decimal.
  w.applyTruckSelection(3, QStringLiteral("70-1"), truck);
  EXPECT_EQ(w.tareWeightText(), u8("น้ำหนักรถเปล่า 1,234.5"));
  close();
  // The same truck is applied again on a fresh screen, so the stored type is the only thing that
  // differs between the two results.
  home.oneTime = 3;
  WeighingController& third = open();
  third.applyTruckSelection(3, QStringLiteral("70-1"), truck);
  EXPECT_EQ(third.tareWeightText(), QString()) << "type 3 leaves the line empty";
}

TEST_F(WeighingFixture, TheItemIndexMenuListsTheSavedItemsWithTheirAmounts) {
  WeighingController& w = open();
  auto first = line(10.0);
  // Weight 10.0 less the deduction of 1.0 leaves 9.00, and 9 times the default price of 5.0 gives
  // the 45.00 expected below.
  first->deductVolume = 1.0;
  first->deductName = QStringLiteral("ถุง");
  auto second = line(20.0);
  second->price = 2.0;
  auto third = line(std::nullopt);
  // The third item has neither weight nor price. It is still listed, with a dash in both places,
  // and adds 0 to the total.
  third->price.reset();
  // Four items give three rows, because the new item at the end is not listed. Item 2 is current,
  // which is rows[1], since rows count from 0 and items from 1.
  setItems(w, {first, second, third, line(std::nullopt)}, 2);
  // Stops the test on a wrong count; the size check after it does the same for the list, whose
  // elements are then read by index.
  ASSERT_EQ(w.indexMenuCount(), 3);
  const QVariantList rows = w.indexMenuRows();
  ASSERT_EQ(rows.size(), 3);
  const QVariantMap a = rows[0].toMap();
  EXPECT_EQ(a.value("netText").toString(), QStringLiteral("10.00"));
  EXPECT_EQ(a.value("deductedText").toString(), QStringLiteral("1.00"));
  EXPECT_EQ(a.value("remainText").toString(), QStringLiteral("9.00"));
  EXPECT_EQ(a.value("amountText").toString(), QStringLiteral("45.00"));
  EXPECT_EQ(a.value("priceText").toString(), QStringLiteral("@5.00"));
  EXPECT_EQ(a.value("deductText").toString(), u8("หัก ถุง"));
  EXPECT_TRUE(a.value("hasDeduction").toBool());
  EXPECT_FALSE(a.value("isSelected").toBool());
  EXPECT_TRUE(rows[1].toMap().value("isSelected").toBool());
  EXPECT_FALSE(rows[1].toMap().value("hasDeduction").toBool());
  EXPECT_EQ(rows[2].toMap().value("netText").toString(), QStringLiteral("-"));
  EXPECT_EQ(rows[2].toMap().value("priceText").toString(), QStringLiteral("-"));
  EXPECT_EQ(w.indexMenuTotalText(), QStringLiteral("85.00"));  // 45 + 40 + 0
  // Row 0 selects item 1, the same shift by one in the other direction.
  w.selectIndexMenuRow(0);
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  setItems(w, {line(std::nullopt)}, 1);
  EXPECT_EQ(w.indexMenuCount(), 0) << "one item lists nothing";
}

// One offered material and whether the current item may take it. Offered holds the unit of that
// material, not its name.
struct UnitCase {
  const char* what;
  int index;  // of two items
  const char* offered;
  bool available;
};

class EarlierItemUnit : public WeighingFixture, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(EarlierItemUnit, OnlyTheSameUnitMayReplaceTheMaterial) {
  const UnitCase& c = GetParam();
  WeighingController& w = open();
  // Both items hold material 7 in KG, and only the first is weighed. The index therefore decides
  // whether the earlier or the new item is asked to change.
  setItems(w, {line(5.0, "KG"), line(std::nullopt, "KG")}, c.index);
  const Product offered = material(9, c.offered);
  // Asked before the selection below, which may change the very item this answer depends on.
  EXPECT_EQ(w.isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(offered), c.available) << c.what;
  ProductSearchMenu menu;
  menu.setHostObject(w.property("productSearchHost").value<QObject*>());
  const int before = static_cast<int>(dialogs.opened().size());
  w.selectMaterialFromHotMenu(offered);
  // An accepted material puts id 9 on the item and opens no dialog. A refused one leaves id 7 and
  // opens exactly one, so the user is told and nothing is changed.
  EXPECT_EQ(w.currentWeighingItem()->materialId, c.available ? 9 : 7) << c.what;
  EXPECT_EQ(static_cast<int>(dialogs.opened().size()) - before, c.available ? 0 : 1) << c.what;
}

// The first two rows offer the same PIECE material to a KG item and differ only in the index, so
// the refusal comes from the item being an earlier one. The third shows that an earlier item is
// not locked: another material with its own unit is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, EarlierItemUnit,
                         ::testing::Values(UnitCase{"the new item takes any unit", 2, "PIECE", true},
                                           UnitCase{"an earlier item keeps its unit", 1, "PIECE", false},
                                           UnitCase{"an earlier item takes its own unit", 1, "KG", true}));

TEST_F(WeighingFixture, TheMaterialPickerReadsTheScreensCatalogue) {
  ProductCategory paper;
  paper.categoryId = 1;
  paper.categoryName = QStringLiteral("กระดาษ");
  Product white = material(11);
  // Only material 11 is bookmarked. The menu starts with popularOnly on, so it counts one material
  // out of two, and position 0 is number 11.
  white.bookmark = true;
  paper.materialList = QList<Product>{white, material(12)};
  home.categories = {paper};
  WeighingController& w = open();
  setItems(w, {line(std::nullopt)}, 1);
  ProductSearchMenu menu;
  // The menu gets its data through the host object that the controller exposes as a property, so a
  // choice made in the menu ends up on the controller's current item.
  menu.setHostObject(w.property("productSearchHost").value<QObject*>());
  EXPECT_TRUE(menu.popularOnly());
  EXPECT_EQ(menu.materialCount(), 1);
  menu.choose(0);
  EXPECT_EQ(w.currentWeighingItem()->materialId, 11);
  EXPECT_EQ(w.productNameText(), white.name.value());
}

}  // namespace
}  // namespace vantora::test

namespace vantora::test {
namespace {

// One set-up of the screen and whether saving is allowed. An empty carWeight means that no car is
// selected at all, which is different from a car weighing 0.
struct SaveCase {
  const char* what;
  ReportWeighType type;
  int oneTime;
  bool continuous;
  bool connected;
  double live;
  bool material;
  const char* carText;
  bool truck;
  const char* truckNumber;
  std::optional<double> carWeight;
  bool camera;
  bool expected;
};

class SingleSaveButton : public WeighingFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SingleSaveButton, FollowsTheWeighingVariant) {
  const SaveCase& c = GetParam();
  home.weighType = c.type;
  home.oneTime = c.oneTime;
  navigation.routeArguments = QVariantMap{{QStringLiteral("isContinuous"), c.continuous}};
  savedScales = std::vector<Json>{scaleMap("A")};
  scale.connects = true;
  WeighingController& w = open();
  // Only the connected rows get the connection event. The reading below is sent in every row, so
  // the unconnected one shows that a weight of 12 alone does not enable saving.
  if (c.connected) scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
  scale.read(QString::number(c.live, 'f', 3));
  auto last = line(std::nullopt);
  if (!c.material) {
    last->product.reset();
    last->materialId.reset();
  }
  setItems(w, {last}, 1);
  w.carNumberController()->setText(QString::fromUtf8(c.carText));
  w.setIsTruckMode(c.truck);
  w.setTruckNumber(QString::fromUtf8(c.truckNumber));
  // The empty weight reaches the controller by selecting a car. The plate text is written again
  // after the selection, so the row's own text is what the button is judged by.
  if (c.carWeight) {
    Car car;
    car.weight = c.carWeight;
    home.carList = {car};
    await(w.selectCarFromHotMenu(car));  // the selected car; its text is set again below
    w.carNumberController()->setText(QString::fromUtf8(c.carText));
  }
  w.cameras()->setIsCameraEnabledOnWeighSetting(c.camera);
  EXPECT_EQ(w.isSaveButtonEnabled(), c.expected) << c.what;
}

// Vehicle-only rows compare the live weight with the car's empty weight: 1500 against 1000 allows
// saving and 800 does not, with no material needed. The camera setting blocks the one-time row but
// not the vehicle-only one. Continuous weighing is allowed even at 0 with no plate and no
// material.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleSaveButton,
    ::testing::Values(
        SaveCase{"one-time with scale and material", T::ONE_TIME, 0, false, true, 12, true, "", false, "", {}, false, true},
        SaveCase{"one-time without material", T::ONE_TIME, 0, false, true, 12, false, "", false, "", {}, false, false},
        SaveCase{"no scale, nothing typed", T::ONE_TIME, 0, false, false, 12, true, "", false, "", {}, false, false},
        SaveCase{"photos taken but no camera", T::ONE_TIME, 0, false, true, 12, true, "", false, "", {}, true, false},
        SaveCase{"weigh-in with plate and material", T::IN, 0, false, true, 12, true, "กข 1", false, "", {}, false, true},
        SaveCase{"weigh-in without plate", T::IN, 0, false, true, 12, true, "", false, "", {}, false, false},
        SaveCase{"truck without licence", T::IN, 0, false, true, 12, true, "", true, "", {}, false, false},
        SaveCase{"truck with licence", T::IN, 0, false, true, 12, true, "", true, "70-1234", {}, false, true},
        SaveCase{"vehicle only, heavier than empty", T::IN_OUT, 2, false, true, 1500, false, "กข 1", false, "", 1000.0, true, true},
        SaveCase{"vehicle only, lighter than empty", T::IN_OUT, 2, false, true, 800, false, "กข 1", false, "", 1000.0, false, false},
        SaveCase{"continuous weighing always", T::IN, 0, true, false, 0, false, "", false, "", {}, false, true}));

}  // namespace
}  // namespace vantora::test
