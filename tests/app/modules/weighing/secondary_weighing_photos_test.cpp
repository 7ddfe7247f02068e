// The weighing photo taken through the extra-camera service, against the real offline queue (SQLite): the
// main picture comes back at once, the upload gets the collage, and a queued line's image is replaced by
// the collage once, never for a line without an id.
#include <gtest/gtest.h>

#include "app/core/clock.h"
#include "app/modules/weighing/services/secondary_weighing_photos.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/middleware/api/task_runner.h"
#include "support/simulator_fixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QUuid>

#include <QCoro/QCoroTask>

namespace vantora::test {
namespace {

// A flat picture of known size. The tests tell the main picture, the extra camera's picture and
// the collage apart by their dimensions, because JPEG does not keep exact colours.
QByteArray jpegOf(QColor colour, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// An extra camera that plays at 25 frames a second of real time once started.
class PlayingStream final : public SecondaryCameraStream {
 public:
  QCoro::Task<> start() override {
    watch.start();
    co_return;
  }
  QCoro::Task<> stop() override { co_return; }
  std::optional<SecondaryStreamStats> stats() const override {
    SecondaryStreamStats s;
    // Before start() the frame number is 0 and the age is -1, meaning no picture yet. Afterwards a
    // frame lasts 40 ms: at 100 ms the number is 1 + 100 / 40 = 3 in whole numbers.
    s.frameNumber = watch.isValid() ? 1 + watch.elapsed() / 40 : 0;
    s.pictureAgeMs = watch.isValid() ? 0 : -1;
    return s;
  }
  QCoro::Task<std::optional<QByteArray>> capture() override { co_return jpegOf(Qt::blue, QSize(320, 180)); }
  RtspMediaPlayer* videoPlayer() const override { return nullptr; }
  QCoro::Task<> dispose() override { co_return; }
  bool hasError() const override { return false; }
  QElapsedTimer watch;
};

template <typename Predicate>
bool eventually(Predicate done) {
  // The loop runs Qt events in slices of up to 5 ms, so queued callbacks and coroutines make
  // progress while waiting. The condition runs many times and once more after the limit, so it
  // must be repeatable.
  QDeadlineTimer real(15000);
  while (!done() && !real.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

class WeighingPhotosThroughExtras : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // A random name gives a test its own store, so lines queued by another test cannot be found
    // here. The store is used only after it reports ready.
    store = OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(store->waitUntilDataStoresReady());
    SecondaryCameraService::Options options;
    options.tag = QStringLiteral("weighing");
    options.keepOpen = [] { return true; };
    options.streams = [](QString, QString, std::function<void()> onReady) {
      // onReady is queued rather than called, so it runs after this factory has returned. A direct
      // call would report a stream ready that the service does not hold yet.
      QMetaObject::invokeMethod(qApp, [onReady] { onReady(); }, Qt::QueuedConnection);
      return std::shared_ptr<SecondaryCameraStream>(std::make_shared<PlayingStream>());
    };
    service.emplace(std::move(options));
    Camera yard;
    yard.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    yard.name = QStringLiteral("yard-") + yard.id->left(8);
    yard.ip = QStringLiteral("10.30.0.1");
    await(service->connect({yard}));
    // Readiness arrives through the event loop, so it has to be waited for. If this assertion
    // fails, the test body is skipped but TearDown() still runs.
    ASSERT_TRUE(eventually([&] { return service->cameraSlots()[0]->status() == SecondaryCameraSlot::Status::ready; }));
  }
  void TearDown() override {
    // The service is disconnected and destroyed before the store is disposed and before the
    // simulator goes, the reverse of the order in SetUp().
    await(service->disconnect());
    service.reset();
    await(store->dispose());
    SimulatorFixture::TearDown();
  }
  // The line queued offline with the weigh-in picture it was saved with.
  qint64 queuedLine(const QByteArray& picture) {
    OfflineNewTransaction bill;
    bill.carNumber = QStringLiteral("1กข 1");
    bill.weightType = QStringLiteral("ONE_TIME");
    bill.type = QStringLiteral("BUY");
    bill.materialName = QStringLiteral("ทองแดง");
    bill.inputType = QStringLiteral("weighing");
    bill.weighingInImage = picture;
    // A failed creation is recorded as a test failure and gives 0, the same value that stands for
    // a line without an id.
    const auto created = await(store->createTransaction(bill));
    EXPECT_TRUE(created.has_value());
    return created ? created->transactionItemId : 0;
  }
  SecondaryWeighingPhotos photos() {
    // The adapter keeps using the service and the picture callback of this fixture. The callback
    // is a coroutine that reads the path from its closure, so that closure must live until the
    // coroutine has finished.
    const QString path = QDir::tempPath() + QStringLiteral("/main_") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpegOf(Qt::red, QSize(640, 480)));
    file.close();
    return SecondaryWeighingPhotos(
        *service, [path]() -> QCoro::Task<std::optional<QString>> { co_return path; }, [this] { return store; });
  }

  // Members are destroyed from the bottom up: the service first, then the store, and last the
  // cache and the container scope that were there before it.
  std::optional<KeyValueContainer::Scope> containers{std::in_place};
  std::optional<OfflineFunctionalitiesRepository::Cache> cache{std::in_place};
  std::shared_ptr<OfflineFunctionalitiesRepository> store;
  std::optional<SecondaryCameraService> service;
};

TEST_F(WeighingPhotosThroughExtras, TheQueuedLineTakesTheCollageOnce) {
  SecondaryWeighingPhotos adapter = photos();
  const std::optional<WeighingPhoto> photo = await(adapter.takePictures());
  ASSERT_TRUE(photo.has_value());
  EXPECT_EQ(QImage::fromData(photo->bytes).size(), QSize(640, 480)) << "the main picture comes back as it is";
  const qint64 line = queuedLine(photo->bytes);
  adapter.replaceOfflineImageLater(*photo, /*weighOut=*/false, line);
  // The replacement runs after the call has returned, so the stored image is read again until it
  // has the collage's 1600 x 1600 instead of the main picture's 640 x 480.
  ASSERT_TRUE(eventually([&] {
    const auto stored = await(store->getWeighingInImageFromTransaction(line));
    return stored && QImage::fromData(*stored).size() == QSize(1600, 1600);
  })) << "the line keeps its main picture";
  EXPECT_FALSE(await(store->getWeighingOutImageFromTransaction(line)).has_value()) << "only the weigh-in image changes";
  // A photo's collage is handed out once. The queue has taken it, so asking again falls back to
  // the path of the main picture.
  EXPECT_EQ(await(adapter.collageFor(*photo)), photo->filePath) << "the collage went to the queue, not to an upload";
}

TEST_F(WeighingPhotosThroughExtras, ALineWithoutAnIdIsLeftAloneAndTheUploadGetsTheCollage) {
  SecondaryWeighingPhotos adapter = photos();
  const std::optional<WeighingPhoto> first = await(adapter.takePictures());
  ASSERT_TRUE(first.has_value());
  const qint64 line = queuedLine(first->bytes);
  // The id 0 names no line. The line queued above exists all the same, so a replacement that
  // ignored the id would show in its bytes.
  adapter.replaceOfflineImageLater(*first, false, 0);
  // That nothing happens cannot be waited for, so the event loop runs for a fixed 1.5 seconds to
  // give a wrong replacement time to arrive.
  QDeadlineTimer settle(1500);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(await(store->getWeighingInImageFromTransaction(line)), first->bytes);

  const std::optional<WeighingPhoto> second = await(adapter.takePictures());
  ASSERT_TRUE(second.has_value());
  const QString upload = await(adapter.collageFor(*second));
  // The first request gives a new file with the collage, and the second gives the main picture's
  // path because the collage has been used up.
  EXPECT_NE(upload, second->filePath);
  EXPECT_EQ(QImage(upload).size(), QSize(1600, 1600));
  EXPECT_EQ(await(adapter.collageFor(*second)), second->filePath);
}

}  // namespace
}  // namespace vantora::test
