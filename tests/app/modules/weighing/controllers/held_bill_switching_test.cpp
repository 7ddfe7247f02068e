// Taking up a held bill in place of the bill on screen, on the fake clock, against the simulator on
// 127.0.0.1 and the held-bill store in memory; and the hold button of the held-bill panel.
#include "saving_fixture.h"

#include "app/modules/weighing/controllers/held_bills.h"

namespace vantora::test {
namespace {

// Adds to the saving fixture the steps shared by these tests: two bills with one of them held, a
// full held list, and a switch that is driven by the fake clock.
class HeldBillSwitching : public SavingFixture {
 protected:
  // Bill A (material 1, 10 kg) is held; bill B (material 2, 20 kg) is on screen with one saved item.
  // Both are open on the server and listed.
  WeighingController& twoBills() {
    WeighingController& w = openSaving();
    saveItem(1, 10.0);
    billA = w.currentReport().id.value_or(-1);
    codeA = w.currentReport().code.value_or(QString());
    // A must be held before the next item is saved; otherwise material 2 would become a second
    // line of A and not the first line of B.
    holdOnScreen();
    saveItem(2, 20.0);
    billB = w.currentReport().id.value_or(-1);
    codeB = w.currentReport().code.value_or(QString());
    // A stored record is listed only while its code is reported open, so both codes are needed for
    // the two records expected below. B was not held by a call here; its save has already put it
    // in the store.
    saving.codes = QList<QString>{codeA, codeB};
    await(w.heldBills()->reload());
    EXPECT_EQ(w.heldBills()->records().size(), 2);
    return w;
  }
  void holdOnScreen() {
    // The task is wrapped to return a bool, which is what Running<bool> waits for. The controller
    // is a parameter and not a capture: the lambda object is gone after this statement, while the
    // coroutine keeps its own parameters.
    Running<bool> holding([](WeighingController& c) -> QCoro::Task<bool> {
      co_await c.doHoldOneTimedWeighingTransaction();
      co_return true;
    }(*controller));
    Running<bool>::settle();
    // Time stands still unless a test moves it, so a delay inside the hold can end only here.
    // Settling first lets the hold get as far as that delay.
    clock.value()->advance(500);
    holding.wait();
    Running<bool>::settle();
  }
  // Gives a copy, so later writes to the store do not change the record a test switches to. An id
  // that is not stored throws.
  ReportVault recordOf(qint64 id) const { return vault.records.at(id); }
  // Runs the switch to `held`, moving the clock by `stepMs` until it ends; the clock time it took.
  qint64 switchTo(const ReportVault& held, qint64 stepMs = 100) {
    Running<bool> switching([](WeighingController& c, ReportVault r) -> QCoro::Task<bool> {
      co_await c.onSelectedBillItem(std::move(r));
      co_return true;
    }(*controller, held));
    qint64 elapsed = 0;
    // The limit of 100 rounds stops a switch that never ends from looping forever. With 100 ms
    // steps that is 10 seconds of clock time, and a switch that needs 1000 ms returns 1000 after
    // ten steps.
    for (int i = 0; i < 100 && !switching.done(); ++i) {
      Running<bool>::settle();
      // Checked again after settling, so a switch that has just finished is not charged with one
      // more step.
      if (switching.done()) break;
      clock.value()->advance(stepMs);
      elapsed += stepMs;
    }
    switching.wait();
    Running<bool>::settle();
    return elapsed;
  }
  // Ten other bills held and listed; none of them is the bill on screen.
  void fillTheHeldList() {
    // Codes that were already reported open are kept, and the ten new ones are added behind them.
    QList<QString> codes = saving.codes.value_or(QList<QString>{});
    for (qint64 i = 0; i < HeldBills::kMaximum; ++i) {
      ReportVault r;
      r.id = 9000 + i;
      r.code = QStringLiteral("HELD-%1").arg(i);
      r.weighingType = QStringLiteral("ONE_TIME");
      // The bills saved through the fixture are buys. A sell bill here makes it visible in
      // isSellingMode() whether a switch took effect.
      r.reportType = QStringLiteral("SELL");
      WeighingVault line;
      line.id = 7000 + i;
      line.transactionItemId = 7000 + i;
      line.materialId = 1;
      line.weighingIn = 5.0;
      r.weighingVault = std::vector<WeighingVault>{line};
      // Written straight into the map, so vault.saves does not move. The controller knows nothing
      // of these records until the next reload.
      vault.records[*r.id] = r;
      codes << *r.code;
    }
    saving.codes = codes;
  }
  int dialogCount(const char* name) const {
    int n = 0;
    for (const auto& opened : dialogs.opened()) n += opened.name == QLatin1String(name);
    return n;
  }

  qint64 billA = -1, billB = -1;
  QString codeA, codeB;
};

TEST_F(HeldBillSwitching, UnderTheLimitTheBillOnScreenIsHeldFirstAndTheDialogStaysASecond) {
  WeighingController& w = twoBills();
  const int savesBefore = vault.saves;
  // The record of B as it is held when the switch starts: written again before A is loaded.
  bool heldBeforeLoaded = false;
  // The order is caught at the moment A arrives on screen. If B were held only after that,
  // vault.saves would still equal savesBefore here and the flag would stay false.
  QObject::connect(&w, &WeighingController::currentReportChanged, &w, [&] {
    if (w.currentReport().id == billA) heldBeforeLoaded = vault.saves > savesBefore;
  });
  const qint64 took = switchTo(recordOf(billA));

  EXPECT_EQ(dialogCount("SwitchingBill"), 1);
  EXPECT_GE(took, WeighingController::kSwitchingDialogMs) << "the dialog stays at least a second";
  // The time is measured in steps of 100 ms, so one step is the allowance. A hold that ran after
  // the dialog's second, and not during it, would go past this bound.
  EXPECT_LE(took, WeighingController::kSwitchingDialogMs + 100) << "the hold runs within that second";
  EXPECT_TRUE(heldBeforeLoaded);
  ASSERT_EQ(vault.records.count(billB), 1u);
  EXPECT_EQ(vault.records[billB].weighingVault->size(), 1u) << "B keeps its saved line";
  // A is on screen: its line, a new empty item current, its buy mode, the page free.
  EXPECT_EQ(w.currentReport().id, billA);
  ASSERT_EQ(w.weighingItemCount(), 2);
  EXPECT_EQ(w.currentReport().weighing->at(0)->materialId, 1);
  EXPECT_DOUBLE_EQ(w.currentReport().weighing->at(0)->weighingIn.value_or(0), 10.0);
  EXPECT_FALSE(w.currentReport().weighing->at(1)->transactionItemId.has_value());
  // The index counts from one: 2 is the new empty item, which is at(1) in the list.
  EXPECT_EQ(w.currentWeighingItemIndex(), 2);
  EXPECT_FALSE(w.isSellingMode());
  EXPECT_FALSE(w.isPreventClosingPage());
  EXPECT_TRUE(w.hasSavedWeighingItem());
  // Taking B up again sends nothing to the server: both were open.
  EXPECT_TRUE(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransaction/%1").arg(billB))).isEmpty());
}

TEST_F(HeldBillSwitching, TheRowOfTheBillOnScreenChangesNothingAndThePageCanBeLeft) {
  WeighingController& w = twoBills();
  // A detached copy, so the comparison at the end does not follow changes to the live report.
  const Report before = WeighingController::plainCopy(w.currentReport());
  ASSERT_TRUE(w.heldBills()->openPanel());
  // Raised by hand so that the last check proves something: the guard has to be dropped although
  // no switch takes place.
  w.preventClosingPage();
  int row = -1;
  for (int i = 0; i < w.heldBills()->rows().count(); ++i)
    if (w.heldBills()->rows().at(i).isCurrent) row = i;
  ASSERT_GE(row, 0) << "the bill on screen is listed and marked";
  EXPECT_TRUE(w.selectHeldBill(row));
  // No real panel exists here, so the test sends the close notice that follows a tap.
  w.heldBills()->panelClosed();
  Running<bool>::settle();
  EXPECT_EQ(w.currentReport().id, before.id);
  EXPECT_EQ(w.weighingItemCount(), 2);
  EXPECT_EQ(dialogCount("SwitchingBill"), 0);
  EXPECT_FALSE(w.isPreventClosingPage());
}

TEST_F(HeldBillSwitching, AtTheLimitGoOnWeighingKeepsBillModeAndGuard) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  const Report before = WeighingController::plainCopy(w.currentReport());
  fillTheHeldList();
  await(w.heldBills()->reload());
  ASSERT_TRUE(w.heldBills()->isMaximum());
  ASSERT_FALSE(w.isPreventClosingPage());
  // The answer is queued before the switch starts, because the dialog opens in the middle of it.
  // Tapping outside counts as going on with the weighing.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant(), DismissReason::TapOutside);
  // The list is full and the bill on screen is not in it, so it cannot be held first and the user
  // has to be asked.
  switchTo(vault.records.at(9003));

  ASSERT_EQ(dialogs.opened().back().name, QStringLiteral("CustomConfirm"));
  EXPECT_TRUE(dialogs.opened().back().arguments.value("message").toString().contains(QStringLiteral("สูงสุด 10 บิล")));
  EXPECT_EQ(dialogs.opened().back().arguments.value("cancelLabel").toString(), QStringLiteral("ชั่งต่อ"));
  EXPECT_EQ(w.currentReport().id, before.id);
  EXPECT_EQ(w.weighingItemCount(), 2);
  // The chosen record is a sell bill, so a mode taken from it before the answer came would show up
  // here.
  EXPECT_FALSE(w.isSellingMode()) << "the held bill's sell mode is not kept";
  EXPECT_TRUE(w.hasSavedWeighingItem());
  EXPECT_FALSE(w.isPreventClosingPage());
  // The one row is the bill on screen. The ten held bills were put only in the local store and
  // never reached the simulator.
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE deleted = 0").size(), 1u);
}

TEST_F(HeldBillSwitching, AtTheLimitConfirmDeletesTheBillOnScreenThenLoadsTheHeldOne) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  const qint64 onScreen = w.currentReport().id.value_or(-1);
  fillTheHeldList();
  await(w.heldBills()->reload());
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  switchTo(vault.records.at(9003));

  EXPECT_EQ(calls("DELETE", qPrintable(QStringLiteral("/kivra/weighing/backTransaction/%1").arg(onScreen))).size(), 1);
  // Nothing is left on the server: its only bill was the one dropped.
  EXPECT_TRUE(rows("SELECT id FROM sim_bills WHERE deleted = 0").empty());
  EXPECT_EQ(w.currentReport().id, 9003);
  EXPECT_EQ(w.weighingItemCount(), 2);
  EXPECT_TRUE(w.isSellingMode()) << "the held bill's type";
  EXPECT_FALSE(w.isPreventClosingPage());
  EXPECT_FALSE(w.isProcessing());
  // Nothing is held on this path, so the dialog that covers holding and loading is not opened.
  EXPECT_EQ(dialogCount("SwitchingBill"), 0);
}

TEST_F(HeldBillSwitching, AHeldLineWaitingForQcTakesTheServersDeductionAndAnUnmatchedLineKeepsItsOwn) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  const qint64 bill = w.currentReport().id.value_or(-1);
  const qint64 line = w.currentReport().weighing->at(0)->transactionItemId.value_or(-1);
  saving.codes = QList<QString>{w.currentReport().code.value_or(QString())};
  holdOnScreen();
  ASSERT_EQ(vault.records.count(bill), 1u);
  // The inspector's deduction on the server; the held copy says the line waits for QC.
  simulator->storage().execute("UPDATE sim_bill_lines SET qc_status = 'PENDING', deduct_name = 'QC', deduct_volume = 3.0 WHERE id = ?",
                               {line});
  ReportVault held = vault.records[bill];
  held.weighingVault->front().qcStatus = QStringLiteral("PENDING");
  held.weighingVault->front().deductVolume = 0.5;
  // Copied from the first line and then given an id the server does not know, so no server
  // deduction can be matched to it.
  WeighingVault unmatched = held.weighingVault->front();
  unmatched.id = 123456;
  unmatched.transactionItemId = 123456;
  unmatched.deductName = QStringLiteral("ของตัวเอง");
  unmatched.deductVolume = 1.25;
  held.weighingVault->push_back(unmatched);
  vault.records[bill] = held;
  await(w.heldBills()->reload());

  switchTo(held);
  ASSERT_EQ(w.currentReport().id, bill);
  // Two held lines and the empty item that is opened after them.
  ASSERT_EQ(w.weighingItemCount(), 3);
  const Weighing& first = *w.currentReport().weighing->at(0);
  EXPECT_EQ(first.qcStatus, QStringLiteral("PENDING"));
  EXPECT_DOUBLE_EQ(first.deductVolume.value_or(-1), 3.0);
  EXPECT_EQ(first.deductName, QStringLiteral("QC"));
  const Weighing& second = *w.currentReport().weighing->at(1);
  EXPECT_DOUBLE_EQ(second.deductVolume.value_or(-1), 1.25) << "no answer for it: its own values";
  EXPECT_EQ(second.deductName, QStringLiteral("ของตัวเอง"));
  // The second line started as a copy of the first, yet each must have its own request id once
  // loaded.
  EXPECT_NE(first.clientRequestId, second.clientRequestId);
}

TEST_F(HeldBillSwitching, OfflineNothingSwitchesAndThePageIsFree) {
  WeighingController& w = twoBills();
  saving.offlineMode = true;
  // The guard is up when the switch is refused, so the refusal itself has to take it down.
  w.preventClosingPage();
  switchTo(recordOf(billA));
  EXPECT_EQ(w.currentReport().id, billB);
  EXPECT_FALSE(w.isPreventClosingPage());
}

// ---- the hold button ----------------------------------------------------------------------------------

TEST_F(HeldBillSwitching, TheHoldButtonFollowsTheBillAndTheList) {
  WeighingController& w = openSaving();
  EXPECT_TRUE(w.heldBills()->holdThisBillButtonVisible());
  EXPECT_FALSE(w.heldBills()->holdThisBillButtonEnabled()) << "nothing saved";
  EXPECT_EQ(w.heldBills()->holdThisBillLabel(), QStringLiteral("พักบิลนี้"));
  w.preventClosingPage();
  // Pressed although the button is disabled: the handler checks for itself, answers with a notice
  // and frees the page.
  w.pressHoldThisBill();
  Running<bool>::settle();
  ASSERT_EQ(dialogs.snacks().size(), 1);
  EXPECT_TRUE(dialogs.snacks().first().contains(QStringLiteral("ไม่สามารถพักบิลได้กรุณาตรวจสอบข้อมูลการชั่ง")));
  EXPECT_FALSE(w.isPreventClosingPage());

  saveItem(1, 10.0);
  EXPECT_TRUE(w.heldBills()->holdThisBillButtonEnabled());
  // Goes back from the open item to the saved one, which puts the screen into correcting.
  await(w.footerPreviousItem());
  EXPECT_FALSE(w.heldBills()->holdThisBillButtonVisible()) << "absent while a saved item is corrected";
  // Returns to the open item, so that in the next part only the full list can disable the button.
  await(w._onOneTimedWeighingBackButtonPressed());

  fillTheHeldList();
  await(w.heldBills()->reload());
  EXPECT_FALSE(w.heldBills()->holdThisBillButtonEnabled());
  w.preventClosingPage();
  // The page is freed only after this message closes, so it needs an answer or the press would not
  // finish.
  dialogs.answer(QStringLiteral("Message"), QVariant());
  w.pressHoldThisBill();
  Running<bool>::settle();
  EXPECT_EQ(messages().last(), QStringLiteral("สามารถพักบิลได้ไม่เกิน 10 บิล!"));
  EXPECT_FALSE(w.isPreventClosingPage()) << "free again once the message closed";
  language = QStringLiteral("my");
  EXPECT_EQ(w.heldBills()->holdThisBillLabel(), QStringLiteral("Hold this bill"));
}

TEST_F(HeldBillSwitching, HoldingAskedThenConfirmedStartsANewBillAndListsTheHeldOne) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  const qint64 bill = w.currentReport().id.value_or(-1);
  // Reported open before the hold, because the list is read again as part of it and would leave
  // out a bill whose code is missing.
  saving.codes = QList<QString>{w.currentReport().code.value_or(QString())};
  w.preventClosingPage();
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmedAnswer(), DismissReason::Ok);
  Running<bool> holding([](WeighingController& c) -> QCoro::Task<bool> {
    co_await c.onHoldBillProcess();
    co_return true;
  }(w));
  Running<bool>::settle();
  clock.value()->advance(500);
  holding.wait();
  Running<bool>::settle();
  // One empty item without a bill id: the new bill has not been saved yet.
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  ASSERT_EQ(w.heldBills()->records().size(), 1);
  EXPECT_EQ(w.heldBills()->records().first().id, bill);
  EXPECT_EQ(w.heldBills()->count(), 1) << "the panel lists it";
  EXPECT_FALSE(w.isPreventClosingPage());
}

TEST_F(HeldBillSwitching, AHoldWithAPendingCorrectionAsksAndADeclineRevertsAndHoldsNothing) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  await(w.footerPreviousItem());
  // Material 1 becomes 2 on the saved line and is not saved, which leaves the pending change the
  // hold has to ask about.
  w.setSelectedMaterialForCurrentWeighingItem(metal(2));
  ASSERT_TRUE(w.hasAnyWeighingItemEdited());
  // Taken after the item was saved, since that save may write to the store too; only writes made
  // by the hold count.
  const int saves = vault.saves;
  w.preventClosingPage();
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant(), DismissReason::TapOutside);
  await(w.onHoldBillProcess());
  // Stops the test here if no dialog opened, because back() on an empty list is undefined.
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().arguments.value("message").toString(), QStringLiteral("ตรวจพบความเปลี่ยนแปลงยืนยันการแก้ไข?"));
  EXPECT_EQ(w.currentReport().weighing->at(0)->materialId, 1) << "reverted";
  EXPECT_EQ(vault.saves, saves) << "nothing held";
  EXPECT_EQ(w.weighingItemCount(), 2);
  EXPECT_FALSE(w.isPreventClosingPage());
}

}  // namespace
}  // namespace vantora::test
