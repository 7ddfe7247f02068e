// The test print's sample: its texts in order, every character of them in the receipt fonts (no
// missing-glyph box on the paper), the thanks sign drawn as our picture with ink where it stands, the raster
// as wide as the paper, and the job's bytes around it.
#include "app/modules/printer_add/models/thai_receipt_widget.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"
#include "esc_pos_decoder.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

namespace vantora::test {
namespace {

// Pins the layout in its own units, before any scaling to paper: 560 wide, with the texts in the
// order in which they are read.
TEST(ThaiSample, HoldsTheTextsOfTheSampleInOrder) {
  const ReceiptLayout layout = ThaiReceiptWidget::layout();
  EXPECT_EQ(layout.width, 560);
  EXPECT_EQ(layout.texts(),
            (QStringList{"--- ทดสอบ ---", "วันที่: 24/12/2025  12:00", "สาขา: ลำลูกกา", "รายการ", "จำนวนเงิน",
                         "พลาสติก PET", "฿ 120.50", "กระดาษลัง", "฿ 80.00", "รวม: ฿ 200.50", "ขอบคุณค่ะ "}));
  const ReceiptItem* title = layout.find(QStringLiteral("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fontSize, 28);
  EXPECT_EQ(title->face, ReceiptFace::Bold);
  EXPECT_EQ(layout.find(QStringLiteral("total"))->align, Qt::AlignRight);
  EXPECT_EQ(layout.all(QStringLiteral("divider")).size(), 2u);
  // Every item within the margins of 12.
  for (const ReceiptItem& item : layout.items) {
    // The margins are 12 on each side, so the right limit is 560 - 12 = 548. The 1e-9 forgives
    // rounding in sums of fractions, nothing visible.
    EXPECT_GE(item.rect.left(), 12 - 1e-9) << item.role.toStdString();
    EXPECT_LE(item.rect.right(), 548 + 1e-9) << item.role.toStdString();
    EXPECT_GE(item.rect.top(), 12 - 1e-9) << item.role.toStdString();
    EXPECT_LE(item.rect.bottom(), layout.height - 12 + 1e-9) << item.role.toStdString();
  }
  const ReceiptItem* document = layout.find(QStringLiteral("document"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->rect.width(), 110);
  // Half of the width of 560 is 280, so a picture 110 wide has to start at 225.
  EXPECT_DOUBLE_EQ(document->rect.center().x(), 280) << "centred";
}

TEST(ThaiSample, PrintsEveryCharacterWithAGlyphOfItsFontAndDrawsTheThanksSign) {
  const ReceiptLayout layout = ThaiReceiptWidget::layout();
  // The fonts carry no folded hands: the sign is not left to a fallback box.
  const QFontMetricsF fonts(receiptFont(ReceiptFace::SemiBold, 20), &receiptMeasuringDevice());
  EXPECT_FALSE(fonts.inFontUcs4(0x1F64F)) << "a font with the sign: it could be written as text again";
  for (const ReceiptItem& item : layout.items) {
    if (item.kind != ReceiptItem::Kind::Text) continue;
    const QFontMetricsF metrics(receiptFont(item.face, item.fontSize), &receiptMeasuringDevice());
    // Goes through whole code points: a character above U+FFFF takes two units in a QString, and
    // each half looked up alone would be found in no font.
    for (const uint c : item.text.toUcs4()) EXPECT_TRUE(metrics.inFontUcs4(c)) << item.role.toStdString() << " U+" << std::hex << c;
  }
  const ReceiptItem* sign = layout.find(QStringLiteral("thanks.sign"));
  const ReceiptItem* thanks = layout.find(QStringLiteral("thanks"));
  ASSERT_TRUE(sign && thanks);
  EXPECT_EQ(sign->kind, ReceiptItem::Kind::Picture);
  // The advance includes the space at the end of the thanks text, and that space is the gap before
  // the sign. Trimming the text would move the sign against the last letter.
  EXPECT_NEAR(sign->rect.left(), thanks->rect.left() + QFontMetricsF(receiptFont(thanks->face, 20), &receiptMeasuringDevice()).horizontalAdvance(thanks->text), 1e-6)
      << "right after the thanks";
  EXPECT_NEAR((thanks->rect.left() + sign->rect.right()) / 2, 280, 1) << "the two centred together";

  // On the 576-dot raster the sign leaves black and white both within its box: a shape, not a blot.
  const QImage raster = ThaiReceiptWidget::captureToImage(QStringLiteral("80mm"));
  const double scale = raster.width() / layout.width;
  // The corner is rounded down and the size up, so that dots cut by the edge of the box are looked
  // at as well.
  const QRect box(int(std::floor(sign->rect.left() * scale)), int(std::floor(sign->rect.top() * scale)),
                  int(std::ceil(sign->rect.width() * scale)), int(std::ceil(sign->rect.height() * scale)));
  int black = 0;
  // QRect's bottom() and right() are the last row and column inside, so the loops include them:
  // with top 10 and height 5 the rows are 10 to 14. The dots visited then match the area below.
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) black += raster.pixelColor(x, y).value() == 0 ? 1 : 0;
  const int area = box.width() * box.height();
  // More than a fifth and less than four fifths must be black, so an empty box and a solid one
  // both fail.
  EXPECT_GT(black, area / 5);
  EXPECT_LT(black, area * 4 / 5);
}

struct SamplePaper {
  const char* paper;
  int dots;
};
void PrintTo(const SamplePaper& c, std::ostream* os) { *os << c.paper; }

class ThaiSampleRaster : public ::testing::TestWithParam<SamplePaper> {};

TEST_P(ThaiSampleRaster, IsAsWideAsThePaperAndPurelyBlackAndWhite) {
  const ReceiptLayout layout = ThaiReceiptWidget::layout();
  const QImage raster = ThaiReceiptWidget::captureToImage(QString::fromLatin1(GetParam().paper));
  // Has to hold before the dots are read: the loop below takes one byte for each dot, which is
  // true of this format but not of the colour ones.
  ASSERT_EQ(raster.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(raster.width(), GetParam().dots);
  // The layout is painted at the capture ratio first and then scaled to the paper, so the height
  // follows the painted width and not 560. One dot of difference is allowed for rounding.
  const double painted = std::ceil(layout.height * kReceiptCaptureRatio);
  EXPECT_NEAR(raster.height(), painted * GetParam().dots / std::ceil(layout.width * kReceiptCaptureRatio), 1);
  for (int y = 0; y < raster.height(); ++y) {
    const uchar* row = raster.constScanLine(y);
    // Stops at the first grey dot and names its place; going on could report thousands of them.
    for (int x = 0; x < raster.width(); ++x) ASSERT_TRUE(row[x] == 0 || row[x] == 255) << x << "," << y;
  }
  // The sample must take the same path as other callers of PrinterUtil::toRaster, dot for dot; a
  // separate way of scaling or thresholding would show here.
  EXPECT_EQ(raster, PrinterUtil::toRaster(paintReceipt(layout), GetParam().dots)) << "the engine's own steps";
}

INSTANTIATE_TEST_SUITE_P(Papers, ThaiSampleRaster,
                         ::testing::Values(SamplePaper{"58mm", 384}, SamplePaper{"72mm", 512}, SamplePaper{"80mm", 576},
                                           SamplePaper{"", 576}),
                         [](const auto& info) { return info.param.paper[0] ? std::string(info.param.paper) : std::string("Other"); });

TEST(ThaiSampleJob, InitialisesSendsTheTrimmedImageUnalignedAndCutsOnce) {
  const QImage raster = ThaiReceiptWidget::captureToImage(QStringLiteral("58mm"));
  const QImage trimmed = PrinterUtil::trimBottomWhite(raster);
  // A condition for the rest of the test: if there were nothing to trim, the comparisons below
  // could not tell a trimmed image from an untrimmed one.
  ASSERT_LT(trimmed.height(), raster.height()) << "the sample ends in white rows";
  const QByteArray job = ThaiReceiptWidget::testJob(raster);
  // The length is given because the bytes end in a zero, at which a plain C string would stop one
  // byte short.
  EXPECT_TRUE(job.startsWith(QByteArray("\x1B\x40\x1C\x2E\x1B\x33\x00", 7))) << "no ESC a before the image";
  EXPECT_TRUE(job.endsWith(escpos::cutSequence()));
  // The whole job is spelled out as start, image and cut, so an extra feed or a second cut
  // anywhere would break the equality.
  EXPECT_EQ(job, QByteArray("\x1B\x40", 2) + escpos::encodeRaster(trimmed, false) + escpos::cutSequence());
  const printersim::EscPosDecoder decoded = printersim::EscPosDecoder::decodeAll(job);
  ASSERT_FALSE(decoded.failed()) << decoded.error()->text.toStdString();
  ASSERT_EQ(decoded.pages().size(), 1u);
  EXPECT_EQ(decoded.drawerPulses(), 0);
  EXPECT_EQ(decoded.events().front().kind, printersim::DecodedEvent::Kind::Initialise);
  const QImage page = decoded.pages().front();
  // The decoded page may be larger than the image, so only the area of the image, from the top
  // left corner, is compared.
  EXPECT_EQ(page.copy(0, 0, trimmed.width(), trimmed.height()), trimmed);
}

}  // namespace
}  // namespace vantora::test
