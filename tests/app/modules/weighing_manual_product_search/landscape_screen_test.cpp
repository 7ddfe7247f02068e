// The landscape manual bill screen as its controller decides it: the footer's layouts by item count and
// editing, its save behind validateManual, previous item, back (unchanged, reverted, a refused edit), the
// deletion of the edited item, the pack switch, the vehicle submissions of the other weigh types, and the
// section rules (buy/sell switch, weight box, camera section, price box, customer marks).
#include "landscape_fixture.h"

#include "app/core/route_names.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/weighing_summary_list.h"

namespace vantora::test {
namespace {

using Screen = WeighingManualProductSearchLandscapeController;
constexpr char kScreenEditPath[] = "/kivra/weighing/transaction";

class LandscapeScreen : public LandscapeManual {
 protected:
  // `saved` saved items of materials 1, 2, 1 ... (local only) and the new item, the new one current.
  Screen& withLocalItems(int saved) {
    Screen& w = openLandscape();
    Report r = w.currentReport();
    auto items = std::make_shared<WeighingList>();
    for (int i = 0; i < saved; ++i) {
      auto line = std::make_shared<Weighing>();
      const Product p = metal(i % 2 + 1);
      line->product = p;
      line->materialId = p.materialId;
      line->materialName = p.name;
      line->transactionItemId = 900 + i;
      line->weighingIn = 10.0 * (i + 1);
      line->price = 10.0;
      items->append(line);
    }
    // The empty line at the end stands for the item being weighed; layouts, labels and the
    // switcher all count on it being there.
    items->append(std::make_shared<Weighing>());
    r.weighing = items;
    w.setCurrentReport(r);
    // Indices count from 1, so saved + 1 is the empty line.
    w.setCurrentWeighingItemIndex(saved + 1);
    settle();
    return w;
  }
  // Types `kg` for material `materialId` and presses the footer's save.
  void typeAndSave(qint64 materialId, const char* kg) {
    landscape().setSelectedMaterialForCurrentWeighingItem(metal(materialId));
    landscape().weighingTextController()->setText(QString::fromLatin1(kg));
    settle();
    ASSERT_TRUE(landscape().isManualSaveEnabled());
    await(landscape().manualSave());
    settle();
  }
  // Leaves out the camera set-up dialog that belongs to opening, so an empty result means that the
  // tested action asked nothing.
  std::vector<QString> dialogNames() const {
    std::vector<QString> names;
    for (const auto& o : dialogs.opened())
      if (o.name != QLatin1String("CameraInitialSetup")) names.push_back(o.name);
    return names;
  }
};

// ---- the footer's layouts ----------------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  ReportWeighType type;
  int saved;
  bool previous;
  int layout;
  int index;
  const char* saveLabel;
  const char* billLabel;
};

class FooterLayouts : public LandscapeScreen, public ::testing::WithParamInterface<LayoutCase> {};

// The new item alone gives layout C, saved items give B, and editing an earlier item gives A. A
// weigh type other than MANUAL stays with C however many items it has.
TEST_P(FooterLayouts, TheItemCountTheIndexAndTheEditingChooseTheLayout) {
  const LayoutCase& c = GetParam();
  // Set before the controller is opened, so the whole opening runs under the weigh type of the
  // case.
  saving.weighType = c.type;
  Screen& w = withLocalItems(c.saved);
  if (c.previous) w.manualPreviousItem();
  EXPECT_EQ(w.manualFooterLayout(), c.layout);
  EXPECT_EQ(w.currentWeighingItemIndex(), c.index);
  // With three saved items the new one is the fourth, so the save label names item 4 while the
  // bill label counts the 3 saved ones. In layouts A and C the save label has no number.
  EXPECT_EQ(w.manualSaveLabel(), QString::fromUtf8(c.saveLabel));
  EXPECT_EQ(w.generateBillLabel(), QString::fromUtf8(c.billLabel));
  if (c.previous) {
    EXPECT_TRUE(w.highlightItemIndexSection()) << "the item switcher is the open menu";
    EXPECT_TRUE(w.unitPrices()->isManagerPriceChange()) << "the earlier-item editing flag";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FooterLayouts,
    ::testing::Values(
        LayoutCase{"OnlyTheNewItem", ReportWeighType::MANUAL, 0, false, Screen::ManualFooterC, 1, "บันทึกรายการ", "ออกบิล (0)"},
        LayoutCase{"OneSaved", ReportWeighType::MANUAL, 1, false, Screen::ManualFooterB, 2, "บันทึกรายการที่ 2", "ออกบิล (1)"},
        LayoutCase{"ThreeSaved", ReportWeighType::MANUAL, 3, false, Screen::ManualFooterB, 4, "บันทึกรายการที่ 4", "ออกบิล (3)"},
        LayoutCase{"ThreeSavedAfterPrevious", ReportWeighType::MANUAL, 3, true, Screen::ManualFooterA, 3, "บันทึกรายการ",
                   "ออกบิล (3)"},
        LayoutCase{"OneSavedAfterPrevious", ReportWeighType::MANUAL, 1, true, Screen::ManualFooterA, 1, "บันทึกรายการ",
                   "ออกบิล (1)"},
        LayoutCase{"AnotherWeighType", ReportWeighType::IN, 3, false, Screen::ManualFooterC, 4, "บันทึกรายการ", "ออกบิล (3)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes from a disabled save at 0 kg to a saved item, and checks that the button, the label and the
// layout follow each step.
TEST_F(LandscapeScreen, SaveFollowsValidateManualAndTheSavedItemTurnsTheFooterToLayoutB) {
  Screen& w = openLandscape();
  EXPECT_FALSE(w.isManualSaveEnabled()) << "0 kg";
  // pressManualSave is the button's path and has to check the enabled state itself, as nothing is
  // awaited here. The missing POST shows that it did.
  w.pressManualSave();
  settle();
  EXPECT_TRUE(calls("POST", "/kivra/weighing").isEmpty()) << "a disabled save does nothing";

  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  // The pad adds each digit to the text, so "1" and then "2" give 12 and not 3.
  w.appendInputWeightNumpadToken(QStringLiteral("1"));
  w.appendInputWeightNumpadToken(QStringLiteral("2"));
  // Validation runs asynchronously after the weight changes, so the enabled state is read only
  // after settling.
  settle();
  EXPECT_TRUE(w.isManualSaveEnabled());
  EXPECT_EQ(w.manualWeightBoxText(), QStringLiteral("12"));
  await(w.manualSave());
  settle();
  ASSERT_EQ(calls("POST", "/kivra/weighing").size(), 1);
  // The bill now has a saved line and an empty one, which turns layout C into B.
  EXPECT_EQ(w.manualFooterLayout(), Screen::ManualFooterB);
  EXPECT_EQ(w.manualSaveLabel(), QStringLiteral("บันทึกรายการที่ 2"));
  EXPECT_FALSE(w.isManualSaveEnabled()) << "the typed weight was emptied";
  EXPECT_TRUE(w.isPackSelectionEnabled()) << "the number pad again";
}

// The same 5 kg is refused while weighing, and an earlier item can be saved without the camera, so
// the camera rule has to look at the editing state.
TEST_F(LandscapeScreen, TheCameraIsNeededOutsideEditingOnly) {
  setting(settings->setCameraEnabledOnWeigh(true));
  Screen& w = withLocalItems(1);
  w.weighingTextController()->setText(QStringLiteral("5"));
  settle();
  ASSERT_FALSE(w.isCameraConnectSuccess());
  EXPECT_FALSE(w.isManualSaveEnabled()) << "the camera is used but not connected";
  w.manualPreviousItem();
  settle();
  EXPECT_TRUE(w.isManualSaveEnabled()) << "editing an earlier item needs no camera";
}

// ---- previous item and back --------------------------------------------------------------------------------

TEST_F(LandscapeScreen, PreviousThenBackWithoutAChangeAsksNothing) {
  // The only saved item is item 1 and the new one is item 2, so the previous button has exactly
  // one step to go.
  Screen& w = withLocalItems(1);
  w.manualPreviousItem();
  ASSERT_EQ(w.currentWeighingItemIndex(), 1) << "c = 2: item 1";
  // Makes sure that merely entering the edit does not count as a change; otherwise the back button
  // would ask for no reason.
  ASSERT_FALSE(w.hasAnyWeighingItemEdited());
  await(w.manualBack());
  EXPECT_TRUE(dialogNames().empty());
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.currentWeighingItemIndex(), 2);
  EXPECT_EQ(w.manualFooterLayout(), Screen::ManualFooterB);
  // The flag was turned on by the previous-item button and must be off again for the new line.
  EXPECT_FALSE(w.unitPrices()->isManagerPriceChange());
}

// Entering the edit keeps a copy of material and customer. A cancelled change puts both back and
// returns to the new line.
TEST_F(LandscapeScreen, BackAfterAMaterialChangeAndCancelPutsTheMaterialAndCustomerBack) {
  Screen& w = withLocalItems(2);
  Customer c;
  c.id = 3;
  c.name = QStringLiteral("สมศรี");
  // The customer is set before the edit starts, so this is the state that a cancel has to restore.
  w.setCustomer(c);
  w.manualPreviousItem();
  ASSERT_EQ(w.currentWeighingItemIndex(), 2);
  const qint64 before = w.currentWeighingItem()->materialId.value_or(-1);
  // Picks whichever of the two materials the item does not have. Item 2 was built with material 2,
  // so this chooses 1 and there is a real change to undo.
  w.setSelectedMaterialForCurrentWeighingItem(metal(before == 1 ? 2 : 1));
  w.unsetCustomer();
  ASSERT_TRUE(w.hasAnyWeighingItemEdited());
  // The length of the simulator's journal is taken just before the back button, so any request
  // sent by it would show as a longer journal.
  const auto journal = simulator->journal().size();
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}}, DismissReason::Cancel);
  await(w.manualBack());
  ASSERT_EQ(dialogNames(), std::vector<QString>{QStringLiteral("CustomConfirm")});
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("ยืนยันการแก้ไข"));
  EXPECT_EQ(simulator->journal().size(), journal) << "a cancel sends nothing";
  // at(1) counts from 0 and is item 2, the one that was edited.
  EXPECT_EQ(w.currentReport().weighing->at(1)->materialId.value_or(-1), before);
  EXPECT_EQ(w.selectedCustomer().id, std::optional<qint64>(3));
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.currentWeighingItemIndex(), 3);
}

// A refused edit does not hold the user in the editing state. The controller shows the snack, puts
// the old material back and moves on to the new line.
TEST_F(LandscapeScreen, AConfirmedEditThatTheServerRefusesLeavesEditingWithTheRedSnackAndTheCachedMaterial) {
  Screen& w = openLandscape();
  typeAndSave(1, "10");
  typeAndSave(2, "20");
  ASSERT_EQ(w.weighingItemCount(), 3);
  w.manualPreviousItem();
  ASSERT_EQ(w.currentWeighingItemIndex(), 2);
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  ASSERT_TRUE(w.hasAnyWeighingItemEdited());
  // Added only after both saves, because the second one also uses PUT on this path and would
  // otherwise meet the fault.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "PUT", QString::fromLatin1(kScreenEditPath), 1, 500));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  await(w.manualBack());
  settle();
  EXPECT_EQ(calls("PUT", kScreenEditPath).size(), 2) << "the second save, then the refused edit";
  EXPECT_TRUE(dialogs.snacks().contains(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ กรุณาตรวจสอบอินเทอร์เน็ต")));
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.currentWeighingItemIndex(), 3);
  // Item 2 was saved with material 2 and changed to 1. Keeping 1 would show a material that the
  // server never accepted.
  EXPECT_EQ(w.currentReport().weighing->at(1)->materialId, std::optional<qint64>(2)) << "the cached material is back";
  EXPECT_FALSE(w.isLoading());
}

// Unlike a refusal by the server, an edit that is invalid in itself is stopped before sending and
// the user stays with it to correct it.
TEST_F(LandscapeScreen, AConfirmedEditWhoseDeductionsExceedTheWeightStaysInEditing) {
  Screen& w = withLocalItems(1);
  w.manualPreviousItem();
  w.setSelectedMaterialForCurrentWeighingItem(metal(2));
  DeductWeight heavy;
  heavy.id = 9;
  heavy.name = QStringLiteral("น้ำ");
  heavy.type = QStringLiteral("VOLUME");
  // The item weighs 10, so a deduction of 500 is far more than there is to deduct from.
  heavy.volume = 500.0;
  heavy.count = 1;
  w.weightDeductions()->addCurrentWeightDeduction(heavy);
  const auto journal = simulator->journal().size();
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  await(w.manualBack());
  EXPECT_EQ(simulator->journal().size(), journal);
  EXPECT_TRUE(w.isCurrentlyOneTimedEditingMode()) << "the edit stays open";
  EXPECT_EQ(w.manualFooterLayout(), Screen::ManualFooterA);
}

// ---- delete item -------------------------------------------------------------------------------------------

TEST_F(LandscapeScreen, DeleteItemAsksThenDeletesTheEditedItemAndStaysInEditing) {
  // The items come from real saves here, because the deletion has to find the line on the server.
  Screen& w = openLandscape();
  typeAndSave(1, "10");
  typeAndSave(2, "20");
  w.manualPreviousItem();
  ASSERT_EQ(w.currentWeighingItemIndex(), 2);
  // Read before the deletion, as the current item is a different one afterwards.
  const qint64 line = w.currentWeighingItem()->transactionItemId.value_or(-1);

  // Closing the question by a tap outside returns an empty value, which must count as a no.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant(), DismissReason::TapOutside);
  await(w.manualDeleteItem());
  EXPECT_EQ(w.weighingItemCount(), 3) << "closed: nothing deleted";
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("ลบรายการนี้"));

  // The second answer is for the second question: each press of delete asks again.
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  await(w.manualDeleteItem());
  settle();
  EXPECT_EQ(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(line))).size(), 1);
  EXPECT_EQ(w.weighingItemCount(), 2);
  // Items 1, 2 and the new line become 1 and the new line. Item 2 was deleted, so the selection
  // steps back to 1 and editing goes on there.
  EXPECT_EQ(w.currentWeighingItemIndex(), 1) << "the item before the deleted one";
  EXPECT_TRUE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.manualFooterLayout(), Screen::ManualFooterA);
  EXPECT_FALSE(w.unitPrices()->isManagerPriceChange());
  EXPECT_FALSE(w.isLoading());
}

TEST_F(LandscapeScreen, DeletingAnItemOfAnIssuedBillSaysSoAndStartsAFreshBill) {
  Screen& w = openLandscape();
  typeAndSave(1, "10");
  w.manualPreviousItem();
  const qint64 billId = w.currentReport().id.value_or(-1);
  const qint64 line = w.currentWeighingItem()->transactionItemId.value_or(-1);
  // The server refuses this line with the code for an issued bill. The screen then runs the
  // clean-up by itself, which the support tests have to call by hand.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "DELETE",
                               QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(line), 1, 400,
                               "TRANSACTION_ALREADY_BILLED"));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  await(w.manualDeleteItem());
  settle();
  // The user is told why the bill disappears from the screen.
  EXPECT_TRUE(messages().contains(QStringLiteral("บิลนี้ถูกออกบิลแล้ว")));
  EXPECT_EQ(vault.records.count(billId), 0u) << "its held copy goes";
  EXPECT_FALSE(w.currentReport().id.has_value());
  EXPECT_EQ(w.weighingItemCount(), 1);
  // The fresh bill has only its empty item, hence layout C again instead of the editing layout A.
  EXPECT_EQ(w.manualFooterLayout(), Screen::ManualFooterC);
}

// ---- the pack / number-pad switch --------------------------------------------------------------------------

TEST_F(LandscapeScreen, ThePackSwitchShowsWhileSellingWithTheWeightMenuAndClearsThePacks) {
  Screen& w = openLandscape();
  // The switch needs a selling bill with a material, so the line is set up first; the weight menu
  // is then the one condition left.
  sellLineOf(catalogueMaterials(1).front());
  settle();
  EXPECT_FALSE(w.isManualPackSwitchShown()) << "the weight menu is not open";
  w.tapManualSection(Screen::ManualSection::Weight);
  ASSERT_TRUE(w.highlightScaleSection());
  EXPECT_TRUE(w.isManualPackSwitchShown());
  w.weighingTextController()->setText(QStringLiteral("7"));
  // Despite its name, true stands for the number pad and false for the pack list.
  ASSERT_TRUE(w.isPackSelectionEnabled());
  // Changing the way of entry throws away the typed 7 and the selected packs, so a weight from one
  // way cannot be saved along with the other.
  w.pressManualPackSwitch();
  EXPECT_FALSE(w.isPackSelectionEnabled()) << "the pack list";
  EXPECT_EQ(w.userInputWeight(), 0.0);
  EXPECT_EQ(w.packTotalText(), QStringLiteral("0"));
  ASSERT_TRUE(w.currentWeighingItem()->packProductIds);
  EXPECT_TRUE(w.currentWeighingItem()->packProductIds->isEmpty());
  // Leaving sell mode hides the switch even though the weight menu was opened before.
  w.setIsSellingMode(false);
  EXPECT_FALSE(w.isManualPackSwitchShown()) << "buying";
}

// ---- the vehicle submissions of the other weigh types -------------------------------------------------------

class LandscapeVehicles : public LandscapeScreen {
 protected:
  // The container scope is opened before the base set-up, so the controllers start with it in
  // place. The stored summary list is then emptied, because the tests count its records from zero.
  void SetUp() override {
    containers.emplace();
    LandscapeScreen::SetUp();
    await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    // A connected scale, so that a reading is the live weight.
    savedScales = std::vector<Json>{scaleMap("A")};
    scale.connects = true;
  }
  // The controller is closed before its storage scope goes, so nothing it does on closing meets a
  // missing container. The base TearDown calls close() a second time.
  void TearDown() override {
    close();
    containers.reset();
    LandscapeScreen::TearDown();
  }
  // Returns the arguments of the first route replacement, or an empty map when there was none; the
  // checks then fail on missing values instead of reading an empty list.
  static QVariantMap ticket(const RecordingNavigator& n) {
    return n.argumentsOf(Nav::Replace).empty() ? QVariantMap() : n.argumentsOf(Nav::Replace).front().toMap();
  }
  std::optional<KeyValueContainer::Scope> containers;
};

// The weigh-in is kept as a local record for later and creates no bill on the server.
TEST_F(LandscapeVehicles, TypeThreeInStoresOneRecordWithALocalTimeAndTheTruckTwiceThenGoesBack) {
  saving.weighType = ReportWeighType::IN;
  saving.oneTime = 3;
  Screen& w = openLandscape();
  w.setIsTruckMode(true);
  // The truck is given by number with id 0. The stored record therefore has no real id to show and
  // carries the number in both fields.
  w.applyTruckSelection(0, QStringLiteral("70-1234"), TruckResultModel{});
  weigh(12000.0);
  await(w.manualSave());
  const QVariantList stored = storedWeighingSummaryList();
  ASSERT_EQ(stored.size(), 1);
  const QVariantMap record = stored.front().toMap();
  EXPECT_EQ(record.value(QStringLiteral("truckName")).toString(), QStringLiteral("70-1234"));
  EXPECT_EQ(record.value(QStringLiteral("truckId")).toString(), QStringLiteral("70-1234")) << "the number, not an id";
  EXPECT_DOUBLE_EQ(record.value(QStringLiteral("weighing_in")).toDouble(), 12000.0);
  const QString at = record.value(QStringLiteral("timestamp")).toString();
  // The text has to parse as an ISO time and must not end in Z, so both parts of the rule are
  // checked: a valid moment, and one without the mark for UTC.
  EXPECT_TRUE(QDateTime::fromString(at, Qt::ISODateWithMs).isValid()) << at.toStdString();
  EXPECT_FALSE(at.endsWith(QLatin1Char('Z'))) << "local time, no zone";
  EXPECT_TRUE(calls("POST", "/kivra/weighing").isEmpty()) << "no bill";
  EXPECT_FALSE(navigation.calls.empty()) << "the screen leaves";
}

TEST_F(LandscapeVehicles, TypeThreeOutLighterThanItsWeighInShowsTheTicketAtOnceWithoutATimeForABillWithoutDate) {
  saving.weighType = ReportWeighType::OUT;
  saving.oneTime = 3;
  Screen& w = openLandscape();
  // The report is built by hand with a weigh-in of 12000 and no date, which is the case the
  // missing timestamp below depends on.
  Report r;
  auto first = std::make_shared<Weighing>();
  first->weighingIn = 12000.0;
  r.weighing = std::make_shared<WeighingList>(WeighingList{first});
  w.setCurrentReport(r);
  w.carNumberController()->setText(QStringLiteral("1กข 1234"));
  // 9000 is below the weigh-in of 12000, so the ticket opens without a question.
  weigh(9000.0);
  await(w.manualSave());
  EXPECT_TRUE(dialogNames().empty()) << "lighter: no question";
  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummaryCar});
  const QVariantMap a = ticket(navigation);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_in")).toDouble(), 12000.0);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_out")).toDouble(), 9000.0);
  // The key has to be left out altogether. A zero or empty value would be read as a time by
  // whoever opens the ticket.
  EXPECT_FALSE(a.contains(QStringLiteral("timestamp"))) << "no date: the ticket shows the present moment, not 1970";
}

// The counterpart of the case above: 13000 is more than the 12000 at weigh-in, so the user has to
// confirm before the ticket opens.
TEST_F(LandscapeVehicles, TypeThreeOutHeavierThanItsWeighInAsksFirst) {
  saving.weighType = ReportWeighType::OUT;
  saving.oneTime = 3;
  Screen& w = openLandscape();
  Report r;
  auto first = std::make_shared<Weighing>();
  first->weighingIn = 12000.0;
  r.weighing = std::make_shared<WeighingList>(WeighingList{first});
  w.setCurrentReport(r);
  weigh(13000.0);
  // The question is answered with false, and the route must then stay as it is.
  dialogs.answer(QStringLiteral("Message"), false, DismissReason::Cancel);
  await(w.manualSave());
  ASSERT_EQ(dialogNames(), std::vector<QString>{QStringLiteral("Message")});
  EXPECT_TRUE(navigation.routesOf(Nav::Replace).isEmpty()) << "cancelled: the screen stays";
}

// With this type the reading goes straight to the ticket: there is a weigh-in of 8000, the
// weigh-out key is missing and no record is kept.
TEST_F(LandscapeVehicles, TypeTwoOpensTheTicketWithTheScaleWeightAndNoWeighOut) {
  saving.weighType = ReportWeighType::IN;
  saving.oneTime = 2;
  Screen& w = openLandscape();
  weigh(8000.0);
  await(w.manualSave());
  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummaryCar});
  const QVariantMap a = ticket(navigation);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("weighing_in")).toDouble(), 8000.0);
  EXPECT_FALSE(a.contains(QStringLiteral("weighing_out")));
  EXPECT_TRUE(storedWeighingSummaryList().isEmpty()) << "nothing stored";
}

// ---- the sections ------------------------------------------------------------------------------------------

TEST_F(LandscapeScreen, TheWeightBoxWritesWholeNumbersPlainAndOthersWithTwoDecimals) {
  // Starts from the untouched box, where 0 is written without decimals and the mark is off. Any
  // weight above it turns the mark on.
  Screen& w = openLandscape();
  EXPECT_EQ(w.manualWeightBoxText(), QStringLiteral("0"));
  EXPECT_FALSE(w.isManualWeightMarkOn()) << "red at 0";
  w.weighingTextController()->setText(QStringLiteral("12.5"));
  // A fraction is filled up to two places, so 12.5 becomes 12.50, while the whole number 12 typed
  // on the pad stays 12.
  EXPECT_EQ(w.manualWeightBoxText(), QStringLiteral("12.50"));
  EXPECT_TRUE(w.isManualWeightMarkOn());
  w.weighingTextController()->setText(QStringLiteral("1234.5"));
  EXPECT_EQ(w.manualWeightBoxText(), QStringLiteral("1234.50")) << "no thousands separator";
}

TEST_F(LandscapeScreen, TheSwitchIsThereForTheFirstItemOnlyAndASavedItemShowsItsOwnWeighIn) {
  // Selling needs this right, and it is set before opening. Without it the switch would be hidden
  // for a different reason than the one tested.
  saving.rights = Json{{"device", "d"}, {"saleStaff", true}};
  Screen& w = withLocalItems(0);
  ASSERT_TRUE(w.isSellModeEnable());
  EXPECT_TRUE(w.isManualBuySellSwitchShown()) << "the first item of the bill";
  EXPECT_TRUE(w.isManualWeightTappable());
  Report r = w.currentReport();
  auto saved = std::make_shared<Weighing>();
  saved->materialId = 1;
  saved->transactionItemId = 900;
  saved->weighingIn = 20.0;
  // The saved item goes in front of the empty one, so the new line moves from index 1 to 2 and is
  // no longer the bill's first item.
  r.weighing->prepend(saved);
  w.setCurrentReport(r);
  w.setCurrentWeighingItemIndex(2);
  EXPECT_FALSE(w.isManualBuySellSwitchShown()) << "index 2";
  w.manualPreviousItem();
  ASSERT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_EQ(w.manualWeightBoxText(), QStringLiteral("20")) << "the saved item's weigh-in";
  EXPECT_FALSE(w.isManualBuySellSwitchShown()) << "editing";
  EXPECT_FALSE(w.isManualWeightTappable()) << "editing: the weight ignores taps";
  // The tap is ignored while editing, so the item switcher stays the open menu.
  w.tapManualSection(Screen::ManualSection::Weight);
  EXPECT_FALSE(w.highlightScaleSection());
  EXPECT_TRUE(w.highlightItemIndexSection());
}

// Opens three menus in a row. Each tap must close the menu before it, as only one is shown in the
// panel at a time.
TEST_F(LandscapeScreen, ASectionTapLeavesExactlyItsOwnMenu) {
  Screen& w = openLandscape();
  w.tapManualSection(Screen::ManualSection::Customer);
  EXPECT_TRUE(w.highlightCustomerSection());
  w.tapManualSection(Screen::ManualSection::Camera);
  EXPECT_TRUE(w.highlightCameraSection());
  EXPECT_FALSE(w.highlightCustomerSection());
  w.tapManualSection(Screen::ManualSection::Weight);
  EXPECT_TRUE(w.highlightScaleSection());
  EXPECT_FALSE(w.highlightCameraSection());
  EXPECT_FALSE(w.highlightProductSection());
  EXPECT_TRUE(w.isHotMenuPanelVisible());
}

TEST_F(LandscapeScreen, TheCameraSectionIsAbsentForAVehiclesWeighOut) {
  // Only this value is changed; the weigh type stays at the MANUAL of the fixture.
  saving.oneTime = 3;
  EXPECT_FALSE(openLandscape().isManualCameraSectionShown());
}

// The price is marked as edited when either flag is set. Each is tested alone, with the other one
// off, so a check of only one of them would fail.
TEST_F(LandscapeScreen, ThePriceCountsAsEditedByTheItemOrItsMaterialAndOfflineTheBoxIgnoresTaps) {
  Screen& w = withLocalItems(1);
  w.manualPreviousItem();
  EXPECT_FALSE(w.isManualPriceEdited());
  w.currentWeighingItem()->product->isEditPrice = true;
  EXPECT_TRUE(w.isManualPriceEdited()) << "the material's flag";
  // Turned off again first, or the next check would pass because of the material's flag.
  w.currentWeighingItem()->product->isEditPrice = false;
  w.currentWeighingItem()->isEditPrice = true;
  EXPECT_TRUE(w.isManualPriceEdited()) << "the item's flag";

  saving.offlineMode = true;
  // The count is taken after going offline and compared after the tap, so dialogs from the opening
  // do not matter.
  const std::size_t opened = dialogs.opened().size();
  w.tapManualPriceBox();
  settle();
  EXPECT_EQ(dialogs.opened().size(), opened) << "offline: nothing";
}

// The picture shown depends on customer and connection: the default icon without a picture, the
// picture's own address online, and the placeholder offline.
TEST_F(LandscapeScreen, AMemberGetsTheMarkAndAPictureIsThePlaceholderOffline) {
  Screen& w = openLandscape();
  EXPECT_EQ(w.manualCustomerAvatar(), QStringLiteral("qrc:/Vantora/assets/images/customer_icon.svg"));
  Customer c;
  c.id = 5;
  c.name = QStringLiteral("สมชาย");
  c.img = QStringLiteral("http://127.0.0.1:1/p.jpg");
  // The mark hangs on this id alone. Below it is removed while name and picture stay, and the mark
  // goes.
  c.appUserId = 77;
  w.setCustomer(c);
  EXPECT_TRUE(w.isManualCustomerMember());
  EXPECT_EQ(w.manualCustomerAvatar(), QStringLiteral("http://127.0.0.1:1/p.jpg"));
  // The customer is not set again after this, so the picture is chosen anew each time it is asked
  // for and not kept from before.
  saving.offlineMode = true;
  EXPECT_EQ(w.manualCustomerAvatar(), QStringLiteral("qrc:/Vantora/assets/images/default_placeholder.svg"));
  c.appUserId.reset();
  w.setCustomer(c);
  EXPECT_FALSE(w.isManualCustomerMember());
}

// ---- the weight menu and the material and truck picks ----------------------------------------------------

TEST(ManualAmountNumber, DropsATrailingDoubleZeroOrOneZero) {
  // The value is written with two decimals and then shortened: 12.00 loses ".00", 12.50 loses one
  // zero, 12.25 stays. 10.00 becomes 10 and not 1, as only the decimals are cut. 0.125 is rounded
  // to 0.13 first.
  for (const auto& [value, text] : std::vector<std::pair<double, const char*>>{
           {12.0, "12"}, {12.5, "12.5"}, {12.25, "12.25"}, {1234.5, "1234.5"}, {0.0, "0"}, {10.0, "10"}, {0.125, "0.13"}})
    EXPECT_EQ(Screen::_formatAmountNumber(value), QString::fromLatin1(text)) << value;
}

// The typed terms 12 and 3 are shown one by one with two decimals, while the weight used is their
// sum, 15.
TEST_F(LandscapeScreen, ThePadSumsItsTermsAndTheQuantityLineMultipliesByThePrice) {
  Screen& w = openLandscape();
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  for (const char* key : {"1", "2", "+", "3"}) w.appendInputWeightNumpadToken(QString::fromLatin1(key));
  EXPECT_DOUBLE_EQ(w.userInputWeight(), 15.0);
  EXPECT_EQ(w.inputWeightDisplayText(), QStringLiteral("12.00 + 3.00"));
  // The price is read from the controller and written in the same format, so the test does not
  // depend on the price of the test material. The amount after the equals sign is left open.
  const QString price = Screen::_formatAmountNumber(w.unitPrices()->getCurrentPricePerUnit());
  EXPECT_TRUE(w.manualQuantityText().startsWith(QStringLiteral("15 x ") + price + QStringLiteral(" = ")))
      << w.manualQuantityText().toStdString();
  EXPECT_EQ(w.manualUnitFullName(), QStringLiteral("กิโลกรัม"));
}

// Two limits of the pad, handled differently: a seventh digit is refused with a message, a third
// decimal is dropped silently.
TEST_F(LandscapeScreen, ThePadRefusesASeventhDigitWithItsSnackAndStartsAPointTermWithZero) {
  Screen& w = openLandscape();
  for (const char* key : {"1", "2", "3", "4", "5", "6", "7"}) w.appendInputWeightNumpadToken(QString::fromLatin1(key));
  // The seven keys leave six digits; the refused one changes neither the text nor the weight.
  EXPECT_EQ(w.inputWeightExpression(), QStringLiteral("123456"));
  EXPECT_DOUBLE_EQ(w.userInputWeight(), 123456.0);
  EXPECT_EQ(dialogs.snacks(), QStringList{QStringLiteral("ปริมาณที่ระบุมากเกินไป\nกรุณาตรวจสอบปริมาณสินค้าที่รับเข้า")});
  // The limit counts per term, so after the plus sign digits are accepted again.
  w.appendInputWeightNumpadToken(QStringLiteral("+"));
  w.appendInputWeightNumpadToken(QStringLiteral("."));
  EXPECT_EQ(w.inputWeightExpression(), QStringLiteral("123456 + 0."));
  for (const char* key : {"2", "5", "9"}) w.appendInputWeightNumpadToken(QString::fromLatin1(key));
  EXPECT_EQ(w.inputWeightExpression(), QStringLiteral("123456 + 0.25")) << "a third decimal is dropped";
  // 123456 + 0.25, with the dropped 9 leaving no trace in the sum.
  EXPECT_DOUBLE_EQ(w.userInputWeight(), 123456.25);
  EXPECT_EQ(dialogs.snacks().size(), 1) << "the third decimal says nothing";
}

// An item of 100 with a 10 % deduction at 5 a kilogram, as the item switcher lists it.
TEST_F(LandscapeScreen, TheItemSwitcherShowsAPercentDeductionItsRestAndTheAmount) {
  Screen& w = openLandscape();
  Report r = w.currentReport();
  auto items = std::make_shared<WeighingList>();
  auto line = std::make_shared<Weighing>();
  const Product p = metal(1);
  line->product = p;
  line->materialId = p.materialId;
  line->materialName = p.name;
  line->transactionItemId = 900;
  line->weighingIn = 100.0;
  line->price = 5.0;
  DeductWeight moisture;
  moisture.id = 1;
  moisture.name = QStringLiteral("ความชื้น");
  moisture.type = QStringLiteral("PERCENT");
  moisture.volume = 10.0;
  moisture.count = 1;
  // The deduction is given twice, as a list and through the name and volume fields of the line
  // below, and both describe the same 10 percent.
  line->deductList = std::make_shared<QList<DeductWeight>>(QList<DeductWeight>{moisture});
  line->deductName = moisture.name;
  line->deductVolume = 10.0;
  items->append(line);
  items->append(std::make_shared<Weighing>());
  r.weighing = items;
  w.setCurrentReport(r);
  w.setCurrentWeighingItemIndex(2);
  settle();
  const QVariantList rows = w.indexMenuRows();
  // The empty line is current but is not listed; the switcher shows saved items only.
  ASSERT_EQ(rows.size(), 1);
  const QVariantMap row = rows.first().toMap();
  EXPECT_EQ(row.value("netText").toString(), QStringLiteral("100.00"));
  // 10 percent of 100 is 10, which leaves 90, and 90 at 5 each makes 450. With a single row the
  // total is the same amount.
  EXPECT_EQ(row.value("deductedText").toString(), QStringLiteral("10.00"));
  EXPECT_EQ(row.value("remainText").toString(), QStringLiteral("90.00"));
  EXPECT_EQ(row.value("amountText").toString(), QStringLiteral("450.00"));
  EXPECT_EQ(row.value("priceText").toString(), QStringLiteral("@5.00"));
  EXPECT_TRUE(row.value("hasDeduction").toBool());
  EXPECT_EQ(w.indexMenuTotalText(), QStringLiteral("450.00"));
}

// Choosing a material moves the user on to the weight: the material menu closes and the weight
// menu opens in the same step.
TEST_F(LandscapeScreen, AMaterialPickedFromTheMenuOpensTheWeightMenu) {
  Screen& w = openLandscape();
  ASSERT_TRUE(w.highlightProductSection()) << "the screen opens on the material menu";
  w.selectManualMaterial(metal(2));
  EXPECT_EQ(w.currentWeighingItem()->materialId, std::optional<qint64>(2));
  EXPECT_TRUE(w.highlightScaleSection());
  EXPECT_FALSE(w.highlightProductSection());
  EXPECT_TRUE(w.isPriceBoxVisible()) << "a material on the new item shows its price";
}

// Here the truck comes through the screen's own selection and not through the direct copy used in
// the controller tests, and must reach the manual bill just the same.
TEST_F(LandscapeScreen, ATruckPickedWhileSellingReachesTheManualBill) {
  WeighingManualProductSearchController& manual = openBill();
  Screen& w = openLandscape();
  // Sell mode comes first, because a truck picked while buying stays on the landscape side.
  w.toggleBuyingAndSellingMode(w.currentReport());
  ASSERT_TRUE(w.isSellingMode());
  TruckResultModel truck;
  truck.id = 12;
  truck.fullLicense = QStringLiteral("70-5555");
  w.applyTruckSelection(12, QStringLiteral("70-5555"), truck);
  EXPECT_EQ(manual.truckId(), 12);
  EXPECT_EQ(manual.truckNumber(), QStringLiteral("70-5555"));
  EXPECT_EQ(manual.currentReport().truckNumber, QStringLiteral("70-5555"));
}


// ---- the pack rows, the item switcher, the deduction icons and the pictures --------------------------------

class LandscapeMenus : public LandscapeScreen {
 protected:
  // A stock pack of `materialId` with its type, volume and status; its id.
  qint64 typedPack(qint64 materialId, const char* type, double volume, const char* status) {
    EXPECT_EQ(simulator->storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, created_at)"
                                           " VALUES (1, ?, ?, ?, ?, 1715000000000)",
                                           {materialId, QString::fromLatin1(type), volume, QString::fromLatin1(status)}),
              1);
    return rows("SELECT MAX(id) AS id FROM sim_stock_packs")[0]["id"].get<qint64>();
  }
  // A selling bill: a saved line of each material of `saved` (with its packs), then the new line, current.
  Screen& sellingBill(const std::vector<std::pair<qint64, QList<qint64>>>& saved) {
    Screen& w = openLandscape();
    w.setIsSellingMode(true);
    Report r = w.currentReport();
    auto items = std::make_shared<WeighingList>();
    int n = 0;
    for (const auto& [material, packs] : saved) {
      auto line = std::make_shared<Weighing>();
      Product p = metal(1);
      // The id is that of the stocked material, and the packs are found through it. The line's
      // materialId below stays the one of metal(1) for every line.
      p.id = material;
      line->product = p;
      line->materialId = p.materialId;
      line->materialName = p.name;
      line->transactionItemId = 900 + n++;
      line->weighingIn = 10.0;
      line->price = 10.0;
      line->packProductIds = std::make_shared<QList<qint64>>(packs);
      items->append(line);
    }
    items->append(std::make_shared<Weighing>());
    r.weighing = items;
    w.setCurrentReport(r);
    w.setCurrentWeighingItemIndex(static_cast<int>(saved.size()) + 1);
    settle();
    return w;
  }
  // Reads the rows as shown, which may be fewer than the controller's own packs.
  static std::vector<qint64> shownIds(const Screen& w) {
    std::vector<qint64> ids;
    for (const PackPageRow& row : w.manualPackRows().values()) ids.push_back(row.packId);
    return ids;
  }
};

// The rows are a filtered view of packProducts, so a row number is not a position in that list.
// The test puts hidden packs between the two shown ones to make the two differ.
TEST_F(LandscapeMenus, ANewLineHidesPendingPacksInAnyCaseAndARowTapChecksThePackItShows) {
  const qint64 material = catalogueMaterials(1).front();
  const qint64 sack = typedPack(material, "SACK", 1234.5, "ACTIVE");
  typedPack(material, "BIG_BAG", 4.0, "PENDING");
  typedPack(material, "sack", 5.0, "pending");
  const qint64 odd = typedPack(material, "NO_SUCH_TYPE", 12.0, "active");
  Screen& w = openLandscape();
  sellLineOf(material);
  await(w.getInventoryPackByID(material));
  settle();
  ASSERT_EQ(w.packProducts().size(), 4u) << "the controller keeps the pending packs";
  // Of four packs the second and third are pending, one written in lower case, and neither is
  // shown.
  ASSERT_EQ(shownIds(w), (std::vector<qint64>{sack, odd})) << "a new line lists what is in stock";
  const std::vector<PackPageRow>& shown = w.manualPackRows().values();
  EXPECT_EQ(shown[0].iconPath, QStringLiteral("qrc:/Vantora/assets/images/inventory4_ic.svg")) << "the sack";
  EXPECT_EQ(shown[1].iconPath, QStringLiteral("qrc:/Vantora/assets/images/inventory5_ic.svg")) << "unknown: the big bag";
  // The row text has a thousands separator and no filled-up zero, unlike the weight box, which
  // writes 1234.50.
  EXPECT_EQ(shown[0].volumeText, QStringLiteral("1,234.5 กิโลกรัม"));
  EXPECT_EQ(shown[1].volumeText, QStringLiteral("12 กิโลกรัม")) << "a whole volume without decimals";
  // The packs are created on 6 May 2024; the year is shown in the Buddhist era, 2024 + 543 = 2567.
  EXPECT_EQ(shown[0].dateText, QStringLiteral("6/05/2567"));
  EXPECT_TRUE(w.isManualPackRowTappable());

  // The second row on show is the fourth pack of the list: the tap checks that one.
  w.tapManualPackRow(1);
  // The shown row 1 is position 3 in packProducts. Using the row number directly would have
  // checked the pending pack at position 1.
  EXPECT_EQ(w.getCheckedPackProductIds(), QList<qint64>{odd});
  EXPECT_TRUE(w.manualPackRows().values()[1].checked);
  EXPECT_FALSE(w.manualPackRows().values()[0].checked);
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("12.00"));
  w.tapManualPackRow(1);
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty()) << "a second tap unchecks it";
  // Row 2 does not exist, though packProducts has a pack at position 2. The limit has to come from
  // the rows on show.
  w.tapManualPackRow(2);
  w.tapManualPackRow(-1);
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty()) << "outside the rows: nothing";
}

// Leaving the edit also hands the new line its own packs back: the switcher's last choice stays with its item.
TEST_F(LandscapeMenus, TheItemSwitcherRestoresEachItemsPacksAndShowsPendingOnesGreyAndLocked) {
  // The items belong to two different materials, so each step of the switcher needs another pack
  // list as well as another selection.
  const auto materials = catalogueMaterials(2);
  ASSERT_EQ(materials.size(), 2u);
  const qint64 a = typedPack(materials[0], "SACK", 10.25, "ACTIVE");
  const qint64 b = typedPack(materials[0], "SACK", 2.5, "PENDING");
  const qint64 c = typedPack(materials[1], "PALLET", 7.0, "ACTIVE");
  typedPack(materials[1], "PALLET", 3.0, "ACTIVE");
  Screen& w = sellingBill({{materials[0], {a, b}}, {materials[1], {c}}});
  w.manualPreviousItem();
  ASSERT_TRUE(w.highlightItemIndexSection());
  ASSERT_EQ(w.currentWeighingItemIndex(), 2);

  // Rows count from 0 and item indices from 1, so row 0 is item 1.
  w.chooseManualItemRow(0);
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  // Choosing a row starts the pack fetch without waiting for it, so the test waits for the
  // selection to arrive. Its weight is 10.25 + 2.5 = 12.75.
  ASSERT_TRUE(waitFor([&] { return w.getCheckedPackProductIds() == (QList<qint64>{a, b}); }));
  settle();
  EXPECT_EQ(shownIds(w), (std::vector<qint64>{a, b})) << "editing: the pending pack is listed";
  // Pack a is ACTIVE in the store, yet its row is marked pending as well while the item that holds
  // it is being edited.
  EXPECT_TRUE(w.manualPackRows().values()[0].pending && w.manualPackRows().values()[1].pending) << "drawn grey";
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("12.75")) << "the weight is the item's packs again";
  EXPECT_FALSE(w.isManualPackRowTappable());
  w.tapManualPackRow(0);
  EXPECT_EQ(w.getCheckedPackProductIds(), (QList<qint64>{a, b})) << "the packs of an edited item do not change";

  w.chooseManualItemRow(1);
  EXPECT_EQ(w.currentWeighingItemIndex(), 2);
  ASSERT_TRUE(waitFor([&] { return w.getCheckedPackProductIds() == QList<qint64>{c}; }));
  settle();
  EXPECT_EQ(w.weighingTextController()->text(), QStringLiteral("7.00"));
  EXPECT_EQ(w.manualPackRows().rowCount(), 2) << "the other material's packs";

  // The bill has three lines, but the third is the new one and has no row, so 2 is out of range
  // just like -1.
  w.chooseManualItemRow(2);
  w.chooseManualItemRow(-1);
  EXPECT_EQ(w.currentWeighingItemIndex(), 2) << "the new line is no row of the switcher";

  // Leaving the edit lists what a new line may take again: the pending pack goes.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}}, DismissReason::Cancel);
  // Leaving the edit must separate the two lines: item 2 keeps pack c, while the new line starts
  // with no packs and a weight of 0.
  await(w.manualBack());
  settle();
  ASSERT_EQ(w.currentWeighingItemIndex(), 3);
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty()) << "item 2's pack does not go with the new line";
  EXPECT_EQ(w.userInputWeight(), 0.0) << "nor its weight";
  EXPECT_EQ(*w.currentReport().weighing->at(1)->packProductIds, QList<qint64>{c}) << "item 2 keeps its own";
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  // The packs of the first material are fetched again, now for a new line. Pack b is pending and
  // no longer listed, which leaves only a.
  await(w.getInventoryPackByID(materials[0]));
  settle();
  EXPECT_EQ(shownIds(w), std::vector<qint64>{a});
  EXPECT_TRUE(w.isManualPackRowTappable());
}

// Packs belong to selling. While buying, a choice in the switcher only changes the current item,
// and the length of the journal shows that no request goes out.
TEST_F(LandscapeMenus, TheItemSwitcherOfABuyingBillChangesNoPacks) {
  Screen& w = withLocalItems(2);
  w.manualPreviousItem();
  const auto journal = simulator->journal().size();
  w.chooseManualItemRow(0);
  settle();
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_EQ(simulator->journal().size(), journal) << "buying: no pack read";
  EXPECT_TRUE(w.manualPackRows().values().empty());
}

// The type is compared exactly: PERCENT and VOLUME have their own icons, and anything else takes
// the material icon, be it a custom text, a missing type or "percent" in lower case.
TEST_F(LandscapeMenus, EachDeductionTypeHasItsIcon) {
  const auto deduction = [](const char* name, std::optional<QString> type) {
    DeductWeight d;
    d.id = 1;
    d.name = QString::fromUtf8(name);
    d.type = std::move(type);
    return d;
  };
  // Set before opening, so the deductions are there when the controller starts.
  saving.deductWeights = {deduction("ความชื้น", QStringLiteral("PERCENT")), deduction("ภาชนะ", QStringLiteral("VOLUME")),
                          deduction("กำหนดเอง", QStringLiteral("กำหนดเอง")), deduction("อื่น", std::nullopt),
                          deduction("ตัวเล็ก", QStringLiteral("percent"))};
  Screen& w = openLandscape();
  const QString images = QStringLiteral("qrc:/Vantora/assets/images/");
  EXPECT_EQ(w.manualDeductionIcons(),
            (QStringList{images + "percent_icon.svg", images + "scale_icon.svg", images + "material_icon.svg",
                         images + "material_icon.svg", images + "material_icon.svg"}));
  // Icons and names are two separate lists that are matched by position, so a difference in length
  // would put icons beside the wrong names.
  EXPECT_EQ(w.manualDeductionIcons().size(), w.deductionPickerNames().size()) << "one icon per menu cell";
}

// An empty picture text means that there is none. `opens` is the expectation for the customer; the
// material also needs materialPictures, so in MaterialPicturesOff only the customer's picture
// opens.
struct PreviewCase {
  const char* name;
  const char* picture;
  bool offline;
  bool materialPictures;
  bool opens;
};

class PicturePreviews : public LandscapeScreen, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PicturePreviews, ANetworkPictureOpensTheViewerOnlineOnly) {
  const PreviewCase& c = GetParam();
  Screen& w = openLandscape();
  Customer customer;
  customer.id = 5;
  customer.name = QStringLiteral("สมชาย");
  // Tests the first character, so an empty text leaves the picture unset instead of storing an
  // empty one.
  if (*c.picture) customer.img = QString::fromLatin1(c.picture);
  w.setCustomer(customer);
  Product p = metal(1);
  if (*c.picture) p.image = QString::fromLatin1(c.picture);
  w.setSelectedMaterialForCurrentWeighingItem(p);
  // Both switches are set after the picks, so the addresses have to be worked out when they are
  // asked for.
  saving.offlineMode = c.offline;
  saving.productIcons = c.materialPictures;
  const QString wanted = c.opens ? QString::fromLatin1(c.picture) : QString();
  EXPECT_EQ(w.manualCustomerPreviewUrl(), wanted);
  EXPECT_EQ(w.manualProductPreviewUrl(), c.materialPictures ? wanted : QString());
}

// AnAsset has a picture that is not a web address, so the viewer stays closed although the screen
// is online; http and https both open it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePreviews,
    ::testing::Values(PreviewCase{"Online", "http://127.0.0.1:1/p.jpg", false, true, true},
                      PreviewCase{"Secure", "https://127.0.0.1:1/p.jpg", false, true, true},
                      PreviewCase{"Offline", "http://127.0.0.1:1/p.jpg", true, true, false},
                      PreviewCase{"NoPicture", "", false, true, false},
                      PreviewCase{"AnAsset", "qrc:/Vantora/assets/images/customer_icon.svg", false, true, false},
                      PreviewCase{"MaterialPicturesOff", "http://127.0.0.1:1/p.jpg", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
