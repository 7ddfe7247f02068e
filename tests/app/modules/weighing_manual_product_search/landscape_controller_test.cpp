// The manual bill's landscape weighing controller: what it copies into the manual bill (mode, truck,
// customer), the item it always has, and the packs over real HTTP whose checked total becomes the weight.
#include "landscape_fixture.h"

namespace vantora::test {
namespace {

// One row of the mode table. When manualType is empty the manualSelling flag decides the mode;
// when it holds a type, the type wins. SellTypeWins has "SELL" with the flag off and expects
// selling, while BuyTypeWins has "BUY" with the flag on and expects buying.
struct OpeningCase {
  const char* name;
  std::optional<QString> manualType;
  bool manualSelling;
  bool expectedSelling;
};

class LandscapeOpening : public LandscapeManual, public ::testing::WithParamInterface<OpeningCase> {};

// Fixes the start state that the other tests build on: one temporary item, selected, in the mode
// taken from the manual bill.
TEST_P(LandscapeOpening, AnEmptyBillGetsOneEmptyItemAtIndexOneAndTheManualBillsMode) {
  const OpeningCase& c = GetParam();
  WeighingManualProductSearchController& manual = openBill();
  // Type and flag are both set before openLandscape, because that call starts the landscape
  // controller and the mode is read straight afterwards. Set later, they would not be part of the
  // opening being tested.
  manual.currentReport().reportType = c.manualType;
  manual.setManualSellingMode(c.manualSelling);
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  ASSERT_EQ(w.weighingItemCount(), 1);
  // Item indices count from 1, so index 1 is the first and here the only item. Access through
  // weighing->at() counts from 0.
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  ASSERT_TRUE(w.currentWeighingItem());
  EXPECT_TRUE(WeighingController::_isTempWeighingItem(*w.currentWeighingItem()));
  EXPECT_EQ(w.isSellingMode(), c.expectedSelling);
}

INSTANTIATE_TEST_SUITE_P(Modes, LandscapeOpening,
                         ::testing::Values(OpeningCase{"NoTypeBuy", std::nullopt, false, false},
                                           OpeningCase{"NoTypeSell", std::nullopt, true, true},
                                           OpeningCase{"SellTypeWins", QStringLiteral("SELL"), false, true},
                                           OpeningCase{"BuyTypeWins", QStringLiteral("BUY"), true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The landscape side opens in buy mode because the untouched manual bill has no selling mode.
// Choosing a held bill of type SELL must then flip the mode and replace the current report.
TEST_F(LandscapeManual, AHeldSellBillChosenPutsTheLandscapeSideInSellMode) {
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  ASSERT_FALSE(w.isSellingMode());
  ReportVault held;
  held.id = 41;
  held.code = QStringLiteral("B-41");
  held.reportType = QStringLiteral("SELL");
  held.weighingType = QStringLiteral("MANUAL");
  // The held bill has a list of lines that is empty but present, so this case covers a bill
  // without items, not one whose list is missing.
  held.weighingVault = std::vector<WeighingVault>{};
  await(w.onSelectedBillItem(held));
  EXPECT_TRUE(w.isSellingMode());
  EXPECT_EQ(w.currentReport().code, QStringLiteral("B-41"));
  // No switch question: the manual bill controller asks its own.
  EXPECT_TRUE(dialogs.opened().empty() ||
              std::none_of(dialogs.opened().begin(), dialogs.opened().end(),
                           [](const auto& o) { return o.name != QLatin1String("CameraInitialSetup"); }));
}

// Follows one truck through sell, buy and a second choice. While selling, a truck goes to both
// sides; on leaving sell mode the manual bill drops it from its fields and from its report, and in
// buy mode a new choice no longer crosses over.
TEST_F(LandscapeManual, LeavingSellModeClearsTheManualTruckWhileTheLandscapeKeepsIt) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  // The toggle turns the mode round: the first call goes from buying to selling, the same call
  // further down goes back. The order matters, since the truck is only passed on while selling.
  w.toggleBuyingAndSellingMode(w.currentReport());
  ASSERT_TRUE(w.isSellingMode());
  EXPECT_TRUE(manual.isSellingMode());
  EXPECT_EQ(manual.primaryColor(), QColor(0xFF77A1C7));
  TruckResultModel truck;
  truck.id = 7;
  truck.fullLicense = QStringLiteral("1กข 1234");
  w.syncTruckSelectionToManualController(truck);
  EXPECT_EQ(manual.truckId(), 7);
  EXPECT_EQ(manual.truckNumber(), QStringLiteral("1กข 1234"));
  EXPECT_EQ(manual.currentReport().truckNumber, QStringLiteral("1กข 1234"));
  EXPECT_EQ(manual.currentReport().reportType, QStringLiteral("SELL"));

  w.toggleBuyingAndSellingMode(w.currentReport());
  ASSERT_FALSE(w.isSellingMode());
  EXPECT_FALSE(manual.isSellingMode());
  EXPECT_EQ(manual.primaryColor(), QColor(0xFF324C7B));
  EXPECT_EQ(manual.currentReport().reportType, QStringLiteral("BUY"));
  // The cleared truck is id 0 and an empty number, in the report as well as in the controller, so
  // neither place can bring the old licence back.
  EXPECT_EQ(manual.currentReport().truckId, 0);
  EXPECT_EQ(manual.currentReport().truckNumber, QString());
  EXPECT_EQ(manual.truckId(), 0);
  EXPECT_EQ(manual.truckNumber(), QString());
  EXPECT_EQ(w.truckId(), 7) << "the landscape side keeps its truck";
  EXPECT_EQ(w.truckNumberController()->text(), QStringLiteral("1กข 1234"));

  // A truck chosen in buy mode stays on the landscape side.
  truck.id = 9;
  truck.fullLicense = QStringLiteral("2ขค 99");
  w.syncTruckSelectionToManualController(truck);
  EXPECT_EQ(w.truckId(), 9);
  EXPECT_EQ(manual.truckId(), 0);
  EXPECT_EQ(manual.truckNumber(), QString());
}

// Three ways of changing the customer must each reach the manual bill: setting, unsetting and
// clearing. The last two end in different states, so both are checked.
TEST_F(LandscapeManual, EveryCustomerChangeReachesTheManualBill) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  Customer c;
  c.id = 3;
  c.name = QStringLiteral("สมหญิง");
  w.setCustomer(c);
  EXPECT_EQ(manual.customerName(), QStringLiteral("สมหญิง"));
  EXPECT_EQ(manual.selectedCustomer().id, 3);
  w.unsetCustomer();
  // Unsetting leaves a name that is present but empty, with no id. Clearing, tested below, leaves
  // no name at all. Code that reads the name has to cope with both.
  EXPECT_EQ(manual.selectedCustomer().name, QString());
  EXPECT_FALSE(manual.selectedCustomer().id.has_value());
  // The customer is set again first; otherwise clearing would start from the already unset state
  // and only the name could show a change.
  w.setCustomer(c);
  w.clearSelectedCustomer();
  EXPECT_FALSE(manual.selectedCustomer().name.has_value());
  EXPECT_FALSE(manual.selectedCustomer().id.has_value());
}

// The landscape controller must work when no manual bill is registered: its own mode still changes
// and nothing is passed on.
TEST_F(LandscapeManual, WithoutTheManualBillTheLandscapeSideStillChanges) {
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  // Only the registration goes. The bill object stays alive in the fixture, so the test can still
  // look at it and see that nothing arrived. TearDown removes the same link once more.
  Dependencies::instance().remove<IManualBillLink>(QString(), true);
  w.toggleBuyingAndSellingMode(w.currentReport());
  EXPECT_TRUE(w.isSellingMode());
  EXPECT_FALSE(bill->isSellingMode());
  Customer c;
  c.name = QStringLiteral("ก");
  w.setCustomer(c);
  EXPECT_EQ(bill->customerName(), QString());
}

// Walks through checking and unchecking packs by position. The weight follows the checked set:
// 12.5 + 7.25 = 19.75, then 0.00 once both are unchecked.
TEST_F(LandscapeManual, CheckedPacksSetTheWeightToTheirTotalAndUncheckingAllZeroesIt) {
  const auto ids = catalogueMaterials(1);
  ASSERT_EQ(ids.size(), 1u);
  const qint64 material = ids[0];
  const qint64 a = pack(material, 12.5, "ACTIVE");
  const qint64 b = pack(material, 7.25, "active");
  pack(material, 3.0, "SOLD");
  const qint64 pending = pack(material, 4.0, "PENDING");
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  // The line must exist and be current before the fetch, since the checked packs are written into
  // the current item and its weight.
  sellLineOf(material);
  await(w.getInventoryPackByID(material));
  // Four packs were inserted and the SOLD one is left out, so three remain, in the order of
  // insertion. The pending pack stays in this list.
  ASSERT_EQ(w.packProducts().size(), 3u) << "sold packs are not offered; a status in lower case is";
  EXPECT_EQ(w.packProducts()[0].id, a);
  EXPECT_EQ(w.packProducts()[1].id, b);
  EXPECT_EQ(w.packProducts()[2].id, pending);
  // Despite its name, the flag is false after a finished fetch with three packs at hand. The
  // failed read further down ends with the same value.
  EXPECT_FALSE(w.isInventoryPackLoaded());

  // The first argument is the position in packProducts, not the pack's id.
  w.onCheckboxChangePack(0, true);
  w.onCheckboxChangePack(1, true);
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("19.75"));
  EXPECT_DOUBLE_EQ(w.userInputWeight(), 19.75);
  EXPECT_EQ(w.packTotalText(), QStringLiteral("19.75"));
  ASSERT_TRUE(w.currentWeighingItem()->packProductIds);
  EXPECT_EQ(*w.currentWeighingItem()->packProductIds, (QList<qint64>{a, b}));
  EXPECT_TRUE(w.tempPackProducts()[1].isChecked) << "the pack page's copy follows";

  w.onCheckboxChangePack(0, false);
  w.onCheckboxChangePack(1, false);
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("0.00"));
  EXPECT_EQ(w.packTotalText(), QStringLiteral("0.00"));
  // Unchecking the last pack leaves an empty list, not a null pointer, so the pointer can still be
  // followed here.
  EXPECT_TRUE(w.currentWeighingItem()->packProductIds->isEmpty());

  // Out of range and during editing of an earlier item: nothing changes.
  w.onCheckboxChangePack(3, true);
  // The three packs have positions 0 to 2, so 3 is the first one past the end and -1 lies before
  // the start. Both must be ignored without touching the selection.
  w.onCheckboxChangePack(-1, true);
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty());
}

// Covers three sources of the checked set: ids handed to the fetch, ids stored on the item, and an
// item without a material, for which the selection has to be emptied.
TEST_F(LandscapeManual, PreselectedPacksComeBackCheckedAndAnotherItemWithoutMaterialClearsThem) {
  const auto ids = catalogueMaterials(2);
  ASSERT_EQ(ids.size(), 2u);
  const qint64 material = ids[1];
  const qint64 a = pack(material, 10.0, "ACTIVE");
  pack(material, 2.5, "ACTIVE");
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  sellLineOf(material);
  // The second argument names the packs to check once the list has arrived. Of the two packs, 10.0
  // and 2.5, only the first is checked, which gives a total of 10.00.
  await(w.getInventoryPackByID(material, QList<qint64>{a}));
  ASSERT_EQ(w.getCheckedPackProductIds(), QList<qint64>{a});
  EXPECT_EQ(w.packTotalText(), QStringLiteral("10.00"));
  EXPECT_FALSE(w.tempPackProducts()[0].isChecked) << "the copies start unchecked";

  // The item's own packs again: checked, and the weight text their total.
  w.currentWeighingItem()->packProductIds = std::make_shared<QList<qint64>>(QList<qint64>{a});
  await(w.restorePackSelectionForCurrentItem());
  EXPECT_EQ(w.getCheckedPackProductIds(), QList<qint64>{a});
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("10.00"));

  // An item whose material has no id.
  auto bare = std::make_shared<Weighing>();
  // The item carries a pack id but no product, so there is no material whose packs could be
  // fetched. The stale id must go and not be kept.
  bare->packProductIds = std::make_shared<QList<qint64>>(QList<qint64>{a});
  Report r = w.currentReport();
  r.weighing->append(bare);
  w.setCurrentReport(r);
  // Index 2 is the line just appended, as the selling line holds index 1.
  w.setCurrentWeighingItemIndex(2);
  await(w.restorePackSelectionForCurrentItem());
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty());
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("0.00"));
  // A cleared selection reads "0", whereas unchecking every pack by hand gives "0.00". The weight
  // box shows "0.00" in both cases.
  EXPECT_EQ(w.packTotalText(), QStringLiteral("0"));
  EXPECT_TRUE(bare->packProductIds->isEmpty());
}

// Two fetches overlap and the older one answers last. Its answer must not overwrite the packs of
// the newer fetch.
TEST_F(LandscapeManual, AFirstPackAnswerArrivingAfterTheSecondIsDropped) {
  const auto ids = catalogueMaterials(2);
  ASSERT_EQ(ids.size(), 2u);
  const QString firstPath = QStringLiteral("/kivra/inventory/packProduct/%1").arg(ids[0]);
  pack(ids[0], 5.0, "ACTIVE");
  pack(ids[1], 7.0, "ACTIVE");
  pack(ids[1], 8.0, "ACTIVE");
  // Only the first material's path is delayed, so the second fetch can finish while the first is
  // still open.
  sim::Fault slow = simFault(sim::Fault::Kind::Delay, "GET", firstPath);
  slow.ms = 2000;
  simulator->addFault(slow);
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  sellLineOf(ids[0]);
  // The task is deliberately not awaited here; awaiting it would finish the first fetch before the
  // second starts and there would be no overlap.
  auto first = w.getInventoryPackByID(ids[0]);
  // Waits until the simulator has logged the first request. Without this the second request could
  // go out first and the order of the two would be left to chance.
  ASSERT_TRUE(waitFor([&] { return simulator->journalFor(firstPath).size() == 1; }));
  await(w.getInventoryPackByID(ids[1]));
  ASSERT_EQ(w.packProducts().size(), 2u);
  // The delay is 2000 ms and the clock moves by 2500, so the first answer is released now, after
  // the second list is in place.
  clock.value()->advance(2500);
  ASSERT_TRUE(waitFor([&] { return first.isReady(); }));
  settle();
  // The first material has one pack and the second has two, so a stale answer would show in the
  // count as well as in the volume 7.0.
  ASSERT_EQ(w.packProducts().size(), 2u) << "the later fetch decides";
  EXPECT_EQ(w.packProducts()[0].volume, 7.0);
  EXPECT_FALSE(w.isInventoryPackLoaded());
}

// A way for the pack read to fail. Malformed keeps status 200, so the failure there comes from the
// body alone and a check of the status would not notice it.
struct PackFailureCase {
  const char* name;
  sim::Fault::Kind kind;
  int status;
};

class LandscapePackFailure : public LandscapeManual, public ::testing::WithParamInterface<PackFailureCase> {};

TEST_P(LandscapePackFailure, AFailedPackReadLeavesTheZeroDetailWithoutMessage) {
  const auto ids = catalogueMaterials(1);
  ASSERT_EQ(ids.size(), 1u);
  pack(ids[0], 5.0, "ACTIVE");
  simulator->addFault(simFault(GetParam().kind, "GET", QStringLiteral("/kivra/inventory/packProduct/%1").arg(ids[0]), 1, GetParam().status));
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  sellLineOf(ids[0]);
  // Counted after opening, because the start may open dialogs of its own. Only those added by the
  // failed read matter.
  const auto before = dialogs.opened().size();
  await(w.getInventoryPackByID(ids[0]));
  ASSERT_TRUE(w.inventoryPackDetail());
  // The fallback of -1 separates a missing value from a real zero: an unset field would read -1
  // and fail, so every figure must be present and 0.
  EXPECT_EQ(w.inventoryPackDetail()->totalVolume.value_or(-1), 0.0);
  EXPECT_EQ(w.inventoryPackDetail()->packVolume.value_or(-1), 0.0);
  EXPECT_EQ(w.inventoryPackDetail()->subVolume.value_or(-1), 0.0);
  EXPECT_EQ(w.inventoryPackDetail()->packCount.value_or(-1), 0.0);
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_FALSE(w.isInventoryPackLoaded());
  EXPECT_EQ(dialogs.opened().size(), before) << "no message";
}

INSTANTIATE_TEST_SUITE_P(Faults, LandscapePackFailure,
                         ::testing::Values(PackFailureCase{"Status500", sim::Fault::Kind::Status, 500},
                                           PackFailureCase{"Malformed", sim::Fault::Kind::Malformed, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
