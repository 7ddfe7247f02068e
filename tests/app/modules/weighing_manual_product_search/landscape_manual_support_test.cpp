// The weighing controller's support of the manual bill in landscape, over HTTP: typed items creating and
// editing the bill and copied into the manual bill without the item still being weighed, deleting the
// current item (the last real one deletes the bill), and the background queue that runs the follow-ups.
#include "landscape_fixture.h"

#include "app/core/async.h"

namespace vantora::test {
namespace {

constexpr char kEditPath[] = "/kivra/weighing/transaction";

class LandscapeSupport : public LandscapeManual {
 protected:
  // Types `kg` for material `materialId` and presses the save.
  void typeAndSave(qint64 materialId, const char* kg) {
    controller->setSelectedMaterialForCurrentWeighingItem(metal(materialId));
    controller->weighingTextController()->setText(QString::fromLatin1(kg));
    press(0);
    settle();
  }
  // Counts the calls of each callback. A deletion must end in exactly one of them, and total()
  // shows a second call that a look at one counter would miss.
  struct Outcome {
    int alreadyBilled = 0, failed = 0, succeeded = 0;
    int total() const { return alreadyBilled + failed + succeeded; }
  };
  // Deletes the item that is current, so tests set the index first. Settling afterwards runs the
  // queued follow-ups as well, unless a holding task blocks the queue.
  Outcome deleteCurrent() {
    Outcome o;
    await(controller->deleteManualCurrentWeighingItem([&o] { ++o.alreadyBilled; }, [&o] { ++o.failed; },
                                                      [&o] { ++o.succeeded; }));
    settle();
    return o;
  }
  // A task that holds the queue until the fake clock passes `ms`.
  std::function<QCoro::Task<>()> holding(qint64 ms, std::vector<int>* order = nullptr, int tag = 0) {
    return [ms, order, tag]() -> QCoro::Task<> {
      co_await sleepFor(ms);
      if (order) order->push_back(tag);
    };
  }
};

// Follows two saves to every place they must reach: server, landscape report, manual bill and held
// copy. The first save posts a new bill, and the second has to edit that one rather than post
// another.
TEST_F(LandscapeSupport, TheFirstItemCreatesTheBillLaterOnesEditItAndTheManualBillShowsTheSameLines) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  ASSERT_EQ(calls("POST", "/kivra/weighing").size(), 1);
  ASSERT_TRUE(w.currentReport().id);
  EXPECT_EQ(w.userInputWeight(), 0.0) << "the typed weight is reset";
  EXPECT_TRUE(w.isHotMenuPanelVisible());
  EXPECT_TRUE(w.highlightProductSection());
  EXPECT_EQ(sounds, 1);
  // Two lines here against one in the manual bill: after a save the landscape side adds an empty
  // line for the next weighing, and that line is left out of the copy.
  ASSERT_EQ(w.weighingItemCount(), 2) << "the saved line and the one being weighed";
  ASSERT_EQ(manual.itemCount(), 1) << "without the empty item";
  EXPECT_EQ(manual.currentReport().id, w.currentReport().id);
  EXPECT_EQ(manual.currentReport().weighingType, QStringLiteral("MANUAL"));
  EXPECT_EQ(manual.slidableCount(), 1);

  typeAndSave(2, "20");
  // The count of POST calls is still 1, which shows that the second item did not create a bill of
  // its own.
  EXPECT_EQ(calls("POST", "/kivra/weighing").size(), 1);
  EXPECT_EQ(calls("PUT", kEditPath).size(), 1) << "the second item edits the bill";
  ASSERT_EQ(manual.itemCount(), 2);
  EXPECT_DOUBLE_EQ(manual.currentReport().weighing->at(1)->weighingIn.value_or(0), 20.0);
  // The manual bill's backup copy in the held-bill store, with both lines.
  ASSERT_TRUE(vault.records.count(*w.currentReport().id));
  const ReportVault& held = vault.records.at(*w.currentReport().id);
  ASSERT_TRUE(held.weighingVault);
  EXPECT_EQ(held.weighingVault->size(), 2u);
  const Json lines = rows("SELECT weight_in FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(lines.size(), 2u);
}

// A refused save must change nothing: the weight of 10 stays in the box, the manual bill gets no
// line and the success sound is not played.
TEST_F(LandscapeSupport, AFailedSaveLeavesTheTypedWeightAndTheManualBillAlone) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  // The fault is added after opening, so it meets the save's POST.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", QStringLiteral("/kivra/weighing"), 1, 500));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  typeAndSave(1, "10");
  EXPECT_FALSE(messages().isEmpty()) << "the save tells its failure";
  EXPECT_EQ(w.userInputWeight(), 10.0);
  EXPECT_EQ(manual.itemCount(), 0);
  EXPECT_EQ(sounds, 0);
}

// Two rules in one table. A weight of 0 fails with or without editing. A camera that is required
// but not connected fails only outside editing, so "5" is refused in one case and accepted in the
// other.
struct ValidateCase {
  const char* name;
  const char* typed;
  bool cameraRequired;
  bool editing;
  bool expected;
};

class LandscapeValidate : public LandscapeSupport, public ::testing::WithParamInterface<ValidateCase> {};

TEST_P(LandscapeValidate, ATypedWeightAndTheCameraOutsideEditing) {
  const ValidateCase& c = GetParam();
  // The setting is stored before the controller opens, so it holds from the start.
  if (c.cameraRequired) setting(settings->setCameraEnabledOnWeigh(true));
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  w.weighingTextController()->setText(QString::fromLatin1(c.typed));
  w.setIsCurrentlyOneTimedEditingMode(c.editing);
  EXPECT_EQ(await(w.validateManual()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LandscapeValidate,
                         ::testing::Values(ValidateCase{"ZeroKg", "0", false, false, false},
                                           ValidateCase{"ZeroKgEditing", "0", false, true, false},
                                           ValidateCase{"TypedNoCamera", "5", false, false, true},
                                           ValidateCase{"CameraNotConnected", "5", true, false, false},
                                           ValidateCase{"CameraNotConnectedEditing", "5", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deleting the only saved item leaves nothing to bill, so the line and then the whole bill are
// deleted on the server, and both sides go back to an empty buy bill without customer.
TEST_F(LandscapeSupport, DeletingTheLastRealItemDeletesTheBillAndStartsABuyBillWithoutCustomer) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  Customer c;
  c.id = 4;
  c.name = QStringLiteral("สมหญิง");
  w.setCustomer(c);
  typeAndSave(1, "10");
  const qint64 billId = *w.currentReport().id;
  // A missing line id becomes -1, which gives a path that the deletion will not have called, so
  // the check below fails instead of reading an empty optional.
  const qint64 lineId = w.currentReport().weighing->first()->transactionItemId.value_or(-1);
  ASSERT_TRUE(vault.records.count(billId));
  // After the save the empty line is current, at index 2. Without this step the deletion would aim
  // at that line and be refused.
  w.setCurrentWeighingItemIndex(1);
  const Outcome o = deleteCurrent();
  EXPECT_EQ(o.succeeded, 1);
  EXPECT_EQ(o.total(), 1);
  EXPECT_EQ(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId))).size(), 1);
  EXPECT_EQ(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransaction/%1").arg(billId))).size(), 1);
  EXPECT_FALSE(w.currentReport().id);
  ASSERT_EQ(w.weighingItemCount(), 1);
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_FALSE(w.isSellingMode());
  EXPECT_FALSE(w.hasSavedWeighingItem());
  // The fallback "?" tells an absent name from an empty one: the name must be present and empty.
  EXPECT_EQ(w.selectedCustomer().name.value_or(QStringLiteral("?")), QString());
  EXPECT_EQ(manual.customerName(), QString());
  EXPECT_EQ(manual.itemCount(), 0);
  EXPECT_FALSE(manual.currentReport().id);
  EXPECT_FALSE(vault.records.count(billId)) << "the emptied held copy goes";
}

// With another saved item left, the bill survives. Of 10 and 20 the first is deleted, so the bill
// keeps its id and 20 moves up to position 0 in the manual bill.
TEST_F(LandscapeSupport, AnEarlierItemDeletedLeavesTheRestOnBothSides) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  typeAndSave(2, "20");
  w.setCurrentWeighingItemIndex(1);
  EXPECT_EQ(deleteCurrent().succeeded, 1);
  EXPECT_TRUE(w.currentReport().id);
  ASSERT_EQ(manual.itemCount(), 1);
  EXPECT_DOUBLE_EQ(manual.currentReport().weighing->at(0)->weighingIn.value_or(0), 20.0);
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
}

// The line is deleted on the server but the bill is not. The item counts as deleted, so success is
// reported once, and the refusal only appears as a snack without undoing the new bill.
TEST_F(LandscapeSupport, ARefusedBillDeleteIsToldAndTheNewBillStaysAnyway) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  const qint64 billId = *w.currentReport().id;
  // The path is that of the whole bill, not of the line, so the first of the two deletions still
  // passes.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "DELETE",
                               QStringLiteral("/kivra/weighing/backTransaction/%1").arg(billId), 1, 500, "busy"));
  w.setCurrentWeighingItemIndex(1);
  const Outcome o = deleteCurrent();
  EXPECT_EQ(o.succeeded, 1);
  EXPECT_EQ(o.total(), 1);
  EXPECT_TRUE(dialogs.snacks().contains(QStringLiteral("ลบบิลบนเซิร์ฟเวอร์ไม่สำเร็จ"))) << dialogs.snacks().join('|').toStdString();
  EXPECT_FALSE(w.currentReport().id) << "the local reset is kept";
  EXPECT_EQ(manual.itemCount(), 0);
}

// When the server says the bill was already issued, the deletion itself changes nothing and only
// reports it. The clean-up is a separate call that the caller has to make.
TEST_F(LandscapeSupport, AnAlreadyBilledLineAsksForTheCleanUpWhichDropsTheHeldCopy) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  const qint64 billId = *w.currentReport().id;
  const qint64 lineId = w.currentReport().weighing->first()->transactionItemId.value_or(-1);
  simulator->addFault(simFault(sim::Fault::Kind::Status, "DELETE",
                               QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId), 1, 400,
                               "TRANSACTION_ALREADY_BILLED"));
  w.setCurrentWeighingItemIndex(1);
  const Outcome o = deleteCurrent();
  EXPECT_EQ(o.alreadyBilled, 1);
  EXPECT_EQ(o.total(), 1);
  // The saved line and the empty one are both still there.
  EXPECT_EQ(w.weighingItemCount(), 2) << "nothing removed yet";
  const int fetches = saving.holdBillFetches;
  // Here the test plays the caller's part and starts the clean-up, which drops the held copy,
  // fetches the held bills again and begins a new bill.
  await(w.removeAlreadyBilledManualLandscapeReport(billId));
  settle();
  EXPECT_FALSE(vault.records.count(billId));
  EXPECT_GT(saving.holdBillFetches, fetches);
  EXPECT_FALSE(w.currentReport().id);
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_EQ(manual.itemCount(), 0);
}

// A status of 0 means that no fault is set: the refusal then comes from the weigh type or from the
// chosen item, not from the server.
struct RefusalCase {
  const char* name;
  ReportWeighType type;
  bool withItem;
  int status;
};

class LandscapeDeleteRefused : public LandscapeSupport, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LandscapeDeleteRefused, EveryOtherFailureLeavesTheBillAndCallsOnFailedOnce) {
  const RefusalCase& c = GetParam();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  // Changed only after the save, so that a real manual bill with a saved line exists when the
  // deletion is refused.
  saving.weighType = c.type;
  const qint64 lineId = w.currentReport().weighing->first()->transactionItemId.value_or(-1);
  if (c.status)
    simulator->addFault(simFault(sim::Fault::Kind::Status, "DELETE",
                                 QStringLiteral("/kivra/weighing/backTransactionItem/%1").arg(lineId), 1, c.status));
  // Index 1 is the saved line and index 2 the empty one after it, which cannot be deleted.
  w.setCurrentWeighingItemIndex(c.withItem ? 1 : 2);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  const Outcome o = deleteCurrent();
  EXPECT_EQ(o.failed, 1);
  EXPECT_EQ(o.total(), 1);
  EXPECT_EQ(w.weighingItemCount(), 2);
  EXPECT_TRUE(w.currentReport().id);
}

INSTANTIATE_TEST_SUITE_P(Cases, LandscapeDeleteRefused,
                         ::testing::Values(RefusalCase{"NotManual", ReportWeighType::ONE_TIME, true, 0},
                                           RefusalCase{"TheEmptyItem", ReportWeighType::MANUAL, false, 0},
                                           RefusalCase{"Status500", ReportWeighType::MANUAL, true, 500},
                                           RefusalCase{"Session401", ReportWeighType::MANUAL, true, 401}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same last-item deletion without a connection. The bill exists only in the offline queue, so
// removing its single line must also take the queued transaction away, from 1 to 0.
TEST_F(LandscapeSupport, OfflineTheQueuedLineAndThenTheQueuedBillGo) {
  enableOffline();
  saving.offlineMode = true;
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  ASSERT_EQ(calls("POST", "/kivra/weighing").size(), 0) << "queued, not sent";
  ASSERT_EQ(offline->transactionCount(), 1);
  w.setCurrentWeighingItemIndex(1);
  const Outcome o = deleteCurrent();
  EXPECT_EQ(o.succeeded, 1);
  EXPECT_EQ(o.total(), 1);
  EXPECT_EQ(offline->transactionCount(), 0) << "the emptied bill leaves the queue";
  EXPECT_FALSE(w.currentReport().id);
  EXPECT_EQ(manual.itemCount(), 0);
}

// Four tasks of different length must finish in the order they were queued, and one that throws
// must not stop those behind it.
TEST_F(LandscapeSupport, QueuedTasksRunOneAtATimeInTheOrderQueued) {
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  std::vector<int> order;
  w._runManualDeletionBackgroundTask(holding(300, &order, 1));
  // This task is much shorter than the first. If tasks ran side by side, its tag 2 would be noted
  // before 1.
  w._runManualDeletionBackgroundTask(holding(0, &order, 2));
  w._runManualDeletionBackgroundTask([&order]() -> QCoro::Task<> {
    order.push_back(3);
    throw std::runtime_error("a failing task");
    // Never reached, but it makes the lambda a coroutine. The exception then sits in the returned
    // task instead of being thrown when the lambda is called.
    co_return;
  });
  w._runManualDeletionBackgroundTask(holding(100, &order, 4));
  settle();
  EXPECT_TRUE(order.empty());
  // At 300 ms the first task ends, then 2 and 3 run and task 4 begins its own sleep of 100 ms.
  // Settling before the next advance lets that sleep start, since time passed earlier would not
  // count for it.
  clock.value()->advance(300);
  settle();
  clock.value()->advance(100);
  settle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4})) << "each after the previous, an error swallowed";
  // The failing task is counted as run, too.
  EXPECT_EQ(w.manualDeletionQueue().ran, 4);
  EXPECT_FALSE(w.manualDeletionQueue().running);
}

// The copy into the manual bill is queued, so it may come up after the screen has closed. It must
// then be skipped and leave the bill at its two lines.
TEST_F(LandscapeSupport, ClosedBeforeAQueuedCopyNothingIsCopied) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  typeAndSave(2, "20");
  ASSERT_EQ(manual.itemCount(), 2);
  // Blocks the queue before the deletion, which keeps the copy waiting until the clock moves.
  w._runManualDeletionBackgroundTask(holding(1000));
  w.setCurrentWeighingItemIndex(1);
  EXPECT_EQ(deleteCurrent().succeeded, 1);
  EXPECT_EQ(manual.itemCount(), 2) << "the copy waits in the queue";
  // Closing comes before the clock is advanced, so the queue goes on only with a controller that
  // is already closed.
  close();
  clock.value()->advance(1000);
  settle();
  EXPECT_EQ(manual.itemCount(), 2) << "skipped once closed";
}

// Deletions made faster than the queue works must not leave an older state behind. Whatever is
// copied in between, the manual bill and the held copy have to end with the one line left.
TEST_F(LandscapeSupport, ThreeQuickDeletionsAreCopiedAfterTheirCleanUpsInOrder) {
  WeighingManualProductSearchController& manual = openBill();
  WeighingManualProductSearchLandscapeController& w = openLandscape();
  typeAndSave(1, "10");
  typeAndSave(2, "20");
  typeAndSave(3, "30");
  typeAndSave(4, "40");
  ASSERT_EQ(manual.itemCount(), 4);
  const qint64 billId = *w.currentReport().id;
  w._runManualDeletionBackgroundTask(holding(1000));
  // Notes the number of lines at each change of the manual bill; the last entry shows that no
  // later copy put back a longer list.
  QList<int> seen;
  QObject::connect(&manual, &WeighingManualProductSearchController::reportChanged, &manual,
                   [&] { seen << manual.itemCount(); });
  for (int i = 0; i < 3; ++i) {
    // Index 1 is set again each time, so the lines of 10, 20 and 30 go in turn and 40 remains.
    w.setCurrentWeighingItemIndex(1);
    EXPECT_EQ(deleteCurrent().succeeded, 1);
  }
  EXPECT_EQ(manual.itemCount(), 4) << "all three copies queued";
  clock.value()->advance(1000);
  settle(40);
  // Seven is the holding task plus a clean-up and a copy for each of the three deletions: 1 + 3 x
  // 2.
  EXPECT_EQ(w.manualDeletionQueue().ran, 7);
  ASSERT_EQ(manual.itemCount(), 1);
  EXPECT_DOUBLE_EQ(manual.currentReport().weighing->at(0)->weighingIn.value_or(0), 40.0);
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.last(), 1);
  ASSERT_TRUE(vault.records.count(billId));
  EXPECT_EQ(vault.records.at(billId).weighingVault->size(), 1u) << "the held copy after the last clean-up";
}

}  // namespace
}  // namespace vantora::test
