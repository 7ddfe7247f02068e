/*
 * Loads pictures from the simulator through a NetworkImageCache in a temporary folder, then checks
 * the returned image, the requests the simulator saw and the files on disk. RunningLoad starts a
 * load without blocking, so a test can step the fake clock through the waits between attempts; the
 * fixture's load() simply waits for one. A file may appear some time after the picture, so tests
 * wait for it before they rely on it. The parameterized tests near the end call the size
 * calculation and the decoder directly, without network or disk.
 */
#include "app/core/clock.h"
#include "app/shared/services/network_image_cache.h"
#include "app/shared/utils/cryptography.h"
#include "support/simulator_fixture.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace vantora {
namespace {

using sim::Fault;
using sim::Response;

// A load running in the background, so that the test can move the clock meanwhile.
class RunningLoad {
 public:
  // The load starts here and runs on by itself. Its state is shared with the coroutine, so an
  // early end of a test does not leave the coroutine writing into a destroyed RunningLoad. The
  // cache is held by reference only and has to outlive the load.
  RunningLoad(NetworkImageCache& cache, NetworkImageRequest request, NetworkImageCallbacks callbacks = {})
      : state_(std::make_shared<State>()) {
    run(cache, std::move(request), std::move(callbacks), state_);
  }
  bool done() const { return state_->done; }
  // Runs the event loop for up to 20 seconds of real time, independent of the fake clock. If the
  // load does not end by then, the test is marked as failed and the image is still null.
  QImage wait() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return state_->done; }, 20000));
    return state_->image;
  }

 private:
  struct State {
    QImage image;
    bool done = false;
  };
  // Static, with the request, callbacks and state taken by value: the coroutine frame then owns
  // them after the constructor has returned.
  static QCoro::Task<> run(NetworkImageCache& cache, NetworkImageRequest request, NetworkImageCallbacks callbacks,
                           std::shared_ptr<State> state) {
    // The image is stored before `done` is set, since wait() reads it as soon as the flag is up.
    state->image = co_await cache.load(std::move(request), std::move(callbacks));
    state->done = true;
  }
  std::shared_ptr<State> state_;
};

class NetworkImageCacheTest : public test::SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ASSERT_TRUE(root_.isValid());
    // The cache gets a folder several levels down that is not created here, so making it is left
    // to the cache.
    cache_ = std::make_unique<NetworkImageCache>(root_.path() + QStringLiteral("/cache/images/default"));
    // Twice as wide as high, so swapped sides or a wrong scale show in the size of the result.
    png_ = test::encodedImage(400, 200);
    sim::RouteOptions open;
    open.publicRoute = true;
    sim().routes().get(QStringLiteral("/img/{name}"), [this](const sim::Call&) { return Response{200, {{"Content-Type", "image/png"}}, png_}; }, open);
    // Sends the same picture wrapped in gzip, so the bytes on the wire differ from png_ and a file
    // stored without unpacking would be noticed.
    sim().routes().get(QStringLiteral("/gz/{name}"), [this](const sim::Call&) {
      return Response{200, {{"Content-Type", "image/png"}, {"Content-Encoding", "gzip"}}, test::gzipStored(png_)};
    }, open);
    sim().routes().get(QStringLiteral("/missing/{name}"), [this](const sim::Call&) {
      // An error page that happens to be a picture: still never cached.
      return Response{404, {{"Content-Type", "image/png"}}, png_};
    }, open);
  }

  QString imageUrl(const QString& path) const { return url(path).toString(); }
  NetworkImageRequest requestFor(const QString& path) const {
    NetworkImageRequest r;
    r.url = imageUrl(path);
    return r;
  }
  QImage load(NetworkImageRequest request, NetworkImageCallbacks callbacks = {}) {
    return RunningLoad(*cache_, std::move(request), std::move(callbacks)).wait();
  }
  // Counts by path without the query: requests for "/img/a.png" and "/img/a.png?v=2" add up to 2.
  // The cast is needed because sim() is not const.
  int requestsTo(const QString& path) const { return int(const_cast<NetworkImageCacheTest*>(this)->sim().journalFor(path).size()); }
  // Every file below the test's root.
  QStringList filesBelowRoot() const {
    QStringList files;
    // Starts at the test's root and not at the cache folder, and includes hidden files, so a file
    // written beside the cache or a leftover temporary one is found as well.
    QDirIterator it(root_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root_.path()).relativeFilePath(it.next());
    files.sort();
    return files;
  }
  // A file that cannot be opened reads as empty, so comparing it with a picture fails instead of
  // crashing.
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The cache writes without being awaited: wait for its file.
  void waitForFile(const QString& path) { EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 10000)) << path.toStdString(); }
  // `count` is the number of requests that get this status; after that the route answers normally
  // again. Two faults therefore let a third attempt succeed.
  static Fault statusFault(const QString& path, int status, int count) {
    Fault f;
    f.kind = Fault::Kind::Status;
    f.path = path;
    f.status = status;
    f.count = count;
    return f;
  }

  QTemporaryDir root_;
  std::unique_ptr<NetworkImageCache> cache_;
  QByteArray png_;
  // Cached files carry this clock's time as their modification time, so the fixed start makes the
  // age of an entry exact.
  ScopedFakeClock clock_{QDateTime(QDate(2026, 1, 15), QTime(9, 0))};
};

TEST_F(NetworkImageCacheTest, CachesUnderTheHashOfTheWholeUrl) {
  // The counter belongs to the class and not to one cache, so earlier tests may have raised it;
  // only the difference is checked.
  const int guiDecodesBefore = NetworkImageCache::decodesOnGuiThread();
  const QString a = imageUrl(QStringLiteral("/img/a.png"));
  const QString aV2 = imageUrl(QStringLiteral("/img/a.png?v=2"));
  EXPECT_EQ(load(requestFor(QStringLiteral("/img/a.png"))).size(), QSize(400, 200));
  const QString path = cache_->cacheFilePath(a);
  EXPECT_EQ(QFileInfo(path).fileName(), sha256Hash(a));
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(cache_->cacheFolder()).absolutePath());
  waitForFile(path);
  EXPECT_EQ(read(path), png_);

  // The second load is served from disk.
  EXPECT_EQ(load(requestFor(QStringLiteral("/img/a.png"))).size(), QSize(400, 200));
  EXPECT_EQ(requestsTo(QStringLiteral("/img/a.png")), 1);

  // A different query is a different image with a file of its own.
  EXPECT_FALSE(load(requestFor(QStringLiteral("/img/a.png?v=2"))).isNull());
  EXPECT_EQ(requestsTo(QStringLiteral("/img/a.png")), 2);
  waitForFile(cache_->cacheFilePath(aV2));
  EXPECT_NE(cache_->cacheFilePath(aV2), path);
  EXPECT_EQ(NetworkImageCache::decodesOnGuiThread(), guiDecodesBefore);
}

TEST_F(NetworkImageCacheTest, NinetyDaysIsTheBoundary) {
  const QDateTime start = clock_->now();
  ASSERT_FALSE(load(requestFor(QStringLiteral("/img/b.png"))).isNull());
  const QString path = cache_->cacheFilePath(imageUrl(QStringLiteral("/img/b.png")));
  waitForFile(path);
  // The entry's age is measured from this time, so it must come from the fake clock and not from
  // the file system.
  EXPECT_EQ(QFileInfo(path).lastModified(), start);

  // The limit itself still counts as fresh, so the request count stays 1. The step below adds one
  // second and must bring a second request.
  clock_->setNow(start.addSecs(NetworkImageCache::maxAgeSeconds));
  ASSERT_FALSE(load(requestFor(QStringLiteral("/img/b.png"))).isNull());
  EXPECT_EQ(requestsTo(QStringLiteral("/img/b.png")), 1) << "an entry exactly 90 days old is used";

  const QDateTime later = start.addSecs(NetworkImageCache::maxAgeSeconds + 1);
  clock_->setNow(later);
  ASSERT_FALSE(load(requestFor(QStringLiteral("/img/b.png"))).isNull());
  EXPECT_EQ(requestsTo(QStringLiteral("/img/b.png")), 2) << "one second older is downloaded again";
  // The old file is still there, so waiting for it to exist would return at once. Only the new
  // modification time shows that it was replaced.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).lastModified() == later; }, 10000)) << "and overwritten";
}

TEST_F(NetworkImageCacheTest, ThreeAttemptsWithWaitsOnTheClock) {
  const QString path = QStringLiteral("/img/c.png");
  // As many faults as there are attempts, so the load fails for good.
  sim().addFault(statusFault(path, 503, 3));
  QList<NetworkImageAttemptFailure> failures;
  NetworkImageCallbacks callbacks;
  callbacks.onAttemptFailed = [&](const NetworkImageAttemptFailure& f) { failures << f; };
  // Started without waiting for it: the attempts pause on the fake clock, and only this test moves
  // that clock.
  RunningLoad running(*cache_, requestFor(path), callbacks);

  // The clock may move only after the failure has been reported, because the wait before the next
  // attempt begins there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 1; }, 10000));
  EXPECT_EQ(requestsTo(path), 1);
  clock_->advance(299);
  // Gives an attempt that starts too early 50 ms of real time to reach the simulator. Without this
  // pause the count would be checked before such a request could arrive.
  QTest::qWait(50);
  EXPECT_EQ(requestsTo(path), 1) << "no second attempt before 300 ms";
  clock_->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 2; }, 10000));
  EXPECT_EQ(requestsTo(path), 2);
  // The second wait is twice the first and counts from the second failure: 300 ms, then 600 ms,
  // 900 ms on the clock in total.
  clock_->advance(599);
  QTest::qWait(50);
  EXPECT_EQ(requestsTo(path), 2) << "no third attempt before 600 ms";
  clock_->advance(1);
  EXPECT_TRUE(running.wait().isNull());
  EXPECT_EQ(requestsTo(path), 3);
  // The last attempt is reported like the others, though no retry follows it. Attempts are
  // numbered from 1.
  ASSERT_EQ(failures.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(failures[i].attempt, i + 1);
    EXPECT_EQ(failures[i].maxAttempts, 3);
  }
  QTest::qWait(50);
  EXPECT_TRUE(filesBelowRoot().isEmpty()) << filesBelowRoot().join(QLatin1Char(' ')).toStdString();
}

TEST_F(NetworkImageCacheTest, ThirdAttemptSucceedsAndIsCached) {
  const QString path = QStringLiteral("/img/d.png");
  // Only two faults, so the third request gets the real picture after waits of 300 and 600 ms.
  sim().addFault(statusFault(path, 500, 2));
  int failures = 0;
  NetworkImageCallbacks callbacks;
  callbacks.onAttemptFailed = [&](const NetworkImageAttemptFailure&) { ++failures; };
  RunningLoad running(*cache_, requestFor(path), callbacks);
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 10000));
  clock_->advance(300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 2; }, 10000));
  clock_->advance(600);
  EXPECT_EQ(running.wait().size(), QSize(400, 200));
  waitForFile(cache_->cacheFilePath(imageUrl(path)));
}

TEST_F(NetworkImageCacheTest, NotFoundIsNeitherCachedNorRetried) {
  int failures = 0;
  NetworkImageCallbacks callbacks;
  callbacks.onAttemptFailed = [&](const NetworkImageAttemptFailure&) { ++failures; };
  // The clock is not moved in this test. A retry would wait on it without end, so the load
  // returning at all already shows that a 404 is final.
  EXPECT_TRUE(load(requestFor(QStringLiteral("/missing/e.png")), callbacks).isNull());
  EXPECT_EQ(requestsTo(QStringLiteral("/missing/e.png")), 1);
  EXPECT_EQ(failures, 1);
  QTest::qWait(50);
  EXPECT_TRUE(filesBelowRoot().isEmpty());
}

TEST_F(NetworkImageCacheTest, GzipBodyIsStoredAndDecodedDecompressed) {
  QList<NetworkImageProgress> progress;
  NetworkImageCallbacks callbacks;
  callbacks.onProgress = [&](const NetworkImageProgress& p) { progress << p; };
  EXPECT_EQ(load(requestFor(QStringLiteral("/gz/f.png")), callbacks).size(), QSize(400, 200));
  const QString path = cache_->cacheFilePath(imageUrl(QStringLiteral("/gz/f.png")));
  waitForFile(path);
  // The file holds the unpacked picture, so a later load can decode it without knowing how it was
  // sent.
  EXPECT_EQ(read(path), png_);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.first().length, 0);
  // Progress counts unpacked bytes too: it starts at 0 and ends at the size of the picture, not at
  // that of the gzip body.
  EXPECT_EQ(progress.last().length, png_.size());
}

// A path that climbs out of its folders only names a file by its hash: it lands inside the cache.
TEST_F(NetworkImageCacheTest, DotDotInThePathStaysInsideTheCache) {
  sim::RouteOptions open;
  open.publicRoute = true;
  const Response ok{200, {{"Content-Type", "image/png"}}, png_};
  // Whether the client or the server folds the dots, the picture is served.
  for (const char* pattern : {"/escape.png", "/img/{a}/{b}/{c}/{d}/escape.png", "/img/{a}/{b}/{c}/{d}/{e}/escape.png"})
    sim().routes().get(QString::fromLatin1(pattern), [ok](const sim::Call&) { return ok; }, open);
  NetworkImageRequest request;
  // Left as it is, the four ".." fill {a} to {d} of the second pattern; folded, the address
  // becomes "/escape.png", which is the first one.
  request.url = baseUrl().toString() + QStringLiteral("/img/../../../../escape.png");
  EXPECT_FALSE(load(request).isNull());
  const QString path = cache_->cacheFilePath(request.url);
  waitForFile(path);
  // Compares the complete list of files, so a second file outside the cache folder would fail the
  // test as well.
  EXPECT_EQ(filesBelowRoot(), QStringList{QStringLiteral("cache/images/default/") + sha256Hash(request.url)});
}

TEST_F(NetworkImageCacheTest, UncachedLoadsNeitherReadNorWrite) {
  const QString path = cache_->cacheFilePath(imageUrl(QStringLiteral("/img/g.png")));
  // A fresh entry that is no picture: a load that read it would return a null image, and a load
  // that wrote would replace its text. Both uncached loads must therefore go to the server and
  // leave the file unchanged.
  ASSERT_TRUE(NetworkImageCache::writeEntry(path, "not an image", clock_->now()));
  NetworkImageRequest request = requestFor(QStringLiteral("/img/g.png"));
  request.cached = false;
  EXPECT_EQ(load(request).size(), QSize(400, 200));
  EXPECT_EQ(load(request).size(), QSize(400, 200));
  EXPECT_EQ(requestsTo(QStringLiteral("/img/g.png")), 2);
  QTest::qWait(50);
  EXPECT_EQ(read(path), "not an image");
  // With the cache, the garbage entry is read and fails to decode (the view shows its error state).
  EXPECT_TRUE(load(requestFor(QStringLiteral("/img/g.png"))).isNull());
}

TEST_F(NetworkImageCacheTest, OnlyHttpAddressesAreFetched) {
  // Covers an empty address, other schemes, a path without a host and an https address under the
  // reserved .invalid domain. Each must end with one reported failure and a null image. The clock
  // stands still, so none of them may wait for a retry.
  for (const QString& address : {QString(), QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1/x.png"),
                                 QStringLiteral("/img/relative.png"),
                                 QStringLiteral("https://files.vantora-platform.invalid/activity/1.png")}) {
    NetworkImageRequest request;
    request.url = address;
    int failures = 0;
    NetworkImageCallbacks callbacks;
    callbacks.onAttemptFailed = [&](const NetworkImageAttemptFailure&) { ++failures; };
    EXPECT_TRUE(load(request, callbacks).isNull()) << address.toStdString();
    EXPECT_EQ(failures, 1) << address.toStdString();
  }
  EXPECT_TRUE(sim().journal().isEmpty());
  QTest::qWait(50);
  EXPECT_TRUE(filesBelowRoot().isEmpty());
}

TEST_F(NetworkImageCacheTest, DecodesToCoverTheBoxOffTheGuiThread) {
  NetworkImageRequest request = requestFor(QStringLiteral("/img/h.png"));
  request.cacheWidth = 100;
  request.cacheHeight = 100;
  const int guiDecodesBefore = NetworkImageCache::decodesOnGuiThread();
  // The picture must cover the box, so the larger of 100/400 and 100/200 is the scale: 0.5 gives
  // 200 x 100. The smaller one would give 100 x 50 and leave half of the box's height empty.
  EXPECT_EQ(load(request).size(), QSize(200, 100));
  EXPECT_EQ(NetworkImageCache::decodesOnGuiThread(), guiDecodesBefore);
}

// `intrinsic` is the picture's own size, if known. An expected side without a value is left open
// by the calculation.
struct CoverCase {
  std::optional<QSize> intrinsic;
  double boxWidth;
  double boxHeight;
  std::optional<double> width;
  std::optional<double> height;
};

class CoveringDecodeSize : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveringDecodeSize, CoversTheBox) {
  const CoverCase& c = GetParam();
  // The height comes before the width here, while decode() takes the width first. Both are plain
  // numbers, so the compiler does not notice a swap.
  const DecodeTarget t = NetworkImageCache::coveringDecodeSize(c.intrinsic, c.boxHeight, c.boxWidth);
  EXPECT_EQ(t.width, c.width);
  EXPECT_EQ(t.height, c.height);
}

// The third case has a box that is not square: 300 x 300 for 100 x 50 scales by the larger of 1/3
// and 1/6, which gives 100 x 100. With an unknown picture size only the box width is passed on,
// because the side that decides the scale cannot be worked out.
INSTANTIATE_TEST_SUITE_P(Sizes, CoveringDecodeSize,
                         ::testing::Values(CoverCase{QSize(400, 200), 100, 100, 200.0, 100.0},
                                           CoverCase{QSize(200, 400), 100, 100, 100.0, 200.0},
                                           CoverCase{QSize(300, 300), 100, 50, 100.0, 100.0},
                                           CoverCase{QSize(100, 100), 60, 60, 60.0, 60.0},
                                           CoverCase{std::nullopt, 100, 100, 100.0, std::nullopt}));

// `image` is the size of the upright picture, also when `exifTurn` is set; the expected sizes show
// that the turn is undone before they are compared. A missing box side means that no limit is
// given for it.
struct DecodeCase {
  const char* name;
  QSize image;
  const char* format;
  bool exifTurn;
  std::optional<double> boxWidth;
  std::optional<double> boxHeight;
  QSize expected;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, AtTheCoveringSizeUpright) {
  const DecodeCase& c = GetParam();
  const QImage image = NetworkImageCache::decode(test::encodedImage(c.image.width(), c.image.height(), c.format, c.exifTurn),
                                                 c.boxWidth, c.boxHeight);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), c.expected);
  // Upright: red stays top left, green top right, blue bottom left.
  const auto at = [&](double x, double y) { return image.pixelColor(int(x * image.width()), int(y * image.height())); };
  // The sample points are the centres of the quarters, such as pixel (50, 25) in a 200 x 100
  // result, so blurred borders do not matter. The limits are loose because JPEG and scaling shift
  // colours a little. Checking the second channel as well rules out white, which is high in red
  // and green alike.
  EXPECT_GT(at(0.25, 0.25).red(), 200);
  EXPECT_LT(at(0.25, 0.25).green(), 60);
  EXPECT_GT(at(0.75, 0.25).green(), 200);
  EXPECT_LT(at(0.75, 0.25).red(), 60);
  EXPECT_GT(at(0.25, 0.75).blue(), 200);
}

// The JPEG case scales by 60/200 = 0.3, which turns 400 x 200 into 120 x 60. A 40 x 20 picture
// would need a factor of 5 to cover its box and keeps its size instead. With just one side of the
// box given, the picture is decoded at full size.
INSTANTIATE_TEST_SUITE_P(
    Images, Decode,
    ::testing::Values(DecodeCase{"wide", QSize(400, 200), "PNG", false, 100.0, 100.0, QSize(200, 100)},
                      DecodeCase{"tall", QSize(200, 400), "PNG", false, 100.0, 100.0, QSize(100, 200)},
                      DecodeCase{"full_size_without_box", QSize(400, 200), "PNG", false, std::nullopt, std::nullopt, QSize(400, 200)},
                      DecodeCase{"half_box_is_full_size", QSize(400, 200), "PNG", false, 100.0, std::nullopt, QSize(400, 200)},
                      DecodeCase{"never_upscaled", QSize(40, 20), "PNG", false, 100.0, 100.0, QSize(40, 20)},
                      DecodeCase{"jpeg", QSize(400, 200), "JPEG", false, 60.0, 60.0, QSize(120, 60)},
                      DecodeCase{"exif_turned_jpeg", QSize(400, 200), "JPEG", true, 100.0, 100.0, QSize(200, 100)},
                      DecodeCase{"exif_turned_full", QSize(400, 200), "JPEG", true, std::nullopt, std::nullopt, QSize(400, 200)}),
    [](const auto& info) { return std::string(info.param.name); });

// Text and empty input both end in a null image, which is also what a failed load returns, so
// callers need just one test for failure.
TEST(DecodeBytes, NoImageGivesANullImage) {
  EXPECT_TRUE(NetworkImageCache::decode("<html>Not found</html>", 100.0, 100.0).isNull());
  EXPECT_TRUE(NetworkImageCache::decode(QByteArray(), std::nullopt, std::nullopt).isNull());
}

}  // namespace
}  // namespace vantora
