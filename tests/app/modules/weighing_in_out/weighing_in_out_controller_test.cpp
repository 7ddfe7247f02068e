// The in/out list over the real weighing and user services and the simulator's pending bills: the days
// across New Year, the debounced search, failures of the list, the QC merge of a weigh-out, the five
// launches and the guard, the deletion after the manager's PIN, and the offline queue's list and deletion.
#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/modules/offline_mode_settings/sync_fixture.h"
#include "app/modules/user/services/user_service.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/weighing_in_out/controllers/partials/offline_weighing_in_out.h"
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "app/middleware/api/task_runner.h"
#include "simulator/core/demo_shop.h"
#include "simulator/core/seed_sets.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

const QString kList = QString::fromLatin1(IWeighingService::kWeighingInPath);
const QString kPin = QString::fromLatin1(UserService::kManagerPath);
// The list shows Buddhist years, 543 ahead: 2026 + 543 = 2569 for the New Year's Day group, and
// 2025 + 543 = 2568 for the bill of the day before.
constexpr int kNewYear = 2026;

// The result a CustomConfirm dialog hands back, given to FakeDialogs beforehand as the answer.
QVariantMap confirmed(bool value) { return {{QStringLiteral("confirmed"), value}}; }

// open() builds the controller from real services, a fake clock, fake dialogs and a recording
// navigator, starts it and waits for the first load. Tests then act on the controller and compare
// what it shows with the requests in the simulator's journal. Waits the controller measures on the
// clock pass only through clock->advance, while HTTP answers need real time, which settle() gives.
class WeighingInOutTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    // Customer 8 is also passed to the seeding call below, and this name is what the first card
    // must show. OR REPLACE lets the insert work even if that row already exists.
    sim().storage().execute("INSERT OR REPLACE INTO customer_records (id, account_id, type, name) VALUES (8, 1, 'ORDIRADY', ?)",
                            {QStringLiteral("สมศรี ค้าเหล็ก")});
    ids = sim::seedPendingWeighIns(sim().storage(), 1, 1, kNewYear, QStringLiteral("http://127.0.0.1:9/in.jpg"), 8);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use ids[0] to
    // ids[2] without checking.
    ASSERT_EQ(ids.size(), 3u);
    main.branchId = 1;
    main.landscape = false;
  }
  // The controller can be null here when SetUp failed or the test never called open(). It is
  // closed and destroyed before the container scope and the simulator, both of which it may still
  // be using.
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    containers.reset();
    SyncFixture::TearDown();
  }
  // Settings the controller needs at the start, such as parkedInStore or the parked vehicles, have
  // to be in place before this call, since it also runs the first load.
  WeighingInOutController& open(bool offline = false) {
    WeighingInOutController::Services s{
        .weighing = service, .users = users, .dialogs = dialogs, .navigator = navigation, .shop = main};
    // The lambda is called after open() has returned, so offline is captured by value. With a null
    // store the controller lists over HTTP, with a store it lists the queue.
    s.offlineStore = [this, offline]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> {
      return offline ? std::static_pointer_cast<IOfflineFunctionalitiesRepository>(store) : nullptr;
    };
    // parkedInStore is read at each call, so a derived fixture can switch from the in-memory list
    // to the stored one.
    s.summaryList = [this] { return parkedInStore ? storedWeighingSummaryList() : summary; };
    s.removeSummaryVehicle = [](QString key, int index) { return removeWeighingSummaryVehicle(std::move(key), index); };
    s.recordFailure = [this](QString text) { crashLog << text; };
    s.carMenus = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    s.languageCode = [] { return QStringLiteral("en"); };
    controller = std::make_unique<WeighingInOutController>(std::move(s), QVariant());
    LifecycleAccess::start(*controller);
    settle();
    return *controller;
  }
  // Returns almost at once when no load is running yet, so whatever starts the load has to be
  // triggered first. The extra 20 ms of event loop let work queued at the end of a load run before
  // the checks.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }, 15000));
    QTest::qWait(20);
  }
  QList<qint64> listedIds() const {
    QList<qint64> listed;
    // A bill without id is listed as -1, so it still counts and shows up in a comparison.
    for (const Report& r : controller->pendingBills()) listed << r.id.value_or(-1);
    return listed;
  }
  QStringList dayTitles() const {
    QStringList titles;
    for (const QVariant& s : controller->daySections()) titles << s.toMap().value(QStringLiteral("title")).toString();
    return titles;
  }
  // Counts over the whole test, since the opened dialogs are not reset between two actions.
  int countOf(const QString& name) const {
    return static_cast<int>(std::count_if(dialogs.opened().begin(), dialogs.opened().end(),
                                          [&](const auto& o) { return o.name == name; }));
  }

  ScopedFakeClock clock;
  FakeMain main;
  WeighingService service{tokens, lookup()};
  UserService users{tokens, ApiClient::instance()};
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  QVariantList summary;
  bool parkedInStore = false;
  std::optional<KeyValueContainer::Scope> containers;
  QStringList crashLog;
  std::vector<qint64> ids;
  // Declared last and therefore destroyed first, before the services, dialogs and navigator it was
  // built with.
  std::unique_ptr<WeighingInOutController> controller;
};

TEST_F(WeighingInOutTest, ListsThePendingBillsByDayEachDayWithItsOwnYear) {
  WeighingInOutController& c = open();
  ASSERT_EQ(listedIds(), (QList<qint64>{ids[0], ids[1], ids[2]}));
  // Three bills but two groups: ids[0] and ids[1] belong to 1 January, ids[2] to 31 December.
  ASSERT_EQ(c.weighingInList().size(), 2);
  // The Buddhist year of each group's own date: 31 December stays in the year before.
  EXPECT_EQ(dayTitles(), (QStringList{QStringLiteral("1 January 2569"), QStringLiteral("31 December 2568")}));
  const QVariantList firstDay = c.daySections()[0].toMap().value(QStringLiteral("bills")).toList();
  EXPECT_EQ(firstDay[0].toMap().value(QStringLiteral("number")), QStringLiteral("70-1234")) << "truck number";
  EXPECT_EQ(firstDay[1].toMap().value(QStringLiteral("number")), QStringLiteral("ขค 5678"))
      << "a truck without number shows the car number";
  EXPECT_TRUE(firstDay[1].toMap().value(QStringLiteral("isTruck")).toBool());
  EXPECT_EQ(firstDay[0].toMap().value(QStringLiteral("customerName")), QStringLiteral("สมศรี ค้าเหล็ก"));
  // The device's own clock time of 09:15 at the shop (UTC+7).
  const QString time = QDateTime(QDate(kNewYear, 1, 1), QTime(9, 15), QTimeZone(7 * 3600)).toLocalTime().toString(QStringLiteral("HH:mm"));
  // The expected text is converted to the zone of the machine running the test. 09:15 at UTC+7 is
  // 02:15 UTC, so a machine set to UTC expects "02:15".
  EXPECT_EQ(firstDay[0].toMap().value(QStringLiteral("time")).toString(), time);
  // The car numbers come from the bills and not from the cards: the first bill gives its car
  // number here although its card shows truck 70-1234.
  EXPECT_EQ(c.pendingCarNumbers(), (QStringList{QStringLiteral("กข 1234"), QStringLiteral("ขค 5678"), QStringLiteral("กข 9999")}));
  const auto sent = sim().journalFor(kList);
  ASSERT_EQ(sent.size(), 1);
  // The whole query is compared, so the empty keyword must be sent too and nothing may be added to
  // the two pairs.
  EXPECT_EQ(sent[0].query, (sim::QueryList{{QStringLiteral("keyword"), QString()}, {QStringLiteral("size"), QStringLiteral("100")}}));
}

TEST_F(WeighingInOutTest, TheSearchLoadsOnce600MsAfterTheLastKeystroke) {
  WeighingInOutController& c = open();
  // Removes the request of the first load, so that the journal holds only what the typing causes.
  sim().clearJournal();
  c.setSearchText(QStringLiteral("9"));
  clock->advance(300);
  c.setSearchText(QStringLiteral("99"));
  clock->advance(300);
  c.setSearchText(QStringLiteral("999"));
  // The keystrokes fall at 0, 300 and 600 ms, and each restarts the wait. The load is due at 600 +
  // 600 = 1200; this step stops at 1199 and the single millisecond below reaches it.
  clock->advance(599);
  // Real time for a request sent too early to arrive in the journal before it is checked.
  QTest::qWait(30);
  EXPECT_TRUE(sim().journalFor(kList).isEmpty()) << "no load before the wait has passed";
  clock->advance(1);
  settle();
  const auto sent = sim().journalFor(kList);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].query.value(0), qMakePair(QStringLiteral("keyword"), QStringLiteral("999")));
  // Only the third bill matches, through its car number กข 9999.
  EXPECT_EQ(listedIds(), QList<qint64>{ids[2]});

  c.setSearchText(QStringLiteral("nothing like it"));
  // From here on the constant is used. The steps above spell out 600 ms, so changing the constant
  // also means changing them.
  clock->advance(WeighingInOutController::kSearchDebounceMs);
  settle();
  EXPECT_TRUE(c.weighingInList().isEmpty());
  c.setSearchText(QString());
  clock->advance(WeighingInOutController::kSearchDebounceMs);
  settle();
  EXPECT_EQ(listedIds().size(), 3) << "clearing the text loads the full list again";
}

// One row of the failure table. The path stays open in the table and is filled in by the test.
struct ListFault {
  const char* name;
  Fault fault;
};

class ListFailures : public WeighingInOutTest, public ::testing::WithParamInterface<ListFault> {};

TEST_P(ListFailures, KeepTheListWithOneCrashLogEntryAndNoDialog) {
  WeighingInOutController& c = open();
  ASSERT_EQ(listedIds().size(), 3);
  // A copy, because the parameter itself is const and the path still has to be set.
  Fault fault = GetParam().fault;
  fault.path = kList;
  // Added after open(), so the first load succeeds and there are three bills for the failed one to
  // leave alone.
  sim().addFault(fault);
  c.refresh();
  clock->advance(WeighingInOutController::kPullRefreshMs);
  QSignalSpy refreshed(&c, &WeighingInOutController::refreshed);
  // A failed load emits no refreshed signal, so the crash log entry is what shows that the attempt
  // is over.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !crashLog.isEmpty(); }, 20000));
  settle();
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(listedIds().size(), 3) << "the list keeps what it held";
  EXPECT_EQ(crashLog.size(), 1);
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_EQ(refreshed.count(), 0) << "a failed load does not complete the refresh";
}

// The drop has a count of 2 so that a repeated request can be dropped as well and does not hide
// the failure. The names become part of the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Faults, ListFailures,
    ::testing::Values(ListFault{"status500", Fault{.kind = Fault::Kind::Status, .status = 500}},
                      ListFault{"unauthorized", Fault{.kind = Fault::Kind::Status, .status = 401}},
                      ListFault{"dropTwice", Fault{.kind = Fault::Kind::Drop, .count = 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeighingInOutTest, ARefreshThatLoadsCompletes) {
  WeighingInOutController& c = open();
  QSignalSpy refreshed(&c, &WeighingInOutController::refreshed);
  c.refresh();
  // One millisecond short of the wait; the step of 1 below completes it. After that the signal
  // still depends on a real HTTP answer, hence the wait of up to ten seconds.
  clock->advance(WeighingInOutController::kPullRefreshMs - 1);
  QTest::qWait(30);
  EXPECT_EQ(refreshed.count(), 0) << "a second's wait first";
  clock->advance(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed.count() == 1; }, 10000));
}

// ---- the QC merge of a weigh-out

std::shared_ptr<Weighing> line(std::optional<qint64> id, std::optional<qint64> itemId) {
  // The deduction starts as "old" and the QC comment is unset, so a check can tell a field the
  // merge wrote from one it left alone.
  auto w = std::make_shared<Weighing>();
  w->id = id;
  w->transactionItemId = itemId;
  w->deductName = QStringLiteral("old");
  w->deductVolume = 1.0;
  return w;
}

// The texts and the deducted volume are made from the id, so a merged line reveals its source:
// entry 8 gives "comment 8" and "deduct 8".
WeighingItemResponse entry(qint64 id, std::optional<QString> status, std::optional<QString> result = {}) {
  WeighingItemResponse e;
  e.id = id;
  e.qcStatus = std::move(status);
  e.qcResultStatus = std::move(result);
  e.qcComment = QStringLiteral("comment %1").arg(id);
  e.inspector = QStringLiteral("inspector %1").arg(id);
  e.qcImageUrls = QList<QString>{QStringLiteral("qc%1.jpg").arg(id)};
  e.deductName = QStringLiteral("deduct %1").arg(id);
  e.deductVolume = double(id);
  return e;
}

// One line of a bill and the QC entries offered to it, with the comment and deduction name the
// line must have afterwards.
struct MergeCase {
  const char* name;
  std::optional<qint64> lineId, lineItemId;
  QList<WeighingItemResponse> entries;
  std::optional<QString> comment;  // none: the line is unchanged
  QString deductName;
};

class QcMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(QcMerge, TakesTheRightEntry) {
  const MergeCase& t = GetParam();
  Report bill;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line(t.lineId, t.lineItemId)});
  // The merge is static and changes the bill's lines in place, so it needs neither a controller
  // nor the simulator.
  WeighingInOutController::mergeQcEntries(bill, t.entries);
  const Weighing& w = *bill.weighing->front();
  EXPECT_EQ(w.qcComment, t.comment);
  EXPECT_EQ(w.deductName, t.deductName);
}

// The line's own entry wins, by item id or by its id, even while pending and with a finished one
// before it. Otherwise the first finished entry is taken: 8 has a result of PASS and beats the
// later 9, which is COMPLETE. The status is compared without case or outer blanks, a blank result
// does not count, and the deduction is copied only from a complete entry, so entry 8 leaves "old"
// in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, QcMerge,
    ::testing::Values(
        MergeCase{"ownEntryByItemId", 1, 20, {entry(9, "COMPLETE"), entry(20, "PENDING")}, "comment 20", "old"},
        MergeCase{"ownEntryById", 5, std::nullopt, {entry(9, "COMPLETE"), entry(5, "PENDING")}, "comment 5", "old"},
        MergeCase{"firstFinishedByResult", 5, 6, {entry(7, "PENDING"), entry(8, "PENDING", "PASS"), entry(9, "COMPLETE")},
                  "comment 8", "old"},
        MergeCase{"lowerCaseCompleteWithBlanks", 5, 6, {entry(7, "PENDING"), entry(9, " complete ")}, "comment 9",
                  "deduct 9"},
        MergeCase{"blankResultIsNotFinished", 5, 6, {entry(7, "PENDING", "  ")}, std::nullopt, "old"},
        MergeCase{"noEntryLeavesTheLine", 5, 6, {}, std::nullopt, "old"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeighingInOutTest, AWeighOutMergesTheBillsQcResultsIntoACopy) {
  WeighingInOutController& c = open();
  // This copies the Report, but its weighing list is held by shared pointer, so listed still
  // refers to the lines the controller holds.
  const Report listed = c.pendingBills()[2];
  ASSERT_EQ(listed.weighing->size(), 2);
  const Report out = runTask(c, c.prepareOutReportArguments(listed));
  ASSERT_EQ(out.weighing->size(), 2);
  // The result status arrives on the first line of the copy.
  EXPECT_EQ((*out.weighing)[0]->qcResultStatus, QStringLiteral("PASS"));
  EXPECT_EQ((*out.weighing)[0]->deductName, QStringLiteral("ความชื้น")) << "\" complete \" copies the deduction";
  EXPECT_FALSE((*out.weighing)[1]->qcResultStatus.has_value()) << "the second line's own (blank) entry wins";
  // The pointers must differ: with shared lines the merge would also change the bill in the
  // pending list.
  EXPECT_NE((*out.weighing)[0].get(), (*listed.weighing)[0].get()) << "the copy has lines of its own";
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing/getQcTransactionKIVRA/P%1").arg(ids[2])).size(), 1);
}

TEST_F(WeighingInOutTest, AWeighOutAsksNoQcWithoutCodeOrBranchAndGoesOnWhenTheLookupFails) {
  WeighingInOutController& c = open();
  const QString qcPath = QStringLiteral("/kivra/weighing/getQcTransactionKIVRA/P%1").arg(ids[2]);
  Report noCode = c.pendingBills()[2];
  noCode.code.reset();
  EXPECT_FALSE((*runTask(c, c.prepareOutReportArguments(noCode)).weighing)[1]->qcResultStatus.has_value());
  // The branch is taken away after open(), and the next call must already see that, because the
  // controller reads it from main when preparing the bill.
  main.branchId.reset();
  EXPECT_FALSE((*runTask(c, c.prepareOutReportArguments(c.pendingBills()[2])).weighing)[1]->qcResultStatus.has_value());
  EXPECT_TRUE(sim().journalFor(qcPath).isEmpty()) << "no lookup without code or branch";
  // With code and branch both present again the lookup is really sent, which leaves the 500 as the
  // only reason for an unchanged bill.
  main.branchId = 1;
  sim().addFault(Fault{.kind = Fault::Kind::Status, .path = qcPath, .status = 500});
  const Report out = runTask(c, c.prepareOutReportArguments(c.pendingBills()[2]));
  EXPECT_EQ(sim().journalFor(qcPath).size(), 1);
  EXPECT_FALSE((*out.weighing)[1]->qcResultStatus.has_value()) << "500: the unchanged copy";
  EXPECT_EQ(out.id, c.pendingBills()[2].id);
}

// ---- the launches

struct Launch {
  const char* name;
  // Gets the dialogs as well, because the launches through the type dialog need their answer set
  // before they start.
  std::function<void(WeighingInOutController&, FakeDialogs&)> start;
  ReportWeighType type;
  int oneTimeType;
  // The key that must be among the arguments of the weighing route.
  const char* argument;
  // Whether main.openingDisabled stops this launch.
  bool guarded;
};

class Launches : public WeighingInOutTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(Launches, SetTheWeighTypesAndOpenTheWeighingScreen) {
  const Launch& t = GetParam();
  WeighingInOutController& c = open();
  // MOCK and 9 appear in no row of the table, so the checks pass only if the launch sets both
  // values itself.
  main.weighType = ReportWeighType::MOCK;
  main.oneTimeType = 9;
  t.start(c, dialogs);
  // The weigh-out first waits for its QC lookup, so the navigation may come some time after the
  // start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation.calls.empty(); }, 10000));
  settle();  // the reload after the weighing route
  const auto& call = navigation.calls.back();
  EXPECT_EQ(call.route, routes::kWeighing);
  EXPECT_EQ(main.weighType, t.type);
  EXPECT_EQ(main.oneTimeType, t.oneTimeType);
  const QVariantMap arguments = call.arguments.toMap();
  ASSERT_TRUE(arguments.contains(QString::fromLatin1(t.argument))) << arguments.keys().join(',').toStdString();
  // A weigh-out must carry the bill that was tapped. The other launches carry the deduction flag,
  // which is true for one-time types 0 and 1 and false for 2 and 3.
  if (QLatin1String(t.argument) == QLatin1String("report"))
    EXPECT_EQ(arguments.value(QStringLiteral("report")).value<Report>().id, ids[0]);
  else
    EXPECT_EQ(arguments.value(QStringLiteral("isDeductRequire")).toBool(), t.oneTimeType <= 1);
}

TEST_P(Launches, TheGuardBlocksTheButtonAndTheCardButNotTheDialog) {
  const Launch& t = GetParam();
  WeighingInOutController& c = open();
  main.openingDisabled = true;
  main.weighType = ReportWeighType::MOCK;
  sim().clearJournal();
  t.start(c, dialogs);
  // Leaves time for a launch that wrongly passes the guard, or rightly ignores it, to reach the
  // navigator. settle() alone could return before anything has happened.
  QTest::qWait(200);
  settle();
  // Checks both directions: a guarded launch must not navigate, an unguarded one must.
  EXPECT_EQ(navigation.calls.empty(), t.guarded);
  // For the card the guard has to act before any work is done, so neither the weigh type changes
  // nor a QC request goes out.
  if (QLatin1String(t.name) == QLatin1String("weighOut")) {
    EXPECT_EQ(main.weighType, ReportWeighType::MOCK) << "a blocked card changes nothing";
    EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/weighing/getQcTransactionKIVRA/P%1").arg(ids[0])).isEmpty());
  }
}

// The answer is set before the dialog opens. The index is the place in the type menu: 0 leads to
// IN_OUT_ONLY with one-time type 1, 1 to IN with 2, and 2 to IN with 3.
void choose(WeighingInOutController& c, FakeDialogs& d, int index) {
  d.answer(QStringLiteral("TypeChoice"), index, DismissReason::Ok);
  c.showWeighingCarDialog();
}

// The two add buttons differ only in the flag they pass and must give the same result. The dialog
// rows are the unguarded ones.
INSTANTIATE_TEST_SUITE_P(
    Table, Launches,
    ::testing::Values(
        Launch{"addPortrait", [](auto& c, auto&) { c.addInOutWeighing(false); }, ReportWeighType::IN, 0, "isDeductRequire", true},
        Launch{"addLandscape", [](auto& c, auto&) { c.addInOutWeighing(true); }, ReportWeighType::IN, 0, "isDeductRequire", true},
        Launch{"weighOut", [](auto& c, auto&) { c.weighOut(0, 0); }, ReportWeighType::OUT, 0, "report", true},
        Launch{"oneTimeVehicle", [](auto& c, auto& d) { choose(c, d, 0); }, ReportWeighType::IN_OUT_ONLY, 1, "isDeductRequire", false},
        Launch{"oneTimeNoProduct", [](auto& c, auto& d) { choose(c, d, 1); }, ReportWeighType::IN, 2, "isDeductRequire", false},
        Launch{"inOutNoProduct", [](auto& c, auto& d) { choose(c, d, 2); }, ReportWeighType::IN, 3, "isDeductRequire", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- deleting a pending bill

class Deleting : public WeighingInOutTest {
 protected:
  QString deletePath(qint64 id) const { return QString::fromLatin1(IWeighingService::kBackTransactionPath) + QString::number(id); }
  // Deletes the first bill of the first day, ids[0]. deleteFinished comes for cancelled and
  // refused deletions as well, so it works as the end mark in each of these tests; settle() then
  // waits for a reload, if there is one.
  void swipeFirst(WeighingInOutController& c) {
    QSignalSpy finished(&c, &WeighingInOutController::deleteFinished);
    c.deleteBill(0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 15000));
    settle();
  }
};

TEST_F(Deleting, ClosingThePinDialogOrDecliningDeletesNothing) {
  WeighingInOutController& c = open();
  // An empty value stands for a PIN dialog closed without input, so no PIN may reach the server.
  dialogs.answer(QStringLiteral("ManagerPin"), QVariant());
  swipeFirst(c);
  EXPECT_TRUE(sim().journalFor(kPin).isEmpty());
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin));
  // The right PIN is checked with one request, and the refusal at the question that follows keeps
  // the deletion from being sent.
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(false), DismissReason::Cancel);
  swipeFirst(c);
  EXPECT_EQ(sim().journalFor(kPin).size(), 1);
  EXPECT_TRUE(sim().journalFor(deletePath(ids[0])).isEmpty());
  EXPECT_EQ(listedIds().size(), 3);
}

TEST_F(Deleting, AWrongPinThenTheRightOneDeletesAfterTheConfirmationAndReloads) {
  WeighingInOutController& c = open();
  // The answers follow the order of the dialogs: wrong PIN, the message about it, the PIN asked
  // again, then the confirmation. Each PIN entered costs one request, which gives the two counted
  // below.
  dialogs.answer(QStringLiteral("ManagerPin"), QStringLiteral("000000"));
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  swipeFirst(c);
  EXPECT_EQ(sim().journalFor(kPin).size(), 2);
  ASSERT_EQ(countOf(QStringLiteral("CustomConfirm")), 1);
  // The iterator may be dereferenced below because the ASSERT before it has made sure that one
  // such dialog was opened.
  const auto confirm = std::find_if(dialogs.opened().begin(), dialogs.opened().end(),
                                    [](const auto& o) { return o.name == QLatin1String("CustomConfirm"); });
  EXPECT_EQ(confirm->arguments.value(QStringLiteral("title")), QStringLiteral("คำเตือน"));
  EXPECT_EQ(confirm->arguments.value(QStringLiteral("message")), QStringLiteral("คุณต้องการลบรายการชั่งหรือไม่?"));
  EXPECT_EQ(sim().journalFor(deletePath(ids[0])).size(), 1);
  EXPECT_EQ(listedIds(), (QList<qint64>{ids[1], ids[2]})) << "reloaded without the deleted bill";
}

TEST_F(Deleting, TwoQuickSwipesAskAndDeleteOnce) {
  WeighingInOutController& c = open();
  // Both dialogs get two answers, so a second deletion would not stop for lack of one and would
  // show up in the counts.
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin));
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  // No events are processed between the two calls, so the second arrives while the first is still
  // under way.
  c.deleteBill(0, 0);
  c.deleteBill(0, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(deletePath(ids[0])).isEmpty(); }, 15000));
  // The wait above ends with the first request; this gives a second one time to appear.
  QTest::qWait(300);
  settle();
  EXPECT_EQ(sim().journalFor(kPin).size(), 1);
  EXPECT_EQ(sim().journalFor(deletePath(ids[0])).size(), 1);
}

TEST_F(Deleting, ARefusedDeletionKeepsTheBillAndShowsNothing) {
  WeighingInOutController& c = open();
  // The fault covers only this bill's deletion path, so the PIN check still passes and the refusal
  // comes from the deletion itself.
  sim().addFault(Fault{.kind = Fault::Kind::Status, .path = deletePath(ids[0]), .status = 500});
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  swipeFirst(c);
  EXPECT_EQ(sim().journalFor(deletePath(ids[0])).size(), 1);
  EXPECT_EQ(listedIds().size(), 3);
  EXPECT_EQ(countOf(QStringLiteral("Message")), 0);
}

// ---- offline

TEST(OfflineWeighingInMatch, FollowsTheShopsRules) {
  // An empty customer name counts as a walk-in, which the search finds through the walk-in text:
  // ลูกค้า matches there, while a bill with the name สมศรี is not found even by the full
  // ลูกค้าทั่วไป. An empty search matches any bill, part of a car number is enough, and upper and
  // lower case are kept apart.
  struct Case {
    const char* name;
    QString customer, car, search;
    bool matches;
  } cases[] = {
      {"emptySearch", "", "", "", true},
      {"customerName", "สมศรี ค้าเหล็ก", "กข 1", "สมศรี", true},
      {"walkInText", "", "กข 1", "ลูกค้า", true},
      {"walkInNeedsNoName", "สมศรี", "กข 1", "ลูกค้าทั่วไป", false},
      {"carPart", "", "กข 1234", "1234", true},
      {"caseSensitive", "Steel Co", "", "steel", false},
      {"noCarNoMatch", "", "", "9", false},
  };
  for (const Case& t : cases)
    EXPECT_EQ(offlineWeighingInMatches(t.customer, t.car, t.search), t.matches) << t.name;
}

// Every member the bill and line readers set, null texts told apart from empty ones.
template <class T>
QString describedValue(const std::optional<T>& v) {
  // A value that is not set becomes the word none without quotes, while a set text is quoted, so
  // the two cannot be confused.
  if (!v) return QStringLiteral("none");
  // Qt treats a null QString and an empty one as equal, so comparing the values directly would
  // miss the difference. Here the first gives null-text and the second a pair of quotes.
  if constexpr (std::is_same_v<T, QString>) return v->isNull() ? QStringLiteral("null-text") : QLatin1Char('"') + *v + QLatin1Char('"');
  else return QVariant::fromValue(*v).toString();
}
// Compares JSON by its content; the two readers create separate objects, so their pointers would
// differ.
QString describedValue(const std::shared_ptr<const Json>& v) { return v ? QString::fromStdString(dumpJson(*v)) : QStringLiteral("none"); }

// Puts a bill into one text, so that two readings can be compared in a single check and a failure
// prints both in full. A member newly added to the bill or its lines is compared only once it is
// listed here.
QString describedReport(const Report& r) {
  QStringList d{describedValue(r.id), describedValue(r.weighingInId), describedValue(r.code), describedValue(r.date),
                describedValue(r.reportType), describedValue(r.weighingType), describedValue(r.carPlate),
                describedValue(r.customer->id), describedValue(r.customer->name), describedValue(r.customerDetail),
                describedValue(r.status), describedValue(r.totalWeighing), describedValue(r.totalPrice),
                describedValue(r.staff), describedValue(r.comment), describedValue(r.success),
                describedValue(r.paymentTypeId), describedValue(r.truckId), describedValue(r.truckNumber),
                describedValue(r.paymentCode), describedValue(r.amount), describedValue(r.refNum),
                r.paymentList ? QStringLiteral("payments") : QStringLiteral("no payments"),
                describedValue(r.createPaymentAt), describedValue(r.roundOff), describedValue(r.customerSignature),
                describedValue(r.staffSignature), describedValue(r.brandActivityId), describedValue(r.brandActivityName),
                describedValue(r.updatedAt), describedValue(r.totalCo2),
                r.weighing ? QString::number(r.weighing->size()) + QStringLiteral(" lines") : QStringLiteral("no lines")};
  if (r.weighing)
    for (const auto& l : *r.weighing) {
      // Pack ids and QC images enter with their number only, not their values, which is why the
      // pack ids get a check of their own in the test below.
      d << QStringLiteral("|") << describedValue(l->id) << describedValue(l->weighingInId) << describedValue(l->weighingOutId)
        << describedValue(l->date) << describedValue(l->vantoMaterialId) << describedValue(l->materialId)
        << describedValue(l->materialName) << describedValue(l->materialImage) << describedValue(l->price)
        << describedValue(l->isEditPrice) << describedValue(l->deductionId) << describedValue(l->deductName)
        << describedValue(l->deductVolume) << describedValue(l->deductType) << describedValue(l->image)
        << describedValue(l->transactionItemId) << describedValue(l->weight) << describedValue(l->weighingIn)
        << describedValue(l->weighingInImage) << describedValue(l->weighingInAt) << describedValue(l->weighingOut)
        << describedValue(l->weighingOutImage) << describedValue(l->weighingOutAt) << describedValue(l->customerSignature)
        << describedValue(l->staffSignature) << describedValue(l->sumPriceItem) << describedValue(l->unit)
        << QString::number(l->packProductIds->size()) << (l->packProductData ? QStringLiteral("packs") : QStringLiteral("no packs"))
        << describedValue(l->qcStatus) << describedValue(l->qcRequestReason) << describedValue(l->qcRequestBy)
        << describedValue(l->qcResultStatus) << describedValue(l->qcComment) << QString::number(l->qcImageUrls->size())
        << describedValue(l->inspector) << describedValue(l->inputType) << describedValue(l->co2)
        << describedValue(l->totalWeightBeforeDeduct) << describedValue(l->totalPriceBeforeDeduct)
        << describedValue(l->totalDeductWeigh) << describedValue(l->totalWeight) << describedValue(l->totalWeightFixed)
        << describedValue(l->totalPrice) << describedValue(l->totalPriceFixed);
    }
  return d.join(QLatin1Char(' '));
}

// Turns a JsonFormatError into text, so a bill that cannot be read is compared too: both readers
// must then fail, and with the same message.
template <class Read>
QString describedReading(Read read) {
  try {
    return describedReport(read());
  } catch (const JsonFormatError& e) {
    return QStringLiteral("raises ") + QString::fromUtf8(e.what());
  }
}

TEST(OfflineWeighingInReport, ReadsEachQueuedBillAsItsJsonShapeReads) {
  // Builds a queued line from just the columns named, so those left out are absent from the row
  // and not stored as empty values.
  const auto line = [](std::initializer_list<std::pair<const char*, SqlValue>> columns) {
    SqlRow row;
    for (const auto& [k, v] : columns) row[QString::fromLatin1(k)] = v;
    return ItemOfOfflineWeighingTransactionListItem(row);
  };
  SqlRow full;
  full[QStringLiteral("id")] = qint64(41);
  full[QStringLiteral("carNumber")] = QStringLiteral("กข 1234");
  full[QStringLiteral("customerDetail")] = QStringLiteral("ร้านป้าแดง");
  full[QStringLiteral("customerId")] = qint64(7);
  full[QStringLiteral("weightType")] = QStringLiteral("IN_OUT");
  full[QStringLiteral("type")] = QStringLiteral("SELL");
  full[QStringLiteral("createdAt")] = qint64(1767225600000);
  // Has nothing but an id, to show how both readers treat absent columns.
  SqlRow bare;
  bare[QStringLiteral("id")] = qint64(42);
  // The checks after the loop pick cases by position, 0 for the full bill and 4 for the pack ids,
  // so new cases belong at the end.
  const struct {
    const char* name;
    OfflineWeighingTransactionListItem bill;
  } cases[] = {
      {"every column, a finished and an open line",
       OfflineWeighingTransactionListItem(
           full, {line({{"id", qint64(410)}, {"transactionId", qint64(41)}, {"materialId", qint64(11)},
                        {"vantoMaterialId", qint64(501)}, {"materialName", QStringLiteral("ทองแดง")}, {"price", 12.5},
                        {"deductName", QStringLiteral("ถุง")}, {"deductVolume", 1.25}, {"weighingIn", 100.5},
                        {"weighingOut", 20.25}, {"qcStatus", QStringLiteral("complete")},
                        {"qcRequestBy", QStringLiteral("สมชาย")}, {"qcRequestReason", QStringLiteral("ชื้น")},
                        {"inputType", QStringLiteral("weighing")}, {"weighingInImage", QByteArray("jpg")}}),
                  line({{"id", qint64(411)}, {"materialId", qint64(12)}, {"price", qint64(8)}, {"weighingIn", qint64(60)}})})},
      {"bare bill and line: no texts, no weights", OfflineWeighingTransactionListItem(bare, {line({{"id", qint64(420)}})})},
      {"no lines", OfflineWeighingTransactionListItem(bare, {})},
      {"pack ids not a list of integers",
       OfflineWeighingTransactionListItem(bare, {line({{"id", qint64(421)}, {"packProductIds", QStringLiteral("[1.5]")}})})},
      {"pack ids", OfflineWeighingTransactionListItem(bare, {line({{"id", qint64(422)}, {"packProductIds", QStringLiteral("[3,4]")}})})},
  };
  // The direct reading of a queued bill must equal the longer way through its map and
  // Report::fromJson, errors included.
  for (const auto& c : cases)
    EXPECT_EQ(describedReading([&] { return offlineWeighingInReport(c.bill); }),
              describedReading([&] { return Report::fromJson(c.bill.toMap()); }))
        << c.name;
  // The readings agree on values, not only on absences.
  const Report first = offlineWeighingInReport(cases[0].bill);
  ASSERT_TRUE(first.weighing && first.weighing->size() == 2);
  EXPECT_EQ(first.carPlate, QStringLiteral("กข 1234"));
  // The finished line weighs 100.5 in and 20.25 out with 1.25 deducted, which leaves 79.0.
  EXPECT_DOUBLE_EQ(first.weighing->at(0)->totalWeight.value_or(-1), 100.5 - 20.25 - 1.25);
  EXPECT_EQ(first.weighing->at(1)->price, 8.0) << "a whole price stored as an integer";
  // The queue keeps a sold line's packs as bare ids; the bill is read with them.
  const Report packed = offlineWeighingInReport(cases[4].bill);
  ASSERT_TRUE(packed.weighing && packed.weighing->size() == 1);
  // The column holds the text "[3,4]" and must come back as the two integers in the same order.
  EXPECT_EQ(*packed.weighing->at(0)->packProductIds, (QList<qint64>{3, 4}));
}

TEST_F(WeighingInOutTest, OfflineListsTheQueuedInOutBillsAndDeletesOneOnlyFromTheQueue) {
  // Awaited, so that offline mode is on before any bill is queued or the controller starts.
  await(store->setOfflineModeEnabledAndWait());
  // The name the card must show, and the reason the walk-in search further down may not find this
  // bill.
  Customer known;
  known.id = 7;
  known.name = QStringLiteral("สมศรี ค้าเหล็ก");
  main.customerList = {known};
  const auto [pending, line] = queueBill(QStringLiteral("กข 1234"), QStringLiteral("IN_OUT"), false);
  (void)line;
  // A one-time bill must stay out of the in/out list, and it must still be in the queue after the
  // other one is deleted.
  queueBill(QStringLiteral("ขค 5678"), QStringLiteral("ONE_TIME"), false);
  // Cleared before open(), so the empty journal checked below also covers the first load.
  sim().clearJournal();
  WeighingInOutController& c = open(true);
  ASSERT_EQ(listedIds(), QList<qint64>{pending}) << "only the unfinished in/out bill";
  EXPECT_EQ(c.pendingBills()[0].customer->name, QStringLiteral("สมศรี ค้าเหล็ก"));
  EXPECT_TRUE(sim().journalFor(kList).isEmpty());

  c.setSearchText(QStringLiteral("ลูกค้า"));
  clock->advance(WeighingInOutController::kSearchDebounceMs);
  settle();
  EXPECT_TRUE(listedIds().isEmpty()) << "a known customer is no walk-in";

  // The search has hidden the bill, so it is cleared and loaded again before (0, 0) points to a
  // bill that can be deleted.
  c.setSearchText(QString());
  clock->advance(WeighingInOutController::kSearchDebounceMs);
  settle();
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin));
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  QSignalSpy finished(&c, &WeighingInOutController::deleteFinished);
  c.deleteBill(0, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 15000));
  settle();
  EXPECT_TRUE(listedIds().isEmpty());
  const auto left = await(store->listTransaction(OfflineListOptions{}));
  ASSERT_TRUE(left.has_value());
  // Read from the store itself: exactly one bill is left, the one-time bill, so the deletion went
  // to the queue and not just to the screen.
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ(left->front().second.front().carNumber(), QStringLiteral("ขค 5678")) << "the queued bill is gone";
  // The start of the path is compared, so a deletion sent under any id would be found.
  for (const auto& r : sim().journal())
    EXPECT_FALSE(r.path.startsWith(QString::fromLatin1(IWeighingService::kBackTransactionPath))) << "nothing deleted on the server";
}

// The pending vehicle weighings without material: parked as the weighing screen parks them.
class NoProductWeighingsTest : public WeighingInOutTest {
 protected:
  // The scope must be open before the default container is used. Removing the key gives each test
  // an empty list, and parkedInStore makes open() read that stored list.
  void SetUp() override {
    WeighingInOutTest::SetUp();
    containers.emplace();
    await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    parkedInStore = true;
  }
  // Appends to the stored list, so the order of the calls is the order in the store. The truck
  // name also serves as its id, and a truck name that is not empty switches on truck mode.
  static void park(const char* car, const char* truck, double in, const char* at, const char* customer = "") {
    WeighingSummaryEntry e;
    e.carName = QString::fromUtf8(car);
    e.truckName = QString::fromUtf8(truck);
    e.truckId = e.truckName;
    e.isTruckMode = !e.truckName.isEmpty();
    e.weighingIn = in;
    e.timestamp = QString::fromLatin1(at);
    e.customerName = QString::fromUtf8(customer);
    await(appendWeighingSummaryEntry(e));
  }
  // The vehicles in the order of the screen, newest first; storedKeys below gives the order of the
  // store, oldest first.
  QStringList rowVehicles() const {
    QStringList v;
    for (const QVariant& r : controller->noProductRows()) v << r.toMap().value(QStringLiteral("vehicle")).toString();
    return v;
  }
  static QStringList storedKeys() {
    QStringList v;
    for (const QVariant& e : storedWeighingSummaryList()) v << WeighingSummaryEntry::fromVariant(e.toMap()).vehicleKey();
    return v;
  }
};

TEST_F(NoProductWeighingsTest, TheNewestIsFirstAndATapWeighsThatVehicleOutWithoutMaterialOrDeduction) {
  park("กข 1234", "", 12000.0, "2026-01-15T07:05:00.000", "สมชาย");
  park("", "70-9", 15000.0, "2026-01-15T08:10:00.000");
  park("ขค 5", "", 9000.0, "");
  WeighingInOutController& c = open();
  // The last vehicle parked comes first although it has no timestamp, so the order follows the
  // place in the store and not the time.
  EXPECT_EQ(rowVehicles(), (QStringList{QStringLiteral("ขค 5"), QStringLiteral("70-9"), QStringLiteral("กข 1234")}));
  const QVariantMap truckRow = c.noProductRows().at(1).toMap();
  EXPECT_TRUE(truckRow.value(QStringLiteral("isTruck")).toBool());
  EXPECT_EQ(truckRow.value(QStringLiteral("time")).toString(), QStringLiteral("08:10"));
  EXPECT_EQ(c.noProductRows().at(0).toMap().value(QStringLiteral("time")).toString(), QString()) << "no timestamp";

  // The index is taken from the row itself, because the row's place on screen runs the other way
  // round than the store.
  c.weighOutNoProduct(c.noProductRows().at(2).toMap().value(QStringLiteral("index")).toInt());
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::ToNamed) == 1; }, 5000));
  EXPECT_EQ(main.weighType, ReportWeighType::OUT);
  // The same one-time type as the in/out choice without product in the type dialog, now with OUT
  // as the second half of it.
  EXPECT_EQ(main.oneTimeType, 3);
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kWeighing});
  const QVariantMap a = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  EXPECT_FALSE(a.value(QStringLiteral("isDeductRequire")).toBool());
  EXPECT_FALSE(a.value(QStringLiteral("isProductRequire")).toBool());
  const Report bill = a.value(QStringLiteral("report")).value<Report>();
  EXPECT_EQ(bill.carPlate, QStringLiteral("กข 1234"));
  // A vehicle parked by car plate, without a truck, gets truck id 0 and not an unset one.
  EXPECT_EQ(bill.truckId, 0);
  ASSERT_TRUE(bill.weighing && bill.weighing->size() == 1);
  EXPECT_DOUBLE_EQ(bill.weighing->front()->weighingIn.value_or(0), 12000.0);
  EXPECT_EQ(bill.customer->name, QStringLiteral("สมชาย"));
  ASSERT_TRUE(bill.date && bill.date->is_number());
  // The parked timestamp names no zone and is read as local time, so 07:05 stays 07:05 on
  // whichever machine runs the test.
  EXPECT_EQ(bill.date->get<qint64>(), QDateTime(QDate(2026, 1, 15), QTime(7, 5)).toMSecsSinceEpoch());
  EXPECT_EQ(storedKeys().size(), 3) << "the entry stays until the weigh-out";
  settle();  // the reload after the weighing route, before the simulator goes
}

TEST_F(NoProductWeighingsTest, ASwipeAsksThenRemovesEveryEntryOfThatVehicleAndOneWithoutVehicleAlone) {
  // In store order: 0 and 4 share a plate, 1 and 3 have no vehicle, and 2 is the truck.
  park("กข 1234", "", 12000.0, "2026-01-15T07:05:00.000");
  park("", "", 500.0, "2026-01-15T07:30:00.000");
  park("", "70-9", 15000.0, "2026-01-15T08:10:00.000");
  park("", "", 600.0, "2026-01-15T08:20:00.000");
  park("กข 1234", "", 12100.0, "2026-01-15T09:00:00.000");
  WeighingInOutController& c = open();
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(false), DismissReason::Cancel);
  // Runs the whole question to its end, so the store can be checked straight afterwards.
  runTask(c, c.confirmNoProductDelete(0));
  EXPECT_EQ(storedKeys().size(), 5) << "cancelled: kept";
  ASSERT_EQ(countOf(QStringLiteral("CustomConfirm")), 1);
  const auto& asked = dialogs.opened().back().arguments;
  EXPECT_EQ(asked.value(QStringLiteral("title")).toString(), QStringLiteral("คำเตือน"));
  EXPECT_EQ(asked.value(QStringLiteral("message")).toString(), QStringLiteral("คุณต้องการลบรายการชั่งหรือไม่?"));

  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  // Entry 4 is the second one of กข 1234. Its removal takes entry 0 along, which leaves 500.0, the
  // truck and 600.0.
  runTask(c, c.confirmNoProductDelete(4));
  EXPECT_EQ(storedKeys(), (QStringList{QString(), QStringLiteral("70-9"), QString()})) << "both of that plate";
  EXPECT_EQ(c.noProductRows().size(), 3) << "the list on screen follows";

  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  // The index counts in store order, where 2 is now the 600.0 entry. Its vehicle key is empty like
  // that of the 500.0 entry, so removing by key would take both; the 500.0 left in front shows
  // that only the chosen one went.
  runTask(c, c.confirmNoProductDelete(2));
  const QVariantList left = storedWeighingSummaryList();
  ASSERT_EQ(left.size(), 2) << "an entry without vehicle goes alone";
  EXPECT_DOUBLE_EQ(WeighingSummaryEntry::fromVariant(left.front().toMap()).weighingIn, 500.0);
}

}  // namespace
}  // namespace vantora::test
