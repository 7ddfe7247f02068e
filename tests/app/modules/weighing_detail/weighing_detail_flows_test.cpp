// The bill detail's server work over real HTTP with the simulator, checked in its journal and its
// tables: the edit save with and without a buy/sell change, refusals that keep the edits, the paid bill's
// voucher cancellation before the save, the confirmation of a bill in progress (its note, a double tap,
// an answer lost after it was stored) and the voucher the print path creates.
#include "app/core/route_names.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "detail_fixture.h"
#include "support/recording_offline_store.h"
#include "l10n/current_language.h"

namespace vantora::test {
namespace {


// The %1 takes the bill's id. The same string aims faults and counts journal entries, so it must
// equal the path the service really requests: a count expected to be 0 would also pass on a
// misspelt path.
const QString kChangeType = QStringLiteral("/kivra/weighing/transactions/%1/change-type");
const QString kConfirm = QStringLiteral("/kivra/weighing/transaction/%1/success");

// The status 500 goes with Kind::Status alone; the kinds that drop or delay a request carry 0.
// With the default count of 1 a retry of the same call gets through, which the refused-save test
// relies on.
sim::Fault faultOn(const QString& path, sim::Fault::Kind kind, int count = 1) {
  sim::Fault f;
  f.kind = kind;
  f.path = path;
  f.status = kind == sim::Fault::Kind::Status ? 500 : 0;
  f.count = count;
  return f;
}

// The helpers read the simulator's tables and journal, not the controller, so a test compares what
// the screen believes with what the server received and stored. Dialog answers are queued by
// dialog name before the action that opens the dialog; a dialog without a queued answer stays open
// until the test calls finish().
class DetailFlows : public DetailFixture {
 protected:
  // The id must belong to a stored bill, since the row is dereferenced without a check.
  QString storedType(qint64 id) {
    return QString::fromStdString(sim().storage().queryRow("SELECT type FROM sim_bills WHERE id = ?", {id})->at("type").get<std::string>());
  }
  // Reads 0 for a bill nobody has edited and 1 after one accepted save, so it shows both a save
  // that did not happen and one that happened twice.
  qint64 storedEdits(qint64 id) { return *sim().storage().queryInteger("SELECT edits FROM sim_bills WHERE id = ?", {id}); }
  // COUNT(*) gives one row even when nothing matches, so the dereference holds and an unconfirmed
  // bill reads 0.
  qint64 confirmations(qint64 id) {
    return *sim().storage().queryInteger("SELECT COUNT(*) FROM sim_bill_confirmations WHERE bill_id = ?", {id});
  }
  int requests(const QString& path) { return sim().journalFor(path).size(); }
  // The journal's paths in order, without the reads.
  QStringList writes() const {
    QStringList paths;
    // The cast is there because sim() is called from a const method; the journal is just read.
    for (const auto& r : const_cast<DetailFlows*>(this)->sim().journal())
      if (r.method != "GET") paths << r.path;
    return paths;
  }
  // Queues one OK for each message box the coming calls will open. A test with two saves queues
  // both at the start: in the refused-save test the first OK closes the refusal and the second
  // closes the success message.
  void answerMessages(int n) {
    for (int i = 0; i < n; ++i) dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  }
  // The confirm dialog reports its choice in the "confirmed" entry of its result, so Back is
  // queued separately, with false and DismissReason::Cancel.
  void confirmNext(int n = 1) {
    for (int i = 0; i < n; ++i)
      dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  }
};

TEST_F(DetailFlows, BuySellBuyThenSaveSendsNoTypeChangeAndKeepsABuyBill) {
  const Report bill = detail_bills::oneTimeFinished(service);
  ASSERT_TRUE(bill.id);
  WeighingDetailController& c = open(bill);
  c.editBill();
  // BUY becomes SELL and then BUY again. The save has to compare the final type with the one the
  // bill started from; counting toggles or remembering that one happened would send a needless
  // change-type request.
  c.toggleTransactionTypeLocally();
  c.toggleTransactionTypeLocally();
  // Opening the bill makes requests of its own, so the journal is emptied here and the counts
  // below cover the save alone.
  sim().clearJournal();
  answerMessages(1);
  await(c.editWeighingTransaction());
  EXPECT_EQ(requests(kChangeType.arg(*bill.id)), 0);
  EXPECT_EQ(requests(QString::fromLatin1(IWeighingService::kTransactionPath)), 1);
  EXPECT_EQ(storedType(*bill.id), QStringLiteral("BUY"));
  EXPECT_FALSE(c.isEditMode());
  EXPECT_TRUE(c.isIndexMenuVisible()) << "the line menu is back after a save";
  EXPECT_TRUE(c.savedReport());
}

TEST_F(DetailFlows, ASellSaveChangesTheTypeFirstThenSavesTheBill) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  c.editBill();
  c.toggleTransactionTypeLocally();
  sim().clearJournal();
  answerMessages(1);
  await(c.editWeighingTransaction());
  const QStringList order = writes();
  // first() and last() need a non-empty list, and with a single entry both would name the same
  // request. The size is a lower bound, so a further write between the two would be accepted.
  ASSERT_GE(order.size(), 2);
  EXPECT_EQ(order.first(), kChangeType.arg(*bill.id));
  EXPECT_EQ(order.last(), QString::fromLatin1(IWeighingService::kTransactionPath));
  EXPECT_EQ(storedType(*bill.id), QStringLiteral("SELL"));
  // No original type is held any more once the save is through, so no type toggle is left pending.
  EXPECT_FALSE(c.originalTransactionType());
}

TEST_F(DetailFlows, ARefusedTypeChangeRestoresTheServersTypeKeepsEditModeAndSavesNothing) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  c.editBill();
  c.toggleTransactionTypeLocally();
  sim().addFault(faultOn(kChangeType.arg(*bill.id), sim::Fault::Kind::Status));
  // Emptying the journal leaves the fault added above in force; the order of these two lines does
  // not matter to the refusal.
  sim().clearJournal();
  answerMessages(1);
  await(c.editWeighingTransaction());
  // The toggle had already put SELL on the screen. After the refusal the report must show BUY
  // again, the type the server still holds, or the user would go on editing a type that was never
  // stored.
  EXPECT_EQ(c.currentReport()->reportType, QStringLiteral("BUY"));
  EXPECT_FALSE(c.originalTransactionType());
  EXPECT_TRUE(c.isEditMode());
  // The type change goes out before the save, so its refusal has to end the whole edit: no save
  // request leaves and the edit counter stays at 0.
  EXPECT_EQ(requests(QString::fromLatin1(IWeighingService::kTransactionPath)), 0);
  EXPECT_EQ(storedEdits(*bill.id), 0);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_FALSE(messages().first().isEmpty()) << "a refusal is said";
}

TEST_F(DetailFlows, ARefusedSaveKeepsTheEditsAndARetryStoresThemOnce) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  c.editBill();
  c.currentWeighingItem()->price = 9.0;
  sim().addFault(faultOn(QString::fromLatin1(IWeighingService::kTransactionPath), sim::Fault::Kind::Status));
  // Two saves follow, each ending in one message: first the refusal, then the success.
  answerMessages(2);
  await(c.editWeighingTransaction());
  EXPECT_TRUE(c.isEditMode()) << "the user can send the edits again";
  ASSERT_EQ(messages().size(), 1);
  EXPECT_NE(messages().first(), u8(" บันทึกสำเร็จ"));
  EXPECT_EQ(storedEdits(*bill.id), 0);
  // The typed price survives in the controller, so the retry below can send it without any new
  // input.
  EXPECT_EQ(c.currentWeighingItem()->price, 9.0);

  // The fault covered one request and is used up, so the same call now succeeds. The counter then
  // reads 1, not 2, which shows that the refused attempt left nothing behind.
  await(c.editWeighingTransaction());
  EXPECT_FALSE(c.isEditMode());
  EXPECT_EQ(storedEdits(*bill.id), 1);
  EXPECT_EQ(messages().last(), u8(" บันทึกสำเร็จ"));
  const auto price = sim().storage().queryRow("SELECT price FROM sim_bill_lines WHERE bill_id = ? AND deleted = 0", {*bill.id});
  ASSERT_TRUE(price);
  EXPECT_DOUBLE_EQ(price->at("price").get<double>(), 9.0);
}

TEST_F(DetailFlows, APaidBillsEditWarnsCancelsItsVoucherBeforeTheSaveAndLosesItsPayments) {
  const Report bill = detail_bills::paid(service, detail_bills::oneTimeFinished(service));
  ASSERT_TRUE(bill.paymentTypeId || bill.paymentCode) << "the list names the payment";
  WeighingDetailController& c = open(bill);
  c.editBill();
  confirmNext(2);  // the paid-bill warning, then "ยืนยันข้อมูล"
  sim().clearJournal();
  // No answer is queued for the success message, so that dialog is still open when this call
  // returns. That is what lets the test check that nothing navigates before OK.
  await(c.saveEdits());
  ASSERT_GE(dialogs.opened().size(), 2u);
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("title")).toString(), u8("คำเตือน! บิลนี้ออกใบจ่ายเงินแล้ว"));
  const QStringList order = writes();
  const qsizetype cancel = order.indexOf(QString::fromLatin1(IWeighingService::kCancelVoucherPath));
  const qsizetype save = order.indexOf(QString::fromLatin1(IWeighingService::kTransactionPath));
  // indexOf gives -1 for a path that was not requested. Without this check a missing cancellation
  // would pass the comparison below, because -1 is less than the save's position.
  ASSERT_GE(cancel, 0);
  ASSERT_GE(save, 0);
  EXPECT_LT(cancel, save);
  // The payment reference is looked up by the bill's code and must be gone, while the cancellation
  // itself is recorded as a row of its own.
  EXPECT_EQ(*sim().storage().queryInteger("SELECT COUNT(*) FROM sim_payment_refs WHERE reference = ?", {*bill.code}), 0);
  EXPECT_EQ(*sim().storage().queryInteger("SELECT COUNT(*) FROM sim_voucher_cancellations"), 1);
  // OK on " บันทึกสำเร็จ" leaves a paid bill's screen.
  EXPECT_TRUE(navigation.calls.empty());
  ASSERT_TRUE(dialogs.finish(QVariant(), DismissReason::Ok));
  // The screen leaves some time after the dialog is finished, not within finish(), so the test
  // runs the event loop until a navigation call appears or 5 seconds pass.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation.calls.empty(); }, 5000));
  EXPECT_EQ(navigation.calls.front().kind, Nav::Back);
}

TEST_F(DetailFlows, AnUnpaidBillSavesWithoutTheWarning) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  c.editBill();
  // One confirmation is enough here: the first dialog opened must already be the plain one, with
  // no paid-bill warning before it.
  confirmNext(1);
  answerMessages(1);
  await(c.saveEdits());
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(), u8("ยืนยันข้อมูล"));
  EXPECT_EQ(storedEdits(*bill.id), 1);
  EXPECT_TRUE(navigation.calls.empty()) << "an unpaid bill stays on its screen";
}

TEST_F(DetailFlows, ADeductionOverTheWeightWarnsAndBackSavesNothing) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  c.editBill();
  DeductWeight soil;
  soil.id = 9;
  soil.name = u8("ดิน");
  soil.type = QStringLiteral("VOLUME");
  soil.volume = 500.0;
  shop.deductWeights = {soil};
  await(c.chooseDeductPreset(0));
  // The deduction of 500 is more than the line weighs, and the total stops at 0 instead of turning
  // negative. The warning therefore can't be found by looking for a negative total.
  EXPECT_DOUBLE_EQ(*c.currentWeighingItem()->totalWeight, 0.0);
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}}, DismissReason::Cancel);
  await(c.saveEdits());
  // The warning is the last dialog opened, so choosing Back ended the save there and no further
  // confirmation followed.
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), u8("มีการหักน้ำหนักมากกว่าน้ำหนักชั่ง"));
  EXPECT_EQ(storedEdits(*bill.id), 0);
  // "ตกลง" saves at once, without "ยืนยันข้อมูล".
  confirmNext(1);
  answerMessages(1);
  await(c.saveEdits());
  EXPECT_EQ(storedEdits(*bill.id), 1);
  // opened() keeps every dialog since the start of the test, so this covers both the attempt that
  // was backed out of and the one that saved.
  for (const auto& o : dialogs.opened())
    EXPECT_NE(o.arguments.value(QStringLiteral("message")).toString(), u8("ยืนยันข้อมูล"));
}

TEST_F(DetailFlows, EditModeStartsOnlyForTheManagersPinAndAWrongOneSaysSo) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("000000"), DismissReason::Ok);
  answerMessages(1);
  await(c.showAskManagerPinDialogForEdit());
  EXPECT_FALSE(c.isEditMode());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_FALSE(messages().first().isEmpty());
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil), QStringList{routes::kWeighingDetail}) << "the dialogs above the page close";
  EXPECT_FALSE(c.isBusy());
  EXPECT_FALSE(c.isLoading());
  // A check that gets no answer names the connection and leaves the screen as it was.
  sim().addFault(faultOn(QStringLiteral("/kivra/users/manager"), sim::Fault::Kind::Drop, 2));
  // The fault drops two requests and this single check uses up both. With a count of 1 the check
  // could still get its answer on a resend, and the message about the missing answer would not be
  // tested.
  dialogs.answer(QStringLiteral("ManagerPin"), managerPin(), DismissReason::Ok);
  answerMessages(1);
  await(c.showAskManagerPinDialogForEdit());
  EXPECT_FALSE(c.isEditMode());
  EXPECT_EQ(messages().last(), currentLocalizations().txtManagerPinNoAnswer());
  dialogs.answer(QStringLiteral("ManagerPin"), managerPin(), DismissReason::Ok);
  await(c.showAskManagerPinDialogForEdit());
  EXPECT_TRUE(c.isEditMode());
  EXPECT_TRUE(c.isProductHighlighted());
  // Without the PIN step (opened right after a weigh-out) the edit button enters edit mode at once.
  deps.reset();
  // The container is reset first so that this open() builds a new controller that reads isShowPin;
  // use direct from here on, not c.
  WeighingDetailController& direct = open(bill, {{QStringLiteral("isShowPin"), false}});
  // Earlier PIN dialogs are still in the list, so the size before and after the tap is compared
  // instead of expecting an empty list.
  const auto pinsBefore = dialogs.opened().size();
  direct.tapEdit();
  EXPECT_TRUE(direct.isEditMode());
  EXPECT_EQ(dialogs.opened().size(), pinsBefore);
}

TEST_F(DetailFlows, ASaveWhoseScreenClosedMeanwhileEndsQuietly) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill);
  c.editBill();
  sim::Fault slow = faultOn(QString::fromLatin1(IWeighingService::kTransactionPath), sim::Fault::Kind::Delay);
  // The 300 ms delay keeps the save waiting for its answer long enough for the controller to be
  // removed in the meantime.
  slow.ms = 300;
  sim().addFault(slow);
  auto saving = c.editWeighingTransaction();
  // The request must have reached the simulator before the controller goes; otherwise the test
  // could cover a save that never left.
  ASSERT_TRUE(QTest::qWaitFor([&] { return requests(QString::fromLatin1(IWeighingService::kTransactionPath)) == 1; }, 5000));
  deps.remove<WeighingDetailController>();
  // The running call outlives its controller, so whatever follows the answer must not rely on the
  // controller still being there.
  await(std::move(saving));
  EXPECT_TRUE(dialogs.opened().empty()) << "nothing is shown for a closed screen";
  EXPECT_EQ(storedEdits(*bill.id), 1) << "the request itself finished";
}

TEST_F(DetailFlows, ASignedBillKeepsItsSignaturesThroughAnEdit) {
  const Report bill = detail_bills::readBack(service, detail_bills::signedBill(service, detail_bills::oneTimeFinished(service)));
  WeighingDetailController& c = open(bill);
  c.editBill();
  c.currentWeighingItem()->price = 6.0;
  answerMessages(1);
  await(c.editWeighingTransaction());
  // Only the price was edited. The signatures are read from the table, not from the screen, so a
  // save that sent them blank and wiped the stored ones would show here.
  const auto row = sim().storage().queryRow("SELECT staff_signature, customer_signature FROM sim_bills WHERE id = ?", {*bill.id});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->at("staff_signature"), "c3RhZmY=");
  EXPECT_EQ(row->at("customer_signature"), "Y3VzdG9tZXI=");
}

TEST_F(DetailFlows, TheServersQcResultOpensFromTheDeductionSection) {
  Branch branch;
  branch.enableQC = true;
  shop.branch = branch;
  const Report created = detail_bills::oneTimeFinished(service);
  // The result is written against the line's id after the bill was created, so the report in
  // created doesn't have it. The bill is read back before it is opened for that reason.
  detail_bills::qcDone(*created.weighing->first()->id, "REJECT", "มีดินปน");
  WeighingDetailController& c = open(detail_bills::readBack(service, created));
  const QVariantMap section = c.deductionSection();
  EXPECT_EQ(section.value(QStringLiteral("qcFlagImage")).toString(), QStringLiteral("flag_red.svg"));
  c.openQcResult();
  ASSERT_FALSE(dialogs.opened().empty());
  const QVariantMap shown = dialogs.opened().back().arguments;
  EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), u8("คุณภาพ : ไม่ผ่าน"));
  EXPECT_EQ(shown.value(QStringLiteral("comment")).toString(), u8("มีดินปน"));
  EXPECT_EQ(shown.value(QStringLiteral("inspector")).toString(), u8("สมศรี"));
  // openQcResult() is not awaited and no answer was queued, so the dialog is still open and is
  // closed by hand.
  dialogs.finish(QVariant());
}

TEST_F(DetailFlows, AnInOutBillInSummaryModeLeavesForTheInOutListAfterItsPayment) {
  const Report bill = detail_bills::inOutFinished(service);
  WeighingDetailController& c = open(bill, {{QStringLiteral("mode"), QStringLiteral("summary")},
                                            {QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::IN_OUT)},
                                            {QStringLiteral("needPaymentBillSubmission"), true},
                                            {QStringLiteral("isKestrelPayPaymentMethod"), true},
                                            {QStringLiteral("paymentMethodId"), 4}});
  EXPECT_TRUE(c.isInOutSummaryMode());
  sim().clearJournal();
  // Closing has two steps in this mode: the voucher that is still owed is created, then the
  // navigation stack is cleared down and the in/out list is pushed. The shop's weigh type must end
  // as IN_OUT to match that list.
  await(c.closePageWithConditions());
  EXPECT_EQ(requests(QString::fromLatin1(IPaymentService::kVoucherPath)), 1) << "the pending voucher is created on the way";
  EXPECT_EQ(navigation.routesOf(Nav::RemoveUntilAndPush), QStringList{routes::kWeighingInOut});
  EXPECT_EQ(shop.weighType, ReportWeighType::IN_OUT);
}

TEST_F(DetailFlows, LinesOfOneMaterialAtDifferentPricesAskBeforeTheSave) {
  Report bill = detail_bills::readBack(service, detail_bills::oneTimeFinished(service, {detail_bills::LineSpec{}, detail_bills::LineSpec{}}));
  ASSERT_EQ(bill.weighing->size(), 2);
  // The product carries the lines' own materialId, which ties them to a normal price of 5.0. With
  // another id there would be no expected price to compare the hand-typed 7 with.
  Product steel;
  steel.id = 101;
  steel.materialId = bill.weighing->first()->materialId;
  steel.normalPrice = 5.0;
  ProductCategory category;
  category.materialList = QList<Product>{steel};
  shop.categories = {category};
  WeighingDetailController& c = open(bill);
  c.editBill();
  c.currentWeighingItem()->price = 7.0;
  c.currentWeighingItem()->isEditPrice = true;  // typed by hand: this line expects 7, the other 5
  // The answer false means the user backs out, so the counter must still read 0 after the call.
  dialogs.answer(QStringLiteral("MismatchedPriceWarning"), false, DismissReason::Cancel);
  await(c.summitBill(true));
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("MismatchedPriceWarning"));
  EXPECT_EQ(storedEdits(*bill.id), 0) << "nothing is saved unless the user goes on";
}

TEST_F(DetailFlows, AConfirmWithABlankNoteSendsNoBody) {
  const Report bill = detail_bills::inProgress(service);
  WeighingDetailController& c = open(bill);
  ASSERT_TRUE(c.isWeighingInProgress());
  dialogs.answer(QStringLiteral("ManagerPin"), managerPin(), DismissReason::Ok);
  // Three blanks trim to nothing, and an empty note must send no body at all instead of an empty
  // comment. Both sides are checked: the journal's body and the server's had_body column.
  dialogs.answer(QStringLiteral("ConfirmBillNote"), QStringLiteral("   "), DismissReason::Ok);
  answerMessages(1);
  await(c.confirmBillWithManagerPin());
  const auto sent = sim().journalFor(kConfirm.arg(*bill.id));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().body.isEmpty());
  EXPECT_EQ(*sim().storage().queryInteger("SELECT had_body FROM sim_bill_confirmations WHERE bill_id = ?", {*bill.id}), 0);
  EXPECT_EQ(c.currentReport()->success, true);
  EXPECT_TRUE(c.isEditable()) << "an issued bill can be edited";
  EXPECT_EQ(messages(), QStringList{u8("ยืนยันการออกบิลสำเร็จ")});
  EXPECT_EQ(navigation.count(Nav::Back), 1) << "OK closes the screen";
}

TEST_F(DetailFlows, AWrongPinAsksAgainAndTheNoteIsSentTrimmed) {
  const Report bill = detail_bills::inProgress(service);
  WeighingDetailController& c = open(bill);
  // Answers for one dialog name are used in the order they were queued, so the first PIN prompt
  // gets the wrong PIN and the second the right one. Swapping the two lines would make the repeat
  // prompt disappear.
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("000000"), DismissReason::Ok);
  answerMessages(1);  // the refusal
  dialogs.answer(QStringLiteral("ManagerPin"), managerPin(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("ConfirmBillNote"), u8("  ส่งต่อโรงงาน  "), DismissReason::Ok);
  answerMessages(1);
  await(c.confirmBillWithManagerPin());
  int pins = 0;
  // The comparison adds 1 for each PIN dialog and 0 for any other, giving 2 for one refusal and
  // one success.
  for (const auto& o : dialogs.opened()) pins += o.name == QLatin1String("ManagerPin");
  EXPECT_EQ(pins, 2);
  const auto sent = sim().journalFor(kConfirm.arg(*bill.id));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Json::parse(sent.first().body.toStdString()).value("comment", std::string()), u8("ส่งต่อโรงงาน").toStdString());
}

TEST_F(DetailFlows, AConfirmedBillLeavesTheOfflineQueueOnlyWhenTheStoreIsOn) {
  for (const bool on : {true, false}) {
    // Each pass needs its own controller, and the store has to be in place before open(), so the
    // reset and the assignment both come first.
    deps.reset();
    auto store = std::make_shared<RecordingOfflineStore>();
    store->enabled = on;
    offlineStore = store;
    const Report bill = detail_bills::inProgress(service);
    WeighingDetailController& c = open(bill);
    answerMessages(1);
    await(c._submitConfirmBill(std::nullopt));
    EXPECT_EQ(confirmations(*bill.id), 1);
    // The confirmation reaches the server in both passes; just the removal from the queue depends
    // on the store being on. When it is off, remove must not be called at all.
    EXPECT_EQ(store->removed, on ? QList<qint64>{*bill.id} : QList<qint64>{}) << "store on: " << on;
  }
}

TEST_F(DetailFlows, TwoQuickConfirmsSendOneRequest) {
  const Report bill = detail_bills::inProgress(service);
  WeighingDetailController& c = open(bill);
  answerMessages(2);
  // Both calls start before either is awaited, so the second meets the first still under way, as
  // with a double tap. Awaiting the first before starting the second would test a plain repeat
  // instead.
  auto first = c._submitConfirmBill(std::nullopt);
  auto second = c._submitConfirmBill(std::nullopt);
  // The ignored call must still finish by itself; if it never completed, this await would not
  // return normally.
  await(std::move(second));
  await(std::move(first));
  EXPECT_EQ(requests(kConfirm.arg(*bill.id)), 1);
  EXPECT_EQ(confirmations(*bill.id), 1);
}

TEST_F(DetailFlows, AConfirmWhoseAnswerIsLostIsIssuedOnceAndTheScreenCloses) {
  const Report bill = detail_bills::inProgress(service);
  WeighingDetailController& c = open(bill);
  // Stored, then the connection closes; Qt's resend meets the issued bill.
  sim().addFault(faultOn(kConfirm.arg(*bill.id), sim::Fault::Kind::DropAfter, 1));
  answerMessages(1);
  await(c._submitConfirmBill(std::nullopt));
  EXPECT_EQ(confirmations(*bill.id), 1);
  // The resend is told that the bill is already issued. The screen treats this as the goal
  // reached, not as a failure: it says so once and closes, and the single confirmation row shows
  // that nothing was issued twice.
  EXPECT_EQ(messages(), QStringList{u8("บิลนี้ถูกออกบิลแล้ว")});
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_FALSE(c.isBusy());
  EXPECT_FALSE(c.isLoading());
}

TEST_F(DetailFlows, AnIssuedBillRefusesTheWeighingScreensWritesButTakesTheDetailsEdit) {
  const Report bill = detail_bills::inProgress(service);
  ASSERT_EQ(await(service.confirmBill(*bill.id, std::nullopt)).statusCode, 200);
  // This call and the accepted one further down differ just in the last argument: with false the
  // server answers 400 for an issued bill, with true it answers 200. A caller that passes the
  // wrong value changes which bills can be written.
  const Result<ReportCreateResponse> screen = await(service.editWeighingAllTransaction(bill, false, false));
  EXPECT_EQ(writeStatusOf(screen), 400);
  EXPECT_EQ(writeMessageOf(screen), QStringLiteral("TRANSACTION_ALREADY_BILLED"));
  const ApiResponse again = await(service.confirmBill(*bill.id, std::nullopt));
  EXPECT_EQ(again.message(), QStringLiteral("TRANSACTION_ALREADY_BILLED"));
  EXPECT_EQ(writeStatusOf(await(service.editWeighingAllTransaction(bill, false, true))), 200);
  EXPECT_EQ(await(service.changeTransactionType(*bill.id, QStringLiteral("SELL"))).statusCode, 200);
}

TEST_F(DetailFlows, ThePrintPathCreatesTheVoucherWithTheBillsReferenceAndReadsItsAnswer) {
  // 100.5 kg at 5.03: 505.5 baht and some satang, cut to whole baht (rounded totals are on by default).
  const Report bill = detail_bills::oneTimeFinished(service, {detail_bills::LineSpec{120.5, 20.0, 5.03}});
  // The voucher's category is expected to be the shop's current weigh type, so it is set before
  // the bill is opened.
  shop.weighType = ReportWeighType::ONE_TIME;
  WeighingDetailController& c = open(bill, {{QStringLiteral("needPaymentBillSubmission"), true},
                                            {QStringLiteral("isKestrelPayPaymentMethod"), true},
                                            {QStringLiteral("paymentMethodId"), 4},
                                            {QStringLiteral("autoPrint"), true}});
  sim().clearJournal();
  await(c.continueToSummary());
  const auto sent = sim().journalFor(QString::fromLatin1(IPaymentService::kVoucherPath));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent.first().body.toStdString());
  // 120.5 less 20.0 is 100.5, and 100.5 times 5.03 is 505.515. Cutting gives 505, whereas rounding
  // to the nearest baht would give 506, so these numbers tell the two apart. The amount travels as
  // text with two decimals.
  EXPECT_EQ(body.value("amount", std::string()), "505.00");
  EXPECT_EQ(body.value("category", std::string()), "ONE_TIME");
  EXPECT_EQ(body["ref_num"], Json::array({bill.code->toStdString()}));
  ASSERT_TRUE(c.paymentVoucherCode());
  // The simulator answers "KP-" and the payment's number: only the digits are kept.
  const qint64 payment = *sim().storage().queryInteger("SELECT MAX(id) FROM sim_payments");
  // The number is padded with zeros to seven digits, so payment 12 is expected as "0000012". The
  // code has to stay a string, or the leading zeros would be lost.
  EXPECT_EQ(*c.paymentVoucherCode(), QStringLiteral("%1").arg(payment, 7, 10, QLatin1Char('0')));
  ASSERT_TRUE(c.paymentVoucherExpiredDate());
  // The expiry is the last second of its day, so the voucher holds through the whole of that date.
  EXPECT_EQ(c.paymentVoucherExpiredDate()->time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("23:59:59"));
  // Checked before front() is used below, which needs at least one Replace call.
  ASSERT_EQ(navigation.count(Nav::Replace), 1);
  const QVariantMap handed = navigation.argumentsOf(Nav::Replace).front().toMap();
  EXPECT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummary});
  // The summary page gets the voucher through its route arguments, so the code must be known
  // before the navigation: the voucher request has to be answered first.
  EXPECT_EQ(handed.value(QStringLiteral("paymentVoucherCode")).toString(), *c.paymentVoucherCode());
  EXPECT_EQ(handed.value(QStringLiteral("autoPrint")), QVariant(true));
}

TEST_F(DetailFlows, ABillWithoutCodeIsReferencedByTheTimeWithItsMillisecondUnpadded) {
  Report bill = detail_bills::oneTimeFinished(service);
  // Just the local copy loses its code; the stored bill is untouched.
  bill.code.reset();
  clock->advance(7);  // 2026-01-15 09:00:00.007 on the test's clock
  WeighingDetailController& c = open(bill, {{QStringLiteral("needPaymentBillSubmission"), true},
                                            {QStringLiteral("isKestrelPayPaymentMethod"), true},
                                            {QStringLiteral("paymentMethodId"), 4}});
  sim().clearJournal();
  await(c.continueToSummary());
  const auto sent = sim().journalFor(QString::fromLatin1(IPaymentService::kVoucherPath));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent.first().body.toStdString());
  // The parts are 20260115, 090000 and the millisecond 7, joined as 202601150900007. Padding the
  // millisecond to 007 would give two more digits and a different reference.
  EXPECT_EQ(body["ref_num"], Json::array({"202601150900007"}));
  EXPECT_EQ(body.value("note", std::string()), "202601150900007");
  // The fallback "x" separates the two cases: an empty result means the field was sent and is
  // empty, while a field left out would read "x".
  EXPECT_EQ(body["createPayCheckedRequest"][0].value("code", std::string("x")), "");
}

TEST_F(DetailFlows, AVoucherThatIsNotCreatedKeepsTheScreenAndSaysSo) {
  const Report bill = detail_bills::oneTimeFinished(service);
  WeighingDetailController& c = open(bill, {{QStringLiteral("needPaymentBillSubmission"), true},
                                            {QStringLiteral("isKestrelPayPaymentMethod"), true},
                                            {QStringLiteral("paymentMethodId"), 4}});
  sim().addFault(faultOn(QString::fromLatin1(IPaymentService::kVoucherPath), sim::Fault::Kind::Status));
  answerMessages(1);
  await(c.continueToSummary());
  // Without a voucher there is nothing to hand to the summary page, so the Replace call seen in
  // the print test must not happen, and the loading state must end so the user can try again.
  EXPECT_TRUE(navigation.calls.empty());
  EXPECT_EQ(messages().size(), 1);
  EXPECT_FALSE(c.isLoading());
}

}  // namespace
}  // namespace vantora::test
