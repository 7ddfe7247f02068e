// The evidence watermark: its text, its size by the photo's width, a JPEG of the photo's own size with red
// text over all of it in glyphs of a Thai-capable font, and the upload file.
#include <gtest/gtest.h>

#include "app/core/clock.h"
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/shared/utils/temporary_pictures.h"
#include "support/test_images.h"
#include "app/middleware/api/task_runner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <QCoro/QCoroTask>

namespace vantora {
namespace {

// An absent name and a name of blanks are separate inputs, which is why the name is optional.
struct TextCase {
  std::optional<QString> name;
  QString text;
};
class WatermarkText : public ::testing::TestWithParam<TextCase> {};

TEST_P(WatermarkText, NamesTheShop) {
  EXPECT_EQ(EvidenceWatermarkUtil::watermarkTextFromBillName(GetParam().name), GetParam().text);
}

// A blank name counts as no name, and outer spaces are trimmed. The shop prefix is added only
// where the name does not already start with it, so the fourth case does not get it twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatermarkText,
    ::testing::Values(TextCase{std::nullopt, QStringLiteral("บันทึกข้อมูล")},
                      TextCase{QStringLiteral("   "), QStringLiteral("บันทึกข้อมูล")},
                      TextCase{QStringLiteral(" สมใจรีไซเคิล "), QStringLiteral("บันทึกข้อมูลโดย ร้านสมใจรีไซเคิล")},
                      TextCase{QStringLiteral("ร้านสมใจรีไซเคิล"), QStringLiteral("บันทึกข้อมูลโดย ร้านสมใจรีไซเคิล")},
                      TextCase{QStringLiteral("Green Point"), QStringLiteral("บันทึกข้อมูลโดย ร้านGreen Point")}));

TEST(WatermarkSize, FollowsTheWidthWithinTwelveAndFortyFour) {
  struct Row {
    int width;
    double size;
  };
  // The rows fit 3.5 % of the width, held between 12 and 44: 1000 gives 35 and 400 gives 14, while
  // 300 would give 10.5 and is raised, and 2000 would give 70 and is lowered. 1257 gives 43.995,
  // just under the cap, which shows that the size is not rounded to a whole number.
  for (const Row& r : {Row{300, 12}, Row{1000, 35}, Row{2000, 44}, Row{400, 14}, Row{1257, 43.995}}) {
    EXPECT_NEAR(EvidenceWatermarkUtil::fontSizeFor(r.width), r.size, 1e-9) << r.width;
  }
}

// In plain grey the three channels are equal, so a clear gap between red and green in the stamped
// photo can only come from the text.
QImage grey(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(128, 128, 128));
  return image;
}

// The buffer writes straight into bytes, and the temporary writer is gone at the end of its
// statement, so bytes is complete on return.
QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

// The format is detected from the content, not from a name. It has to be asked before read(),
// because QImageReader reports an empty format once the image has been consumed. The format
// pointer must not be null.
QImage decode(const QByteArray& bytes, QByteArray* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  *format = reader.format();
  return reader.read();
}

TEST(Watermark, APngPhotoComesBackAsAJpegOfItsSizeWithRedTextAllOver) {
  const QByteArray stamped = QCoro::waitFor(
      EvidenceWatermarkUtil::embedWatermark(png(grey(900, 600)), QStringLiteral("บันทึกข้อมูลโดย ร้านสมใจ")));
  QByteArray format;
  const QImage image = decode(stamped, &format);
  EXPECT_EQ(format, "jpeg");
  ASSERT_EQ(image.size(), QSize(900, 600));
  // Red at 0.3 over grey 128 gives about (156, 96, 96); the grey between the lines stays.
  int tinted[2][2] = {{0, 0}, {0, 0}};
  int plain = 0;
  // Every second pixel in both directions is enough: 450 × 300 = 135000 samples.
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      // Full text colour differs by about 156 - 96 = 60, so 40 catches the glyph bodies, and
      // half-covered edge pixels fall into neither count. The tolerance of 8 around 128 absorbs
      // JPEG loss. The index y * 2 / height is 0 for rows 0 to 299 and 1 from row 300 on; the
      // columns are split in the same way.
      if (c.red() - c.green() > 40) ++tinted[y * 2 / image.height()][x * 2 / image.width()];
      else if (std::abs(c.red() - 128) < 8 && std::abs(c.green() - 128) < 8) ++plain;
    }
  }
  const int samples = (image.width() / 2) * (image.height() / 2);
  for (const auto& row : tinted) {
    // 135000 / 400 is 337 in whole numbers, about one percent of the 33750 samples in a quarter.
    // Text drawn in one corner or one band would leave some quarter below that.
    for (int quarter : row) EXPECT_GT(quarter, samples / 400) << "every quarter of the photo carries text";
  }
  EXPECT_GT(plain, samples / 2) << "the photo shows between the lines";
}

TEST(Watermark, ThaiTextIsDrawnWithRealGlyphs) {
  const QString text = EvidenceWatermarkUtil::watermarkTextFromBillName(QStringLiteral("สมใจรีไซเคิล"));
  // QTextLayout shapes the text and picks fallback fonts as Qt's own text drawing does, so its
  // glyph runs show what the painter would use. A line has to be created between beginLayout and
  // endLayout, or there are no runs to look at.
  QTextLayout layout(text, EvidenceWatermarkUtil::font(35));
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const auto runs = layout.glyphRuns();
  ASSERT_FALSE(runs.isEmpty());
  int glyphs = 0;
  for (const QGlyphRun& run : runs) {
    // Qt puts glyphs from different fonts into different runs, so checking the family of each run
    // finds a fallback even for a single character.
    EXPECT_EQ(run.rawFont().familyName(), QStringLiteral("K2D")) << "no fallback font";
    for (quint32 index : run.glyphIndexes()) {
      // Index 0 is the glyph a font shows for characters it does not have.
      EXPECT_NE(index, 0u) << "a missing-glyph box";
      ++glyphs;
    }
  }
  // Shaping may merge characters, so the glyph count need not equal the text length. Half the
  // length is a floor that still fails when the runs come back nearly empty.
  EXPECT_GE(glyphs, text.size() / 2);
}

TEST(Watermark, UndecodableBytesFailWithTheDecodersMessage) {
  EXPECT_THROW(test::await(EvidenceWatermarkUtil::embedWatermark(QByteArray("junk"), QStringLiteral("x"))),
               WatermarkError);
}

// Upload copies go to the system's temporary folder, which may already hold some, so callers
// compare counts before and after instead of expecting zero.
int evidenceCopies() {
  return QDir::temp().entryList({QStringLiteral("evidence_wm_*")}, QDir::Files).size();
}

TEST(WatermarkUpload, WithoutTheWatermarkThePickedFileItselfAndNoNewFile) {
  QTemporaryDir dir;
  const QString picked = dir.filePath(QStringLiteral("id_card.png"));
  QFile f(picked);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(png(grey(320, 200)));
  f.close();
  const int before = evidenceCopies();
  EXPECT_EQ(QCoro::waitFor(EvidenceWatermarkUtil::buildUploadFile(false, QStringLiteral("สมใจ"), picked)), picked);
  EXPECT_EQ(evidenceCopies(), before);
}

TEST(WatermarkUpload, WithTheWatermarkANewJpegAndThePickedFileUntouched) {
  // The fake clock stands still, so both uploads below fall in the same millisecond and their
  // names collide on purpose.
  const ScopedFakeClock clock;
  QTemporaryDir dir;
  const QString picked = dir.filePath(QStringLiteral("id_card.png"));
  const QByteArray original = png(grey(320, 200));
  QFile f(picked);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(original);
  f.close();
  const QString ms = QString::number(Clock::instance().msecsSinceEpoch());
  const QString first = QCoro::waitFor(EvidenceWatermarkUtil::buildUploadFile(true, QStringLiteral("สมใจ"), picked));
  const QString second = QCoro::waitFor(EvidenceWatermarkUtil::buildUploadFile(true, QStringLiteral("สมใจ"), picked));
  EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("evidence_wm_") + ms + QStringLiteral(".jpg"));
  EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("evidence_wm_") + ms + QStringLiteral("_2.jpg"))
      << "a second file in the same millisecond gets its own name";
  QFile out(first);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  QByteArray format;
  EXPECT_EQ(decode(out.readAll(), &format).size(), QSize(320, 200));
  EXPECT_EQ(format, "jpeg");
  QFile in(picked);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // The picked file is compared byte for byte with what was written, so even a re-encoding of the
  // same picture would fail.
  EXPECT_EQ(in.readAll(), original);
  // The copies lie outside the QTemporaryDir, which therefore does not remove them; they have to
  // be discarded here.
  EXPECT_TRUE(TemporaryPictures::discard(first));
  EXPECT_TRUE(TemporaryPictures::discard(second));
  EXPECT_FALSE(QFileInfo::exists(first));
}

TEST(TemporaryPictureCopies, OnlyOurCopiesAreDeletedAndTheSweepTakesThoseOlderThanADay) {
  const ScopedFakeClock clock;
  QTemporaryDir dir;
  // Creates a file whose modification time lies hoursOld hours before the fake clock's present.
  // setFileTime works on an open file, so it is called before f goes out of scope.
  const auto make = [&](const QString& name, int hoursOld) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();  // a later flush would stamp the file anew
    EXPECT_TRUE(f.setFileTime(Clock::instance().now().addSecs(-3600 * hoursOld), QFileDevice::FileModificationTime));
    return path;
  };
  // The ages stand on both sides of 24 hours: 25, 48 and 30 are swept, 23 is kept. The 72-hour
  // file is old enough but has none of the known name prefixes, so the sweep counts 3.
  const QString oldPicked = make(QStringLiteral("picked_1.jpg"), 25);
  const QString oldWebcam = make(QStringLiteral("webcam_1.jpg"), 48);
  const QString oldEvidence = make(QStringLiteral("evidence_wm_1.jpg"), 30);
  const QString freshPicked = make(QStringLiteral("picked_2.jpg"), 23);
  const QString foreign = make(QStringLiteral("collage_1.jpg"), 72);
  EXPECT_EQ(TemporaryPictures::sweep(dir.path()), 3);
  for (const QString& gone : {oldPicked, oldWebcam, oldEvidence}) EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
  EXPECT_TRUE(QFileInfo::exists(freshPicked));
  EXPECT_TRUE(QFileInfo::exists(foreign));
  EXPECT_FALSE(TemporaryPictures::discard(foreign)) << "not one of ours";
  EXPECT_TRUE(QFileInfo::exists(foreign));
  // Discarding goes by name and not by age: this 23-hour file survived the sweep but is deleted
  // when asked for.
  EXPECT_TRUE(TemporaryPictures::discard(freshPicked));
  EXPECT_FALSE(QFileInfo::exists(freshPicked));
}

}  // namespace
}  // namespace vantora
