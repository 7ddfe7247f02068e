// The photo of a saved line sent to the simulator on 127.0.0.1: three attempts 0.6 s and 1.2 s apart on
// the fake clock, the notice and the kept photo after three failures (sent at the next start, dropped once
// its weighing is gone), a lost answer, an answer without address, an upload that ends after the screen
// has gone, and an uploader gone between attempts.
#include "app/modules/weighing/controllers/saving_fixture.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include "app/modules/weighing/services/weighing_photo_uploader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantora::test {
namespace {

const char kUploads[] = "/kivra/weighing/image/*";

class PhotoUpload : public SavingFixture {
 protected:
  void SetUp() override {
    SavingFixture::SetUp();
    keptDir = std::make_unique<QTemporaryDir>();
    setting(settings->setCameraEnabledOnWeigh(true));
    withPhotos = true;
  }
  void TearDown() override {
    uploader.reset();
    SavingFixture::TearDown();
  }
  std::unique_ptr<WeighingPhotoUploader> makeUploader() {
    WeighingPhotoUploader::Services s;
    s.weighingService = [this]() -> IWeighingService* { return &service; };
    s.vault = &vault;
    s.dialogs = &dialogs;
    s.shop = [this]() -> IShopSession* { return &saving; };
    s.folder = keptDir->path();
    s.openBillDetail = [this](const std::optional<QString>& in, const std::optional<QString>& out) {
      handedToDetail.push_back({in, out});
    };
    return std::make_unique<WeighingPhotoUploader>(std::move(s));
  }
  // The screen with the app's kind of uploader: one that is not the screen's own.
  WeighingController& openWithUploader() {
    uploader = makeUploader();
    WeighingController& w = openSaving();
    WeighingController::SavingServices extra = w.savingServices();
    extra.uploader = uploader.get();
    w.setSavingServices(extra);
    w.cameras()->onUvcCameraStatusChanged(QStringLiteral("streaming"));
    return w;
  }
  int uploadCount() const {
    int n = 0;
    for (const sim::Request& r : simulator->journal())
      if (r.method == "POST" && r.path.startsWith(QStringLiteral("/kivra/weighing/image/"))) ++n;
    return n;
  }
  // Moves the clock in 50 ms steps until `done`, giving each step 25 ms of real time so that a request in
  // flight is answered before the clock moves on (its round trip does not count as waiting).
  bool pump(const std::function<bool()>& done, int rounds = 400) {
    for (int i = 0; i < rounds; ++i) {
      QTest::qWait(25);
      if (done()) return true;
      clock.value()->advance(50);
    }
    return done();
  }
  // The photo address of the simulator's one bill line.
  QString lineImage() {
    const Json found = rows("SELECT image FROM sim_bill_lines");
    if (!found.is_array() || found.empty() || !found[0].contains("image") || !found[0]["image"].is_string()) return {};
    return QString::fromStdString(found[0]["image"].get<std::string>());
  }

  std::unique_ptr<QTemporaryDir> keptDir;
  std::unique_ptr<WeighingPhotoUploader> uploader;
  // What reached the open bill detail: (weigh-in, weigh-out) addresses per hand-over.
  std::vector<std::pair<std::optional<QString>, std::optional<QString>>> handedToDetail;
};

TEST_F(PhotoUpload, TwoRefusalsThenTheThirdAttemptAt1800msStoresTheImageInTheItemAndTheHeldCopy) {
  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", kUploads, 2, 500));
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploadCount() == 1; }, 10000));
  const qint64 first = Clock::instance().monotonicMs();
  ASSERT_TRUE(pump([&] { return uploadCount() == 2; }));
  const qint64 second = Clock::instance().monotonicMs();
  ASSERT_TRUE(pump([&] { return uploadCount() == 3; }));
  const qint64 third = Clock::instance().monotonicMs();
  EXPECT_GE(second - first, 600);
  EXPECT_LE(second - first, 700);
  EXPECT_GE(third - first, 1800);
  EXPECT_LE(third - first, 1950);
  const std::shared_ptr<Weighing> item = w.currentReport().weighing->first();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item->weighingInImage.has_value(); }, 10000));
  EXPECT_TRUE(item->weighingInImage->startsWith(QStringLiteral("http")));
  ASSERT_EQ(vault.imageUpdates.size(), 1u);
  EXPECT_EQ(vault.imageUpdates[0].address, *item->weighingInImage);
  EXPECT_EQ(vault.imageUpdates[0].line, *item->transactionItemId);
  EXPECT_EQ(vault.imageUpdates[0].key, *w.currentReport().id);
  EXPECT_GE(saving.holdBillFetches, 1) << "the held-bill codes are read again";
  EXPECT_TRUE(dialogs.notices().isEmpty());
  EXPECT_EQ(uploadCount(), 3);
  EXPECT_TRUE(uploader->keptJobs().isEmpty());
}

TEST_F(PhotoUpload, ThreeFailuresShowOneNoticeKeepThePhotoAndTheNextStartSendsItOnce) {
  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", kUploads, 3, 500));
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  ASSERT_TRUE(pump([&] { return !dialogs.notices().isEmpty(); }));
  EXPECT_EQ(uploadCount(), 3);
  EXPECT_EQ(dialogs.notices(), QStringList{WeighingPhotoUploader::kFailedTitle + QLatin1Char('\n') + WeighingPhotoUploader::kFailedText});
  const std::shared_ptr<Weighing> item = w.currentReport().weighing->first();
  EXPECT_FALSE(item->weighingInImage.has_value());
  EXPECT_TRUE(vault.imageUpdates.empty()) << "the held copy keeps its line without image";
  const QList<WeighingPhotoUploader::Job> kept = uploader->keptJobs();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(kept[0].file));
  EXPECT_TRUE(kept[0].file.startsWith(keptDir->path()));
  EXPECT_EQ(kept[0].lineKey, *item->transactionItemId);
  EXPECT_EQ(kept[0].billId, *w.currentReport().id);
  close();
  controller.reset();

  // The next start: a new uploader over the same folder sends it, once.
  uploader = makeUploader();
  EXPECT_EQ(await(uploader->sendKept()), 1);
  EXPECT_EQ(uploadCount(), 4);
  EXPECT_FALSE(QFileInfo::exists(kept[0].file)) << "the kept file is deleted once sent";
  EXPECT_TRUE(uploader->keptJobs().isEmpty());
  ASSERT_EQ(vault.imageUpdates.size(), 1u);
  EXPECT_EQ(vault.imageUpdates[0].line, kept[0].lineKey);
  EXPECT_FALSE(lineImage().isEmpty()) << "the server's line has its photo";
  EXPECT_EQ(await(uploader->sendKept()), 0) << "nothing is sent twice";
  EXPECT_EQ(uploadCount(), 4);
}

// A kept photo sent again: refused once more it stays kept (its file too); once its weighing is gone from the
// server (the line deleted: 404) it is dropped with its file, and nothing is written anywhere.
TEST_F(PhotoUpload, AKeptPhotoStaysWhileRefusedAndIsDroppedOnceItsWeighingIsGone) {
  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", kUploads, 3, 500));
  openWithUploader();
  saveItem(1, 10.0);
  ASSERT_TRUE(pump([&] { return !dialogs.notices().isEmpty(); }));
  const QList<WeighingPhotoUploader::Job> kept = uploader->keptJobs();
  ASSERT_EQ(kept.size(), 1);
  close();
  controller.reset();

  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", kUploads, 1, 500));
  EXPECT_EQ(await(uploader->sendKept()), 0);
  EXPECT_EQ(uploadCount(), 4);
  ASSERT_EQ(uploader->keptJobs().size(), 1) << "a refusal keeps it";
  EXPECT_TRUE(QFileInfo::exists(kept[0].file));

  ASSERT_EQ(simulator->storage().execute("UPDATE sim_bill_lines SET deleted = 1"), 1);
  EXPECT_EQ(await(uploader->sendKept()), 0);
  EXPECT_EQ(uploadCount(), 5);
  EXPECT_TRUE(uploader->keptJobs().isEmpty()) << "a weighing the server does not know any more";
  EXPECT_FALSE(QFileInfo::exists(kept[0].file));
  EXPECT_TRUE(vault.imageUpdates.empty());
  EXPECT_EQ(dialogs.notices().size(), 1) << "no second notice";
  EXPECT_EQ(await(uploader->sendKept()), 0);
  EXPECT_EQ(uploadCount(), 5) << "nothing is tried again";
}

TEST_F(PhotoUpload, ALostAnswerIsRetriedAndTheLineHasOneImage) {
  simulator->addFault(simFault(sim::Fault::Kind::DropAfter, "POST", kUploads, 1));
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  const std::shared_ptr<Weighing> item = w.currentReport().weighing->first();
  ASSERT_TRUE(pump([&] { return item->weighingInImage.has_value(); }));
  EXPECT_EQ(uploadCount(), 2);
  ASSERT_EQ(vault.imageUpdates.size(), 1u);
  EXPECT_EQ(vault.imageUpdates[0].address, *item->weighingInImage);
  const Json lines = rows("SELECT id, image FROM sim_bill_lines");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(QString::fromStdString(lines[0]["image"].get<std::string>()), *item->weighingInImage)
      << "the line holds the address the bill got";
}

// The waits between attempts outlast an uploader that is not the app's: once it is gone, no later attempt
// reaches the service it was given (which may be gone with it).
TEST_F(PhotoUpload, AnUploaderGoneDuringTheWaitMakesNoFurtherAttempt) {
  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", kUploads, 3, 500));
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploadCount() == 1; }, 10000));
  QTest::qWait(50);  // the refusal reaches the retry, which now waits 600 ms on the clock
  WeighingController::SavingServices extra = w.savingServices();
  extra.uploader = nullptr;
  w.setSavingServices(extra);
  uploader.reset();
  pump([] { return false; }, 60);  // three seconds on the clock: both waits would have ended
  EXPECT_EQ(uploadCount(), 1);
  EXPECT_TRUE(dialogs.notices().isEmpty());
}

TEST_F(PhotoUpload, AnAnswerWithoutAddressWritesNothing) {
  sim::Fault malformed = simFault(sim::Fault::Kind::Malformed, "POST", kUploads, 1);
  malformed.body = QByteArray(R"({"id": 1})");
  simulator->addFault(malformed);
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploadCount() == 1; }, 10000));
  pump([] { return false; }, 60);
  EXPECT_EQ(uploadCount(), 1) << "an answer counts as sent";
  EXPECT_FALSE(w.currentReport().weighing->first()->weighingInImage.has_value());
  EXPECT_TRUE(vault.imageUpdates.empty());
  EXPECT_TRUE(dialogs.notices().isEmpty());
  EXPECT_TRUE(uploader->keptJobs().isEmpty());
}

TEST_F(PhotoUpload, AnUploadEndingAfterTheScreenClosedUpdatesTheHeldCopyByIds) {
  sim::Fault slow = simFault(sim::Fault::Kind::Delay, "POST", kUploads, 1);
  slow.ms = 1500;
  simulator->addFault(slow);
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  const qint64 line = *w.currentReport().weighing->first()->transactionItemId;
  const qint64 bill = *w.currentReport().id;
  close();
  controller.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vault.imageUpdates.empty(); }, 15000));
  EXPECT_EQ(vault.imageUpdates[0].line, line);
  EXPECT_EQ(vault.imageUpdates[0].key, bill);
  EXPECT_EQ(uploadCount(), 1);
}

// ---- the open bill detail -------------------------------------------------------------------------------------

struct DetailCase {
  const char* name;
  ReportWeighType type;
  bool handed;  // the first item's weigh-in address reaches the open bill detail
};
void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.name; }

class PhotoOnBillDetail : public PhotoUpload, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(PhotoOnBillDetail, OnlyTheFirstItemOfAnInOutOnlyBillGoesOntoTheOpenBillDetail) {
  const DetailCase& c = GetParam();
  saving.weighType = c.type;
  WeighingController& w = openWithUploader();
  Car car;
  car.prefix = QStringLiteral("กข");
  car.digit = QStringLiteral("1234");
  car.weight = 3000.0;
  saveItemWithCar(w, car);
  ASSERT_TRUE(w.currentReport().hasLines());
  const std::shared_ptr<Weighing> item = w.currentReport().weighing->first();
  ASSERT_TRUE(pump([&] { return item->weighingInImage.has_value(); }));
  if (!c.handed) {
    EXPECT_TRUE(handedToDetail.empty());
    return;
  }
  ASSERT_EQ(handedToDetail.size(), 1u);
  EXPECT_EQ(handedToDetail[0].first, item->weighingInImage);
  EXPECT_FALSE(handedToDetail[0].second.has_value()) << "a weigh-in image, not a weigh-out one";
}

INSTANTIATE_TEST_SUITE_P(Cases, PhotoOnBillDetail,
                         ::testing::Values(DetailCase{"OneTime", ReportWeighType::ONE_TIME, false},
                                           DetailCase{"WeighIn", ReportWeighType::IN, false},
                                           DetailCase{"InOutOnly", ReportWeighType::IN_OUT_ONLY, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoUpload, AWeighOutAddressGoesOntoTheDetailAsItsWeighOutImageAndAFailureHandsNothing) {
  WeighingController& w = openWithUploader();
  saveItem(1, 10.0);
  const std::shared_ptr<Weighing> item = w.currentReport().weighing->first();
  ASSERT_TRUE(pump([&] { return item->weighingInImage.has_value(); }));
  ASSERT_TRUE(handedToDetail.empty()) << "a one-time bill's item is not shown";
  const qint64 line = rows("SELECT id FROM sim_bill_lines")[0]["id"].get<qint64>();
  const auto photoFile = [this](const char* name) {
    const QString path = QDir(keptDir->path()).filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("\xff\xd8\xff\xd9", 4));
    return path;
  };
  const std::optional<QString> out = await(uploader->upload({photoFile("out.jpg"), line, true, 0, 0, true}));
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(handedToDetail.size(), 1u);
  EXPECT_FALSE(handedToDetail[0].first.has_value());
  EXPECT_EQ(handedToDetail[0].second, out);

  simulator->addFault(simFault(sim::Fault::Kind::Status, "POST", kUploads, 3, 500));
  Running<std::optional<QString>> failing(uploader->upload({photoFile("lost.jpg"), line, true, 0, 0, true}));
  ASSERT_TRUE(pump([&] { return failing.done(); }));
  EXPECT_FALSE(failing.wait().has_value());
  EXPECT_EQ(handedToDetail.size(), 1u) << "nothing reaches the detail without an address";
}

}  // namespace
}  // namespace vantora::test
