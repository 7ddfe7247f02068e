// Saving manual lines for real: the item page and its bill behind the weighing service, the simulator on
// 127.0.0.1, the offline queue on disk, a fake clock. What the simulator receives and stores for each save,
// the failure table, repeats after lost answers, the photo upload and the offline queue.
#include "manual_saving_fixture.h"

#include <gtest/gtest.h>

namespace vantora::test::manual_saving {
namespace {

TEST_F(ManualSaving, TheFirstLineCreatesAManualBillWithOneManualLineAndItsRequestId) {
  WeighingManualController& p = openNew(material(7), QStringLiteral("12.5"));
  // Read before the save, because a successful save gives the page a new id for its next line;
  // read afterwards it would no longer match the request.
  const QString lineId = p._currentNewItemClientRequestId();
  run(p.newWeighing());

  const auto posts = calls("POST", kCreatePath);
  ASSERT_EQ(posts.size(), 1);
  const Json body = *posts.first().json();
  EXPECT_EQ(body["weightType"], "MANUAL");
  EXPECT_EQ(body["type"], "BUY");
  EXPECT_EQ(body["staff"], "สมชาย ใจดี");
  EXPECT_EQ(body["clientRequestId"], bill.currentReport().clientRequestId.toStdString()) << "the bill's own id";
  ASSERT_EQ(body["weighingRequestsList"].size(), 1u);
  const Json& line = body["weighingRequestsList"][0];
  EXPECT_EQ(line["inputType"], "manual");
  EXPECT_EQ(line["clientRequestId"], lineId.toStdString());
  EXPECT_DOUBLE_EQ(line["weightIn"].get<double>(), 12.5);
  // The platform id from material(): 500 + 7.
  EXPECT_EQ(line["vantoMaterialId"], 507);
  EXPECT_EQ(line["qcStatus"], "NOT_REQUIRED");

  EXPECT_EQ(rows("SELECT id FROM sim_bills").size(), 1u);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines").size(), 1u);
  ASSERT_EQ(bill.itemCount(), 1);
  EXPECT_TRUE(bill.currentReport().id.has_value());
  EXPECT_EQ(bill.currentReport().weighingType, QStringLiteral("MANUAL"));
  // The line on screen carries the row id the platform gave it. Later saves name the line by this
  // id, and a deletion puts it in its path.
  EXPECT_EQ(bill.currentReport().weighing->first()->transactionItemId, rows("SELECT id FROM sim_bill_lines")[0]["id"].get<qint64>());
  EXPECT_EQ(bill.getCurrentMaterialCount(7), 1) << "the tile's badge";
  EXPECT_TRUE(bill.isBillStarted());
  EXPECT_EQ(backs(), 1);
  EXPECT_EQ(sounds, 1);
  EXPECT_NE(p._currentNewItemClientRequestId(), lineId) << "a new line after success gets a new id";
  // The copy in the vault is written after the save itself has ended, so the test polls for it
  // instead of checking at once.
  ASSERT_TRUE(QTest::qWaitFor([this] { return vault.saves == 1; }, 2000)) << "the held copy";
  EXPECT_EQ(vault.records.begin()->second.weighingVault.value_or(std::vector<WeighingVault>{}).size(), 1u);
}

// The first save creates the bill with a POST; each further one is a PUT carrying the whole bill.
// Lines the platform knows go by their transactionItemId, and only the new one brings a weight and
// a request id. The third line then shows that a price edit reaches the two lines already stored
// at 10.00.
TEST_F(ManualSaving, AFurtherLineSendsEveryLineWithTheNewOneLastAndHarmonisesTheEditedPrice) {
  save(material(7), QStringLiteral("10"));
  save(material(7), QStringLiteral("10"));
  ASSERT_EQ(bill.itemCount(), 2);
  ASSERT_EQ(calls("PUT", kEditPath).size(), 1);
  {
    const Json body = *calls("PUT", kEditPath).first().json();
    ASSERT_EQ(body["transactionItemRequest"].size(), 2u);
    EXPECT_TRUE(body["transactionItemRequest"][0]["transactionItemId"].is_number_integer());
    EXPECT_FALSE(body["transactionItemRequest"][0].contains("weightIn")) << "a known line goes without weights";
    EXPECT_TRUE(body["transactionItemRequest"][1].contains("clientRequestId")) << "the new line in its new-line form";
  }

  // A third line of material 7 at an edited price of 12.00: every line of the material follows it.
  WeighingManualArguments a;
  a.product = material(7);
  a.isExistProduct = true;
  a.isEditPrice = false;
  WeighingManualController& p = openPage(a);
  // The answer is queued before the dialog opens; the controller receives the typed price as text
  // and takes 12 from it.
  dialogs.answer(QStringLiteral("ChangeProductPrice"), QStringLiteral("12"));
  run(p.showChangeProductPriceDialog());
  ASSERT_TRUE(p.isConfirmedEditPrice());
  for (const char* key : {"1", "2"}) p.appendNumber(QString::fromLatin1(key));
  run(p.newWeighing());

  // The last PUT is the one for the third line; the first belongs to the second save.
  const Json body = *calls("PUT", kEditPath).last().json();
  const Json& sent = body["transactionItemRequest"];
  ASSERT_EQ(sent.size(), 3u);
  for (const Json& line : sent) {
    EXPECT_DOUBLE_EQ(line["price"].get<double>(), 12.0) << line.dump();
    EXPECT_EQ(line["isEditPrice"], true);
  }
  // The weight typed with the keys 1 and 2, which happens to equal the new price. Only the new
  // line is checked for it, as known lines go without weights.
  EXPECT_DOUBLE_EQ(sent[2]["weightIn"].get<double>(), 12.0);
  // Three rows at 12.00 on the platform prove that the PUT repriced the two older lines as well,
  // and not just the copies on screen.
  const Json stored = rows("SELECT price FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(stored.size(), 3u);
  for (const Json& row : stored) EXPECT_DOUBLE_EQ(row["price"].get<double>(), 12.0);
  ASSERT_EQ(bill.itemCount(), 3);
  for (const auto& line : *bill.currentReport().weighing) EXPECT_DOUBLE_EQ(line->price.value_or(0), 12.0);
  EXPECT_EQ(bill.getCurrentMaterialCount(7), 3);
}

TEST_F(ManualSaving, ALineUnderQcIsSentWithoutItsDeduction) {
  save(material(1), QStringLiteral("20"));
  // The first line waits for QC, with a deduction typed before.
  Weighing& first = *bill.currentReport().weighing->first();
  first.qcStatus = QStringLiteral("PENDING");
  first.deductName = QStringLiteral("ถุง");
  first.deductVolume = 2.0;
  save(material(2), QStringLiteral("5"));
  // The bill still holds the deduction of 2.0 for the first line, yet both fields leave as null.
  // The platform's value for a line waiting for its check is thus not replaced by one typed
  // earlier.
  const Json sent = (*calls("PUT", kEditPath).last().json())["transactionItemRequest"];
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0]["deductName"].is_null()) << sent[0].dump();
  EXPECT_TRUE(sent[0]["deductVolume"].is_null()) << sent[0].dump();
  // Counted over both saves. The first one creates the bill and the second one extends it, and
  // together they make a single load.
  int qcLoads = 0;
  for (const sim::Request& r : simulator.journal())
    if (r.path.startsWith(QStringLiteral("/kivra/weighing/getQcTransactionKIVRA/"))) ++qcLoads;
  EXPECT_EQ(qcLoads, 1) << "the QC state was loaded before the save";
}

TEST_F(ManualSaving, AnAlreadyBilledBillIsDroppedAndANewOneStarts) {
  save(material(1), QStringLiteral("20"));
  // Kept aside because the refused save replaces the bill, after which its id can no longer be
  // read. The wait for the held copy matters too: without it, the later check for no copy could
  // pass merely because none had been written yet.
  const qint64 billId = bill.currentReport().id.value_or(-1);
  ASSERT_TRUE(QTest::qWaitFor([this, billId] { return vault.records.count(billId) == 1; }, 2000)) << "held";
  simulator.addFault(fault(sim::Fault::Kind::Status, "PUT", kEditPath, 1, 400, "TRANSACTION_ALREADY_BILLED"));
  // Closing the message with OK is what leaves the page here, hence the second step back without a
  // second sound.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  save(material(2), QStringLiteral("5"));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บิลนี้ถูกออกบิลแล้ว")});
  EXPECT_EQ(vault.records.count(billId), 0u) << "no held copy";
  EXPECT_FALSE(bill.currentReport().id.has_value()) << "a fresh bill";
  EXPECT_EQ(bill.itemCount(), 0);
  EXPECT_EQ(backs(), 2) << "the first save, then the OK";
  EXPECT_EQ(sounds, 1);
}

// Both taps happen on the same open page, so the ids drawn for the bill and for the line have to
// survive the failure. If a retry drew new ones, the platform could not tell it from a second bill
// whenever the first attempt had been stored after all.
TEST_F(ManualSaving, AFailedCreationThenASecondTapMakesOneBillWithTheSameRequestIds) {
  simulator.addFault(fault(sim::Fault::Kind::Status, "POST", kCreatePath, 1, 500));
  // Answering false declines the offer of the offline mode, so the page stays open for the second
  // tap.
  dialogs.answer(QStringLiteral("ChangeToOffline"), false);
  WeighingManualController& p = openNew(material(3), QStringLiteral("8"));
  run(p.newWeighing());
  EXPECT_EQ(opened("ChangeToOffline"), 1);
  EXPECT_EQ(bill.itemCount(), 0);
  EXPECT_EQ(backs(), 0) << "the page stays";
  EXPECT_DOUBLE_EQ(p.userInputWeight(), 8.0) << "nothing typed is lost";
  run(p.newWeighing());
  const auto posts = calls("POST", kCreatePath);
  ASSERT_EQ(posts.size(), 2);
  EXPECT_EQ((*posts[0].json())["weighingRequestsList"][0]["clientRequestId"],
            (*posts[1].json())["weighingRequestsList"][0]["clientRequestId"]);
  EXPECT_EQ((*posts[0].json())["clientRequestId"], (*posts[1].json())["clientRequestId"]);
  EXPECT_EQ(rows("SELECT id FROM sim_bills").size(), 1u);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines").size(), 1u);
  EXPECT_EQ(bill.itemCount(), 1);
}

TEST_F(ManualSaving, TheOfflineLinkOfTheFailureOpensTheOfflineSettings) {
  simulator.addFault(fault(sim::Fault::Kind::Status, "POST", kCreatePath, 1, 500));
  // The dialog tells its link from a refusal by the value it returns: the text "offline" opens the
  // settings, whereas false leaves the user on the page.
  dialogs.answer(QStringLiteral("ChangeToOffline"), QStringLiteral("offline"));
  save(material(3), QStringLiteral("8"));
  EXPECT_EQ(navigation.routesOf(RecordingNavigator::Kind::Push), QStringList{QStringLiteral("/offline-mode-settings")});
}

// An answer that cannot be read takes another way than a 500: it is logged and shown as a plain
// message, with no offer of the offline mode. The page keeps its ids as after any failed save, so
// the second tap repeats the same bill.
TEST_F(ManualSaving, AMalformedAnswerIsLoggedAndShownAndARetryMakesOneBill) {
  simulator.addFault(fault(sim::Fault::Kind::Malformed, "POST", kCreatePath, 1));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  WeighingManualController& p = openNew(material(4), QStringLiteral("3"));
  run(p.newWeighing());
  EXPECT_TRUE(logged.contains(QStringLiteral("newWeighing failed: "))) << logged.toStdString();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกไม่สำเร็จ")});
  EXPECT_EQ(backs(), 0);
  // Both flags have to be down again after the failure, since the same page is used for the second
  // tap.
  EXPECT_FALSE(p.isSaving());
  EXPECT_FALSE(p.isSubmitting());
  run(p.newWeighing());
  const auto posts = calls("POST", kCreatePath);
  ASSERT_EQ(posts.size(), 2);
  EXPECT_EQ((*posts[0].json())["clientRequestId"], (*posts[1].json())["clientRequestId"]);
  EXPECT_EQ(rows("SELECT id FROM sim_bills").size(), 1u) << "the bill's own request id names it on both attempts";
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines").size(), 1u);
  EXPECT_EQ(bill.itemCount(), 1);
  EXPECT_EQ(backs(), 1);
}

// A further line the platform refuses: each answer has its own message, and the page stays as it was.
struct RefusedLineCase {
  const char* name;
  int status;
  const char* message;
  const char* dialog;    // the dialog opened
  const char* shown;     // its message, for the standard one
};

// WithParamInterface is used instead of TestWithParam because ManualSaving already derives from
// testing::Test; the latter would add a second Test base.
class RefusedFurtherLine : public ManualSaving, public ::testing::WithParamInterface<RefusedLineCase> {};

TEST_P(RefusedFurtherLine, ShowsItsMessageAndKeepsThePage) {
  const RefusedLineCase& c = GetParam();
  // This save succeeds, so that the bill exists and the next line goes out as the PUT the fault
  // waits for. It also accounts for the one step back expected below.
  save(material(1), QStringLiteral("20"));
  simulator.addFault(fault(sim::Fault::Kind::Status, "PUT", kEditPath, 1, c.status, c.message));
  dialogs.answer(QString::fromLatin1(c.dialog), QVariant());
  WeighingManualController& p = openNew(material(2), QStringLiteral("5"));
  run(p.newWeighing());
  ASSERT_EQ(opened(c.dialog), 1);
  // The text is compared only when the row gives one; otherwise the name of the dialog opened is
  // the whole check.
  if (*c.shown) EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.shown)});
  EXPECT_EQ(bill.itemCount(), 1);
  EXPECT_EQ(backs(), 1) << "only the first save left the page";
  EXPECT_DOUBLE_EQ(p.userInputWeight(), 5.0);
  EXPECT_FALSE(p.isSaving());
  EXPECT_FALSE(p.isSubmitting());
}

// The two material answers share one text, since both mean that the platform does not know the
// material. A 500 offers the offline mode, while an expired session shows a message instead.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedFurtherLine,
    ::testing::Values(
        RefusedLineCase{"CustomerNotFound", 400, "CUSTOMER_NOT_FOUND", "Message", "กรุณาตรวจสอบ เนื่องจากไม่มี ลูกค้า ในระบบ"},
        RefusedLineCase{"MaterialNotFound", 400, "MATERIAL_NOT_FOUND", "Message", "กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ"},
        RefusedLineCase{"VantoMaterialIdIsNull", 400, "VANTO_MATERIAL_ID_IS_NULL", "Message",
                        "กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ"},
        RefusedLineCase{"ServerError", 500, "", "ChangeToOffline", ""},
        RefusedLineCase{"SessionExpired", 401, "", "Message", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManualSaving, AnEditRefusedForAMissingCustomerOffersTheOfflineMode) {
  save(material(7), QStringLiteral("10"));
  const std::shared_ptr<Weighing> first = bill.currentReport().weighing->first();
  WeighingManualArguments a;
  a.isEdit = true;
  // The page edits a copy of the line, so the bill's own line stays as it was until a save
  // succeeds. The last check of this test relies on that.
  a.currentWeighingItem = *first;
  a.product = first->product;
  WeighingManualController& p = openPage(a);
  DeductWeight bag;
  bag.id = 9;
  bag.name = QStringLiteral("ถุง");
  bag.type = QStringLiteral("VOLUME");
  bag.volume = 1.0;
  bag.count = 1;
  p.addCurrentWeightDeduction(bag);
  // The same answer to a new line opens a message naming the customer. For an edit it is treated
  // like any other failure, so the dialog queued below is the offline offer.
  simulator.addFault(fault(sim::Fault::Kind::Status, "PUT", kEditPath, 1, 400, "CUSTOMER_NOT_FOUND"));
  dialogs.answer(QStringLiteral("ChangeToOffline"), false);
  run(p.doEditingManualWeighingTransaction());
  EXPECT_EQ(opened("ChangeToOffline"), 1) << "an edit names only the already-billed case";
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(backs(), 1);
  // The deduction was entered on the page only. After the refusal the bill's line must not show
  // it, or the screen would differ from what the platform holds.
  EXPECT_FALSE(bill.currentReport().weighing->first()->deductName.value_or(QString()).startsWith(QStringLiteral("ถุง")));
}

// A further line whose PUT was stored but whose answer never came, then sent again.
struct LostEditCase {
  const char* name;
  sim::Fault::Kind kind;
  int count;
  int ms;
  qint64 clockStep;  // the fake clock's step while the save waits
};

class LostFurtherLine : public ManualSaving, public ::testing::WithParamInterface<LostEditCase> {};

// The first attempt leaves the user without an answer, so the line is not shown although the
// platform may have it. The second attempt sends the same request id, by which the platform
// recognises the line: two rows in the end, the line saved at first and this one, not three.
TEST_P(LostFurtherLine, IsStoredOnce) {
  const LostEditCase& c = GetParam();
  save(material(1), QStringLiteral("20"));
  sim::Fault f = fault(c.kind, "PUT", kEditPath, c.count);
  // Only the delayed case uses this; fault() has no parameter for it.
  f.ms = c.ms;
  simulator.addFault(f);
  dialogs.answer(QStringLiteral("ChangeToOffline"), false);
  WeighingManualController& p = openNew(material(2), QStringLiteral("5"));
  run(p.newWeighing(), c.clockStep);
  EXPECT_EQ(bill.itemCount(), 1) << "no answer: not added on screen";
  EXPECT_EQ(opened("ChangeToOffline"), 1);
  // Removes whatever is left of the fault's count, so the second tap is certain to be answered.
  simulator.clearFaults();
  run(p.newWeighing());
  EXPECT_EQ(bill.itemCount(), 2);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u) << "one line, not two";
  const auto puts = calls("PUT", kEditPath);
  // At least two and not exactly two, because the network layer may send a request again by itself
  // after a closed connection. First and last are compared, whatever lies between.
  ASSERT_GE(puts.size(), 2);
  EXPECT_EQ((*puts.first().json())["transactionItemRequest"][1]["clientRequestId"],
            (*puts.last().json())["transactionItemRequest"][1]["clientRequestId"]);
}

// Two drops also cover a repeat that Qt sends by itself after the closed connection. In the
// delayed case the fake clock jumps 5000 ms a round, so the receive time-out passes before the
// answer arrives.
INSTANTIATE_TEST_SUITE_P(
    Faults, LostFurtherLine,
    ::testing::Values(LostEditCase{"HandledThenDropped", sim::Fault::Kind::DropAfter, 2, 0, 0},
                      LostEditCase{"SlowerThanTheReceiveTimeOut", sim::Fault::Kind::Delay, 1, 3000, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera object composes the collage of the main and the extra cameras; the saved line's upload sends
// that collage, once, and the main photo's file goes.
TEST_F(ManualSaving, ASavedLineUploadsItsCollageOnce) {
  // Both switches come before save(), which opens the page: the camera services are handed over at
  // that moment.
  withPhotos = true;
  photos.withCollage = true;
  save(material(5), QStringLiteral("4"));
  ASSERT_EQ(bill.itemCount(), 1);
  // Shares the line with the bill, so the address set by the finished upload becomes visible
  // through this pointer.
  const std::shared_ptr<Weighing> line = bill.currentReport().weighing->first();
  ASSERT_TRUE(QTest::qWaitFor([&] { return line->weighingInImage.has_value(); }, 5000)) << "the upload's address on the line";
  // Leaves time for a second upload to show itself; without the pause the count of one could be
  // taken too early.
  QTest::qWait(50);
  QList<sim::Request> uploads;
  for (const sim::Request& r : simulator.journal())
    if (r.method == "POST" && r.path.startsWith(QStringLiteral("/kivra/weighing/image/"))) uploads << r;
  ASSERT_EQ(uploads.size(), 1) << "one upload";
  EXPECT_EQ(photos.collages, 1);
  ASSERT_FALSE(photos.collageBytes.isEmpty());
  // The collage is larger and of another colour than the main photo, so finding its bytes in the
  // body proves which of the two was sent.
  EXPECT_TRUE(uploads.first().body.contains(photos.collageBytes)) << "the collage is what goes";
  EXPECT_FALSE(QFile::exists(QDir(photos.folder).filePath(QStringLiteral("manual-1.jpg")))) << "the main photo's file is gone";
}

struct UploadCase {
  const char* name;
  int failures;
  bool stored;
};

class PhotoUpload : public ManualSaving, public ::testing::WithParamInterface<UploadCase> {};

// The fake clock is moved to one millisecond before each retry and then onto it: 599 + 1 = 600
// after the first failure, 1199 + 1 = 1200 after the second. Each half has its own check, so a
// retry that comes too early fails as surely as one that never comes.
TEST_P(PhotoUpload, RetriesAfterSixHundredAndTwelveHundredMilliseconds) {
  const UploadCase& c = GetParam();
  withPhotos = true;
  simulator.addFault(fault(sim::Fault::Kind::Status, "POST", "/kivra/weighing/image/*", c.failures, 500));
  save(material(5), QStringLiteral("4"));
  ASSERT_EQ(bill.itemCount(), 1);
  const std::shared_ptr<Weighing> line = bill.currentReport().weighing->first();
  closePage();  // the upload goes on after the page has left
  // Counts the journal afresh at each call, so the polling below sees new requests.
  const auto uploads = [this] {
    int n = 0;
    for (const sim::Request& r : simulator.journal())
      if (r.method == "POST" && r.path.startsWith(QStringLiteral("/kivra/weighing/image/"))) ++n;
    return n;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploads() == 1; }, 3000));
  // The request is in the journal before its answer has been handled. This real pause lets the
  // failure arrive and the retry's delay begin; advancing the clock earlier would spend the 599 ms
  // before that delay had started.
  QTest::qWait(50);
  clock.value()->advance(599);
  QTest::qWait(50);
  EXPECT_EQ(uploads(), 1) << "not before 600 ms";
  clock.value()->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploads() == 2; }, 3000));
  QTest::qWait(50);
  clock.value()->advance(1199);
  QTest::qWait(50);
  EXPECT_EQ(uploads(), 2) << "not before 1200 ms";
  clock.value()->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploads() == 3; }, 3000));
  // With two failures the fault is used up and the third attempt is stored; with three it hits
  // that attempt too.
  if (c.stored) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->weighingInImage.has_value(); }, 3000));
    EXPECT_TRUE(line->weighingInImage->startsWith(QStringLiteral("http")));
    ASSERT_EQ(vault.imageUpdates.size(), 1u);
    // The held copy gets the same address as the line on screen, so a bill reopened from it would
    // still have its picture.
    EXPECT_EQ(vault.imageUpdates[0].address, *line->weighingInImage);
    EXPECT_TRUE(dialogs.snacks().isEmpty());
    EXPECT_TRUE(dialogs.notices().isEmpty());
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.notices().isEmpty(); }, 3000));
    // Well beyond both earlier delays, so a further retry, if one had been planned, would come due
    // within this step.
    clock.value()->advance(5000);
    QTest::qWait(50);
    EXPECT_EQ(uploads(), 3) << "no fourth attempt";
    EXPECT_TRUE(dialogs.snacks().isEmpty());
    ASSERT_EQ(dialogs.notices().size(), 1);
    EXPECT_EQ(dialogs.notices()[0], QStringLiteral("ไม่สามารถอัปโหลดรูปได้\nระบบได้บันทึกรูปไว้ในเครื่องเรียบร้อยแล้ว"));
    EXPECT_FALSE(line->weighingInImage.has_value());
    EXPECT_TRUE(vault.imageUpdates.empty());
    ASSERT_EQ(uploader->keptJobs().size(), 1) << "the photo is kept for a later send, as the notice says";
    // The kept photo is filed under the line's platform id, which is how a later send knows where
    // it belongs.
    EXPECT_EQ(uploader->keptJobs()[0].lineKey, line->transactionItemId.value_or(-1));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhotoUpload,
                         ::testing::Values(UploadCase{"TwoFailuresThenStored", 2, true},
                                           UploadCase{"ThreeFailuresNotice", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Offline, the ids on the bill and its lines are row ids of the queue instead of platform ids. The
// second save has to find the queued bill by such an id; otherwise the queue would hold two bills
// of one line each instead of one bill of two.
TEST_F(ManualSaving, OfflineTheFirstAndFurtherLinesGoToTheQueueWithTheirRowIds) {
  enableOffline();
  save(material(1), QStringLiteral("20"));
  ASSERT_EQ(bill.itemCount(), 1);
  const qint64 billRow = bill.currentReport().id.value_or(-1);
  const qint64 firstRow = bill.currentReport().weighing->first()->transactionItemId.value_or(-1);
  EXPECT_GT(billRow, 0);
  EXPECT_GT(firstRow, 0);
  save(material(2), QStringLiteral("5"));
  ASSERT_EQ(bill.itemCount(), 2);
  EXPECT_EQ(bill.currentReport().id, billRow) << "the same queued bill";
  const qint64 secondRow = bill.currentReport().weighing->at(1)->transactionItemId.value_or(-1);
  EXPECT_GT(secondRow, 0);
  EXPECT_NE(secondRow, firstRow);
  EXPECT_TRUE(simulator.journal().isEmpty() || calls("POST", kCreatePath).isEmpty()) << "nothing sent";
  EXPECT_EQ(offline->transactionCount(), 1);
  EXPECT_EQ(queuedLines(), 2) << "nothing lost, nothing doubled";
  EXPECT_EQ(sounds, 2);
  EXPECT_EQ(backs(), 2);
}

// The queue is filled straight through the repository, since only the number of bills matters and
// 100 saves through the page would add nothing. The next save is then refused: the count stays at
// 100, and the page keeps the typed 20 for another try.
TEST_F(ManualSaving, OfflineAFullQueueKeepsThePageAndAddsNothing) {
  enableOffline();
  clock.reset();
  for (int i = 0; i < 100; ++i) {
    OfflineNewTransaction queued;
    queued.type = QStringLiteral("BUY");
    queued.weightType = QStringLiteral("MANUAL");
    queued.materialId = 1;
    queued.weighingIn = 1.0;
    ASSERT_TRUE(QCoro::waitFor(offline->createTransaction(queued)).has_value()) << i;
  }
  clock.emplace();
  WeighingManualController& p = openNew(material(1), QStringLiteral("20"));
  run(p.newWeighing());
  EXPECT_EQ(offline->transactionCount(), 100);
  EXPECT_EQ(bill.itemCount(), 0);
  EXPECT_EQ(backs(), 0);
  EXPECT_EQ(sounds, 0);
  EXPECT_DOUBLE_EQ(p.userInputWeight(), 20.0);
}

// An edit sends the whole bill like a further line does, but each line goes by its platform id, as
// none is new. A line sent in its new-line form here would be stored a second time.
TEST_F(ManualSaving, AnEditedLineSendsTheWholeBillWithoutANewLine) {
  save(material(7), QStringLiteral("10"));
  save(material(8), QStringLiteral("4"));
  const std::shared_ptr<Weighing> first = bill.currentReport().weighing->first();
  WeighingManualArguments a;
  a.isEdit = true;
  a.currentWeighingItem = *first;
  a.product = first->product;
  a.isEditPrice = false;
  WeighingManualController& p = openPage(a);
  ASSERT_TRUE(p.isEditMode());
  EXPECT_FALSE(p.isManualWeighingSaveButtonEnabled()) << "nothing changed yet";
  DeductWeight bag;
  bag.id = 9;
  bag.name = QStringLiteral("ถุง");
  bag.type = QStringLiteral("VOLUME");
  bag.volume = 1.5;
  bag.count = 1;
  p.addCurrentWeightDeduction(bag);
  ASSERT_TRUE(p.isManualWeighingSaveButtonEnabled());
  run(p.doEditingManualWeighingTransaction());
  const auto puts = calls("PUT", kEditPath);
  // One PUT came from adding the second line and one from the edit.
  ASSERT_EQ(puts.size(), 2);
  const Json sent = (*puts.last().json())["transactionItemRequest"];
  ASSERT_EQ(sent.size(), 2u);
  for (const Json& line : sent) EXPECT_TRUE(line["transactionItemId"].is_number_integer()) << line.dump();
  EXPECT_TRUE(QString::fromStdString(sent[0]["deductName"].get<std::string>()).startsWith(QStringLiteral("ถุง")));
  // Volume 1.5 with a count of 1 makes a deduction of 1.5.
  EXPECT_DOUBLE_EQ(sent[0]["deductVolume"].get<double>(), 1.5);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u);
  EXPECT_EQ(bill.itemCount(), 2);
  EXPECT_TRUE(bill.currentReport().weighing->first()->deductName.value_or(QString()).startsWith(QStringLiteral("ถุง")));
  // Two saves and the edit, each leaving its page once.
  EXPECT_EQ(backs(), 3);
  EXPECT_EQ(sounds, 2) << "an edit plays no sound";
}

// Lines are matched by position alone. The first keeps its 5 although 90 came back, the second
// takes 91 for both ids, and the third has no counterpart and stays empty. A null list, as from an
// answer without lines, changes nothing.
TEST(ManualSyncIds, FillsOnlyTheCommonPositionsAndNeverOverwrites) {
  auto line = [](std::optional<qint64> id, std::optional<qint64> item) {
    auto l = std::make_shared<Weighing>();
    l->id = id;
    l->transactionItemId = item;
    return l;
  };
  QList<std::shared_ptr<Weighing>> local{line(5, 5), line(std::nullopt, std::nullopt), line(std::nullopt, std::nullopt)};
  const QList<std::shared_ptr<Weighing>> returned{line(90, 90), line(91, std::nullopt)};
  WeighingManualController::_syncSubmittedWeighingIds(local, &returned);
  EXPECT_EQ(local[0]->id, 5);
  EXPECT_EQ(local[0]->transactionItemId, 5);
  EXPECT_EQ(local[1]->id, 91);
  EXPECT_EQ(local[1]->transactionItemId, 91) << "the returned id when it has no line id";
  EXPECT_FALSE(local[2]->id.has_value());
  WeighingManualController::_syncSubmittedWeighingIds(local, nullptr);
  EXPECT_FALSE(local[2]->id.has_value());
}

// The last line of a material decides for all of its lines. Here the line at index 4 sets material
// 7 to 12.00, so those at 0 and 3 follow, along with the mark of an edited price, and 10 kg at
// 12.00 makes a total of 120. Material 8 is untouched.
TEST(ManualPriceHarmonisation, EveryLineOfAMaterialTakesItsLastLinesPrice) {
  auto line = [](std::optional<qint64> material, double price, bool edited) {
    auto l = std::make_shared<Weighing>();
    l->materialId = material;
    l->price = price;
    l->isEditPrice = edited;
    l->weighingIn = 10.0;
    l->weight = 10.0;
    return l;
  };
  QList<std::shared_ptr<Weighing>> lines{line(7, 10.0, false), line(8, 5.0, false), line(std::nullopt, 3.0, false),
                                         line(7, 10.0, false), line(7, 12.0, true)};
  WeighingManualController::harmonisePrices(lines);
  for (int i : {0, 3, 4}) {
    EXPECT_DOUBLE_EQ(lines[i]->price.value_or(0), 12.0) << i;
    EXPECT_EQ(lines[i]->isEditPrice, true) << i;
  }
  EXPECT_DOUBLE_EQ(lines[0]->totalPrice.value_or(0), 120.0) << "recalculated";
  EXPECT_DOUBLE_EQ(lines[1]->price.value_or(0), 5.0);
  EXPECT_DOUBLE_EQ(lines[2]->price.value_or(0), 3.0) << "a line without a material is left alone";
}


// ---- deleting a saved line from the bill's sheet ---------------------------------------------------------

constexpr char kLinePath[] = "/kivra/weighing/backTransactionItem/";
// Differs from the line's path only in the missing "Item"; both end in a slash because the tests
// append an id.
constexpr char kBillPath[] = "/kivra/weighing/backTransaction/";

// Deletion belongs to the bill controller and not to an item page, so the helpers close the page
// and run the task on the bill. The usual order is: save lines, wait for the held copy where it
// matters, queue the confirmation, then delete.
class ManualLineDeletion : public ManualSaving {
 protected:
  // Queues the answer, so it has to be called before deleteRow. The dialog returns a map, and its
  // confirmed entry is what allows the deletion.
  void confirmNext() {
    dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  }
  // The index is the line's position in the bill, counted from 0. It shifts down for later lines
  // once one is removed, so tests note the ids beforehand.
  void deleteRow(int index) {
    closePage();
    RunningTask<> running(bill, bill.deleteLineAsked(index));
    running.wait();
  }
  qint64 lineIdAt(int index) const { return bill.currentReport().weighing->at(index)->transactionItemId.value_or(-1); }
  // Gives 0 both for a bill without a held copy and for a copy without lines; tests that need to
  // tell them apart look at vault.records directly.
  size_t heldLines(qint64 billId) const {
    const auto found = vault.records.find(billId);
    return found == vault.records.end() ? 0 : found->second.weighingVault.value_or(std::vector<WeighingVault>{}).size();
  }
  // Lists refused deletions too, in the order of the journal, which lets a test check that the
  // line went before its bill.
  QStringList deletePaths() const {
    QStringList paths;
    for (const sim::Request& r : simulator.journal())
      if (r.method == "DELETE") paths << r.path;
    return paths;
  }
};

// Removing the last line takes two requests, because an emptied bill would otherwise stay on the
// platform. Afterwards the screen, both platform tables and the held copy are each checked, as
// they are cleared separately.
TEST_F(ManualLineDeletion, TheOnlyLineGoesWithItsBillAndAFreshBuyBillStarts) {
  save(material(1), QStringLiteral("20"));
  const qint64 billId = bill.currentReport().id.value_or(-1);
  const qint64 lineId = lineIdAt(0);
  ASSERT_TRUE(QTest::qWaitFor([this, billId] { return vault.records.count(billId) == 1; }, 2000));
  {
    // The sheet is opened first so that its closing can be observed; a sheet that was never open
    // would pass that check for nothing.
    RunningTask<> opening(bill, bill.openLineList());
    opening.wait();
  }
  ASSERT_TRUE(bill.isLineListOpen());
  confirmNext();
  deleteRow(0);

  EXPECT_EQ(deletePaths(), (QStringList{kLinePath + QString::number(lineId), kBillPath + QString::number(billId)}))
      << "the line first, then its emptied bill";
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 0u);
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE deleted = 0").size(), 0u);
  EXPECT_EQ(bill.itemCount(), 0) << "no footer";
  EXPECT_FALSE(bill.currentReport().id.has_value());
  EXPECT_EQ(bill.currentReport().reportType, QStringLiteral("BUY"));
  EXPECT_FALSE(bill.isSellingMode());
  EXPECT_FALSE(bill.isBillStarted());
  EXPECT_FALSE(bill.isLineListOpen()) << "the sheet closes";
  EXPECT_TRUE(bill.billLines().isEmpty());
  EXPECT_EQ(bill.billTotalWeightText(), QStringLiteral("0.00"));
  EXPECT_EQ(bill.billTotalPriceText(), QStringLiteral("0.00"));
  // Like its writing, the removal of the held copy may end after the deletion task, hence the
  // polling.
  EXPECT_TRUE(QTest::qWaitFor([this, billId] { return vault.records.count(billId) == 0; }, 2000)) << "no held copy";
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ManualLineDeletion, OneOfThreeLeavesTwoRowsAndTheHeldCopyWithoutIt) {
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  save(material(3), QStringLiteral("7"));
  ASSERT_EQ(bill.itemCount(), 3);
  const qint64 billId = bill.currentReport().id.value_or(-1);
  const qint64 middle = lineIdAt(1);
  // Waits until all three lines are in the held copy. A count of 2 seen before that could be the
  // state from the second save and not the result of the deletion.
  ASSERT_TRUE(QTest::qWaitFor([this, billId] { return heldLines(billId) == 3; }, 2000));
  confirmNext();
  deleteRow(1);

  ASSERT_EQ(bill.itemCount(), 2);
  EXPECT_NE(lineIdAt(0), middle);
  EXPECT_NE(lineIdAt(1), middle);
  EXPECT_EQ(bill.billLines().size(), 2);
  EXPECT_EQ(bill.slidableCount(), 2);
  EXPECT_EQ(deletePaths(), QStringList{kLinePath + QString::number(middle)}) << "the bill stays";
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([this, billId] { return heldLines(billId) == 2; }, 2000));
  // The count alone would not show which line was dropped, so the remaining ids are checked as
  // well.
  for (const WeighingVault& held : *vault.records.at(billId).weighingVault) EXPECT_NE(held.transactionItemId, middle);
}

TEST_F(ManualLineDeletion, BackOrALineWithoutIdsDeletesNothing) {
  save(material(1), QStringLiteral("20"));
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}}, DismissReason::Cancel);
  deleteRow(0);
  ASSERT_EQ(bill.itemCount(), 1);
  // Both ids are cleared because either could name the line. The user confirms this time, so it is
  // the missing id and not the dialog that stops the request.
  bill.currentReport().weighing->first()->transactionItemId.reset();
  bill.currentReport().weighing->first()->id.reset();
  confirmNext();
  deleteRow(0);
  EXPECT_EQ(bill.itemCount(), 1);
  EXPECT_TRUE(deletePaths().isEmpty());
}

// The line's own DELETE is refused because the bill has been closed elsewhere. The platform keeps
// both rows, while the screen gives up the whole bill, since nothing on it can be changed any
// more.
TEST_F(ManualLineDeletion, AnAlreadyBilledLineStaysUntilOkThenTheBillAndItsHeldCopyGo) {
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  const qint64 billId = bill.currentReport().id.value_or(-1);
  ASSERT_TRUE(QTest::qWaitFor([this, billId] { return heldLines(billId) == 2; }, 2000));
  simulator.addFault(fault(sim::Fault::Kind::Status, "DELETE", "/kivra/weighing/backTransactionItem/*", 1, 400,
                           "TRANSACTION_ALREADY_BILLED"));
  confirmNext();
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  deleteRow(0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บิลนี้ถูกออกบิลแล้ว")});
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u) << "the platform kept the line";
  EXPECT_EQ(bill.itemCount(), 0) << "an empty bill after OK";
  EXPECT_FALSE(bill.currentReport().id.has_value());
  EXPECT_EQ(vault.records.count(billId), 0u) << "no held copy";
}

// The counts for screen and platform are separate fields so that a row can state both; in each row
// here they agree, which is the rule under test.
struct LineFaultCase {
  const char* name;
  sim::Fault::Kind kind;
  int status;
  const char* message;
  int linesLeftOnScreen;
  int linesLeftOnPlatform;
  QStringList shown;
};

class LineDeletionFaults : public ManualLineDeletion, public ::testing::WithParamInterface<LineFaultCase> {};

// Two lines are saved and the deletion of the first meets a fault. One line always remains, so the
// emptied-bill request must not follow, and the bill keeps its id whatever the answer to the line
// was.
TEST_P(LineDeletionFaults, TheBillFollowsWhatThePlatformKept) {
  const LineFaultCase& c = GetParam();
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  const qint64 billId = bill.currentReport().id.value_or(-1);
  simulator.addFault(fault(c.kind, "DELETE", "/kivra/weighing/backTransactionItem/*", 1, c.status, c.message));
  confirmNext();
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  deleteRow(0);
  EXPECT_EQ(bill.itemCount(), c.linesLeftOnScreen);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), size_t(c.linesLeftOnPlatform));
  EXPECT_EQ(bill.currentReport().id, billId) << "the bill itself is intact";
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE deleted = 0").size(), 1u);
  EXPECT_EQ(messages(), c.shown);
}

// A refusal shows the platform's own text, or a general one when the answer is not JSON. In the
// last row a 404 counts as success: the line is gone, which is what was asked for, so one line is
// left and nothing is shown.
INSTANTIATE_TEST_SUITE_P(
    Answers, LineDeletionFaults,
    ::testing::Values(
        LineFaultCase{"Refused", sim::Fault::Kind::Status, 500, "ระบบขัดข้อง", 2, 2, {QStringLiteral("ระบบขัดข้อง")}},
        LineFaultCase{"RefusedWithoutMessage", sim::Fault::Kind::NonJson, 502, "", 2, 2, {QStringLiteral("ลบรายการไม่สำเร็จ")}},
        // Qt sends the DELETE again after the closed connection; the second finds the line gone (404).
        LineFaultCase{"LostAnswer", sim::Fault::Kind::DropAfter, 0, "", 1, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bill in the queue has no held copy, so its deletion must not touch the vault. A foreign copy
// numbered 77 and the count of writes would both reveal it if it did.
TEST_F(ManualLineDeletion, OfflineTheLastLineLeavesTheQueueAndTheHeldCopyAlone) {
  enableOffline();
  save(material(1), QStringLiteral("20"));
  ASSERT_EQ(offline->transactionCount(), 1);
  vault.records[77] = ReportVault{};  // another bill's held copy
  vault.records[77].id = 77;
  const int writes = vault.saves;
  confirmNext();
  deleteRow(0);
  EXPECT_EQ(offline->transactionCount(), 0) << "the queued bill and its row are gone";
  EXPECT_EQ(bill.itemCount(), 0);
  EXPECT_FALSE(bill.currentReport().id.has_value());
  EXPECT_EQ(vault.records.size(), 1u);
  EXPECT_EQ(vault.saves, writes);
  EXPECT_TRUE(deletePaths().isEmpty()) << "nothing sent";
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ManualLineDeletion, OfflineOneOfTwoKeepsTheOtherQueuedLine) {
  enableOffline();
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  // Taken before the deletion, while the line is still at index 1; afterwards the same id has to
  // be found at index 0.
  const qint64 kept = lineIdAt(1);
  confirmNext();
  deleteRow(0);
  ASSERT_EQ(bill.itemCount(), 1);
  EXPECT_EQ(lineIdAt(0), kept);
  EXPECT_EQ(queuedLines(), 1);
}


// ---- the inspector's results on the bill ------------------------------------------------------------------

class ManualBillQc : public ManualSaving {
 protected:
  // Waits for a task of any result type and drops the result. The fake clock is off meanwhile, as
  // nothing would advance it during the blocking wait.
  template <typename T>
  void await(QCoro::Task<T> task) {
    clock.reset();
    QCoro::waitFor(std::move(task));
    clock.emplace();
  }
  qsizetype qcCalls() const {
    qsizetype n = 0;
    for (const sim::Request& r : simulator.journal()) n += r.path.startsWith(QLatin1String("/kivra/weighing/getQcTransactionKIVRA/"));
    return n;
  }
};

// Two ways of merging the inspector's results are compared. _reportWithQc completes an answered
// bill: the line on screen comes first, the loaded results fill its gaps, and deductions stay as
// answered. refreshCurrentReportFromQc instead lets the results replace what is on screen,
// deductions included, even where the result is empty.
TEST_F(ManualBillQc, AFinishedCheckIsTakenOverAndOnlyTheRefreshReplacesDeductions) {
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  ASSERT_EQ(bill.itemCount(), 2);
  ASSERT_TRUE(bill.currentReport().code.has_value());
  const qint64 first = bill.currentReport().weighing->at(0)->transactionItemId.value_or(-1);
  recordQc(first, "REJECT", "มีน้ำปน");
  // Written straight into the simulator's table, because recordQc carries only a result and a
  // comment.
  simulator.storage().execute("UPDATE sim_bill_lines SET deduct_name = 'น้ำ', deduct_volume = 1.5 WHERE id = ?", {first});
  // Exists only on screen. It survives the first merge and is wiped by the refresh, which shows
  // the difference between the two on one field.
  bill.currentReport().weighing->at(1)->qcComment = QStringLiteral("จดไว้ก่อน");

  // The bill the platform would answer with: lines without QC fields, a deduction of its own.
  await(bill.getQcTransactionByCode(*bill.currentReport().code));
  ASSERT_TRUE(bill.qcTransaction());
  // Copying the report copies just the pointer to its lines. A new list with copied lines is built
  // below, so that clearing their QC fields does not clear those on screen as well.
  Report answered = bill.currentReport();
  auto lines = std::make_shared<WeighingList>();
  for (const auto& line : *answered.weighing) {
    auto copy = std::make_shared<Weighing>(*line);
    copy->qcStatus.reset();
    copy->qcResultStatus.reset();
    copy->qcComment.reset();
    copy->deductName = QStringLiteral("ถุง");
    lines->append(copy);
  }
  answered.weighing = lines;
  const Report completed = bill._reportWithQc(answered);
  // The results already say COMPLETE at this point, but the line on screen has a value of its own,
  // and that one wins.
  EXPECT_EQ(completed.weighing->at(0)->qcStatus, QStringLiteral("NOT_REQUIRED")) << "the line on screen before the results";
  EXPECT_EQ(completed.weighing->at(0)->qcResultStatus, QStringLiteral("REJECT")) << "missing on screen: the results";
  EXPECT_EQ(completed.weighing->at(0)->deductName, QStringLiteral("ถุง")) << "deductions are not QC fields here";
  EXPECT_EQ(completed.weighing->at(1)->qcComment, QStringLiteral("จดไว้ก่อน")) << "the line on screen comes first";

  int notified = 0;
  QObject::connect(&bill, &WeighingManualProductSearchController::reportChanged, [&notified] { ++notified; });
  await(bill.refreshCurrentReportFromQc());
  const auto& shown = *bill.currentReport().weighing;
  EXPECT_EQ(shown[0]->qcStatus, QStringLiteral("COMPLETE"));
  EXPECT_EQ(shown[0]->qcResultStatus, QStringLiteral("REJECT"));
  EXPECT_EQ(shown[0]->qcComment, QStringLiteral("มีน้ำปน"));
  EXPECT_EQ(shown[0]->deductName, QStringLiteral("น้ำ")) << "the inspector's deduction";
  EXPECT_DOUBLE_EQ(shown[0]->deductVolume.value_or(0), 1.5);
  EXPECT_FALSE(shown[1]->qcComment.has_value()) << "overwritten, also with nothing";
  EXPECT_GE(notified, 1);

  // A bill without code asks nothing and redraws nothing.
  const qsizetype asked = qcCalls();
  // Set back to zero so that the last check counts only signals from the refresh without a code.
  notified = 0;
  bill.currentReport().code.reset();
  await(bill.refreshCurrentReportFromQc());
  EXPECT_EQ(qcCalls(), asked);
  EXPECT_EQ(notified, 0);
}

TEST_F(ManualBillQc, AFailedLoadKeepsTheLastAnswerAndALaterAnswerWins) {
  save(material(1), QStringLiteral("20"));
  const QString code = *bill.currentReport().code;
  await(bill.getQcTransactionByCode(code));
  // Holds the answer itself, so the comparisons below are of identity: the same object after a
  // failure, another one after a success. Keeping it alive also means that a new answer cannot
  // land at the same address.
  const auto kept = bill.qcTransaction();
  ASSERT_TRUE(kept);
  simulator.addFault(fault(sim::Fault::Kind::Status, "GET", "/kivra/weighing/getQcTransactionKIVRA/*", 1, 500));
  await(bill.getQcTransactionByCode(code));
  EXPECT_EQ(bill.qcTransaction(), kept) << "a failure keeps the one before";
  EXPECT_FALSE(bill.isLoading());
  recordQc(bill.currentReport().weighing->at(0)->transactionItemId.value_or(-1), "PASS", "");
  await(bill.getQcTransactionByCode(code));
  ASSERT_NE(bill.qcTransaction(), kept);
  EXPECT_EQ(bill.qcTransaction()->data->weighingItemResponseList->at(0).qcResultStatus, QStringLiteral("PASS"));
}

TEST_F(ManualBillQc, OfflineNothingIsAsked) {
  enableOffline();
  save(material(1), QStringLiteral("20"));
  // A code is set by hand because a bill without one asks nothing anyway. With it in place, the
  // offline mode is the only reason left for the missing request.
  bill.currentReport().code = QStringLiteral("Q-1");
  await(bill.refreshCurrentReportFromQc());
  EXPECT_EQ(qcCalls(), 0);
  EXPECT_FALSE(bill.qcTransaction());
}

}  // namespace
}  // namespace vantora::test::manual_saving
