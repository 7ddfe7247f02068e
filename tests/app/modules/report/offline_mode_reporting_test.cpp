// The report list's offline part over a real offline store: grouping and search, the row texts, deletion
// after confirmation, and the list's synchronisation against the simulator.
#include "app/modules/report/controllers/partials/offline_mode_reporting.h"

#include "app/modules/offline_mode_settings/sync_fixture.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"

#include <QSignalSpy>

namespace vantora::test {
namespace {

// Drives the offline part of the report list over a real queue of bills, with a movable clock,
// scripted dialogs and the simulator as server. The mixin is built on first use and reaches its
// store and connection through callbacks that read fixture fields, so a test can swap either one
// while the list is open. A typical test queues six bills over two days, loads the list with
// preload(), acts on it, then compares what the list shows with what the store or server holds.
// Loading has to come first, because rows are looked up in the loaded list and a synchronisation
// takes its bills from there.
const QString kFailed = QStringLiteral("อัปโหลดไม่สำเร็จ");
// Expected as the row text in three cases: no customer id, an id that is not in the customer list,
// and a customer without a name.
const QString kUnnamed = QStringLiteral("ไม่ระบุลูกค้า");
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

Customer customer(qint64 id, std::optional<QString> name) {
  Customer c;
  c.id = id;
  c.name = std::move(name);
  return c;
}

// A store whose listing fails.
class FailingListing : public IOfflineFunctionalitiesRepository {
 public:
  // Wraps a working store. The enabled flag and the count still come from the inner one, so
  // offline mode looks switched on while listing and removal fail.
  explicit FailingListing(std::shared_ptr<IOfflineFunctionalitiesRepository> inner) : inner_(std::move(inner)) {}
  bool isEnabled() const override { return inner_->isEnabled(); }
  int transactionCount() const override { return inner_->transactionCount(); }
  // nullopt stands for a failed listing, which differs from a successful listing without bills:
  // the caller must keep its old list.
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions) override {
    co_return std::nullopt;
  }
  // Without co_return this is an ordinary function that hands on the inner store's task; the other
  // forwarding methods work the same way.
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(OfflineTransactionEdit e) override {
    return inner_->editTransaction(std::move(e));
  }
  // Answers false without touching the inner store, so a test can check that the bill is still
  // queued there.
  QCoro::Task<bool> removeTransaction(qint64) override { co_return false; }
  QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64 id) override {
    return inner_->getWeighingInImageFromTransaction(id);
  }
  QCoro::Task<std::optional<QByteArray>> getWeighingOutImageFromTransaction(qint64 id) override {
    return inner_->getWeighingOutImageFromTransaction(id);
  }
  QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> uploadStates() override { return inner_->uploadStates(); }
  QCoro::Task<bool> saveUploadState(qint64 id, OfflineUploadState s) override { return inner_->saveUploadState(id, s); }
  QDateTime saveLatestSyncDateTime() override { return inner_->saveLatestSyncDateTime(); }

 private:
  std::shared_ptr<IOfflineFunctionalitiesRepository> inner_;
};

// Adds to the synchronisation fixture what the report list needs: customers, a replaceable store,
// a connection kind and helpers that turn the loaded list into comparable text.
class OfflineModeReportingTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    // Awaited, so that offline mode is on before a test queues or lists anything.
    await(store->setOfflineModeEnabledAndWait());
    current = store;
    // The server knows every customer the queued bills name, also those the home screen does not list,
    // so that each bill is accepted on synchronisation.
    for (const qint64 id : {8, 9, 10, 99}) {
      // OR REPLACE overwrites a row with a clashing key instead of failing the insert.
      sim().storage().execute(
          "INSERT OR REPLACE INTO customer_records (id, account_id, type, name) VALUES (?, 1, 'ORDIRADY', ?)",
          {id, QStringLiteral("สมาชิก %1").arg(id)});
    }
    // The list is uneven on purpose: id 7 appears twice with different names, 9 has no name and 99
    // is absent. The row text takes the first entry for id 7, while the search uses the later one.
    main.customerList = {customer(7, QStringLiteral("สมศรี ค้าเหล็ก")), customer(8, QStringLiteral("บริษัท ลูกค้าดี")),
                         customer(9, std::nullopt), customer(10, QStringLiteral("Steel Co")),
                         customer(7, QStringLiteral("สมศรี รายที่สอง"))};
  }
  void TearDown() override {
    // The mixin goes first, since its callbacks capture this fixture; then the extra hold on the
    // store is dropped before the base fixture tears down.
    mixin.reset();
    current.reset();
    SyncFixture::TearDown();
  }

  OfflineModeReportingMixin& reporting() {
    // Built on first use and again after a reset, which is how a test imitates a freshly opened
    // list.
    if (!mixin) {
      OfflineModeReportingMixin::Options options;
      // Zero, so that the tests do not sit through the pause.
      options.endPauseMs = 0;
      // The lambdas read `current` and `connection` at the time of the call. Assigning those
      // fields later therefore affects a mixin that already exists.
      mixin = std::make_unique<OfflineModeReportingMixin>(
          OfflineModeReportingMixin::Dependencies{
              reportService, dialogs, lookup(), [this] { return current; },
              [this]() -> QCoro::Task<ConnectivityKind> { co_return connection; }},
          options);
    }
    return *mixin;
  }

  // A one-time bill of one line for `customerId`, queued now; the clock then moves on.
  qint64 queue(const QString& car, std::optional<qint64> customerId, qint64 advanceMs = 60000) {
    OfflineNewTransaction bill;
    bill.carNumber = car;
    bill.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");
    bill.weightType = QStringLiteral("ONE_TIME");
    bill.type = QStringLiteral("BUY");
    bill.customerId = customerId;
    bill.materialId = 11;
    bill.vantoMaterialId = 501;
    bill.materialName = QStringLiteral("ทองแดง");
    bill.inputType = QStringLiteral("weighing");
    bill.price = 12.5;
    bill.weighingIn = 100.25;
    // Stored with the bill so that the synchronisation test can check that it is left out of the
    // creation request.
    bill.qcStatus = QStringLiteral("PENDING");
    const auto created = await(store->createTransaction(bill));
    EXPECT_TRUE(created.has_value());
    // Moving the clock after the creation gives successive bills different times, one minute apart
    // by default; the newest-first order relies on that.
    clock->advance(advanceMs);
    // -1 stands in for the id of a bill that could not be queued; the expectation above has
    // already failed the test by then.
    return created ? created->transactionId : -1;
  }

  // Two days: day 1 holds A (customer 7) and B (8), day 2 holds C (unknown 99), D (none), E (9, no name),
  // F (10).
  void queueTwoDays() {
    queue(QStringLiteral("A"), 7);
    // The one-day step comes after B is stored, so B still belongs to day 1 and C is the first
    // bill of day 2.
    queue(QStringLiteral("B"), 8, kDayMs);
    queue(QStringLiteral("C"), 99);
    queue(QStringLiteral("D"), std::nullopt);
    queue(QStringLiteral("E"), 9);
    queue(QStringLiteral("F"), 10);
  }

  // The listed cars, day by day, as "day: car car".
  QStringList shown() {
    QStringList days;
    // Days and bills are taken in the order the mixin gives them, so comparing this text checks
    // the sorting as well as the content.
    for (const auto& [day, bills] : reporting().offlineWeighingTransactionGroups()) {
      QStringList cars;
      for (const auto& bill : bills) cars << bill.carNumber();
      days << day + QStringLiteral(": ") + cars.join(QLatin1Char(' '));
    }
    return days;
  }
  // The reference leads into the loaded list and holds until that list changes. A test that needs
  // the row after a removal or synchronisation has to copy it.
  const OfflineWeighingTransactionListItem& shownBill(const QString& car) {
    for (const auto& [day, bills] : reporting().offlineWeighingTransactionGroups()) {
      for (const auto& bill : bills) {
        if (bill.carNumber() == car) return bill;
      }
    }
    ADD_FAILURE() << "not listed: " << car.toStdString();
    // ADD_FAILURE records the failure but does not stop the test, so something that outlives the
    // call is needed to return a reference to.
    static const OfflineWeighingTransactionListItem none{SqlRow{}, {}};
    return none;
  }
  // Runs the load to its end and passes on its answer; false means that no usable listing was
  // found.
  bool preload() { return runTask(reporting(), reporting()._preloadWeighingTransactionListForOfflineMode()); }

  // Wraps a fixed yes or no as the task that the confirmation callback has to return.
  static QCoro::Task<bool> answer(bool value) { co_return value; }

  ReportService reportService{tokens};
  FakeDialogs dialogs;
  // The store the mixin sees. It may be a failing wrapper or null, while the base fixture's
  // `store` stays the real one for checking results.
  std::shared_ptr<IOfflineFunctionalitiesRepository> current;
  ConnectivityKind connection = ConnectivityKind::Ethernet;
  std::unique_ptr<OfflineModeReportingMixin> mixin;
};

// The days on which the bills of queueTwoDays() fall: A and B on the first, C to F after the
// one-day step on the second.
const QString kDay1 = QStringLiteral("2026-01-15");
const QString kDay2 = QStringLiteral("2026-01-16");

TEST_F(OfflineModeReportingTest, ListsTheCompletedQueuedBillsByDayNewestFirst) {
  queueTwoDays();
  // Queued last, so it must lead day 2, ahead of F.
  queue(QStringLiteral("IN"), 7);
  {
    // An in/out bill still waiting for its weigh-out is not listed.
    OfflineNewTransaction waiting;
    waiting.carNumber = QStringLiteral("W");
    waiting.customerDetail = QStringLiteral("-");
    waiting.weightType = QStringLiteral("IN_OUT");
    waiting.type = QStringLiteral("BUY");
    waiting.inputType = QStringLiteral("weighing");
    ASSERT_TRUE(await(store->createTransaction(waiting)));
  }
  // The spy is attached before the load, which must publish the finished list once and not once
  // per bill.
  QSignalSpy published(&reporting(), &OfflineModeReportingMixin::offlineWeighingTransactionGroupsChanged);
  EXPECT_TRUE(preload());
  EXPECT_EQ(published.count(), 1);
  EXPECT_EQ(shown(), (QStringList{kDay2 + QStringLiteral(": IN F E D C"), kDay1 + QStringLiteral(": B A")}));
}

// The search text is UTF-8 and is converted in the test; an empty `shown` means that no bill is
// kept.
struct SearchCase {
  const char* search;
  QStringList shown;
};

class OfflineSearch : public OfflineModeReportingTest, public ::testing::WithParamInterface<SearchCase> {};

// A bill without a known customer name is matched against two fixed texts instead, so a part of
// either one keeps C, D and E together.
TEST_P(OfflineSearch, KeepsTheBillsWhoseCustomerMatchesOrThatHaveNoNamedCustomer) {
  queueTwoDays();
  // Set before the load, so that the listing is already filtered by it.
  reporting().setOfflineSearchText(QString::fromUtf8(GetParam().search));
  EXPECT_TRUE(preload()) << "a search that keeps nothing still answers true";
  EXPECT_EQ(shown(), GetParam().shown);
}

// Cases are named by index, as gtest allows only ASCII letters, digits and underscores in test
// names and the search texts are mostly Thai.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineSearch,
    ::testing::Values(
        // The common word of both fixed names: every bill without a known name, and B whose name has it.
        SearchCase{"ลูกค้า", {kDay2 + QStringLiteral(": E D C"), kDay1 + QStringLiteral(": B")}},
        // Only "ลูกค้าทั่วไป" holds it.
        SearchCase{"ทั่วไป", {kDay2 + QStringLiteral(": E D C")}},
        // Only "ไม่ระบุลูกค้า" holds it.
        SearchCase{"ไม่ระบุ", {kDay2 + QStringLiteral(": E D C")}},
        // The later of two customers with id 7 names A; the day without a match is left out.
        SearchCase{"รายที่สอง", {kDay1 + QStringLiteral(": A")}},
        SearchCase{"สมศรี ค้าเหล็ก", QStringList{}},
        SearchCase{"Steel", {kDay2 + QStringLiteral(": F")}},
        SearchCase{"steel", QStringList{}},  // case-sensitive
        SearchCase{"xyz", QStringList{}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(OfflineModeReportingTest, WithoutAnEnabledStoreOrWithAFailedListingThePreloadAnswersFalseAndKeepsTheList) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  const QStringList before = shown();
  // Two days must be listed at this point, or the later comparisons could pass with an empty list.
  ASSERT_EQ(before.size(), 2);

  await(store->setOfflineModeEnabled(false));  // switched off elsewhere while the list is open
  EXPECT_FALSE(reporting().isOfflineModeEnabled());
  EXPECT_FALSE(preload()) << "the server list is shown instead";
  EXPECT_EQ(shown(), before);

  // Switched on again so that the next false can come only from the failed listing.
  await(store->setOfflineModeEnabled(true));
  current = std::make_shared<FailingListing>(store);
  EXPECT_FALSE(preload());
  EXPECT_EQ(shown(), before);

  // No store at all has to behave like one that is switched off.
  current.reset();
  EXPECT_FALSE(reporting().isOfflineModeEnabled());
  EXPECT_FALSE(preload());
  EXPECT_EQ(shown(), before);
}

TEST_F(OfflineModeReportingTest, CustomerNamesOfTheRows) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  const std::vector<std::pair<QString, QString>> rows = {
      {QStringLiteral("A"), QStringLiteral("สมศรี ค้าเหล็ก")},  // the first customer of that id
      {QStringLiteral("B"), QStringLiteral("บริษัท ลูกค้าดี")},
      {QStringLiteral("C"), kUnnamed},  // not in the home screen's list
      {QStringLiteral("D"), kUnnamed},  // no customer id
      {QStringLiteral("E"), kUnnamed},  // a customer without a name
  };
  for (const auto& [car, name] : rows) EXPECT_EQ(reporting().getOfflineCustomerNameByItem(shownBill(car)), name) << car.toStdString();
}

TEST_F(OfflineModeReportingTest, TheBillDetailGetsTheHomeScreensCustomer) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  // B's customer 8 is in the home screen's list, so the detail carries that customer's name.
  const auto known = reporting().getOfflineReportData(shownBill(QStringLiteral("B")));
  ASSERT_TRUE(known);
  EXPECT_EQ(known->id, shownBill(QStringLiteral("B")).id());
  EXPECT_EQ(known->carPlate, QStringLiteral("B"));
  EXPECT_EQ(known->customer->name, QStringLiteral("บริษัท ลูกค้าดี"));
  ASSERT_TRUE(known->weighing && known->weighing->size() == 1);

  const auto unknown = reporting().getOfflineReportData(shownBill(QStringLiteral("C")));
  ASSERT_TRUE(unknown);
  ASSERT_TRUE(unknown->customer);
  // The queued id 99 does not reach the detail: an id unknown to the home screen leaves a customer
  // with neither id nor name.
  EXPECT_FALSE(unknown->customer->id.has_value()) << "its own customer stays";
  EXPECT_EQ(unknown->customer->name, QString());
}

// `confirmed` is the user's answer, `enabled` and `storeFails` set the state of the store, and
// `removed` is the expected outcome. Each case that expects no removal spoils a single one of the
// three conditions.
struct RemovalCase {
  const char* name;
  bool confirmed;
  bool enabled;
  bool storeFails;
  bool removed;
};

class OfflineRemoval : public OfflineModeReportingTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(OfflineRemoval, RemovesOnlyAConfirmedBillThatLeftTheQueue) {
  const RemovalCase& c = GetParam();
  queueTwoDays();
  ASSERT_TRUE(preload());
  const QStringList before = shown();
  // The store is changed after the load, so the row can still be found and the removal itself
  // meets the problem.
  if (!c.enabled) await(store->setOfflineModeEnabled(false));
  if (c.storeFails) current = std::make_shared<FailingListing>(store);
  // Attached after the load, so that the publication made by loading is not counted.
  QSignalSpy published(&reporting(), &OfflineModeReportingMixin::offlineWeighingTransactionGroupsChanged);

  const bool removed = runTask(reporting(), reporting().removeOfflineWeighingTransactions([&] { return answer(c.confirmed); },
                                                                          shownBill(QStringLiteral("D"))));
  EXPECT_EQ(removed, c.removed);
  // Counted in the real store even when the mixin sees the failing wrapper: six bills were queued,
  // so five remain after a removal.
  EXPECT_EQ(store->transactionCount(), c.removed ? 5 : 6);
  if (c.removed) {
    EXPECT_EQ(shown(), (QStringList{kDay2 + QStringLiteral(": F E C"), kDay1 + QStringLiteral(": B A")}))
        << "the day keeps its other bills";
    EXPECT_EQ(published.count(), 1) << "the row leaves the list at once";
  } else {
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(published.count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineRemoval,
                         ::testing::Values(RemovalCase{"Confirmed", true, true, false, true},
                                           RemovalCase{"Refused", false, true, false, false},
                                           RemovalCase{"OfflineModeOff", true, false, false, false},
                                           RemovalCase{"StoreFails", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A and B are the whole of day 1. Once both are gone, the day itself must disappear instead of
// staying as an empty group.
TEST_F(OfflineModeReportingTest, TheLastBillOfItsDayTakesTheDayAlong) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  ASSERT_TRUE(runTask(reporting(), reporting().removeOfflineWeighingTransactions([] { return answer(true); }, shownBill(QStringLiteral("A")))));
  ASSERT_TRUE(runTask(reporting(), reporting().removeOfflineWeighingTransactions([] { return answer(true); }, shownBill(QStringLiteral("B")))));
  EXPECT_EQ(shown(), (QStringList{kDay2 + QStringLiteral(": F E D C")}));
  EXPECT_EQ(queuedCars(), (QStringList{"C", "D", "E", "F"}));
}

TEST_F(OfflineModeReportingTest, TheConfirmationDialogDecides) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  // The scripted answers are used in order, one per dialog: a tap outside, a cancel, then an OK
  // carrying true. Only the last may delete the bill.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::TapOutside);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  dialogs.answer(QStringLiteral("Message"), QVariant(true), DismissReason::Ok);
  // This overload takes no confirmation callback and asks through the dialog service instead.
  EXPECT_FALSE(runTask(reporting(), reporting().removeOfflineWeighingTransactions(shownBill(QStringLiteral("A")))));
  EXPECT_FALSE(runTask(reporting(), reporting().removeOfflineWeighingTransactions(shownBill(QStringLiteral("A")))));
  EXPECT_EQ(store->transactionCount(), 6);
  EXPECT_TRUE(runTask(reporting(), reporting().removeOfflineWeighingTransactions(shownBill(QStringLiteral("A")))));
  EXPECT_EQ(store->transactionCount(), 5);
  ASSERT_EQ(dialogs.opened().size(), 3u);
  const QVariantMap& asked = dialogs.opened().front().arguments;
  EXPECT_EQ(asked.value("message").toString(), QStringLiteral("ลบรายการนี้"));
  EXPECT_EQ(asked.value("okText").toString(), QStringLiteral("ยืนยัน"));
  EXPECT_EQ(asked.value("cancelText").toString(), QStringLiteral("กลับ"));
}

// Counters instead of flags, so a callback that fires twice is noticed. `progress` stays null when
// a synchronisation never starts.
struct SyncRun {
  std::shared_ptr<SyncProgress> progress;
  int nothingToDo = 0, done = 0, noInternet = 0;
};

// The callbacks are passed by position: nothing to do, done, started, no internet. They write into
// the local `run`, which is returned once the task has ended.
SyncRun synchronize(OfflineModeReportingMixin& reporting) {
  SyncRun run;
  runTask(reporting, reporting.doCloudSynchronization([&] { ++run.nothingToDo; }, [&] { ++run.done; },
                                         [&](std::shared_ptr<SyncProgress> p) { run.progress = std::move(p); },
                                         [&] { ++run.noInternet; }));
  return run;
}

TEST_F(OfflineModeReportingTest, SynchronisesTheListedBillsOldestFirstAndTheyLeaveTheList) {
  queueTwoDays();
  reporting().setOfflineSearchText(QStringLiteral("ลูกค้า"));
  ASSERT_TRUE(preload());  // B, C, D, E are shown
  QSignalSpy published(&reporting(), &OfflineModeReportingMixin::offlineWeighingTransactionGroupsChanged);

  const SyncRun run = synchronize(reporting());
  ASSERT_TRUE(run.progress);
  // Six bills are queued, but the search hides A and F, so four are uploaded.
  EXPECT_EQ(run.progress->total(), 4) << "the bills the list shows";
  EXPECT_EQ(run.progress->uploadedCount(), 4);
  EXPECT_TRUE(run.progress->isDone());
  EXPECT_EQ(run.done, 0) << "accepted and never called";
  EXPECT_EQ(run.nothingToDo + run.noInternet, 0);
  EXPECT_EQ(serverCars(), (QStringList{"B", "C", "D", "E"}));
  EXPECT_EQ(queuedCars(), (QStringList{"A", "F"})) << "what the list did not show stays queued";
  EXPECT_TRUE(shown().isEmpty());
  // Four uploads give four publications; a single one at the end would mean that the rows stayed
  // until the run was over.
  EXPECT_EQ(published.count(), 4) << "each row leaves at once";

  const auto creations = sim().journalFor(QStringLiteral("/kivra/weighing"));
  ASSERT_EQ(creations.size(), 4);
  for (const auto& creation : creations) {
    // The bills were queued with a QC status, which must not be sent, whereas the input type must.
    const Json line = (*creation.json())["weighingRequestsList"][0];
    EXPECT_FALSE(line.contains("qcStatus"));
    EXPECT_TRUE(line.contains("inputType"));
  }
  // The sync time is read only after this step, so that work still under way can finish first.
  Running<bool>::settle();
  EXPECT_TRUE(store->getLatestSyncDateTime().has_value());
}

TEST_F(OfflineModeReportingTest, AFailedCreationShowsAtOnceAndOnAFreshListAndANeverTriedBillShowsADash) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  // Counts only creation calls, because the increment stands last in the condition; other requests
  // do not shift which bill is hit.
  int creations = 0;
  QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &sim(), [&] {
    const sim::Request& r = sim().journal().last();
    // Planned while the call is recorded: it answers this very call, the second creation.
    if (r.method == "POST" && r.path == QLatin1String("/kivra/weighing") && ++creations == 2) {
      sim::Fault created;
      created.kind = sim::Fault::Kind::Status;
      created.path = r.path;
      // 201 is a success code in HTTP, yet the run must treat a creation answered with it as
      // failed.
      created.status = 201;
      sim().addFault(created);
    }
  });
  QSignalSpy statuses(&reporting(), &OfflineModeReportingMixin::offlineUploadingStatusesChanged);
  // A copy, because F is uploaded and leaves the list during the run, while its status is asked
  // for again afterwards.
  const OfflineWeighingTransactionListItem neverTried = shownBill(QStringLiteral("F"));
  EXPECT_EQ(reporting().getOfflineUploadingStatus(neverTried), QStringLiteral("-"));

  // Oldest first: A is accepted, the fault hits the second creation, B.
  const SyncRun run = synchronize(reporting());
  ASSERT_TRUE(run.progress);
  EXPECT_TRUE(run.progress->hasFailure());
  // The run does not stop at the failure: C to F follow B, so five of the six are uploaded.
  EXPECT_EQ(run.progress->uploadedCount(), 5);
  EXPECT_EQ(statuses.count(), 1);
  ASSERT_EQ(shown().size(), 1);
  const OfflineWeighingTransactionListItem& failed = shownBill(QStringLiteral("B"));
  EXPECT_EQ(reporting().getOfflineUploadingStatus(failed), kFailed) << "at once, from this run";
  // The loaded row is not rewritten by the run. The failure text therefore comes from the statuses
  // the mixin keeps beside the list.
  EXPECT_FALSE(failed.uploadingStatus().has_value()) << "the listed record predates the run";
  EXPECT_EQ(reporting().getOfflineUploadingStatus(neverTried), QStringLiteral("-"));

  // A freshly opened list reads the stored status.
  mixin.reset();
  ASSERT_TRUE(preload());
  // Looked up again, since the earlier reference led into the list of the mixin just dropped. The
  // new mixin's own statuses are empty, so the text can come only from the store.
  EXPECT_EQ(reporting().getOfflineUploadingStatus(shownBill(QStringLiteral("B"))), kFailed);
  EXPECT_TRUE(reporting().offlineUploadingStatuses().empty());
}

TEST_F(OfflineModeReportingTest, WithoutInternetOnlyTheNoInternetCallback) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  // Takes effect at once, as the mixin asks for the connection through its callback.
  connection = ConnectivityKind::None;
  const SyncRun run = synchronize(reporting());
  EXPECT_EQ(run.noInternet, 1);
  EXPECT_FALSE(run.progress);
  EXPECT_EQ(run.nothingToDo, 0);
  EXPECT_TRUE(billCalls().isEmpty());
  EXPECT_EQ(shown().size(), 2);
  Running<bool>::settle();
  // A run that never started must not leave a sync time behind.
  EXPECT_FALSE(store->getLatestSyncDateTime().has_value());

  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::TapOutside);
  await(reporting().showNoInternetDialog());
  // One dialog in total: the synchronisation reported through its callback and opened none itself.
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("title").toString(), QStringLiteral("การซิงค์ข้อมูลล้มเหลว"));
  EXPECT_EQ(dialogs.opened().front().arguments.value("icon").toString(), QStringLiteral("wifiOff"));
}

TEST_F(OfflineModeReportingTest, WithoutAnEnabledStoreOnlyTheNothingToDoCallback) {
  queueTwoDays();
  ASSERT_TRUE(preload());
  await(store->setOfflineModeEnabled(false));
  const SyncRun run = synchronize(reporting());
  // The rows from the earlier load are still there, but with the store switched off nothing is
  // sent and all six bills stay queued.
  EXPECT_EQ(run.nothingToDo, 1);
  EXPECT_FALSE(run.progress);
  EXPECT_TRUE(billCalls().isEmpty());
  EXPECT_EQ(store->transactionCount(), 6);
}

// An empty list differs from an unusable store: the run starts with a total of 0, is done at once
// and does not report that there was nothing to do.
TEST_F(OfflineModeReportingTest, AnEmptyListStillStartsFinishesAndStoresTheSyncTime) {
  queueTwoDays();
  reporting().setOfflineSearchText(QStringLiteral("xyz"));
  ASSERT_TRUE(preload());
  const SyncRun run = synchronize(reporting());
  ASSERT_TRUE(run.progress);
  EXPECT_EQ(run.progress->total(), 0);
  EXPECT_TRUE(run.progress->isDone());
  EXPECT_EQ(run.nothingToDo, 0);
  EXPECT_TRUE(billCalls().isEmpty());
  Running<bool>::settle();
  // The time is stored even though no bill was sent.
  EXPECT_TRUE(store->getLatestSyncDateTime().has_value());
}

}  // namespace
}  // namespace vantora::test
