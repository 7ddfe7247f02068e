// Photos made small before upload: the covering and inside rules, never enlarged, stood upright by EXIF
// with no metadata left, and snapshots padded to a square on black.
#include <gtest/gtest.h>

#include "app/shared/utils/document_scan_util.h"
#include "app/shared/utils/image_compress_util.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <QCoro/QCoroTask>

#include <functional>

namespace vantora {
namespace {

// With the automatic turn switched off, an orientation left in the file shows up as swapped sides
// instead of being hidden by the reader. The format is asked before read(), after which it would
// be empty.
QImage decoded(const QByteArray& bytes, QByteArray* format = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);  // the pixels as stored
  if (format) *format = reader.format();
  return reader.read();
}

// The marker ends in two zero bytes, so its length of 6 is given; without it the QByteArray would
// stop at the first zero and match less.
bool hasExif(const QByteArray& jpeg) { return jpeg.contains(QByteArray("Exif\0\0", 6)); }

// Reports the turn recorded in the metadata without applying it.
QImageIOHandler::Transformations storedTurn(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).transformation();
}

using Reduce = std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray)>;

// These three adapters give the reducers one signature, so that a SizeCase can hold any of them.
QCoro::Task<std::optional<QByteArray>> evidence(QByteArray b) { return ImageCompressUtil::compressJpeg(std::move(b), 1024, 1024, 80); }
QCoro::Task<std::optional<QByteArray>> picked(QByteArray b) { return ImageCompressUtil::fitJpeg(std::move(b)); }
// Awaiting the task here lets its result convert to the optional that Reduce asks for; the two
// functions above can hand their task on directly.
QCoro::Task<std::optional<QByteArray>> document(QByteArray b) {
  co_return co_await DocumentScanUtil::compress(std::move(b));
}

// The name also becomes the last part of the test's name, where GoogleTest takes only letters,
// digits and underscores.
struct SizeCase {
  const char* name;
  Reduce reduce;
  QSize in;
  QSize out;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
class JpegReduction : public ::testing::TestWithParam<SizeCase> {};

TEST_P(JpegReduction, GivesTheBoxSizeAsAJpeg) {
  const SizeCase& c = GetParam();
  const auto out = QCoro::waitFor(c.reduce(test::encodedImage(c.in.width(), c.in.height(), "PNG")));
  ASSERT_TRUE(out.has_value());
  QByteArray format;
  const QImage image = decoded(*out, &format);
  EXPECT_EQ(format, "jpeg");
  EXPECT_EQ(image.size(), c.out);
  // Still the same picture, neither turned nor mirrored: red top left, yellow bottom right.
  const QColor topLeft = image.pixelColor(image.width() / 8, image.height() / 8);
  // Sampling an eighth of the way in from the corners keeps clear of the borders between the
  // coloured areas, at every output size.
  const QColor bottomRight = image.pixelColor(image.width() * 7 / 8, image.height() * 7 / 8);
  EXPECT_GT(topLeft.red(), 200);
  EXPECT_LT(topLeft.green(), 60);
  EXPECT_GT(bottomRight.green(), 200);
  EXPECT_LT(bottomRight.blue(), 60);
}

// Covering divides by the smaller ratio: 3000 / 1024 = 2.93, and 4000 / 2.93 gives 1365 × 1024.
// Fitting inside divides by the larger one, so neither side passes the box. Both document cases
// are halved. Pictures already small enough keep their size but are still expected as JPEG,
// although the input is PNG.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegReduction,
    ::testing::Values(SizeCase{"EvidenceCoversTheBox", evidence, {4000, 3000}, {1365, 1024}},
                      SizeCase{"PickedFitsInside", picked, {4000, 3000}, {960, 720}},
                      SizeCase{"PickedSmallerKept", picked, {900, 700}, {900, 700}},
                      SizeCase{"EvidenceNeverEnlarged", evidence, {500, 300}, {500, 300}},
                      SizeCase{"DocumentLandscape", document, {1400, 1000}, {700, 500}},
                      SizeCase{"DocumentPortraitCovers", document, {1400, 2000}, {700, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegReductionRule, HalvesRoundAwayFromZero) {
  // 1001 × 3 covering 2 × 2: scale 1.5, width 667.33 → 667; 3 / 1.5 = 2. And 5 × 3 inside 2 × 2: scale 2.5,
  // 5 / 2.5 = 2, 3 / 2.5 = 1.2 → 1; and 7 × 2 covering 1 × 1 at scale 2: 3.5 → 4.
  struct Row {
    QSize in;
    bool inside;
    QSize box;
    QSize out;
  };
  for (const Row& r : {Row{{1001, 3}, false, {2, 2}, {667, 2}}, Row{{5, 3}, true, {2, 2}, {2, 1}},
                       Row{{7, 2}, false, {1, 1}, {4, 1}}}) {
    // reduce works synchronously, so its result is used without waitFor.
    const auto out = ImageCompressUtil::reduce(
        {test::encodedImage(r.in.width(), r.in.height()), r.inside, r.box.width(), r.box.height(), 80});
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(decoded(*out).size(), r.out) << r.in.width() << "x" << r.in.height();
  }
}

TEST(JpegReductionRule, AnExifTurnIsAppliedAndNoMetadataIsLeft) {
  const QByteArray turned = test::encodedImage(400, 300, "JPEG", /*exifTurn=*/true);
  // The fixture is checked first: without a stored turn the rest of the test would pass without
  // proving anything.
  ASSERT_EQ(storedTurn(turned), QImageIOHandler::TransformationRotate90) << "the fixture carries an orientation";
  ASSERT_EQ(decoded(turned).size(), QSize(300, 400)) << "stored turned";
  const auto out = QCoro::waitFor(ImageCompressUtil::fitJpeg(turned));
  ASSERT_TRUE(out.has_value());
  EXPECT_FALSE(hasExif(*out));
  EXPECT_EQ(storedTurn(*out), QImageIOHandler::TransformationNone) << "no orientation left";
  const QImage image = decoded(*out);
  ASSERT_EQ(image.size(), QSize(400, 300));
  // The size alone would not reveal a picture turned by 180 degrees, which is also 400 × 300, so
  // two corners are compared.
  EXPECT_GT(image.pixelColor(50, 40).red(), 200) << "upright: red top left";
  EXPECT_GT(image.pixelColor(350, 40).green(), 200) << "upright: green top right";
}

TEST(SquarePadding, AWideSnapshotGetsBlackBandsAboveAndBelow) {
  const auto out = QCoro::waitFor(ImageCompressUtil::letterboxToSquare(test::encodedImage(1920, 1080, "JPEG")));
  ASSERT_TRUE(out.has_value());
  QByteArray format;
  const QImage image = decoded(*out, &format);
  EXPECT_EQ(format, "jpeg");
  ASSERT_EQ(image.size(), QSize(1920, 1920));
  // Looks a quarter in from the left and from the right. Below 16 still counts as black, because
  // JPEG does not keep it exact.
  const auto dark = [&](int y) { return qGray(image.pixel(480, y)) < 16 && qGray(image.pixel(1440, y)) < 16; };
  // The bands are (1920 - 1080) / 2 = 420 rows high, so the picture fills rows 420 to 1499. The
  // sampled rows stay 6 away from both edges, where JPEG compression mixes picture and band.
  for (int y : {0, 200, 414, 1506, 1700, 1919}) EXPECT_TRUE(dark(y)) << "band row " << y;
  for (int y : {426, 960, 1494}) EXPECT_FALSE(dark(y)) << "picture row " << y;
}

TEST(SquarePadding, ASquareSnapshotComesBackByteForByte) {
  const QByteArray png = test::encodedImage(640, 640, "PNG");
  // A square input is not encoded again: the PNG stays a PNG, whereas the padded snapshot above
  // comes back as JPEG.
  const auto out = QCoro::waitFor(ImageCompressUtil::letterboxToSquare(png));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, png);
}

TEST(JpegReductionRule, UndecodableBytesGiveNoneAndTheDocumentKeepsItsInput) {
  const QByteArray junk("not a picture at all");
  EXPECT_FALSE(QCoro::waitFor(ImageCompressUtil::compressJpeg(junk, 10, 10, 80)).has_value());
  EXPECT_FALSE(QCoro::waitFor(ImageCompressUtil::fitJpeg(junk)).has_value());
  EXPECT_FALSE(QCoro::waitFor(ImageCompressUtil::letterboxToSquare(junk)).has_value());
  // The document path hands back its input where the others give nothing, so its caller still has
  // bytes to use.
  EXPECT_EQ(QCoro::waitFor(DocumentScanUtil::compress(junk)), junk);
}

}  // namespace
}  // namespace vantora
