// The evidence collage, checked pixel by pixel on pictures whose regions have known colours: the halves
// and quadrants, letterboxing, the centred square of a device picture, the black bars of the main picture
// trimmed evenly, and a raw frame whose rows carry padding.
#include <gtest/gtest.h>

#include "app/shared/services/secondary_camera_stream.h"
#include "app/shared/utils/collage_composer.h"

#include <QBuffer>
#include <QPainter>

#include <QCoro/QCoroTask>

#include <cstdlib>

namespace vantora {
namespace {

QByteArray jpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

QImage filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Near: JPEG moves colours a little.
::testing::AssertionResult near(const QImage& image, int x, int y, QColor want) {
  const QColor got = image.pixelColor(x, y);
  if (std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
      std::abs(got.blue() - want.blue()) < 40) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << got.name().toStdString() << ", want "
                                       << want.name().toStdString();
}

QImage compose(std::vector<std::optional<QByteArray>> pictures, std::vector<bool> crop) {
  const QByteArray bytes = QCoro::waitFor(CollageComposer::composeCollageJpeg(std::move(pictures), std::move(crop)));
  QImage image = QImage::fromData(bytes, "JPEG");
  EXPECT_EQ(image.size(), QSize(1600, 1600));
  return image;
}

const QColor red(220, 20, 20), green(20, 200, 40), blue(30, 40, 220), yellow(240, 220, 20), black(0, 0, 0);

TEST(Collage, MainAndOneExtraFillTheTwoHalvesLetterboxed) {
  // 800x600 into 1600x800: 1067x800 centred (x 267..1333); 1600x900 into 1600x800: 1422x800 (x 89..1511).
  const QImage out = compose({jpeg(filled(800, 600, red)), jpeg(filled(1600, 900, green))}, {false, false});
  EXPECT_TRUE(near(out, 800, 400, red));
  EXPECT_TRUE(near(out, 300, 50, red));
  EXPECT_TRUE(near(out, 240, 400, black));
  EXPECT_TRUE(near(out, 1360, 400, black));
  EXPECT_TRUE(near(out, 800, 1200, green));
  EXPECT_TRUE(near(out, 100, 1200, green));
  EXPECT_TRUE(near(out, 60, 1200, black));
  EXPECT_TRUE(near(out, 1540, 1200, black));
}

TEST(Collage, MainAndTwoExtrasWithTheSecondMissingLeaveTwoQuadrantsBlack) {
  const QImage out = compose({jpeg(filled(800, 800, red)), jpeg(filled(800, 800, green)), std::nullopt},
                             {false, false, false});
  EXPECT_TRUE(near(out, 400, 400, red));
  EXPECT_TRUE(near(out, 1200, 400, green));
  EXPECT_TRUE(near(out, 400, 1200, black));
  EXPECT_TRUE(near(out, 1200, 1200, black));
}

TEST(Collage, ThreePicturesUseQuadrantsAndAnUndecodablePictureStaysBlack) {
  const QImage out = compose({jpeg(filled(400, 400, red)), QByteArray("not a picture"), jpeg(filled(400, 400, blue))},
                             {false, false, false});
  EXPECT_TRUE(near(out, 400, 400, red));
  EXPECT_TRUE(near(out, 1200, 400, black));
  EXPECT_TRUE(near(out, 400, 1200, blue));
  EXPECT_TRUE(near(out, 1200, 1200, black));
}

TEST(Collage, ADeviceExtraIsCutToItsCentredSquare) {
  // 1920x1080: blue outside the centred 1080 square, yellow inside it.
  QImage wide = filled(1920, 1080, blue);
  QPainter(&wide).fillRect(420, 0, 1080, 1080, yellow);
  const QByteArray extra = jpeg(wide);
  const QImage cropped = compose({jpeg(filled(800, 800, red)), extra, std::nullopt}, {false, true, false});
  // The square fills the whole top-right quadrant, with no blue and no letterbox.
  EXPECT_TRUE(near(cropped, 810, 10, yellow));
  EXPECT_TRUE(near(cropped, 1590, 790, yellow));
  EXPECT_TRUE(near(cropped, 1200, 400, yellow));
  // Uncut, the same picture is letterboxed: 800x450 with black above and blue at its sides.
  const QImage whole = compose({jpeg(filled(800, 800, red)), extra, std::nullopt}, {false, false, false});
  EXPECT_TRUE(near(whole, 1200, 100, black));
  EXPECT_TRUE(near(whole, 810, 400, blue));
}

// A picture with black bars above and below around a grey middle.
QImage barred(int w, int h, int top, int bottom) {
  QImage image = filled(w, h, Qt::black);
  QPainter(&image).fillRect(0, top, w, h - top - bottom, QColor(120, 120, 120));
  return image;
}

struct TrimCase {
  const char* what;
  QImage image;
  QRect expected;
};

class TrimTable : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTable, TrimsTheSameOnOppositeEdges) {
  EXPECT_EQ(CollageComposer::trimBlackBars(GetParam().image), GetParam().expected) << GetParam().what;
}

QImage upperHalfBlack() {
  QImage image = filled(640, 480, QColor(120, 120, 120));
  QPainter(&image).fillRect(0, 0, 640, 240, Qt::black);
  return image;
}

QImage pillarBoxed() {
  QImage image = filled(640, 480, Qt::black);
  QPainter(&image).fillRect(80, 0, 480, 480, QColor(200, 200, 200));
  return image;
}

QImage darkContent() {  // every channel at most 24: all of it counts as black
  return filled(320, 240, QColor(24, 24, 24));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimTable,
                         ::testing::Values(TrimCase{"bars of 40 above and 60 below: 40 on both sides",
                                                    barred(640, 480, 40, 60), QRect(0, 40, 640, 400)},
                                           TrimCase{"an all-black upper half: no vertical trim", upperHalfBlack(),
                                                    QRect(0, 0, 640, 480)},
                                           TrimCase{"pillar bars of 80: trimmed at the sides", pillarBoxed(),
                                                    QRect(80, 0, 480, 480)},
                                           TrimCase{"no content at all: nothing trimmed", darkContent(),
                                                    QRect(0, 0, 320, 240)},
                                           TrimCase{"no bars", filled(64, 48, red), QRect(0, 0, 64, 48)}));

TEST(Collage, TheMainPictureIsDrawnWithoutItsBars) {
  // 800x800 with 100-px bars above and below: trimmed to 800x600, it fills the quadrant's width.
  QImage main = filled(800, 800, Qt::black);
  QPainter(&main).fillRect(0, 100, 800, 600, red);
  const QImage out = compose({jpeg(main), jpeg(filled(800, 800, green)), std::nullopt}, {false, false, false});
  EXPECT_TRUE(near(out, 400, 110, red));   // untrimmed, this row would be a bar
  EXPECT_TRUE(near(out, 400, 90, black));  // 800x600 in 800x800: 100 of letterbox above
}

// A raw frame: left half red, right half blue, `padding` bytes of green noise after each row.
QByteArray bgrx(int w, int h, int padding) {
  QByteArray raw;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QColor c = x < w / 2 ? red : blue;
      raw.append(char(c.blue())).append(char(c.green())).append(char(c.red())).append(char(0x7F));
    }
    raw.append(QByteArray(padding, char(0xC8)));
  }
  return raw;
}

TEST(RawFrame, RowsWithPaddingAreEncodedAtTheirStride) {
  const int w = 64, h = 32, padding = 48;
  const QByteArray bytes = QCoro::waitFor(CollageComposer::encodeBgrxJpeg(bgrx(w, h, padding), w, h, 4 * w + padding));
  const QImage out = QImage::fromData(bytes, "JPEG");
  ASSERT_EQ(out.size(), QSize(w, h));
  for (int y : {1, h / 2, h - 2}) {
    EXPECT_TRUE(near(out, 4, y, red));
    EXPECT_TRUE(near(out, w / 2 - 6, y, red));
    EXPECT_TRUE(near(out, w / 2 + 6, y, blue));
    EXPECT_TRUE(near(out, w - 4, y, blue));
  }
}

struct RawCase {
  const char* what;
  int width, height, extraBytes;
  bool encoded;  // else the player's JPEG screenshot
};

class RawFrameTable : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawFrameTable, UsesTheRawFrameOnlyWhenItAddsUp) {
  const RawCase& c = GetParam();
  QByteArray raw = bgrx(64, 32, 16);
  raw.append(QByteArray(c.extraBytes, '\0'));
  int screenshots = 0;
  const QByteArray screenshot = jpeg(filled(10, 10, green));
  const auto out = QCoro::waitFor(SecondaryCameraStream::jpegOfRawFrame(
      raw, c.width, c.height, [&] { ++screenshots; return screenshot; }, QStringLiteral("[t]")));
  ASSERT_TRUE(out.has_value()) << c.what;
  EXPECT_EQ(screenshots, c.encoded ? 0 : 1) << c.what;
  EXPECT_EQ(QImage::fromData(*out, "JPEG").size(), c.encoded ? QSize(c.width, c.height) : QSize(10, 10)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RawFrameTable,
                         ::testing::Values(RawCase{"sizes add up with row padding", 64, 32, 0, true},
                                           RawCase{"a byte count that is not height x stride", 64, 32, 5, false},
                                           RawCase{"a stride under four bytes a pixel", 80, 32, 0, false},
                                           RawCase{"no width", 0, 32, 0, false},
                                           RawCase{"no height", 64, 0, 0, false}));

TEST(RawFrame, NoPictureAtAllGivesNone) {
  const auto out = QCoro::waitFor(
      SecondaryCameraStream::jpegOfRawFrame(QByteArray(7, 'x'), 4, 4, [] { return QByteArray(); }, QStringLiteral("[t]")));
  EXPECT_FALSE(out.has_value());
}

}  // namespace
}  // namespace vantora
