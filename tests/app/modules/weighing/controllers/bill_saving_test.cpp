// The bill's saving on its own: the same stored record from the server and from the offline queue, the
// queued bill's identity, and the dialog of each failed save with what the screen does after it, over a
// scripted bill writer, a scripted offline queue and scripted dialogs.
#include "app/core/async.h"
#include "app/core/json.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/bill_saving.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "idle_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "support/fake_dialogs.h"
#include "support/recording_offline_store.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <memory>

namespace vantora::test::bill_saving {
namespace {

// A failure without a status. That missing status is what sets it apart from a refusal, both in
// writeStatusOf and in the choice showFailure makes.
Result<ReportCreateResponse> noAnswer() {
  return Result<ReportCreateResponse>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("connection refused"));
}

// The same text fills both text arguments of the failure, so a test that reads it back through
// writeMessageOf gets the message it passed in.
Result<ReportCreateResponse> refused(int status, const char* message) {
  return Result<ReportCreateResponse>::failure(ResultStatus::HttpStatus, status, QString::fromUtf8(message),
                                               QString::fromUtf8(message));
}

// A stored bill as the server answers it: its id and the line ids of its lines.
Result<ReportCreateResponse> storedBill(qint64 id, QList<qint64> lineIds) {
  Report bill;
  bill.id = id;
  bill.code = QStringLiteral("B-%1").arg(id);
  // The list is created even when lineIds is empty, so such a bill has an empty list of lines and
  // not a null one.
  bill.weighing = std::make_shared<WeighingList>();
  for (const qint64 line : lineIds) {
    auto item = std::make_shared<Weighing>();
    // This id is what a stored outcome reports as its lineKey; with several lines the last one
    // counts, so {70, 71} gives 71.
    item->transactionItemId = line;
    bill.weighing->append(item);
  }
  ReportCreateResponse answer;
  answer.statusCode = 200;
  answer.report = bill;
  return Result<ReportCreateResponse>::success(answer, 200);
}

// A bill writer that answers from a script and records which writer was called.
class ScriptedWriter final : public IdleWeighingService {
 public:
  // The branch id goes into the record, so create@3 also proves that the branch came from the
  // branchId dependency.
  QCoro::Task<Result<ReportCreateResponse>> createWeighing(Report, qint64 branchId) override {
    calls << QStringLiteral("create@%1").arg(branchId);
    co_return next();
  }
  QCoro::Task<Result<ReportCreateResponse>> editWeighing(Report) override {
    calls << QStringLiteral("edit");
    co_return next();
  }
  // The flag is written into the record, so a test sees which mode was passed and not just that
  // the writer was called.
  QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report, bool editMode) override {
    calls << (editMode ? QStringLiteral("editAll (edit mode)") : QStringLiteral("editAll"));
    co_return next();
  }
  // The overload with two flags leaves a text of its own, so a call that resolves to the wrong
  // overload shows up in calls.
  QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report, bool, bool) override {
    calls << QStringLiteral("editAll (line and mode apart)");
    co_return next();
  }
  QCoro::Task<Result<HoldBillResponse>> getHoldBill() override { co_return Result<HoldBillResponse>::success({}); }
  QCoro::Task<Result<ReportSearchResponse>> getAllWeighingIn(QString, qint64) override { co_return Result<ReportSearchResponse>::success({}); }

  std::deque<Result<ReportCreateResponse>> answers;
  QStringList calls;

 private:
  // Answers are handed out in the order they were scripted. Once they run out the writer acts as
  // if no answer came, so an unplanned call gives a failed save and does not pop an empty deque.
  Result<ReportCreateResponse> next() {
    if (answers.empty()) return noAnswer();
    Result<ReportCreateResponse> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// An offline queue that answers its writes from a script and keeps what it was given.
class ScriptedQueue final : public IdleOfflineStore {
 public:
  // The number of waiting bills is set by the test and does not grow with created, so a full queue
  // needs no hundred bills.
  int transactionCount() const override { return count; }
  // The bill is kept before the answer is given, so created also counts attempts that fail. With
  // creation left unset the result is empty, which BillSaving takes as a failed save.
  QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>> createTransaction(OfflineNewTransaction bill) override {
    created.push_back(bill);
    co_return creation;
  }
  // Works like createTransaction: the edit is recorded first, and an unset modification means the
  // edit failed.
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(OfflineTransactionEdit edit) override {
    edits.push_back(edit);
    co_return modification;
  }

  int count = 0;
  std::optional<OfflineWeighingTransactionCreationResult> creation;
  std::optional<OfflineWeighingTransactionMofifcationResult> modification;
  std::vector<OfflineNewTransaction> created;
  std::vector<OfflineTransactionEdit> edits;
};

class BillSavingFixture : public ::testing::Test {
 protected:
  // Wires a new BillSaving to the fixture's fakes. The lambdas read the members when they are
  // called, so a test may still change withWriter, queue, language or offline afterwards. The
  // returned reference is valid until the next make() or the end of the fixture.
  BillSaving& make() {
    BillSaving::Dependencies d;
    d.weighingService = [this]() -> IWeighingService* { return withWriter ? &writer : nullptr; };
    d.offlineStore = [this] { return queue; };
    d.branchId = []() -> std::optional<qint64> { return 3; };
    d.dialogs = &dialogs;
    d.languageCode = [this] { return language; };
    // Counts the offer and answers with the offline switch: true stands for the offline mode
    // having been taken up, false for the save simply having failed.
    d.offerOfflineMode = [this]() -> QCoro::Task<bool> {
      ++offers;
      co_return offline;
    };
    saving = std::make_unique<BillSaving>(std::move(d));
    return *saving;
  }
  // The first line, then a second one, on the server or in the queue as the switch says.
  std::pair<BillSaving::Outcome, BillSaving::Outcome> saveTwoLines(BillSaving& s) {
    Report bill;
    bill.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
    // isQueueing picks the way, as a caller has to: BillSaving has separate methods for the server
    // and for the queue.
    BillSaving::Outcome first = s.isQueueing() ? await(s.createInQueue(OfflineNewTransaction{})) : await(s.createOnServer(bill));
    // The second save needs the id that the first one got. If the first failed the id stays unset,
    // so nothing is dereferenced here.
    bill.id = first.stored ? first.stored->billId : std::nullopt;
    OfflineTransactionEdit edit;
    // -1 stands in when no bill is queued, which the check for transaction 7 would then catch.
    edit.transactionId = s.queuedBillId().value_or(-1);
    // The first flag sends the edit to the whole-transaction writer, the second is passed on as
    // its edit mode; the server case therefore expects editAll (edit mode).
    BillSaving::Outcome second = s.isQueueing() ? await(s.editInQueue(edit)) : await(s.editOnServer(bill, true, true));
    return {std::move(first), std::move(second)};
  }
  // Empty both when no dialog was opened and when its message is empty, so tests that need to tell
  // the two apart check opened() first.
  QString lastMessage() const {
    return dialogs.opened().empty() ? QString() : dialogs.opened().back().arguments.value(QStringLiteral("message")).toString();
  }
  QString lastTitle() const {
    return dialogs.opened().empty() ? QString() : dialogs.opened().back().arguments.value(QStringLiteral("title")).toString();
  }

  ScriptedWriter writer;
  std::shared_ptr<ScriptedQueue> queue = std::make_shared<ScriptedQueue>();
  FakeDialogs dialogs;
  bool withWriter = true;
  bool offline = false;
  int offers = 0;
  QString language = QStringLiteral("th");
  // Declared last, so it is destroyed first, while the writer and the dialogs it reaches through
  // plain pointers still exist.
  std::unique_ptr<BillSaving> saving;
};

// ---- one stored record, from the server and from the queue --------------------------------------------------

struct WayCase {
  const char* name;
  bool queueing;
};

// BillSavingFixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class StoredTheSameWay : public BillSavingFixture, public ::testing::WithParamInterface<WayCase> {};

TEST_P(StoredTheSameWay, TheBillAndItsTwoLinesAreNamedAlike) {
  const WayCase& c = GetParam();
  BillSaving& s = make();
  // The store's enabled flag is what isQueueing follows; setting it after make() works because the
  // store is the same shared object.
  queue->enabled = c.queueing;
  // Both the server and the queue are scripted in both cases, with the same ids. A save that went
  // the wrong way would therefore succeed, and is caught by the records checked at the end.
  writer.answers = {storedBill(7, {70}), storedBill(7, {70, 71})};
  queue->creation = OfflineWeighingTransactionCreationResult{7, 70, 1000, {}};
  // 71 is the id of the added row and must come back as the second outcome's lineKey, just as the
  // server's last line does.
  queue->modification = OfflineWeighingTransactionMofifcationResult{true, {{1, 71}}};
  QSignalSpy queuedBill(&s, &BillSaving::hasQueuedBillChanged);

  const auto [first, second] = saveTwoLines(s);
  // An outcome counts as true when the save was stored; the asserts guard the uses of stored
  // below.
  ASSERT_TRUE(first) << "the first line is stored";
  ASSERT_TRUE(second) << "the second line is stored";
  EXPECT_EQ(first.stored->queued, c.queueing);
  EXPECT_EQ(first.stored->billId, 7);
  EXPECT_EQ(first.stored->lineKey, 70);
  EXPECT_EQ(second.stored->billId, 7);
  EXPECT_EQ(second.stored->lineKey, 71) << "the added line, not the first";
  EXPECT_EQ(first.stored->record.has_value(), !c.queueing) << "only the server answers with its record";
  EXPECT_EQ(first.stored->createdAt, c.queueing ? std::optional<qint64>(1000) : std::nullopt);
  // The queued bill is this screen's only when it went into the queue.
  EXPECT_EQ(s.hasQueuedBill(), c.queueing);
  EXPECT_EQ(s.queuedBillId(), c.queueing ? std::optional<qint64>(7) : std::nullopt);
  // Still only the first row: editInQueue reports the new row's key but does not add it to the
  // list. That is left to the caller, through addQueuedRow.
  EXPECT_EQ(s.queuedRows(), c.queueing ? QList<qint64>{70} : QList<qint64>{});
  // One signal, from the creation; the edit of the same bill does not raise it again.
  EXPECT_EQ(queuedBill.count(), c.queueing ? 1 : 0);
  // Nothing went the other way.
  EXPECT_EQ(writer.calls, c.queueing ? QStringList{} : QStringList({QStringLiteral("create@3"), QStringLiteral("editAll (edit mode)")}));
  EXPECT_EQ(queue->created.size(), c.queueing ? 1u : 0u);
  // An assert, because front() on an empty list would be undefined behaviour.
  ASSERT_EQ(queue->edits.size(), c.queueing ? 1u : 0u);
  if (c.queueing) EXPECT_EQ(queue->edits.front().transactionId, 7) << "the edit goes to the queued bill";
  EXPECT_TRUE(dialogs.opened().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StoredTheSameWay, ::testing::Values(WayCase{"Server", false}, WayCase{"OfflineQueue", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillSavingFixture, AnEditOfOneBillAloneUsesTheBillsOwnWriter) {
  BillSaving& s = make();
  writer.answers = {storedBill(7, {70, 71})};
  // With the first flag false the edit goes to editWeighing, whatever the second flag says about
  // the mode.
  const BillSaving::Outcome edited = await(s.editOnServer(Report{}, false, true));
  ASSERT_TRUE(edited);
  EXPECT_EQ(writer.calls, QStringList{QStringLiteral("edit")});
  EXPECT_EQ(edited.stored->lineKey, 71);
}

// ---- a save that is not stored ----------------------------------------------------------------------------------

TEST_F(BillSavingFixture, ARefusedOrUnansweredServerSaveHandsBackItsAnswerAndNothingIsQueued) {
  BillSaving& s = make();
  // Used up in order by the three creations below: a refusal, no answer, then a stored bill
  // without lines.
  writer.answers = {refused(400, "CUSTOMER_NOT_FOUND"), noAnswer(), storedBill(7, {})};
  Report bill;
  const BillSaving::Outcome refusal = await(s.createOnServer(bill));
  ASSERT_FALSE(refusal);
  ASSERT_TRUE(refusal.refusal);
  EXPECT_EQ(writeStatusOf(*refusal.refusal), 400);
  EXPECT_EQ(writeMessageOf(*refusal.refusal), QStringLiteral("CUSTOMER_NOT_FOUND"));
  const BillSaving::Outcome none = await(s.createOnServer(bill));
  ASSERT_TRUE(none.refusal);
  // A refusal object without a status means that the request was made but not answered.
  EXPECT_FALSE(writeStatusOf(*none.refusal));
  // A created bill that names no line is stored all the same, without a line key.
  const BillSaving::Outcome unnamed = await(s.createOnServer(bill));
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed.stored->billId, 7);
  EXPECT_FALSE(unnamed.stored->lineKey);
  EXPECT_FALSE(s.hasQueuedBill());
  EXPECT_TRUE(dialogs.opened().empty()) << "the screen shows the failure, through showFailure";

  // The service getter now returns null, since it reads the switch on each call. This is a third
  // outcome: neither stored nor refused.
  withWriter = false;
  const BillSaving::Outcome unsent = await(s.createOnServer(bill));
  EXPECT_FALSE(unsent);
  EXPECT_FALSE(unsent.refusal) << "nothing was sent: nothing to say";
}

struct QueueFailureCase {
  const char* name;
  bool edit;
  int queued;           // bills waiting in the queue
  const char* message;  // the dialog's text
};

class QueueFailures : public BillSavingFixture, public ::testing::WithParamInterface<QueueFailureCase> {};

TEST_P(QueueFailures, SayWhyAndKeepTheQueuedBill) {
  const QueueFailureCase& c = GetParam();
  BillSaving& s = make();
  // creation and modification stay unset, so both the create and the edit fail in the queue.
  queue->enabled = true;
  queue->count = c.queued;
  // Rows are put in by hand so that the test can see a failed save leave them alone. This sets no
  // bill id, which is why queuedBillId is still empty at the end.
  s.setQueuedRows({70});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  const BillSaving::Outcome outcome =
      c.edit ? await(s.editInQueue(OfflineTransactionEdit{})) : await(s.createInQueue(OfflineNewTransaction{}));
  EXPECT_FALSE(outcome);
  EXPECT_FALSE(outcome.refusal);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
  EXPECT_EQ(s.queuedRows(), QList<qint64>{70});
  EXPECT_FALSE(s.queuedBillId());
}

// The limit is met at 100: with 99 waiting bills a failed creation gives the general text, with
// 100 it asks to sync first. An edit adds no bill, so even with 100 it gives the general text.
INSTANTIATE_TEST_SUITE_P(
    Rows, QueueFailures,
    ::testing::Values(
        QueueFailureCase{"CreateFailed", false, 99, "ไม่สามารถบันทึกบิลออฟไลน์ได้ กรุณาลองใหม่อีกครั้ง"},
        QueueFailureCase{"CreateWithAFullQueue", false, 100,
                         "ไม่สามารถบันทึกบิลออฟไลน์ได้ เนื่องจากมีบิลรอซิงค์ครบ 100 บิลแล้ว กรุณาซิงค์ข้อมูลก่อน"},
        QueueFailureCase{"EditFailed", true, 100, "ไม่สามารถบันทึกบิลออฟไลน์ได้ กรุณาลองใหม่อีกครั้ง"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillSavingFixture, TheQueuedBillIsForgottenAtOnceAndItsCountsFollow) {
  BillSaving& s = make();
  queue->enabled = true;
  queue->creation = OfflineWeighingTransactionCreationResult{7, 70, 1000, {}};
  ASSERT_TRUE(await(s.createInQueue(OfflineNewTransaction{})));
  s.addQueuedRow(71);
  s.addQueuedRow(72);
  // The creation itself put in row 70, and the two calls above added 71 and 72.
  EXPECT_EQ(s.queuedLineCount(), 3);
  // Takes a position and not a row id: 1 is row 71.
  s.removeQueuedRowAt(1);
  // Past the end of the two rows left, so nothing is removed.
  s.removeQueuedRowAt(9);
  EXPECT_EQ(s.queuedRows(), (QList<qint64>{70, 72}));
  // The spies start here so that they count just what forgetQueuedBill raises and not the signals
  // of the setup.
  QSignalSpy queuedBill(&s, &BillSaving::hasQueuedBillChanged);
  QSignalSpy lines(&s, &BillSaving::queuedLineCountChanged);
  s.forgetQueuedBill();
  EXPECT_FALSE(s.hasQueuedBill());
  EXPECT_EQ(s.queuedLineCount(), 0);
  EXPECT_FALSE(s.queuedCreatedAt());
  EXPECT_EQ(queuedBill.count(), 1);
  // Two rows go, but the count changes in one step and is signalled once.
  EXPECT_EQ(lines.count(), 1);
}

// ---- the dialog of a failed save ------------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  std::optional<int> status;  // none: no answer came
  const char* message;
  // Whether the failed save was a creation; an edit gets friendlier texts for the known codes.
  bool created;
  bool offlineOffered;          // the offline mode was offered instead
  // How the scripted user closes the dialog; it matters where the next step depends on a
  // confirmation.
  DismissReason answeredWith;
  const char* title;            // the dialog's title; "" for none
  const char* shown;            // its text; "" for no dialog
  BillSaving::AfterFailure next;
};

class SaveFailureDialogs : public BillSavingFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailureDialogs, SayWhyAndTellTheScreenWhatFollows) {
  const FailureCase& c = GetParam();
  BillSaving& s = make();
  offline = c.offlineOffered;
  // Scripted even for the case that opens no dialog; there the check on opened() shows that it
  // went unused.
  dialogs.answer(QStringLiteral("Message"), QVariant(), c.answeredWith);
  // The status alone decides between a refusal and no answer; the message of a case without a
  // status is not used.
  const Result<ReportCreateResponse> answer = c.status ? refused(*c.status, c.message) : noAnswer();
  const BillSaving::AfterFailure next = await(s.showFailure(answer, c.created));
  EXPECT_EQ(next, c.next);
  EXPECT_EQ(offers, c.status ? 0 : 1) << "the offline mode is offered only when no answer came";
  // No text in the table means no dialog at all, so there is no title to compare and the test ends
  // here.
  if (QString::fromUtf8(c.shown).isEmpty()) {
    EXPECT_TRUE(dialogs.opened().empty());
    return;
  }
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(lastMessage(), QString::fromUtf8(c.shown));
  EXPECT_EQ(lastTitle(), QString::fromUtf8(c.title));
}

constexpr auto kOk = DismissReason::Ok;
constexpr auto kClear = BillSaving::AfterFailure::ClearFlags;
const char* const kCheckInternet = "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ";

// A refused creation shows the server's text as it is, known code or not. For an edit the known
// codes get a Thai text, and a code is found inside a longer message too, as in x
// CUSTOMER_NOT_FOUND. An empty text and the word null both count as no text and fall back to the
// connection hint. An already billed edit starts a new bill only when the dialog is confirmed;
// dismissing it does nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, SaveFailureDialogs,
    ::testing::Values(
        FailureCase{"NoAnswerOfflineOffered", std::nullopt, "", false, true, kOk, "", "", kClear},
        FailureCase{"NoAnswer", std::nullopt, "", true, false, kOk, "บันทึกล้มเหลว", kCheckInternet, kClear},
        FailureCase{"CreateRefusedShowsTheServersText", 400, "CUSTOMER_NOT_FOUND", true, false, kOk, "", "CUSTOMER_NOT_FOUND", kClear},
        FailureCase{"CreateRefusedAsBilledShowsTheServersText", 400, "TRANSACTION_ALREADY_BILLED", true, false, kOk, "",
                    "TRANSACTION_ALREADY_BILLED", kClear},
        FailureCase{"AlreadyBilledConfirmed", 400, "TRANSACTION_ALREADY_BILLED", false, false, kOk, "", "บิลนี้ถูกออกบิลแล้ว",
                    BillSaving::AfterFailure::StartNewBill},
        FailureCase{"AlreadyBilledDismissed", 400, "TRANSACTION_ALREADY_BILLED", false, false, DismissReason::Cancel, "",
                    "บิลนี้ถูกออกบิลแล้ว", BillSaving::AfterFailure::Nothing},
        FailureCase{"CustomerNotFound", 400, "x CUSTOMER_NOT_FOUND", false, false, kOk, "บันทึกข้อมูลไม่สำเร็จ",
                    "กรุณาตรวจสอบ เนื่องจากไม่มี ลูกค้า ในระบบ", kClear},
        FailureCase{"MaterialNotFound", 400, "MATERIAL_NOT_FOUND", false, false, kOk, "บันทึกข้อมูลไม่สำเร็จ",
                    "กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ", kClear},
        FailureCase{"MaterialIdNull", 400, "VANTO_MATERIAL_ID_IS_NULL", false, false, kOk, "บันทึกข้อมูลไม่สำเร็จ",
                    "กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ", kClear},
        FailureCase{"NullText", 500, "null", false, false, kOk, "บันทึกล้มเหลว", kCheckInternet, kClear},
        FailureCase{"EmptyText", 500, "", false, false, kOk, "บันทึกล้มเหลว", kCheckInternet, kClear},
        FailureCase{"OtherText", 409, "ระบบปิดปรับปรุง", false, false, kOk, "", "ระบบปิดปรับปรุง", kClear}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillSavingFixture, AnEndedSessionSaysSoAndLeavesTheFlags) {
  BillSaving& s = make();
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  // A 401 is handled apart from the other refusals: even a confirmed dialog gives Nothing, so the
  // screen keeps its flags.
  EXPECT_EQ(await(s.showFailure(refused(401, "expired"), false)), BillSaving::AfterFailure::Nothing);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_NE(lastMessage(), QStringLiteral("expired")) << "the session dialog, not the server's text";
  EXPECT_EQ(offers, 0);
}

TEST_F(BillSavingFixture, TheSaveFailedDialogSpeaksTheScreensLanguage) {
  // offline is false by default, so the offer made first is declined and the failure dialog
  // follows in the chosen language.
  language = QStringLiteral("en");
  BillSaving& s = make();
  dialogs.answer(QStringLiteral("Message"), QVariant());
  EXPECT_EQ(await(s.showFailure(noAnswer(), false)), BillSaving::AfterFailure::ClearFlags);
  EXPECT_EQ(lastTitle(), QStringLiteral("Save failed"));
  EXPECT_EQ(lastMessage(), QStringLiteral("Please check your internet connection"));
}

}  // namespace
}  // namespace vantora::test::bill_saving
