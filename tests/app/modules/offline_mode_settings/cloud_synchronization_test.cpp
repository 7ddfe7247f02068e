// The synchronisation of queued bills against the simulator over real HTTP: the order of the calls per
// bill, the bodies, and faults after which nothing is lost and nothing is on the server twice.
#include "sync_fixture.h"

#include <QTest>

namespace vantora::test {
namespace {

using sim::Fault;

// Written as method and path, the form billCalls() returns. Creation and completion share one path
// and differ only in the method, so a journal lookup by that path finds both.
const QString kImage = QStringLiteral("POST /kivra/weighing/image");
const QString kCreate = QStringLiteral("POST /kivra/weighing");
const QString kComplete = QStringLiteral("PUT /kivra/weighing");

using CloudSynchronizationTest = SyncFixture;

TEST_F(CloudSynchronizationTest, SendsEachBillInTheOrderOfItsCallsAndEmptiesTheQueue) {
  // queueBill gives back the ids of the bill and of its first line; later steps need them to add a
  // line, weigh out or read the photo.
  const auto [oneTime, firstLine] = queueBill(QStringLiteral("1กข 1111"));
  addLine(oneTime, 40.0);  // a line without photos
  const auto [inOut, inOutLine] = queueBill(QStringLiteral("2กข 2222"), QStringLiteral("IN_OUT"));
  weighOut(inOut, inOutLine, 30.5);

  const RunResult result = run();

  ASSERT_TRUE(result.progress);
  EXPECT_TRUE(result.completed);
  // Photos go before the creation because its body refers to them. The one-time bill has one photo
  // and one creation; the in/out bill has two photos, a creation and then its completion.
  EXPECT_EQ(billCalls(), (QStringList{kImage, kCreate, kImage, kImage, kCreate, kComplete}));
  EXPECT_EQ(result.progress->total(), 2);
  EXPECT_EQ(result.progress->processedCount(), 2);
  EXPECT_EQ(result.progress->uploadedCount(), 2);
  EXPECT_FALSE(result.progress->hasFailure());
  EXPECT_TRUE(result.progress->isDone());
  EXPECT_EQ(store->transactionCount(), 0);

  const auto creations = sim().journalFor(QStringLiteral("/kivra/weighing"));
  // Two creations and one completion: entry 0 is the one-time bill, entry 1 creates the in/out
  // bill and entry 2 completes it.
  ASSERT_EQ(creations.size(), 3);
  const Json oneTimeBody = *creations[0].json();
  EXPECT_EQ(oneTimeBody["success"], true);
  EXPECT_EQ(creations[0].header("branchId"), "1");
  EXPECT_EQ(oneTimeBody["staff"], "สมชาย ใจดี");
  EXPECT_EQ(oneTimeBody["roundOff"], true) << "rounded_total never stored";
  ASSERT_EQ(oneTimeBody["weighingRequestsList"].size(), 2u);
  const Json& first = oneTimeBody["weighingRequestsList"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  // The vectors are compared in order and the expected keys are not alphabetical, so this also
  // requires the JSON type to keep the order in which keys were inserted.
  EXPECT_EQ(keys, (std::vector<std::string>{"deductName", "deductVolume", "vantoMaterialId", "image", "imageIn",
                                            "imageOut", "price", "weightIn", "weightOut", "inputType", "qcStatus"}));
  EXPECT_TRUE(first["image"].is_string());
  EXPECT_EQ(first["image"], first["imageIn"]);
  EXPECT_TRUE(first["imageOut"].is_null());
  // A whole price written as an integer, 5 instead of 5.0, would fail here.
  EXPECT_TRUE(first["price"].is_number_float()) << "a real stays a real";
  EXPECT_TRUE(oneTimeBody["weighingRequestsList"][1]["image"].is_null()) << "no photo: null";

  const Json inOutBody = *creations[1].json();
  EXPECT_FALSE(inOutBody.contains("success")) << "an in/out bill is created without \"success\"";
  const Json completion = *creations[2].json();
  EXPECT_EQ(completion["success"], true);
  EXPECT_EQ(completion["transactionItemRequest"]["weight"], 30.5);
  EXPECT_TRUE(completion["transactionItemRequest"]["image"].is_string());
  const Json stored = serverBills();
  ASSERT_EQ(stored.size(), 2u);
  // The completion has to name the bill by the id the server gave it, not by the local one.
  EXPECT_EQ(completion["transactionId"], stored[1]["id"]);
  EXPECT_EQ(stored[1]["completed"], 1);

  // The file parts: named "image", a ".bin" file name, no content type of their own.
  const Json photos = sim().storage().queryRows("SELECT file_name, content_type, size FROM sim_photos ORDER BY id");
  // One photo of the one-time bill plus the in and out photos of the other; the added line has
  // none.
  ASSERT_EQ(photos.size(), 3u);
  for (const Json& p : photos) {
    EXPECT_TRUE(QString::fromStdString(p["file_name"].get<std::string>()).endsWith(QLatin1String(".bin")));
    EXPECT_TRUE(p["content_type"].is_null());
  }
  // Lets pending work finish before the time of the last synchronisation is read.
  Running<bool>::settle();
  EXPECT_TRUE(store->getLatestSyncDateTime().has_value());
}

TEST_F(CloudSynchronizationTest, NoInternetCallsOnlyTheNoInternetCallback) {
  queueBill(QStringLiteral("1กข 1111"));
  main.internet = false;
  const RunResult result = run();
  EXPECT_TRUE(result.noInternet);
  EXPECT_FALSE(result.progress);
  EXPECT_FALSE(result.completed);
  EXPECT_FALSE(result.nothingToDo);
  EXPECT_TRUE(billCalls().isEmpty());
  EXPECT_EQ(store->transactionCount(), 1);
  // Settling first makes the negative check meaningful: a sync time saved late would be seen.
  Running<bool>::settle();
  EXPECT_FALSE(store->getLatestSyncDateTime().has_value());
}

TEST_F(CloudSynchronizationTest, InOutBillsStillWaitingForTheirWeighOutAreNothingToDo) {
  // The bill is in the store but has no weigh-out yet, so the run has nothing it could send and
  // makes no call.
  queueBill(QStringLiteral("1กข 1111"), QStringLiteral("IN_OUT"));
  const RunResult result = run();
  EXPECT_TRUE(result.nothingToDo);
  EXPECT_FALSE(result.progress);
  EXPECT_TRUE(billCalls().isEmpty());
}

TEST_F(CloudSynchronizationTest, ACreationAnswered201IsAFailureAndTheBillStaysQueued) {
  queueBill(QStringLiteral("1กข 1111"), QStringLiteral("ONE_TIME"), false);
  Fault created;
  created.kind = Fault::Kind::Status;
  created.path = QStringLiteral("/kivra/weighing");
  created.method = "POST";
  // HTTP counts 201 as a success, but this client must not take it as proof that the bill was
  // created.
  created.status = 201;
  sim().addFault(created);

  const RunResult first = run();
  ASSERT_TRUE(first.progress);
  EXPECT_TRUE(first.progress->hasFailure());
  EXPECT_EQ(first.progress->uploadedCount(), 0);
  const auto listed = await(store->listTransaction({}));
  ASSERT_TRUE(listed && listed->size() == 1);
  EXPECT_EQ(listed->front().second.front().uploadingStatus(), 1);

  // The fault was used up by the first run, so this one reaches the real handler and the server
  // ends with a single bill.
  const RunResult second = run();
  EXPECT_FALSE(second.progress->hasFailure());
  EXPECT_EQ(serverCars(), QStringList{QStringLiteral("1กข 1111")});
  EXPECT_EQ(store->transactionCount(), 0);
}

TEST_F(CloudSynchronizationTest, A500OnTheThirdOfFiveBillsLosesNothingAndDoublesNothing) {
  QStringList cars;
  for (int i = 1; i <= 5; ++i) {
    // arg() replaces both place markers, so the third car is "3กข 0003". The leading digit also
    // keeps the list sorted, which the last comparison relies on.
    cars << QStringLiteral("%1กข 000%1").arg(i);
    queueBill(cars.last());
  }
  int creations = 0;
  QObject::connect(&sim(), &sim::PlatformSimulator::requestRecorded, &sim(), [&] {
    const sim::Request& r = sim().journal().last();
    // The counter moves only on creations, as the tests before it filter out photo calls. The
    // fault is added while the third one is being recorded, so it strikes that very request. The
    // count goes on in the second run, so it equals 3 just once.
    if (r.method == "POST" && r.path == QLatin1String("/kivra/weighing") && ++creations == 3) {
      Fault failing;
      failing.kind = Fault::Kind::Status;
      failing.path = r.path;
      failing.status = 500;
      sim().addFault(failing);
    }
  });

  const RunResult first = run();
  EXPECT_TRUE(first.progress->hasFailure());
  EXPECT_EQ(first.progress->processedCount(), 5) << "the run goes on after a failed bill";
  EXPECT_EQ(first.progress->uploadedCount(), 4);
  EXPECT_EQ(queuedCars(), QStringList{cars[2]});
  EXPECT_EQ(serverCars(), (QStringList{cars[0], cars[1], cars[3], cars[4]}));

  run();
  QStringList sent = serverCars();
  // The held bill arrives last, giving the order 1, 2, 4, 5, 3 on the server; sorting makes it
  // comparable with the queue order.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, cars) << "every bill once";
  EXPECT_EQ(store->transactionCount(), 0);
}

TEST_F(CloudSynchronizationTest, ADroppedAnswerAfterTheServerStoredTheBillDoesNotDoubleIt) {
  queueBill(QStringLiteral("1กข 1111"));
  // Both the call and the client's own resend are stored, then lose their answers.
  Fault dropped;
  dropped.kind = Fault::Kind::DropAfter;
  dropped.path = QStringLiteral("/kivra/weighing");
  dropped.method = "POST";
  dropped.count = 2;
  sim().addFault(dropped);

  const RunResult first = run();
  EXPECT_TRUE(first.progress->hasFailure());
  EXPECT_EQ(store->transactionCount(), 1) << "not known to have arrived: kept";
  const auto attempts = sim().journalFor(QStringLiteral("/kivra/weighing"));
  ASSERT_GE(attempts.size(), 1);
  EXPECT_FALSE(attempts.front().header("Idempotency-Key").isEmpty());

  const RunResult second = run();
  EXPECT_FALSE(second.progress->hasFailure());
  EXPECT_EQ(serverCars(), QStringList{QStringLiteral("1กข 1111")}) << "stored once";
  EXPECT_EQ(store->transactionCount(), 0);
  const auto all = sim().journalFor(QStringLiteral("/kivra/weighing"));
  // The key has to stay the same over resends and over separate runs. It is what lets the server
  // recognise a bill it has already stored, although the client never saw the answer.
  for (const auto& attempt : all) EXPECT_EQ(attempt.header("Idempotency-Key"), attempts.front().header("Idempotency-Key"));
}

TEST_F(CloudSynchronizationTest, APhotoThatTimesOutHoldsItsBillBackUntilTheNextRun) {
  queueBill(QStringLiteral("1กข 1111"));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = QStringLiteral("/kivra/weighing/image");
  // The delay must outlast the client's receive timeout, so that the timeout comes first when the
  // clock is moved.
  slow.ms = 120000;
  sim().addFault(slow);

  // Started by hand instead of through run(), because the test has to move the clock in the middle
  // of the run. The coroutine below takes this object by reference, so it must live until the run
  // ends.
  CloudSynchronization sync = synchronization();
  std::shared_ptr<SyncProgress> progress;
  CloudSynchronization::SettingsCallbacks callbacks;
  callbacks.onStart = [&](std::shared_ptr<SyncProgress> p) { progress = std::move(p); };
  // The callbacks are passed by value and so live in the coroutine's frame across its suspensions.
  // The result only gives Running<bool> a value to wait for.
  auto running = [](CloudSynchronization& s, int count, CloudSynchronization::SettingsCallbacks c) -> QCoro::Task<bool> {
    co_await s.runSettingsEntry(count, std::move(c));
    co_return true;
  };
  Running<bool> first(running(sync, store->transactionCount(), callbacks));
  // The request must be on the server before the clock moves; otherwise the time could pass before
  // the timeout has started to count.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/weighing/image")).isEmpty(); }, 10000));
  clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1);
  first.wait();
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->hasFailure());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/weighing")).isEmpty()) << "not created without its photo";
  EXPECT_EQ(store->transactionCount(), 1);

  run();
  const Json bills = serverBills();
  ASSERT_EQ(bills.size(), 1u);
  const auto line = sim().storage().queryRow("SELECT image FROM sim_bill_lines");
  ASSERT_TRUE(line);
  EXPECT_TRUE((*line)["image"].is_string()) << "the photo arrived with the bill";
  EXPECT_EQ(store->transactionCount(), 0);
}

// A photo the server refuses for good (4xx) is tried in a bounded number of runs, then its bill goes
// without it; a photo that failed for a passing cause holds its bill until it arrives. The photo stays in
// the queue until the server has the bill.
struct PhotoFaultCase {
  const char* name;
  Fault::Kind kind;
  int status;
  int faults;         // image calls that fail, one per run (a dropped call is sent twice by the client)
  int heldRuns;       // runs that end with the bill still queued
  bool photoArrives;  // the bill on the server carries the photo's address
};

class PhotoFaults : public SyncFixture, public ::testing::WithParamInterface<PhotoFaultCase> {};

TEST_P(PhotoFaults, HoldTheBillOrSendItWithoutThePhotoAsTheirCauseSays) {
  const PhotoFaultCase& c = GetParam();
  const auto [bill, line] = queueBill(QStringLiteral("1กข 1111"));
  // Kept to compare with the stored photo after each held run, which shows that a failed upload
  // neither removes nor alters it.
  const auto taken = await(store->getWeighingInImageFromTransaction(line));
  ASSERT_TRUE(taken && !taken->isEmpty());
  Fault fault;
  fault.kind = c.kind;
  fault.method = "POST";
  fault.path = QStringLiteral("/kivra/weighing/image");
  fault.count = c.faults;
  fault.status = c.status;
  sim().addFault(fault);

  // A held run leaves no trace on the server: the creation is not even tried while the photo is
  // missing.
  for (int r = 1; r <= c.heldRuns; ++r) {
    const RunResult held = run();
    ASSERT_TRUE(held.progress) << "run " << r;
    EXPECT_TRUE(held.progress->hasFailure()) << "run " << r;
    EXPECT_EQ(held.progress->uploadedCount(), 0) << "run " << r;
    EXPECT_TRUE(serverBills().empty()) << "run " << r;
    EXPECT_EQ(store->transactionCount(), 1) << "run " << r;
    EXPECT_EQ(await(store->getWeighingInImageFromTransaction(line)), taken) << "run " << r << ": the photo is kept";
  }
  // The run in which the bill goes out, with its photo or, once the attempts are used up, without
  // it.
  const RunResult last = run();
  ASSERT_TRUE(last.progress);
  EXPECT_EQ(last.progress->uploadedCount(), 1);
  const Json bills = serverBills();
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0]["lines"], 1);
  const auto stored = sim().storage().queryRow("SELECT image FROM sim_bill_lines");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["image"].is_string(), c.photoArrives);
  EXPECT_EQ(store->transactionCount(), 0);
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing")).size(), 1) << "the bill is created once";
  // Failed calls plus the one that succeeds, if any. For NoAnswer that is 2 + 1 = 3: the dropped
  // call, its resend, and the upload in the next run. For the 413 case it is just the refused
  // attempts.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing/image")).size(), c.faults + (c.photoArrives ? 1 : 0));
}

// With 413 there is one held run fewer than attempts, since the run that meets the last refusal
// sends the bill at once. NoAnswer has two faults but one held run, because the resend uses up the
// second.
INSTANTIATE_TEST_SUITE_P(
    Causes, PhotoFaults,
    ::testing::Values(
        PhotoFaultCase{"RefusedWith413InEveryRun", Fault::Kind::Status, 413, CloudSynchronization::kPhotoAttempts,
                       CloudSynchronization::kPhotoAttempts - 1, false},
        PhotoFaultCase{"RefusedWith415Once", Fault::Kind::Status, 415, 1, 1, true},
        PhotoFaultCase{"ServerErrorInThreeRuns", Fault::Kind::Status, 503, 3, 3, true},
        PhotoFaultCase{"SessionExpiredIsNotARefusal", Fault::Kind::Status, 401, 3, 3, true},
        PhotoFaultCase{"NoAnswer", Fault::Kind::Drop, 0, 2, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudSynchronizationTest, AFailedCompletionKeepsTheBillAndTheNextRunSendsOnlyTheCompletion) {
  const auto [bill, line] = queueBill(QStringLiteral("2กข 2222"), QStringLiteral("IN_OUT"));
  weighOut(bill, line, 30.5);
  Fault failing;
  failing.kind = Fault::Kind::Status;
  failing.path = QStringLiteral("/kivra/weighing");
  // Limits the fault to the completion; the creation on the same path must go through first.
  failing.method = "PUT";
  failing.status = 500;
  sim().addFault(failing);

  const RunResult first = run();
  EXPECT_TRUE(first.progress->hasFailure());
  EXPECT_EQ(store->transactionCount(), 1);
  const auto states = await(store->uploadStates());
  ASSERT_TRUE(states && states->count(bill));
  // The saved server ids with serverCompleted still false mark the point where the next run takes
  // up the bill: created, not completed.
  EXPECT_TRUE(states->at(bill).serverTransactionId.has_value());
  EXPECT_TRUE(states->at(bill).serverTransactionItemId.has_value());
  EXPECT_FALSE(states->at(bill).serverCompleted);

  // Cleared so that billCalls() shows the second run alone.
  sim().clearJournal();
  const RunResult second = run();
  EXPECT_FALSE(second.progress->hasFailure());
  EXPECT_EQ(billCalls(), (QStringList{kImage, kComplete})) << "the out-photo and the completion, no second creation";
  const Json bills = serverBills();
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0]["completed"], 1);
  EXPECT_EQ(store->transactionCount(), 0);
}

// A store whose deletions fail a given number of times.
class FailingRemovals : public IOfflineFunctionalitiesRepository {
 public:
  // `failures` is the number of deletions to refuse; everything else is passed on to the inner
  // store.
  FailingRemovals(std::shared_ptr<OfflineFunctionalitiesRepository> inner, int failures)
      : inner_(std::move(inner)), failures_(failures) {}
  bool isEnabled() const override { return inner_->isEnabled(); }
  int transactionCount() const override { return inner_->transactionCount(); }
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions o) override {
    return inner_->listTransaction(o);
  }
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(OfflineTransactionEdit e) override {
    return inner_->editTransaction(std::move(e));
  }
  // A refused deletion never reaches the inner store, so the bill really stays there. With 2
  // failures the first two calls answer false and the third deletes.
  QCoro::Task<bool> removeTransaction(qint64 id) override {
    if (failures_ > 0) {
      --failures_;
      co_return false;
    }
    co_return co_await inner_->removeTransaction(id);
  }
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
  std::shared_ptr<OfflineFunctionalitiesRepository> inner_;
  int failures_;
};

TEST_F(CloudSynchronizationTest, AFailedLocalDeletionIsRememberedAndRetriedWithoutSendingTheBillAgain) {
  queueBill(QStringLiteral("1กข 1111"));
  // Two failures cover both deletion tries of this run. Upload states still reach the inner store
  // through the wrapper.
  const RunResult first = run(std::make_shared<FailingRemovals>(store, 2));
  EXPECT_EQ(first.progress->uploadedCount(), 1) << "the server has it";
  EXPECT_EQ(store->transactionCount(), 1) << "the deletion failed twice";

  sim().clearJournal();
  // Runs on the plain store, so the knowledge that the server has the bill must come from what the
  // first run saved there.
  run();
  EXPECT_TRUE(billCalls().isEmpty()) << "nothing is sent again";
  EXPECT_EQ(serverCars(), QStringList{QStringLiteral("1กข 1111")});
  EXPECT_EQ(store->transactionCount(), 0);
}

TEST_F(CloudSynchronizationTest, TheRunPausesOnTheClockBeforeItIsDone) {
  queueBill(QStringLiteral("1กข 1111"), QStringLiteral("ONE_TIME"), false);
  CloudSynchronization sync(store, service, lookup());  // the default pause
  std::shared_ptr<SyncProgress> progress;
  CloudSynchronization::SettingsCallbacks callbacks;
  callbacks.onStart = [&](std::shared_ptr<SyncProgress> p) { progress = std::move(p); };
  auto running = [](CloudSynchronization& s, int count, CloudSynchronization::SettingsCallbacks c) -> QCoro::Task<bool> {
    co_await s.runSettingsEntry(count, std::move(c));
    co_return true;
  };
  Running<bool> task(running(sync, store->transactionCount(), callbacks));
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress && progress->processedCount() == 1; }, 10000));
  // Lets the run reach its pause before the clock moves, so that the pause is measured from its
  // start.
  Running<bool>::settle();
  EXPECT_FALSE(progress->isDone());
  // 499 ms must not end the pause and one more must: it lasts exactly 500 ms. Settling after the
  // step gives a timer that fired too early the chance to show.
  clock->advance(499);
  Running<bool>::settle();
  EXPECT_FALSE(progress->isDone());
  clock->advance(1);
  task.wait();
  EXPECT_TRUE(progress->isDone());
}

}  // namespace
}  // namespace vantora::test
