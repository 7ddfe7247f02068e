// Correcting and deleting the saved items of a one-time bill, against the simulator on 127.0.0.1 (what it
// was sent and what its database holds) and, offline, the queue on disk.
#include "saving_fixture.h"

#include "app/modules/weighing/controllers/held_bills.h"

namespace vantora::test {
namespace {

// Checks each correction or deletion by its traces: the requests in the simulator's journal, the
// rows of its SQL tables or of the offline queue, the held copy in the vault, and the controller's
// own state. A test saves items through the fixture, enters editing, which opens the last saved
// item, changes or deletes one, and then leaves with the back button. Dialogs open inside that
// awaited call, so their answers are queued beforehand. Ids needed later are read first, because a
// successful delete or a new bill takes them off the screen.
constexpr char kEditPath[] = "/kivra/weighing/transaction";

class OneTimedEditing : public SavingFixture {
 protected:
  // `count` saved items of materials 1, 2, 1, ... at 10, 20, 30 ... kg, and the next on the scale.
  WeighingController& withSavedItems(int count) {
    WeighingController& w = openSaving();
    for (int i = 0; i < count; ++i) saveItem(i % 2 == 0 ? 1 : 2, 10.0 * (i + 1));
    Running<bool>::settle();
    return w;
  }
  void enterEditing() {
    await(controller->footerPreviousItem());
    Running<bool>::settle();
  }
  // The back button is the way to both confirm and cancel: with changes pending it opens
  // CustomConfirm, and the queued answer decides between storing and reverting. With nothing
  // changed no dialog opens.
  void pressBack() {
    await(controller->_onOneTimedWeighingBackButtonPressed());
    Running<bool>::settle();
  }
  // Deletes the item on screen; the callback that ran.
  QString deleteCurrent() {
    // Each callback adds its name, so the joined string shows which one ran. Should two run, the
    // result reads like "failed,success" and fails both the size check here and the caller's
    // comparison. Should none run, it is empty and fails them too.
    QStringList ran;
    await(controller->deleteOneTimedCurrentWeighingItem([&] { ran << QStringLiteral("billed"); },
                                                        [&] { ran << QStringLiteral("failed"); },
                                                        [&] { ran << QStringLiteral("success"); }));
    Running<bool>::settle();
    EXPECT_EQ(ran.size(), 1) << ran.join(',').toStdString();
    return ran.join(',');
  }
  // One undeleted line as the simulator's database holds it, for comparing a bill before and after
  // an edit.
  struct StoredLine {
    qint64 id;
    // This is the vanto_material_id, not the materialId used on screen: material 1 is stored as
    // 501 and material 2 as 502.
    qint64 material;
    double price;
    double weightIn;
    QString deductName;
  };
  // Rows come back by position, so element 0 is item 1 on screen, element 1 is item 2, and so on.
  // The item on the scale has no row. Deleted lines are filtered out here, so a test that cares
  // about them must query the table itself.
  std::vector<StoredLine> storedLines() {
    std::vector<StoredLine> lines;
    for (const Json& r : rows("SELECT id, vanto_material_id, price, weight_in, deduct_name FROM sim_bill_lines"
                              " WHERE deleted = 0 ORDER BY position"))
      lines.push_back({r["id"].get<qint64>(), r["vanto_material_id"].get<qint64>(), r["price"].get<double>(),
                       r["weight_in"].get<double>(),
                       r["deduct_name"].is_string() ? QString::fromStdString(r["deduct_name"].get<std::string>()) : QString()});
    return lines;
  }
  // Takes the item number as the screen counts it, from 1, while the list counts from 0: item(1)
  // reads element 0. It looks the item up in the current report on each call, so it must not be
  // given the number of an item that has just been removed.
  const Weighing& item(int number) const { return *controller->currentReport().weighing->at(number - 1); }
  // Costs 14.0 where the items are saved at 10.0, so a changed price can be told from a kept or
  // restored one.
  static Product pricier(qint64 materialId) {
    Product p = metal(materialId);
    p.normalPrice = 14.0;
    p.price = 14.0;
    return p;
  }
  static Customer customer(qint64 id, const char* name) {
    Customer c;
    c.id = id;
    // The names are Thai text in UTF-8, hence fromUtf8. An empty name gives a customer who has an
    // id but nothing to show.
    c.name = QString::fromUtf8(name);
    return c;
  }
};

// ---- entering and leaving ---------------------------------------------------------------------------

struct EnteringCase {
  int saved;          // the items saved before; one more is on the scale
  int expectedIndex;  // the item current on entry
};

class EnteringEditing : public OneTimedEditing, public ::testing::WithParamInterface<EnteringCase> {};

// Runs once per case. Entering must pick the newest saved item rather than the one on the scale,
// and leaving must return to the one on the scale: with 2 saved items the index goes 3, 2, 3.
TEST_P(EnteringEditing, OpensTheLastSavedItemHoldsThePageAndLeavesUnchangedWithoutSending) {
  const EnteringCase c = GetParam();
  WeighingController& w = withSavedItems(c.saved);
  ASSERT_EQ(w.weighingItemCount(), c.saved + 1);
  enterEditing();
  EXPECT_TRUE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.currentWeighingItemIndex(), c.expectedIndex);
  EXPECT_EQ(w.footerState(), WeighingController::FooterEditing);
  EXPECT_EQ(w.getTitle(), QStringLiteral("รายการก่อนหน้า"));
  EXPECT_FALSE(w.showsBackArrow());
  EXPECT_TRUE(w.isPreventClosingPage());
  EXPECT_TRUE(w.highlightItemIndexSection());
  // Nothing changed: back leaves at once, asks nothing and sends nothing.
  const auto journal = simulator->journal().size();
  // The dialog count is taken after entering, so the comparison below covers only what pressing
  // back does.
  const auto opened = dialogs.opened().size();
  pressBack();
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.currentWeighingItemIndex(), c.saved + 1);
  EXPECT_FALSE(w.isPreventClosingPage());
  EXPECT_TRUE(w.highlightProductSection());
  EXPECT_EQ(simulator->journal().size(), journal);
  EXPECT_EQ(dialogs.opened().size(), opened);
}

// Two items (one saved) open item 1, three open item 2, four open item 3.
INSTANTIATE_TEST_SUITE_P(Items, EnteringEditing, ::testing::Values(EnteringCase{1, 1}, EnteringCase{2, 2}, EnteringCase{3, 3}),
                         [](const auto& info) { return "Saved" + std::to_string(info.param.saved); });

// The same product is offered before and after entering editing, so only the kind of current item
// differs. The last check offers material 2 in its usual unit and is accepted, which shows that
// the unit causes the refusal and not the change of material.
TEST_F(OneTimedEditing, AMaterialOfAnotherUnitIsRefusedForASavedItemOnly) {
  WeighingController& w = withSavedItems(1);
  const Product piece = metal(2, "PIECE");
  EXPECT_TRUE(w.isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(piece)) << "the item on the scale";
  enterEditing();
  EXPECT_FALSE(w.isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(piece));
  EXPECT_TRUE(w.isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(metal(2)));
}

// ---- confirm ---------------------------------------------------------------------------------------------

TEST_F(OneTimedEditing, ConfirmStoresTheChangedItemAndLeavesTheOthers) {
  WeighingController& w = withSavedItems(3);
  // Taken before editing, so that line ids can be compared afterwards. An edit that deleted a line
  // and added another in its place would show up as a new id.
  const std::vector<StoredLine> before = storedLines();
  ASSERT_EQ(before.size(), 3u);
  enterEditing();
  // Entering opens item 3. Moving to item 1 shows that the confirm stores the item that was
  // changed, not merely the one opened first.
  w.setCurrentWeighingItemIndex(1);
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  ASSERT_TRUE(w.hasAnyWeighingItemEdited());
  // Saving an item also sends a PUT to this path, so the calls are counted as a difference from
  // here and not from zero.
  const auto puts = calls("PUT", kEditPath).size();
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  pressBack();

  EXPECT_EQ(calls("PUT", kEditPath).size(), puts + 1);
  const std::vector<StoredLine> after = storedLines();
  ASSERT_EQ(after.size(), 3u) << "no new line";
  EXPECT_EQ(after[0].id, before[0].id);
  EXPECT_EQ(after[0].material, 502);
  EXPECT_DOUBLE_EQ(after[0].price, 14.0);
  EXPECT_DOUBLE_EQ(after[0].weightIn, 10.0) << "the weight stays";
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].material, before[i].material);
    EXPECT_DOUBLE_EQ(after[i].price, before[i].price);
  }
  // On screen: editing left, the item on the scale current, the change kept.
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_FALSE(w.hasAnyWeighingItemEdited());
  EXPECT_EQ(w.weighingItemCount(), 4);
  EXPECT_EQ(w.currentWeighingItemIndex(), 4);
  EXPECT_EQ(item(1).materialId, 2);
  EXPECT_DOUBLE_EQ(item(1).price.value_or(0), 14.0);
  EXPECT_FALSE(item(4).transactionItemId.has_value()) << "the item on the scale was not sent";
  EXPECT_TRUE(dialogs.snacks().isEmpty());
  EXPECT_FALSE(w.isLoading());
  // The held copy follows the confirmed bill.
  const qint64 billId = w.currentReport().id.value_or(-1);
  // The count is asserted first because operator[] on a missing key would add an empty record,
  // whose weighingVault could not be dereferenced.
  ASSERT_EQ(vault.records.count(billId), 1u);
  EXPECT_EQ(vault.records[billId].weighingVault->front().materialId, 2);
}

TEST_F(OneTimedEditing, CancelPutsMaterialDeductionAndCustomerBackAndSendsNothing) {
  WeighingController& w = withSavedItems(3);
  w.setCustomer(customer(1, "สมศรี"));
  // The customer is set before editing begins, so this is the value a cancel has to bring back.
  const Customer before = w.selectedCustomer();
  enterEditing();
  const auto journal = simulator->journal().size();
  w.setCurrentWeighingItemIndex(1);
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  // Added after the material is changed, because choosing a new material drops the deductions of
  // the item. The assertion below makes sure there is something to undo.
  w.weightDeductions()->addCurrentWeightDeduction(deduction(7, "ดิน", "VOLUME", 2.0));
  ASSERT_FALSE(w.weightDeductions()->getCurrentWeightDeductionListFor(item(1)).isEmpty());
  w.unsetCustomer();
  // A tap outside with an empty answer counts as a cancel: the page still leaves editing, but the
  // changes are undone instead of sent.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant(), DismissReason::TapOutside);
  pressBack();

  EXPECT_EQ(simulator->journal().size(), journal) << "a cancel sends nothing";
  EXPECT_EQ(item(1).materialId, 1);
  EXPECT_EQ(item(1).vantoMaterialId, 501);
  EXPECT_DOUBLE_EQ(item(1).price.value_or(0), 10.0);
  EXPECT_TRUE(w.weightDeductions()->getCurrentWeightDeductionListFor(item(1)).isEmpty());
  EXPECT_EQ(item(2).materialId, 2);
  EXPECT_EQ(item(3).materialId, 1);
  // The customer is checked twice because the selected customer and the text in its field are
  // separate state, and a revert has to restore both.
  EXPECT_EQ(w.selectedCustomer().id, before.id);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("สมศรี"));
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_FALSE(w.hasAnyWeighingItemEdited());
}

// Two rounds of editing on one bill. The first turns the purchase into a sale and confirms it; the
// second changes a material and reverts. The revert may undo only what its own round changed.
TEST_F(OneTimedEditing, ALaterCancelKeepsTheBuyOrSellModeAnEarlierConfirmStored) {
  WeighingController& w = withSavedItems(1);
  enterEditing();
  w.toggleBuyingAndSellingMode(Report{});
  ASSERT_TRUE(w.isSellingMode());
  ASSERT_TRUE(w.cachedIsSellingMode().has_value());
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  pressBack();
  // Were the mode remembered from the first round to survive, the revert in the second round would
  // turn the stored sale back into a purchase.
  EXPECT_FALSE(w.cachedIsSellingMode().has_value()) << "leaving editing forgets the mode it began with";
  EXPECT_EQ(rows("SELECT type FROM sim_bills")[0]["type"], "SELL");

  enterEditing();
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  // The revert is called directly, with no dialog, so that its effect on the mode is seen alone.
  w.revertEditingOneTimedWeighingTransactionProperties();
  EXPECT_TRUE(w.isSellingMode()) << "the confirmed sale stays a sale";
}

// Restoring customer 1 has to replace the text left by customer 2, although customer 1 has no name
// to put there. The field shows its placeholder instead of staying at the old name or going blank.
TEST_F(OneTimedEditing, CancelOfANamelessCustomerShowsNoCustomerSpecified) {
  WeighingController& w = withSavedItems(1);
  w.setCustomer(customer(1, ""));
  enterEditing();
  w.setCustomer(customer(2, "สมศรี"));
  w.revertEditingOneTimedWeighingTransactionProperties();
  EXPECT_EQ(w.selectedCustomer().id, 1);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("ไม่ระบุลูกค้า"));
}

TEST_F(OneTimedEditing, ARefusedConfirmPutsTheEarlierValuesBackAndARetryStoresOneSetOfLines) {
  WeighingController& w = withSavedItems(2);
  // The saved deduction is filed under the line's transactionItemId. It gives the refused confirm
  // something besides the material to put back.
  w.weightDeductions()->setSaved(item(1).transactionItemId.value_or(-1),
                                 {{1, {deduction(7, "ดิน", "VOLUME", 1.0)}}});
  enterEditing();
  w.setCurrentWeighingItemIndex(1);
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  EXPECT_TRUE(w.weightDeductions()->getCurrentWeightDeductionListFor(item(1)).isEmpty()) << "a new material drops them";
  // The fault answers a single PUT with status 500, so the first confirm is refused and the retry
  // further down gets through.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "PUT", kEditPath, 1, 500, "ระบบขัดข้อง"));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  pressBack();

  EXPECT_EQ(item(1).materialId, 1) << "the earlier material is back";
  const auto& back = w.weightDeductions()->getCurrentWeightDeductionListFor(item(1));
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.first().name, QStringLiteral("ดิน"));
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().last(), QStringLiteral("ระบบขัดข้อง"));
  // A refusal is told in two ways: the server's own text in a message, and one snack from the app.
  ASSERT_EQ(dialogs.snacks().size(), 1);
  EXPECT_EQ(dialogs.snacks().first(), QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ กรุณาตรวจสอบอินเทอร์เน็ต"));
  EXPECT_FALSE(w.isError()) << "cleared when the message closed";
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(storedLines()[0].material, 501);

  // The retry starts from the restored values, so the item has to be selected and changed again.
  enterEditing();
  w.setCurrentWeighingItemIndex(1);
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  pressBack();
  const std::vector<StoredLine> lines = storedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].material, 502);
  // This query has no filter on deleted, unlike storedLines(). It would also catch a retry that
  // marked the old lines deleted and wrote a second set.
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines").size(), 2u) << "no line was added, even deleted";
}

TEST_F(OneTimedEditing, AConfirmOfAnIssuedBillSaysSoAndStartsANewBill) {
  WeighingController& w = withSavedItems(2);
  saving.codes = QList<QString>{w.currentReport().code.value_or(QString())};
  const qint64 billId = w.currentReport().id.value_or(-1);
  ASSERT_EQ(vault.records.count(billId), 1u);
  // Marks the bill as issued directly in the simulator's database, as if it had happened
  // elsewhere. The controller learns of it only from the answer to its confirm.
  simulator->storage().execute("UPDATE sim_bills SET billed = 1 WHERE id = ?", {billId});
  enterEditing();
  w.setCurrentWeighingItemIndex(1);
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  pressBack();

  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().last(), QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
  EXPECT_EQ(vault.records.count(billId), 0u) << "the held copy cannot be taken up again";
  // The new bill holds just the empty place for the item on the scale and has no id until
  // something is saved.
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  EXPECT_FALSE(w.isSellingMode());
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_FALSE(w.isError());
}

TEST_F(OneTimedEditing, SavingANewItemSendsNoCorrectionFirst) {
  WeighingController& w = withSavedItems(1);
  // Counted after the first save, so only the second one is measured. A correction of item 1 sent
  // ahead of it would make the difference two.
  const auto puts = calls("PUT", kEditPath).size();
  saveItem(2, 20.0);
  EXPECT_EQ(calls("PUT", kEditPath).size(), puts + 1) << "one PUT: the save itself";
  EXPECT_EQ(w.weighingItemCount(), 3);
}

// ---- delete ----------------------------------------------------------------------------------------------

TEST_F(OneTimedEditing, DeletingTheOnlySavedItemDeletesTheBillAndStartsANewOne) {
  WeighingController& w = withSavedItems(1);
  saving.codes = QList<QString>{w.currentReport().code.value_or(QString())};
  w.setCustomer(customer(1, "สมศรี"));
  const qint64 billId = w.currentReport().id.value_or(-1);
  // Both ids are read now, since after the deletion the screen holds a new bill without them.
  const qint64 lineId = item(1).transactionItemId.value_or(-1);
  ASSERT_EQ(vault.records.count(billId), 1u);
  enterEditing();
  EXPECT_EQ(deleteCurrent(), QStringLiteral("success"));

  EXPECT_EQ(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId))).size(), 1);
  // Deleting the last line is followed by deleting the bill itself, one request each, so that no
  // empty bill stays on the server.
  EXPECT_EQ(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransaction/%1").arg(billId))).size(), 1);
  EXPECT_EQ(vault.records.count(billId), 0u) << "no held record is left";
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_FALSE(w.isSellingMode());
  EXPECT_FALSE(w.selectedCustomer().id.has_value());
  EXPECT_FALSE(w.hasSavedWeighingItem());
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_EQ(w.footerState(), WeighingController::FooterFirstLine);
  // Deleted lines stay in the table with deleted set to 1, so the query asks for the undeleted
  // ones.
  EXPECT_TRUE(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").empty());
}

// The middle item goes, so the one after it has to move up. The count falls from 4 to 3, item on
// the scale included, and editing goes on because saved items remain.
TEST_F(OneTimedEditing, DeletingAnItemOfThreeKeepsTheOthersOnScreenOnTheServerAndInTheHeldCopy) {
  WeighingController& w = withSavedItems(3);
  const qint64 billId = w.currentReport().id.value_or(-1);
  const qint64 second = item(2).transactionItemId.value_or(-1);
  enterEditing();
  w.setCurrentWeighingItemIndex(2);
  EXPECT_EQ(deleteCurrent(), QStringLiteral("success"));
  EXPECT_EQ(w.weighingItemCount(), 3);
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_TRUE(w.isCurrentlyOneTimedEditingMode());
  // The count alone would not show which item went. Neither remaining saved item may carry the id
  // of the deleted one.
  EXPECT_NE(item(1).transactionItemId, second);
  EXPECT_NE(item(2).transactionItemId, second);
  EXPECT_EQ(storedLines().size(), 2u);
  ASSERT_EQ(vault.records.count(billId), 1u);
  EXPECT_EQ(vault.records[billId].weighingVault->size(), 2u);
}

TEST_F(OneTimedEditing, ADeleteWhoseAnswerWasLostIsOneDeletionAndNoFailure) {
  WeighingController& w = withSavedItems(2);
  const qint64 lineId = item(1).transactionItemId.value_or(-1);
  const QString path = QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId);
  enterEditing();
  w.setCurrentWeighingItemIndex(1);
  // Qt sends the delete again after the dropped answer; the second finds the line gone.
  simulator->addFault(simFault(sim::Fault::Kind::DropAfter, "DELETE", path, 1));
  EXPECT_EQ(deleteCurrent(), QStringLiteral("success"));
  EXPECT_EQ(w.weighingItemCount(), 2);
  EXPECT_EQ(storedLines().size(), 1u);
  // Counts the lines marked deleted: the repeated request must not have removed a second line.
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 1").size(), 1u) << "one deletion";
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(OneTimedEditing, ADeleteWithNoAnswerFailsAndKeepsTheLine) {
  WeighingController& w = withSavedItems(2);
  const qint64 lineId = item(1).transactionItemId.value_or(-1);
  enterEditing();
  w.setCurrentWeighingItemIndex(1);
  // The fault covers two requests because Qt repeats a dropped delete. With only one dropped, the
  // repeat would reach the server and the delete would succeed.
  simulator->addFault(simFault(sim::Fault::Kind::Drop, "DELETE",
                               QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId), 2));
  EXPECT_EQ(deleteCurrent(), QStringLiteral("failed"));
  EXPECT_EQ(w.weighingItemCount(), 3);
  EXPECT_EQ(item(1).transactionItemId, lineId);
  EXPECT_EQ(storedLines().size(), 2u);
}

TEST_F(OneTimedEditing, ALineAnotherDeviceKeptIsNotTakenForDeleted) {
  // A 404 whose re-read still lists the line is a failure, not a deletion.
  WeighingController& w = withSavedItems(2);
  const qint64 lineId = item(1).transactionItemId.value_or(-1);
  enterEditing();
  w.setCurrentWeighingItemIndex(1);
  // The simulator answers 404 but leaves the line in its database. The answer is the same as for a
  // line already gone, so only reading the bill again tells the two apart.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "DELETE",
                               QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId), 1, 404, "ไม่พบรายการชั่ง"));
  EXPECT_EQ(deleteCurrent(), QStringLiteral("failed"));
  EXPECT_EQ(w.weighingItemCount(), 3);
  EXPECT_EQ(storedLines().size(), 2u);
}

TEST_F(OneTimedEditing, DeletingALineOfAnIssuedBillSaysSoAndItsOkStartsANewBill) {
  WeighingController& w = withSavedItems(2);
  const qint64 billId = w.currentReport().id.value_or(-1);
  simulator->storage().execute("UPDATE sim_bills SET billed = 1 WHERE id = ?", {billId});
  enterEditing();
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  // Goes through the footer button, which asks first, so two answers are queued: one for the
  // confirmation and one for the message about the issued bill.
  await(w.footerDeleteItem());
  Running<bool>::settle();
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().last(), QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
  EXPECT_EQ(vault.records.count(billId), 0u);
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
  EXPECT_FALSE(w.isLoading());
  EXPECT_EQ(storedLines().size(), 2u) << "the issued bill keeps its lines";
}

TEST_F(OneTimedEditing, AnEmptiedBillTheServerKeptIsToldAndTheScreenStartsANewBill) {
  WeighingController& w = withSavedItems(1);
  const qint64 billId = w.currentReport().id.value_or(-1);
  // Only the request that deletes the bill fails; the one for its line goes through. The item is
  // therefore gone and the callback is still "success", while the leftover bill is told in a
  // snack.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "DELETE",
                               QStringLiteral("/kivra/weighing/backTransaction/%1").arg(billId), 1, 500, "boom"));
  enterEditing();
  EXPECT_EQ(deleteCurrent(), QStringLiteral("success"));
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  ASSERT_EQ(dialogs.snacks().size(), 1);
  EXPECT_EQ(dialogs.snacks().first(), QStringLiteral("ลบบิลบนเซิร์ฟเวอร์ไม่สำเร็จ"));
}

// ---- preview ---------------------------------------------------------------------------------------------

TEST_F(OneTimedEditing, ThePreviewListsTheSavedLinesAndAgreesWithTheIndexMenuOnACountOfZero) {
  WeighingController& w = withSavedItems(2);  // 10 kg of material 1, 20 kg of material 2
  DeductWeight dirt = deduction(7, "ดิน", "PERCENT", 5);
  // The percentage applies to the weight and is then multiplied by the count: 5 % of 10 kg is 0.5
  // kg, twice is 1.00 kg.
  dirt.count = 2;
  DeductWeight bag = deduction(8, "ถุง", "VOLUME", 2);
  // A count of zero must deduct nothing: 2 kg times 0 is 0.00, not 2.00 as if the count were 1.
  // The row is still listed, with no count after its name.
  bag.count = 0;
  const QList<DeductWeight> list{dirt, bag};
  w.weightDeductions()->setSaved(item(1).transactionItemId.value_or(-1), {{1, list}});
  Weighing& first = *w.currentReport().weighing->at(0);
  // The item itself gets the same list, and its deductVolume is worked out from it, so the preview
  // and the index menu are compared on equal data.
  first.deductList = std::make_shared<QList<DeductWeight>>(list);
  first.deductVolume = first.netDeductVolume();

  QStringList kinds, names, values;
  for (const QVariant& v : w.billPreviewRows()) {
    const QVariantMap r = v.toMap();
    kinds << r.value("kind").toString();
    names << r.value("name").toString();
    values << r.value("value").toString();
  }
  // Item 2 has no deductions, so it gets no deduction or remainder row, only its line and price.
  EXPECT_EQ(kinds, (QStringList{"line", "deduction", "deduction", "remainder", "price", "divider", "line", "price", "divider", "total"}))
      << "the item on the scale is not listed";
  EXPECT_EQ(names[1], QStringLiteral("ดิน (x2)"));
  EXPECT_EQ(values[1], QStringLiteral("-1.00"));
  EXPECT_EQ(names[2], QStringLiteral("ถุง"));
  EXPECT_EQ(values[2], QStringLiteral("-0.00"));
  EXPECT_EQ(values[3], QStringLiteral("9.00"));
  EXPECT_EQ(values[4], QStringLiteral("90")) << "9 kg at 10.00";
  // The totals use the weight after deductions: 9 + 20 = 29.0 kg, and 90 + 200 = 290.
  EXPECT_EQ(names.last(), QStringLiteral("รวม 29.0 กก."));
  EXPECT_EQ(values.last(), QStringLiteral("290"));

  const QVariantMap menu = w.indexMenuRows().first().toMap();
  EXPECT_EQ(menu.value("deductedText").toString(), QStringLiteral("1.00")) << "the menu deducts what was stored";
  EXPECT_EQ(menu.value("remainText").toString(), QStringLiteral("9.00"));
  EXPECT_DOUBLE_EQ(first.deductVolume.value_or(-1), 1.0);
}

TEST_F(OneTimedEditing, ThePreviewOpensFromStateCWithTheRows) {
  WeighingController& w = withSavedItems(1);
  enterEditing();
  dialogs.answer(QStringLiteral("BillPreview"), QVariant(), DismissReason::TapOutside);
  await(w.footerPreview());
  ASSERT_FALSE(dialogs.opened().empty());
  const auto& opened = dialogs.opened().back();
  EXPECT_EQ(opened.name, QStringLiteral("BillPreview"));
  // The dialog receives the rows as an argument, and they must equal what the controller gives
  // when asked directly.
  EXPECT_EQ(opened.arguments.value("rows").toList(), w.billPreviewRows());
  EXPECT_TRUE(w.isCurrentlyOneTimedEditingMode()) << "closing it changes nothing";
}

// ---- offline -------------------------------------------------------------------------------------------

TEST_F(OneTimedEditing, OfflineAfterADeleteEachItemKeepsItsOwnQueueRow) {
  // Offline is switched on before the first save, so the items go to the queue on disk and not to
  // the simulator.
  enableOffline();
  WeighingController& w = withSavedItems(3);
  const QList<qint64> rowsBefore = w.offlineWeighingTransactionItemIds();
  ASSERT_EQ(rowsBefore.size(), 3);
  enterEditing();
  w.setCurrentWeighingItemIndex(2);
  EXPECT_EQ(deleteCurrent(), QStringLiteral("success"));
  // The list of row ids runs parallel to the saved items. Dropping the wrong entry, such as the
  // last, would make the next edit of item 2 write to the row of the deleted item.
  EXPECT_EQ(w.offlineWeighingTransactionItemIds(), (QList<qint64>{rowsBefore[0], rowsBefore[2]}));

  // Item 2 is now the former item 3 (material 1 at 30 kg): change it and confirm.
  w.setCurrentWeighingItemIndex(2);
  w.setSelectedMaterialForCurrentWeighingItem(pricier(2));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  pressBack();
  EXPECT_FALSE(w.hasAnyWeighingItemEdited()) << "the offline confirm clears the mark too";
  EXPECT_TRUE(dialogs.snacks().isEmpty());

  // Reads the queue itself, because the controller's list of ids would not show what was written
  // to each row.
  const auto listed = await(offline->listTransaction(OfflineListOptions{}));
  ASSERT_TRUE(listed.has_value());
  std::map<qint64, std::pair<qint64, double>> byRow;  // row -> material, weight in
  for (const auto& day : *listed)
    for (const auto& bill : day.second)
      for (const auto& line : bill.weighing()) byRow[line.id()] = {line.materialId(), line.weighingIn().value_or(-1)};
  ASSERT_EQ(byRow.size(), 2u);
  EXPECT_EQ(byRow.at(rowsBefore[0]), std::make_pair(qint64(1), 10.0));
  // The edit reached the row of the former item 3: its material is now 2 and its weight is still
  // 30 kg.
  EXPECT_EQ(byRow.at(rowsBefore[2]), std::make_pair(qint64(2), 30.0));
  EXPECT_TRUE(calls("PUT", kEditPath).isEmpty());
}

TEST_F(OneTimedEditing, OfflineDeletingTheLastSavedItemDropsTheQueuedBill) {
  enableOffline();
  WeighingController& w = withSavedItems(1);
  ASSERT_EQ(offline->transactionCount(), 1);
  enterEditing();
  EXPECT_EQ(deleteCurrent(), QStringLiteral("success"));
  // An emptied bill must leave the queue whole, and the controller must forget its row ids, or the
  // next item saved would refer to a bill that no longer exists.
  EXPECT_EQ(offline->transactionCount(), 0);
  EXPECT_FALSE(w.offlineWeighingTransactionId().has_value());
  EXPECT_TRUE(w.offlineWeighingTransactionItemIds().isEmpty());
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.isCurrentlyOneTimedEditingMode());
}

}  // namespace
}  // namespace vantora::test
