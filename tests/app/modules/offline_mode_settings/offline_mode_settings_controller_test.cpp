// The offline-mode settings screen's controller against the simulator over real HTTP, with scripted
// dialogs and the fake home controller: what it mirrors of the store, switching on (snapshots, flag,
// listener), switching off (synchronisation first), the session check, and the end to end of two bills
// queued offline and synchronised by switching off.
#include "app/core/dependencies.h"
#include "app/modules/offline_mode_settings/controllers/offline_mode_settings_controller.h"
#include "app/modules/offline_mode_settings/models/offline_mode_settings_texts.h"
#include "app/modules/user/services/user_service.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace vantora::test {
namespace {

using sim::Fault;

// The name serves twice: it is printed when a case fails, and the lambda of the instantiation
// turns it into the test's name. GoogleTest wants such names unique and made of letters, digits
// and underscores, so a new row can't be called "1.5 MB".
struct TextCase {
  const char* name;
  double megabytes;
  const char* size;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class SizeTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SizeTextTest, UpToTwoDecimalsWithGrouping) {
  EXPECT_EQ(offlineDatabaseSizeText(GetParam().megabytes), QString::fromLatin1(GetParam().size));
}

// At most two decimals are kept and trailing zeros go: 1.5 stays "1.5 MB" and 3.0 becomes "3 MB".
// The pair 0.005 and 0.004 pins the rounding edge, one going up to 0.01 and the other down to 0.
// Thousands are grouped after rounding, so 1234.567 reads "1,234.57 MB".
INSTANTIATE_TEST_SUITE_P(Table, SizeTextTest,
                         ::testing::Values(TextCase{"empty", 0.0, "0 MB"}, TextCase{"two", 1.25, "1.25 MB"},
                                           TextCase{"one", 1.5, "1.5 MB"}, TextCase{"whole", 3.0, "3 MB"},
                                           TextCase{"rounded", 0.005, "0.01 MB"}, TextCase{"tiny", 0.004, "0 MB"},
                                           TextCase{"grouped", 1234.567, "1,234.57 MB"},
                                           TextCase{"million", 1048576.0, "1,048,576 MB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the size text, the percentage keeps both decimals even for whole values. Zero of zero has
// to give 0.00 instead of dividing by zero. The date is written with the Buddhist year, 543 ahead
// of the Gregorian one (2025 gives 2568, 2024 gives 2567), with day and month unpadded but hours
// and minutes padded to two digits.
TEST(OfflineTextsTest, PercentAndLatestSync) {
  EXPECT_EQ(offlineSyncPercentText(2, 5), QStringLiteral("40.00 %"));
  EXPECT_EQ(offlineSyncPercentText(1, 3), QStringLiteral("33.33 %"));
  EXPECT_EQ(offlineSyncPercentText(2, 3), QStringLiteral("66.67 %"));
  EXPECT_EQ(offlineSyncPercentText(5, 5), QStringLiteral("100.00 %"));
  EXPECT_EQ(offlineSyncPercentText(0, 0), QStringLiteral("0.00 %"));
  EXPECT_EQ(offlineLatestSyncText(std::nullopt), QStringLiteral("-"));
  EXPECT_EQ(offlineLatestSyncText(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), QStringLiteral("5/3/2568 09:07"));
  EXPECT_EQ(offlineLatestSyncText(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("31/12/2567 23:59"));
}

// Most tests prepare the store and the fake home controller first, then call open(), because the
// controller remembers the flag it was opened with and later compares against it. The toggle can
// be driven in two ways: through callbacks(), which records calls in the fields below, or through
// the screen's own handlers, which go through the scripted dialogs.
class OfflineModeSettingsControllerTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    users = std::make_unique<UserService>(tokens, ApiClient::instance());
  }
  void TearDown() override {
    // The screen goes first, while the store and the home controller it works with still exist;
    // the base TearDown then disposes the store.
    deps.reset();
    SyncFixture::TearDown();
  }
  OfflineModeSettingsController& open() {
    auto service = std::make_shared<OfflineModeSettingsService>(tokens, ApiClient::instance());
    // The last argument reads the fixture's store when it is called, not when the controller is
    // built.
    auto* c = new OfflineModeSettingsController(dialogs, *users, service, lookup(), [this] { return store; });
    return *deps.put(c);
  }
  OfflineModeSettingsController::ToggleCallbacks callbacks(bool answer = true) {
    OfflineModeSettingsController::ToggleCallbacks cb;
    cb.onDone = [this] { ++done; };
    cb.onStart = [this](std::shared_ptr<SyncProgress> p) { progress = std::move(p); };
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame.
    // This body never suspends, so it is done with them at once; a co_await added here would need
    // the callback kept alive until it resumes.
    cb.confirm = [this, answer](bool flag) -> QCoro::Task<bool> {
      asked.push_back(flag);
      co_return answer;
    };
    cb.onNoInternet = [this] { ++noInternet; };
    return cb;
  }
  // Writes to the store directly, past the controller, so an open screen learns of it only through
  // the store's change notice. settle() gives that notice time to arrive before the test reads the
  // controller.
  void setFlag(bool on) {
    await(store->setOfflineModeEnabled(on));
    Running<bool>::settle();
  }
  // Lets a run of the screen end: its pause after the last bill runs on the clock.
  bool runEnds(OfflineModeSettingsController& c) {
    return QTest::qWaitFor(
        [&] {
          // The clock is a fake, so the pause would never end by itself and the wait would run
          // into its 15 seconds. Each poll moves it on by 100 ms, but only once a run has reported
          // its progress or a dialog has been opened.
          if (progress || !dialogs.opened().empty()) clock->advance(100);
          return !c.isBusy();
        },
        15000);
  }
  // The simulator records a request before it answers, so a check that is still waiting for its
  // answer already counts.
  int sessionChecks() { return static_cast<int>(sim().journalFor(QStringLiteral("/kivra/users/checkSession")).size()); }
  int creations() {
    int n = 0;
    // Other methods on the same path are left out, so only attempts to create a bill count,
    // whether or not they succeed.
    for (const sim::Request& r : sim().journalFor(QStringLiteral("/kivra/weighing"))) n += r.method == "POST" ? 1 : 0;
    return n;
  }

  FakeDialogs dialogs;
  std::unique_ptr<UserService> users;
  Dependencies deps;
  std::shared_ptr<SyncProgress> progress;
  std::vector<bool> asked;
  int done = 0, noInternet = 0;
};

TEST_F(OfflineModeSettingsControllerTest, MirrorsTheStoreFromTheStartAndOnEveryChange) {
  OfflineModeSettingsController& c = open();
  EXPECT_FALSE(c.initialOfflineModeEnabled());
  EXPECT_FALSE(c.isOfflineModeEnabled());
  EXPECT_EQ(c.currentWeighingTransactionCount(), 0);
  EXPECT_EQ(c.transactionCountText(), QStringLiteral("0/100"));
  EXPECT_FALSE(c.canSynchronize()) << "nothing queued: the sync button is off";
  EXPECT_EQ(c.latestSyncText(), QStringLiteral("-"));
  EXPECT_TRUE(c.isLandscapeImageEnabled()) << "copied from the home controller";

  // The spies start after the first reads, so they count only what the changes below cause. One
  // write of the flag must give exactly one signal; how many a queued bill gives is left open, at
  // least one.
  QSignalSpy flag(&c, &OfflineModeSettingsController::isOfflineModeEnabledChanged);
  QSignalSpy count(&c, &OfflineModeSettingsController::currentWeighingTransactionCountChanged);
  setFlag(true);
  EXPECT_TRUE(c.isOfflineModeEnabled());
  EXPECT_EQ(flag.count(), 1);
  queueBill(QStringLiteral("1กข 1111"));
  Running<bool>::settle();
  EXPECT_EQ(c.currentWeighingTransactionCount(), 1);
  EXPECT_EQ(c.transactionCountText(), QStringLiteral("1/100"));
  EXPECT_TRUE(c.canSynchronize());
  EXPECT_GE(count.count(), 1);
  EXPECT_GT(c.databaseSizeInMegabytes(), 0.0);
  // A megabyte here is 1024 × 1024 = 1,048,576 bytes, so a file of 2,097,152 bytes counts as 2.
  EXPECT_DOUBLE_EQ(c.databaseSizeInMegabytes(), store->databaseFileSize() / 1048576.0);

  // The call returns the moment it saved, but the controller hears of it later, hence the wait
  // before the texts are compared.
  const QDateTime stored = store->saveLatestSyncDateTime();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.latestSyncDateTime().has_value(); }, 5000));
  EXPECT_EQ(c.latestSyncText(), offlineLatestSyncText(stored));
}

TEST_F(OfflineModeSettingsControllerTest, SwitchingOnWritesTheSnapshotsThenTheFlagAndHandsTheStoreOver) {
  // The shop is on its second branch. The entry with id 2 in the list carries no bill name, so the
  // name expected in the snapshot below can only come from this branch object.
  main.branch = Branch{};
  main.branch->id = 2;
  main.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า สาขา 2");
  main.branchJson = Json::parse(R"([{"id": 1, "name": "หลัก"}, {"id": 2, "name": "สอง", "logo": ""}])");
  main.branchId = 2;
  main.billSettings = Json::parse(R"({"showStaff": true})");
  main.bookmarkedMaterials = Json::parse(R"([{"id": 5}])");
  main.carsJson = Json::parse(R"({"data": []})");
  main.deductionsJson = Json::array();  // empty: nothing written
  main.userData = Json::parse(R"({"id": 1})");
  main.basicData = Json::parse(R"({"id": 1, "shopName": "ร้าน"})");
  main.allPaymentMethodsJson = Json::parse(R"([{"code": "CASH"}])");
  OfflineModeSettingsController& c = open();

  runTask(c, c.toggleOfflineMode(callbacks()));
  Running<bool>::settle();

  EXPECT_EQ(asked, std::vector<bool>{false}) << "asked with the present flag";
  EXPECT_EQ(sessionChecks(), 1);
  EXPECT_TRUE(store->isEnabled());
  EXPECT_TRUE(c.isOfflineModeEnabled());
  // The home controller has to listen to the very same store object, not to another one opened on
  // the same data.
  EXPECT_EQ(main.listenedStore, store);
  const auto branch = store->getBranchData();
  ASSERT_TRUE(branch);
  EXPECT_EQ((*branch)["id"], 2) << "the shop's branch, not the first";
  EXPECT_EQ((*branch)["billName"], "ร้านรับซื้อของเก่า สาขา 2");
  EXPECT_EQ(store->getBillData(), main.billSettings);
  EXPECT_EQ(store->getBookmarkedMaterialData(), main.bookmarkedMaterials);
  EXPECT_EQ(store->getCarData(), main.carsJson);
  EXPECT_EQ(store->getUserData(), main.userData);
  EXPECT_EQ(store->getKivraUserBasicData(), main.basicData);
  EXPECT_EQ(store->getAllPaymentMethods(), main.allPaymentMethodsJson);
  EXPECT_FALSE(store->getWeightDeductionData()) << "an empty answer writes nothing";
  EXPECT_FALSE(store->getCustomerData()) << "a missing answer writes nothing";
  EXPECT_FALSE(store->getKivraUserPaymentMethods());
  EXPECT_EQ(OfflineFunctionalitiesRepository::getCurrentRepository(), store);
  EXPECT_EQ(main.fetchMarks, 0);
  EXPECT_FALSE(c.isBusy());
}

// The confirmation comes before the session check: after a "no" the server has not been asked at
// all, the flag is untouched and the home controller has been given no store to listen to.
TEST_F(OfflineModeSettingsControllerTest, ACancelledSwitchChangesNothingButTheCurrentStore) {
  OfflineModeSettingsController& c = open();
  runTask(c, c.toggleOfflineMode(callbacks(false)));
  Running<bool>::settle();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(sessionChecks(), 0);
  EXPECT_FALSE(store->isEnabled());
  EXPECT_FALSE(main.listenedStore);
  EXPECT_EQ(OfflineFunctionalitiesRepository::getCurrentRepository(), store);
}

TEST_F(OfflineModeSettingsControllerTest, AnExpiredSessionShowsItsDialogAndSwitchesNothing) {
  // The user service was built in SetUp with the good token, so the check depends on the token
  // source being read when the request is made.
  tokens.token = QStringLiteral("not-a-session");
  OfflineModeSettingsController& c = open();
  runTask(c, c.toggleOfflineMode(callbacks()));
  EXPECT_EQ(sessionChecks(), 1);
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("เซสชั่นหมดอายุ"));
  Running<bool>::settle();
  EXPECT_FALSE(store->isEnabled());
  EXPECT_FALSE(main.listenedStore);
}

TEST_F(OfflineModeSettingsControllerTest, ASessionCheckThatTakesLongerThanFiveSecondsCountsAsValid) {
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = QStringLiteral("/kivra/users/checkSession");
  // Ten minutes, far beyond the test's own waits, so the real answer can't arrive first and only
  // the timeout can let the switch go on.
  slow.ms = 600000;
  sim().addFault(slow);
  OfflineModeSettingsController& c = open();
  RunningTask<> toggling(c, c.toggleOfflineMode(callbacks()));
  // The fake clock may move only once the request is out; moved earlier, the time would pass
  // before the check is under way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessionChecks() == 1; }, 5000));
  // One millisecond short of the limit the toggle must still be waiting, and the last one must
  // release it. Together the two steps pin the limit exactly.
  clock->advance(OfflineModeSettingsController::kSessionCheckTimeoutMs - 1);
  Running<bool>::settle();
  EXPECT_FALSE(toggling.ended());
  clock->advance(1);
  toggling.wait();
  Running<bool>::settle();
  EXPECT_TRUE(store->isEnabled());
}

TEST_F(OfflineModeSettingsControllerTest, ASessionCheckWithAnUnreadableAnswerIsLoggedAndCountsAsValid) {
  QString logged;
  // The lambda writes into a local by reference, so releaseLog() has to run before the test
  // returns.
  captureLog([&logged](Logger::Level, const QString& text) { logged += text + QLatin1Char('\n'); });
  Fault unreadable;
  unreadable.kind = Fault::Kind::Malformed;
  unreadable.path = QStringLiteral("/kivra/users/checkSession");
  unreadable.body = QByteArrayLiteral("{\"message\": 12}");  // a message that is not a text
  sim().addFault(unreadable);
  OfflineModeSettingsController& c = open();
  runTask(c, c.toggleOfflineMode(callbacks()));
  Running<bool>::settle();
  releaseLog();
  EXPECT_EQ(sessionChecks(), 1);
  EXPECT_TRUE(store->isEnabled()) << "not a 401: the switch goes on";
  EXPECT_TRUE(logged.contains(QStringLiteral("session check failed, going on"))) << logged.toStdString();
}

// An empty queue skips the synchronisation, so neither onStart nor onDone is called and the flag
// is cleared directly. The refetch is marked because the screen was opened with the mode on and it
// is now off.
TEST_F(OfflineModeSettingsControllerTest, SwitchingOffWithNothingQueuedClearsAtOnceAndMarksARefetch) {
  setFlag(true);
  OfflineModeSettingsController& c = open();
  EXPECT_TRUE(c.initialOfflineModeEnabled());
  runTask(c, c.toggleOfflineMode(callbacks()));
  Running<bool>::settle();
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_FALSE(progress) << "no progress dialog";
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(store->isEnabled());
  EXPECT_FALSE(c.isOfflineModeEnabled());
  EXPECT_EQ(main.fetchMarks, 1) << "opened on, now off";
}

TEST_F(OfflineModeSettingsControllerTest, SwitchingOffWithoutInternetKeepsTheFlagAndTheQueue) {
  setFlag(true);
  queueBill(QStringLiteral("1กข 1111"));
  // Only the home controller's answer changes; the simulator would still take requests. No
  // creation at the server therefore shows that the controller asked first and stopped.
  main.internet = false;
  OfflineModeSettingsController& c = open();
  runTask(c, c.toggleOfflineMode(callbacks()));
  Running<bool>::settle();
  EXPECT_EQ(noInternet, 1);
  EXPECT_TRUE(store->isEnabled());
  EXPECT_EQ(store->transactionCount(), 1);
  EXPECT_EQ(creations(), 0);
  EXPECT_EQ(main.fetchMarks, 0);
}

TEST_F(OfflineModeSettingsControllerTest, OnQueueTwoBillsOffBothSyncedThroughTheScreensDialogs) {
  OfflineModeSettingsController& c = open();
  // On, through the switch and the confirmation dialog.
  dialogs.answer(QStringLiteral("Message"), true);
  c.onOfflineModeEnabledSwitchPressed();
  // Switching on has no pause on the clock, so a plain wait is enough. It relies on the press
  // making the controller busy before it returns; otherwise the wait would end at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isBusy(); }, 10000));
  Running<bool>::settle();
  ASSERT_TRUE(c.isOfflineModeEnabled());
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("okText")).toString(), QStringLiteral("เปิดโหมดออฟไลน์"));
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("title")).toString(),
            QStringLiteral("คุณกำลังเปิดใช้งานโหมดออฟไลน์"));

  // Two bills while offline.
  queueBill(QStringLiteral("1กข 1111"));
  queueBill(QStringLiteral("2กข 2222"));
  Running<bool>::settle();
  EXPECT_EQ(c.transactionCountText(), QStringLiteral("2/100"));
  EXPECT_EQ(creations(), 0);

  // Off: the queue is synchronised first, with the progress dialog.
  dialogs.answer(QStringLiteral("Message"), true);
  c.onOfflineModeEnabledSwitchPressed();
  ASSERT_TRUE(runEnds(c));
  Running<bool>::settle();
  // The fake keeps the dialogs of the whole test in order: the confirmation of switching on, the
  // confirmation of switching off, then the progress dialog. Hence three, with the indexes 1 and 2
  // belonging to the second press.
  const auto& opened = dialogs.opened();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[1].arguments.value(QStringLiteral("title")).toString(), QStringLiteral("คุณกำลังปิดใช้งานโหมดออฟไลน์"));
  EXPECT_EQ(opened[2].name, QStringLiteral("CloudSyncProgress"));
  // The progress travels as a QObject pointer inside a QVariant. The cast gives null for an object
  // of another type, which the assertion catches before the first use.
  auto* shown = qobject_cast<SyncProgress*>(opened[2].arguments.value(QStringLiteral("progress")).value<QObject*>());
  ASSERT_NE(shown, nullptr) << "the dialog keeps the run's progress";
  EXPECT_EQ(shown->total(), 2);
  EXPECT_EQ(shown->uploadedCount(), 2);
  EXPECT_TRUE(shown->isDone());
  EXPECT_FALSE(shown->hasFailure());
  EXPECT_EQ(shown->percentText(), QStringLiteral("100.00 %"));

  EXPECT_EQ(serverCars(), (QStringList{QStringLiteral("1กข 1111"), QStringLiteral("2กข 2222")}));
  EXPECT_EQ(creations(), 2);
  EXPECT_EQ(store->transactionCount(), 0);
  EXPECT_FALSE(store->isEnabled());
  EXPECT_FALSE(c.isOfflineModeEnabled());
  EXPECT_EQ(c.transactionCountText(), QStringLiteral("0/100"));
  EXPECT_NE(c.latestSyncText(), QStringLiteral("-"));
  EXPECT_EQ(main.fetchMarks, 0) << "opened off: on and off again marks no refetch";
  // Leaving the screen makes the comparison with the opening flag once more. It was opened off and
  // is off again, so this must not add a mark either.
  deps.reset();
  EXPECT_EQ(main.fetchMarks, 0);
}

TEST_F(OfflineModeSettingsControllerTest, TheSyncButtonReportsAFailedBillAndKeepsIt) {
  setFlag(true);
  // arg() replaces both places of %1, so the second car is "2กข 0002" and the three plates differ.
  for (int i = 1; i <= 3; ++i) queueBill(QStringLiteral("%1กข 000%1").arg(i));
  Fault failing;
  failing.kind = Fault::Kind::Status;
  failing.path = QStringLiteral("/kivra/weighing");
  failing.method = "POST";
  failing.status = 500;
  int posts = 0;
  QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &sim(), [&] {
    const sim::Request& r = sim().journal().last();
    // The conditions are tested from left to right, so the counter moves only for a POST on
    // exactly this path. The fault is added at the first such request and at no later one.
    if (r.method == "POST" && r.path == QLatin1String("/kivra/weighing") && ++posts == 1) sim().addFault(failing);
  });
  OfflineModeSettingsController& c = open();
  ASSERT_TRUE(c.canSynchronize());
  c.onCloudSynchronizingButtonPressed();
  ASSERT_TRUE(runEnds(c));
  Running<bool>::settle();
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("CloudSyncProgress"));
  auto* shown = qobject_cast<SyncProgress*>(dialogs.opened().back().arguments.value(QStringLiteral("progress")).value<QObject*>());
  ASSERT_NE(shown, nullptr);
  // One failure does not stop the run: of three bills two are uploaded, the run still counts as
  // done, and the failed bill is the one left in the queue.
  EXPECT_EQ(shown->uploadedCount(), 2);
  EXPECT_EQ(shown->total(), 3);
  EXPECT_TRUE(shown->hasFailure());
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(store->transactionCount(), 1);
  EXPECT_TRUE(store->isEnabled()) << "the sync button never switches the mode";
}

TEST_F(OfflineModeSettingsControllerTest, TheNoInternetDialogOfTheSyncButton) {
  setFlag(true);
  queueBill(QStringLiteral("1กข 1111"));
  main.internet = false;
  OfflineModeSettingsController& c = open();
  c.onCloudSynchronizingButtonPressed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isBusy(); }, 5000));
  // Exactly one dialog: the progress dialog must not have been opened before the connection was
  // found missing.
  ASSERT_EQ(dialogs.opened().size(), 1u);
  const QVariantMap& args = dialogs.opened().front().arguments;
  EXPECT_EQ(args.value(QStringLiteral("title")).toString(), QStringLiteral("การซิงค์ข้อมูลล้มเหลว"));
  EXPECT_EQ(args.value(QStringLiteral("message")).toString(), QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"));
  EXPECT_EQ(args.value(QStringLiteral("icon")).toString(), QStringLiteral("wifiOff"));
  EXPECT_TRUE(args.value(QStringLiteral("dismissOnOutside")).toBool());
  EXPECT_TRUE(args.value(QStringLiteral("landscape")).toBool());
  EXPECT_EQ(store->transactionCount(), 1);
}

TEST_F(OfflineModeSettingsControllerTest, LeavingAfterSwitchingOffAScreenOpenedOnMarksARefetch) {
  setFlag(true);
  OfflineModeSettingsController& c = open();
  // The controller's own toggle is not involved here, so nothing is marked yet. The mark comes
  // only when the screen closes and finds the mode off although it was opened on.
  setFlag(false);  // switched off elsewhere while the screen is open
  EXPECT_FALSE(c.isOfflineModeEnabled());
  EXPECT_EQ(main.fetchMarks, 0);
  deps.reset();
  EXPECT_EQ(main.fetchMarks, 1);
}

}  // namespace
}  // namespace vantora::test
