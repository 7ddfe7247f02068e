// The QC feature object on its own: the server's answer merged into the bill's lines, the current item's
// values and their lookup order, the results copied onto a bill handed on, and the two dialogs with the
// submission guard, over a bill in memory, a scripted lookup, scripted dialogs and a fake shop session.
#include "app/core/async.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/qc_submission.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantora::test::qcalone {
namespace {

// Drives QcSubmission through a record of callbacks that read and write plain members of a test
// fixture. A test fills the bill and the scripted answers, calls make() to wire the callbacks,
// acts on the object it returns and compares the recorded calls with the expected lists. The
// callbacks look at the flags when they are called, but whether a lookup exists is decided inside
// make(), so that has to be set first. Bill lines and answer lines carry different deductions,
// 1.25 and 3.5, so a check can tell whose value ended up on a line.
WeighingItemResponse qcAloneAnswerLine(qint64 id, const char* status, const char* result = nullptr,
                                       const char* comment = nullptr) {
  WeighingItemResponse r;
  r.id = id;
  r.qcStatus = QString::fromLatin1(status);
  // A null result or comment leaves the field unset, as on a line whose check has given neither
  // yet.
  if (result) r.qcResultStatus = QString::fromLatin1(result);
  if (comment) r.qcComment = QString::fromUtf8(comment);
  r.inspector = QStringLiteral("สมหญิง");
  r.deductName = QStringLiteral("ความชื้น");
  r.deductVolume = 3.5;
  // Pending lines get the photo too, so an image check tells whether an answer line was used, not
  // whether its check is finished.
  r.qcImageUrls = QList<QString>{QStringLiteral("http://127.0.0.1/qc/1.jpg")};
  return r;
}

QcTransactionResponse qcAloneAnswer(QList<WeighingItemResponse> lines) {
  QcTransactionResponse answer;
  // The data block has to exist before its list can be reached through the arrow.
  answer.data = QcWeighingData{};
  answer.data->weighingItemResponseList = std::move(lines);
  return answer;
}

// Builds a line under the server's line id, the bill's own id, or neither; with neither it plays
// the open item, which no answer is expected to match.
std::shared_ptr<Weighing> qcAloneLine(std::optional<qint64> serverId, std::optional<qint64> ownId = std::nullopt) {
  auto w = std::make_shared<Weighing>();
  w->transactionItemId = serverId;
  w->id = ownId;
  w->deductName = QStringLiteral("ของตัวเอง");
  w->deductVolume = 1.25;
  return w;
}

class QcAlone : public ::testing::Test {
 protected:
  // Builds the object from the present state and hands out a reference. A second call destroys the
  // earlier object, so a reference taken before it must not be used again.
  QcSubmission& make() {
    QcSubmission::Dependencies d(bill);
    d.currentItem = [this]() -> std::shared_ptr<Weighing> {
      // The bill may have no list yet, and the index may lie below 0 or past the last line; both
      // give no current item instead of a read outside the list.
      if (!bill.weighing || current < 0 || current >= bill.weighing->size()) return nullptr;
      return bill.weighing->at(current);
    };
    d.isWeighOut = [this] { return weighOut; };
    d.isOneTime = [this] { return oneTime; };
    d.session = [this]() -> IShopSession* { return &session; };
    // Without withLookup the callback stays empty, which plays a screen that has no server to ask.
    if (withLookup)
      d.lookUp = [this](qint64 branch, QString code) -> QCoro::Task<std::optional<QcTransactionResponse>> {
        // Noted before the throw, so a failing lookup is counted as well.
        asked << qMakePair(branch, code);
        // The co_return below makes the body a coroutine, so the exception is kept in the task and
        // comes out where the task is awaited, not at the call.
        if (lookupThrows) throw std::runtime_error("the QC lookup broke");
        std::optional<QcTransactionResponse> given = answer;  // a copy: the task takes what it returns
        co_return given;
      };
    d.offlineQueueEnabled = [this] { return offline; };
    d.setLoading = [this](bool on) { loading << on; };
    d.billChanged = [this] { ++billChanges; };
    d.dialogs = &dialogs;
    d.reason = [this] { return &reason; };
    d.remarks = [] { return QStringList{QStringLiteral("เปียก")}; };
    d.languageCode = [this] { return language; };
    d.isSubmissionHeld = [this] { return submissionHeld; };
    // Writes the flag that isSubmissionHeld reads, so the object sees its own hold, while the list
    // keeps the order of the calls.
    d.holdSubmission = [this](bool on) {
      submissionHeld = on;
      holds << on;
    };
    d.setBillSubmitted = [this](bool on) { submitted << on; };
    qc = std::make_unique<QcSubmission>(std::move(d));
    return *qc;
  }
  void billOf(QList<std::shared_ptr<Weighing>> lines) { bill.weighing = std::make_shared<WeighingList>(std::move(lines)); }

  Report bill;
  int current = 0;
  bool weighOut = false;
  bool oneTime = false;
  bool offline = false;
  bool withLookup = true;
  bool lookupThrows = false;
  bool submissionHeld = false;
  // Left empty, it plays a code that the lookup finds no bill for.
  std::optional<QcTransactionResponse> answer;
  QList<QPair<qint64, QString>> asked;
  QList<bool> loading, holds, submitted;
  int billChanges = 0;
  QString language = QStringLiteral("th");
  FakeShopSession session;
  FakeDialogs dialogs;
  TextFieldModel reason{QString()};
  // Declared last and so destroyed first, while the members its callbacks point at still exist.
  std::unique_ptr<QcSubmission> qc;
};

// ---- the lookup ---------------------------------------------------------------------------------------

struct MergeCase {
  const char* name;
  std::optional<qint64> serverId, ownId;  // the bill's line
  qint64 answerId;
  const char* status;
  const char* result;
  bool merged;          // the answer's status and result are on the line
  bool deductionTaken;  // only a finished check's deduction replaces the line's own
};
// GoogleTest finds this by the parameter's type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class QcAloneMerge : public QcAlone, public ::testing::WithParamInterface<MergeCase> {};

// Sends one answer line through fetchByCode and looks at two bill lines: the first may match by
// either id, the second has no id and must stay as it was.
TEST_P(QcAloneMerge, AnAnswerLineGoesOntoItsBillLineAndOnlyAFinishedCheckTakesTheDeduction) {
  const MergeCase& c = GetParam();
  billOf({qcAloneLine(c.serverId, c.ownId), qcAloneLine(std::nullopt)});
  session.branchId = 4;
  answer = qcAloneAnswer({qcAloneAnswerLine(c.answerId, c.status, c.result)});
  QcSubmission& q = make();
  await(q.fetchByCode(QStringLiteral("B-41"), true));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first(), qMakePair(qint64(4), QStringLiteral("B-41")));
  EXPECT_EQ(loading, (QList<bool>{true, false}));
  // An answer reports the bill as changed once, even in the case where none of its lines matched.
  EXPECT_EQ(billChanges, 1);
  ASSERT_TRUE(q.transaction());
  const Weighing& line = *bill.weighing->at(0);
  EXPECT_EQ(line.qcStatus.has_value(), c.merged);
  if (c.merged) {
    // The status is kept just as it came: in the second case the line holds " complete " with its
    // blanks, although it was read as finished.
    EXPECT_EQ(line.qcStatus, QString::fromLatin1(c.status));
    EXPECT_EQ(line.inspector, QStringLiteral("สมหญิง"));
    EXPECT_EQ(line.qcImageUrls->size(), 1);
  }
  EXPECT_EQ(line.deductName, c.deductionTaken ? QStringLiteral("ความชื้น") : QStringLiteral("ของตัวเอง"));
  // -1 stands for a missing volume and can equal neither 3.5 nor 1.25.
  EXPECT_DOUBLE_EQ(line.deductVolume.value_or(-1), c.deductionTaken ? 3.5 : 1.25);
  EXPECT_FALSE(bill.weighing->at(1)->qcStatus) << "the open line has no answer";
}

// The second case shows that blanks and letter case do not matter when a status is read as
// finished. The third has no server id, so 77 is matched against the line's own id. In the last,
// 901 equals neither 900 nor 77 and the line keeps its 1.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, QcAloneMerge,
    ::testing::Values(MergeCase{"FinishedByServerId", 900, std::nullopt, 900, "COMPLETE", "APPROVE", true, true},
                      MergeCase{"FinishedInOtherCase", 900, std::nullopt, 900, " complete ", "REJECT", true, true},
                      MergeCase{"PendingByOwnId", std::nullopt, 77, 77, "PENDING", nullptr, true, false},
                      MergeCase{"AnotherLinesAnswer", 900, 77, 901, "COMPLETE", "APPROVE", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct LookupCase {
  const char* name;
  bool offline, withLookup, answered, showLoading;
  int asks;
  QList<bool> loading;
  int billChanges;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class QcAloneLookups : public QcAlone, public ::testing::WithParamInterface<LookupCase> {};

// Stores an earlier answer first, then fetches; what transaction() holds afterwards tells whether
// the fetch replaced it.
TEST_P(QcAloneLookups, OfflineReadsNothingAndNoAnswerKeepsTheLastOne) {
  const LookupCase& c = GetParam();
  offline = c.offline;
  withLookup = c.withLookup;
  billOf({qcAloneLine(900)});
  QcSubmission& q = make();
  const auto kept = qcAloneAnswer({qcAloneAnswerLine(5, "PENDING")});
  q.setTransaction(kept);
  if (c.answered) answer = qcAloneAnswer({qcAloneAnswerLine(900, "PENDING")});
  await(q.fetchByCode(QStringLiteral("B-1"), c.showLoading));
  EXPECT_EQ(asked.size(), c.asks);
  EXPECT_EQ(loading, c.loading);
  EXPECT_EQ(billChanges, c.billChanges);
  // The new answer is expected only where the lookup was asked and found a bill; otherwise the
  // earlier one has to survive.
  EXPECT_EQ(q.transaction(), c.answered && c.asks > 0 ? answer : std::optional(kept));
}

// Offline leaves before the overlay is touched, while a missing lookup still turns it on and off
// again. NoSuchBill asks once, gets nothing and must not report a changed bill.
INSTANTIATE_TEST_SUITE_P(Cases, QcAloneLookups,
                         ::testing::Values(LookupCase{"Answered", false, true, true, true, 1, {true, false}, 1},
                                           LookupCase{"AnsweredQuietly", false, true, true, false, 1, {}, 1},
                                           LookupCase{"NoSuchBill", false, true, false, true, 1, {true, false}, 0},
                                           LookupCase{"Offline", true, true, true, true, 0, {}, 0},
                                           LookupCase{"NoServer", false, false, true, true, 0, {true, false}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exception has to pass through fetchByCode, yet the overlay must go off on the way out, or
// the screen would stay covered after a failure.
TEST_F(QcAlone, AFailedLookupTurnsTheOverlayOffAndReachesTheCaller) {
  billOf({qcAloneLine(900)});
  lookupThrows = true;
  QcSubmission& q = make();
  EXPECT_THROW(await(q.fetchByCode(QStringLiteral("B-1"), true)), std::runtime_error);
  EXPECT_EQ(loading, (QList<bool>{true, false}));
  EXPECT_EQ(billChanges, 0);
}

// ---- the current item's values ------------------------------------------------------------------------

struct CurrentCase {
  const char* name;
  std::function<void(Report&)> arrange;  // the bill; the current item is its first line
  bool weighOut;
  std::optional<QcTransactionResponse> answer;
  std::optional<QString> result, comment;
  // Whether a list of images is found at all, not how many it holds.
  bool images;
};
void PrintTo(const CurrentCase& c, std::ostream* os) { *os << c.name; }

class QcAloneCurrent : public QcAlone, public ::testing::WithParamInterface<CurrentCase> {};

// Hands the answer over with setTransaction instead of a lookup, so the values are read from the
// bill and the answer as two separate sources and their order shows.
TEST_P(QcAloneCurrent, TheItemsOwnThenItsBillLineThenItsAnswerThenOnAWeighOutTheFirstFinishedCheck) {
  const CurrentCase& c = GetParam();
  c.arrange(bill);
  weighOut = c.weighOut;
  QcSubmission& q = make();
  q.setTransaction(c.answer);
  EXPECT_EQ(q.currentResultStatus(), c.result);
  EXPECT_EQ(q.currentComment(), c.comment);
  EXPECT_EQ(q.currentImageUrls().has_value(), c.images);
}

// Wraps an edit of two fresh lines into the function a case stores. The lines are made when the
// case runs, not when the table is built, and the edit is captured by value because it outlives
// this call.
std::function<void(Report&)> qcAloneBill(std::function<void(WeighingList&)> edit) {
  return [edit](Report& r) {
    WeighingList lines{qcAloneLine(900), qcAloneLine(std::nullopt)};
    edit(lines);
    r.weighing = std::make_shared<WeighingList>(lines);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QcAloneCurrent,
    ::testing::Values(
        CurrentCase{"ItsOwn", qcAloneBill([](WeighingList& l) {
                      // The blanks around the value are expected to be gone in the result.
                      l[0]->qcResultStatus = QStringLiteral(" OBSERVE ");
                      l[0]->qcComment = QStringLiteral("ชื้น");
                    }),
                    false, qcAloneAnswer({qcAloneAnswerLine(900, "COMPLETE", "REJECT", "อื่น")}), QStringLiteral("OBSERVE"),
                    QStringLiteral("ชื้น"), true},
        CurrentCase{"BlankOwnFallsToTheAnswer", qcAloneBill([](WeighingList& l) { l[0]->qcResultStatus = QStringLiteral("  "); }),
                    false, qcAloneAnswer({qcAloneAnswerLine(900, "COMPLETE", "REJECT", "อื่น")}), QStringLiteral("REJECT"),
                    QStringLiteral("อื่น"), true},
        CurrentCase{"ABillLineOfTheSameServerLine", qcAloneBill([](WeighingList& l) {
                      // The second line now shares server id 900 with the current one, so its
                      // result counts for the current item without an answer.
                      l[1]->transactionItemId = 900;
                      l[1]->qcResultStatus = QStringLiteral("APPROVE");
                    }),
                    false, std::nullopt, QStringLiteral("APPROVE"), std::nullopt, false},
        CurrentCase{"NothingKnown", qcAloneBill([](WeighingList&) {}), false, std::nullopt, std::nullopt, std::nullopt, false},
        CurrentCase{"AnotherLinesAnswerOnlyOnAWeighOut", qcAloneBill([](WeighingList& l) { l[0]->transactionItemId = 777; }),
                    false, qcAloneAnswer({qcAloneAnswerLine(554, "PENDING"), qcAloneAnswerLine(555, "COMPLETE", "OBSERVE")}),
                    std::nullopt, std::nullopt, false},
        CurrentCase{"TheWeighOutTakesTheFirstFinishedCheck", qcAloneBill([](WeighingList& l) { l[0]->transactionItemId = 777; }),
                    true, qcAloneAnswer({qcAloneAnswerLine(554, "PENDING"), qcAloneAnswerLine(555, "COMPLETE", "OBSERVE")}),
                    QStringLiteral("OBSERVE"), std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QcAlone, ResultsGoOntoTheBillHandedOnAndWithoutAnyTheCurrentOneOntoItsLastLine) {
  billOf({qcAloneLine(900), qcAloneLine(901), qcAloneLine(std::nullopt)});
  bill.weighing->at(1)->qcResultStatus = QStringLiteral("APPROVE");
  QcSubmission& q = make();
  Report given;
  // The lines stand in the opposite order to the bill's, so copying by position would put APPROVE
  // on the wrong line.
  given.weighing = std::make_shared<WeighingList>(WeighingList{qcAloneLine(901), qcAloneLine(900)});
  const Report byLine = q.withCurrentResults(given);
  EXPECT_EQ(byLine.weighing->at(0)->qcResultStatus, QStringLiteral("APPROVE")) << "found by its server id, not its place";
  EXPECT_FALSE(byLine.weighing->at(1)->qcResultStatus);
  EXPECT_FALSE(given.weighing->at(0)->qcResultStatus) << "the given bill is not changed";

  bill.weighing->at(1)->qcResultStatus.reset();
  current = 0;
  q.setTransaction(qcAloneAnswer({qcAloneAnswerLine(900, "COMPLETE", "REJECT")}));
  const Report onLast = q.withCurrentResults(given);
  EXPECT_FALSE(onLast.weighing->at(0)->qcResultStatus);
  EXPECT_EQ(onLast.weighing->at(1)->qcResultStatus, QStringLiteral("REJECT")) << "the current item's result on the last line";

  q.setTransaction(std::nullopt);
  const Report untouched = q.withCurrentResults(given);
  // Compares the two shared pointers, so it proves that the list was not copied, not merely that
  // it looks the same.
  EXPECT_EQ(untouched.weighing, given.weighing) << "nothing to copy: the same bill";
  // A bill without a list must come back without one instead of being read.
  EXPECT_EQ(q.withCurrentResults(Report{}).weighing, nullptr);
}

// ---- the dialogs --------------------------------------------------------------------------------------

struct PendingCase {
  const char* name;
  const char* type;
  const char* chosen;
  bool showContinue;
  int oks, continues;
};
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class QcAlonePending : public QcAlone, public ::testing::WithParamInterface<PendingCase> {};

// The scripted answer names the button pressed; the two counters then show which continuation ran,
// if one did.
TEST_P(QcAlonePending, OffersContinuingOnlyWhereTheBillGoesOnAndRunsTheChosenAction) {
  const PendingCase& c = GetParam();
  bill.weighingType = QString::fromLatin1(c.type);
  session.landscape = true;
  // Scripted before the call, since the fake has to know its answer when the dialog opens.
  dialogs.answer(QStringLiteral("QcPending"), QString::fromLatin1(c.chosen));
  int oks = 0, continues = 0;
  QcSubmission& q = make();
  // The counters are captured by reference, which holds because await runs the task to its end
  // before they go out of scope.
  await(q.showPendingDialog([&]() -> QCoro::Task<> { ++oks; co_return; },
                            [&]() -> QCoro::Task<> { ++continues; co_return; }));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("showContinue").toBool(), c.showContinue);
  EXPECT_TRUE(dialogs.opened().front().arguments.value("landscape").toBool());
  EXPECT_EQ(oks, c.oks);
  EXPECT_EQ(continues, c.continues);
}

// ONE_TIME and IN_OUT_ONLY offer no way on, IN_OUT and CAR_WEIGHT do. An empty answer is a dialog
// closed without a choice and runs neither action.
INSTANTIATE_TEST_SUITE_P(Cases, QcAlonePending,
                         ::testing::Values(PendingCase{"OneTimeOk", "ONE_TIME", "ok", false, 1, 0},
                                           PendingCase{"InOutOnlyClosed", "IN_OUT_ONLY", "", false, 0, 0},
                                           PendingCase{"InOutContinue", "IN_OUT", "continue", true, 0, 1},
                                           PendingCase{"CarWeightOk", "CAR_WEIGHT", "ok", true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReasonCase {
  const char* name;
  bool oneTime;
  // The caller's wish to take the guard; the table shows that it is taken only for a one-time
  // weighing.
  bool holdSubmission;
  bool heldAlready;
  QList<QVariant> answers;  // a map confirms, a string cancels
  int opened;
  int runs;
  QList<bool> holds;
  QList<bool> submitted;
  int reasonLength;  // the field after the dialog
};
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class QcAloneReason : public QcAlone, public ::testing::WithParamInterface<ReasonCase> {};

// Answers the dialogs from the case's list, then compares how often they opened, what the guards
// recorded and what is left in the reason field.
TEST_P(QcAloneReason, TheConfirmRunsTheContinuationOnceUnderTheGuardsAndACancelClearsTheReason) {
  const ReasonCase& c = GetParam();
  oneTime = c.oneTime;
  submissionHeld = c.heldAlready;
  language = QStringLiteral("en");
  for (const QVariant& a : c.answers) {
    // The type of the value picks the way the dialog ends: a map confirms and carries the reason,
    // a string cancels and carries nothing.
    if (a.metaType() == QMetaType::fromType<QVariantMap>())
      dialogs.answer(QStringLiteral("QcRequestReason"), a, DismissReason::Ok);
    else
      dialogs.answer(QStringLiteral("QcRequestReason"), QVariant(), DismissReason::Cancel);
  }
  // Text left from an earlier request; the dialog must open without it.
  reason.setText(QStringLiteral("ของเดิม"));
  QcSubmission& q = make();
  int runs = 0;
  QList<bool> heldMeanwhile;
  await(q.showRequestReasonDialog(
      [&](QString text) -> QCoro::Task<> {
        ++runs;
        heldMeanwhile << submissionHeld;
        // The continuation gets the cut and trimmed text, whatever the field itself holds.
        EXPECT_LE(text.size(), QcSubmission::kReasonMaxLength);
        EXPECT_EQ(text, text.trimmed());
        co_return;
      },
      c.holdSubmission));
  EXPECT_EQ(static_cast<int>(dialogs.opened().size()), c.opened);
  // Stops here when no dialog opened, since front() of an empty list is undefined.
  ASSERT_FALSE(dialogs.opened().empty());
  const QVariantMap first = dialogs.opened().front().arguments;
  EXPECT_EQ(first.value("reason").toString(), QString()) << "the dialog opens with an empty reason";
  EXPECT_EQ(first.value("maxLength").toInt(), 255);
  EXPECT_EQ(first.value("remarks").toStringList(), QStringList{QStringLiteral("เปียก")});
  EXPECT_EQ(first.value("confirmText").toString(), QStringLiteral("Confirm"));
  EXPECT_EQ(runs, c.runs);
  EXPECT_EQ(holds, c.holds);
  EXPECT_EQ(submitted, c.submitted);
  EXPECT_EQ(reason.text().size(), c.reasonLength);
  // Where no hold was recorded, the flag seen by the continuation says nothing about the guard, so
  // it is left out.
  if (!c.holds.isEmpty()) {
    EXPECT_EQ(heldMeanwhile, QList<bool>{true}) << "the guard is held while the continuation runs";
  }
}

const QVariantMap kLongQcReason{{"reason", QString(300, QChar('x'))}};
// Eight characters between two blanks on either side, 12 in all: the field keeps the 12 while the
// continuation receives the trimmed 8.
const QVariantMap kShortQcReason{{"reason", QStringLiteral("  เปียกน้ำ  ")}};

// CutAt255 asks for the guard but is not one-time, so no hold is recorded. With a submission
// already running the confirm is refused and the dialog opens again, which is why that case needs
// a second answer, a cancel, to end; the guard it did not take is not released either.
INSTANTIATE_TEST_SUITE_P(
    Cases, QcAloneReason,
    ::testing::Values(ReasonCase{"CutAt255", false, true, false, {kLongQcReason}, 1, 1, {}, {true, false}, 255},
                      ReasonCase{"OneTimeHoldsTheGuard", true, true, false, {kShortQcReason}, 1, 1, {true, false}, {true, false}, 12},
                      ReasonCase{"OneTimeWithoutTheGuard", true, false, false, {kShortQcReason}, 1, 1, {}, {true, false}, 12},
                      ReasonCase{"ARunningSubmissionKeepsTheDialog", true, true, true, {kShortQcReason, QString()}, 2, 0, {}, {}, 0},
                      ReasonCase{"Cancelled", false, true, false, {QString()}, 1, 0, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Built by hand with the reason field as its one callback. Both calls must return without running
// anything, and the text stays, unlike after a cancel, which clears it.
TEST_F(QcAlone, WithoutDialogsNothingRunsAndTheReasonStays) {
  QcSubmission::Dependencies d(bill);
  d.reason = [this] { return &reason; };
  QcSubmission q(std::move(d));
  reason.setText(QStringLiteral("ค้าง"));
  int runs = 0;
  await(q.showRequestReasonDialog([&](QString) -> QCoro::Task<> { ++runs; co_return; }, true));
  await(q.showPendingDialog([&]() -> QCoro::Task<> { ++runs; co_return; }, nullptr));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(reason.text(), QStringLiteral("ค้าง"));
}

}  // namespace
}  // namespace vantora::test::qcalone
