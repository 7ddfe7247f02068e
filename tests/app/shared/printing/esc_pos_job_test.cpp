/*
 * Checks the printer byte stream from both ends. The first tests compare the encoder's output with
 * hand-written bytes: raster width, band header, band count, dot order, separators and cuts. The
 * later ones send whole jobs through a simulated printer's decoder and compare the pages that come
 * out, including a random image that must return dot for dot. A job leaves composeJob without its
 * last cut, so these tests append cutSequence() themselves, while JobBuilder adds it in
 * withFinalCut().
 */
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "esc_pos_decoder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace vantora {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A thresholded test image: white with a black pixel at (x, y) for a few spots.
QImage raster(int width, int height, std::vector<std::pair<int, int>> black = {}) {
  // Grayscale8 stores one byte per dot, so the column number indexes the scan line directly. Spots
  // must lie inside the image, since nothing checks them.
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(255);
  for (auto [x, y] : black) image.scanLine(y)[x] = 0;
  return image;
}

struct WidthCase {
  QString paperSize;
  int dots;
  const char* header;  // ESC * 33 nL nH
};

// GoogleTest calls PrintTo to describe the parameter of a failing case.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << '"' << c.paperSize.toStdString() << '"'; }

class PaperWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PaperWidth, GivesTheRasterWidthAndItsBandHeader) {
  const auto& c = GetParam();
  EXPECT_EQ(escpos::rasterWidthDots(c.paperSize), c.dots);
  // Ten rows fit in one band. With true the stream opens with 3 alignment bytes and 5 set-up
  // bytes, so the band header starts at offset 8. Each column then takes 3 bytes, a line feed ends
  // the band and 2 bytes close the raster.
  const QByteArray bytes = escpos::encodeRaster(raster(c.dots, 10), true);
  EXPECT_EQ(bytes.mid(8, 5), hex(c.header));
  EXPECT_EQ(bytes.size(), 3 + 5 + 1 * (5 + c.dots * 3 + 1) + 2);
}

// The width is sent low byte first: 384 is 0x0180, hence 80 01, and 576 is 0x0240, hence 40 02.
// 100mm and an empty size both get the 80mm width.
INSTANTIATE_TEST_SUITE_P(Sizes, PaperWidth,
                         ::testing::Values(WidthCase{QStringLiteral("58mm"), 384, "1b2a218001"},
                                           WidthCase{QStringLiteral("72mm"), 512, "1b2a210002"},
                                           WidthCase{QStringLiteral("80mm"), 576, "1b2a214002"},
                                           WidthCase{QStringLiteral("100mm"), 576, "1b2a214002"},
                                           WidthCase{QString(), 576, "1b2a214002"}));

struct BandCase {
  int height;
  int bands;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << "height " << c.height; }
class Bands : public ::testing::TestWithParam<BandCase> {};

// The count is height / 24 + 1, so an exact multiple gains a blank band: 23 gives 1, 24 gives 2,
// 48 gives 3. With false the 3 alignment bytes are left out of the size.
TEST_P(Bands, AreOneMoreThanTheWholeBands) {
  EXPECT_EQ(escpos::bandCount(GetParam().height), GetParam().bands);
  const QByteArray bytes = escpos::encodeRaster(raster(8, GetParam().height), false);
  EXPECT_EQ(bytes.count(hex("1b2a21")), GetParam().bands);
  EXPECT_EQ(bytes.size(), 5 + GetParam().bands * (5 + 8 * 3 + 1) + 2);
}

INSTANTIATE_TEST_SUITE_P(Heights, Bands,
                         ::testing::Values(BandCase{23, 1}, BandCase{24, 2}, BandCase{25, 2}, BandCase{48, 3}));

TEST(EscPosRaster, PutsTheTopDotOfAColumnInTheHighBitOfItsFirstByte) {
  // Column 0: dots 0 and 9; column 1: dot 23 (the last of the band); nothing else.
  const QByteArray bytes = escpos::encodeRaster(raster(2, 24, {{0, 0}, {0, 9}, {1, 23}}), true);
  // Dot 0 sets 0x80 in a column's first byte, dot 9 sets 0x40 in its second, and dot 23 sets 0x01
  // in its third. The height of 24 adds the second band, which is all zeros.
  const QByteArray expected = hex("1b6101") + hex("1c2e1b3300") + hex("1b2a210200") + hex("804000" "000001") + hex("0a") +
                              hex("1b2a210200") + hex("000000000000") + hex("0a") + hex("1b32");
  EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST(EscPosJob, FramesTwoAreasWithSeparatorAndFinalCut) {
  const QImage a = raster(8, 5, {{1, 1}});
  const QImage b = raster(8, 30, {{2, 25}});
  escpos::JobBuilder job;
  job.appendImage(a);
  job.appendImage(b);
  // Only the first image carries the alignment bytes. Between areas an extra 1b6401 precedes the
  // feed and cut; after the last area the feed and cut stand alone.
  const QByteArray expected = escpos::encodeRaster(a, true) + hex("1b6401") + hex("0a0a0a0a0a1d5630") +
                              escpos::encodeRaster(b, false) + hex("0a0a0a0a0a1d5630");
  EXPECT_EQ(job.withFinalCut().toHex(' '), expected.toHex(' '));
  EXPECT_EQ(job.withFinalCut().count(hex("1b6101")), 1);
}

// Each area is told apart by where its one black dot is.
QImage area(int id) { return raster(16, 4, {{id, 0}}); }
// Returns the column of the black dot in each page's top row, or -1 when that row is blank. A
// column below 16 can therefore serve as an area's id.
std::vector<int> printedAreas(const QByteArray& jobWithCut) {
  const auto decoded = printersim::EscPosDecoder::decodeAll(jobWithCut);
  EXPECT_FALSE(decoded.failed()) << decoded.error()->text.toStdString();
  std::vector<int> ids;
  for (const QImage& page : decoded.pages()) {
    int id = -1;
    for (int x = 0; x < page.width(); ++x) {
      if (page.constScanLine(0)[x] == 0) id = x;
    }
    ids.push_back(id);
  }
  return ids;
}

TEST(EscPosJob, CopyModeRepeatsTheReceiptsButNotThePaymentBill) {
  const int A = 1, B = 2, S = 9;
  const QByteArray copy = escpos::composeJob({area(A), area(B)}, {area(S)}, true, false) + escpos::cutSequence();
  EXPECT_EQ(printedAreas(copy), (std::vector<int>{A, B, A, B, S}));
  // Five areas have four gaps; the closing cut does not count as a separator.
  EXPECT_EQ(copy.count(escpos::separator()), 4);
  const QByteArray single = escpos::composeJob({area(A), area(B)}, {area(S)}, false, false) + escpos::cutSequence();
  EXPECT_EQ(printedAreas(single), (std::vector<int>{A, B, S}));
}

TEST(EscPosJob, WithoutAnyAreaIsTheCutAloneAndThePulseInFront) {
  EXPECT_EQ(escpos::composeJob({}, {}, true, false) + escpos::cutSequence(), hex("0a0a0a0a0a1d5630"));
  EXPECT_EQ(escpos::composeJob({}, {}, false, true) + escpos::cutSequence(), hex("1b700019fa0a0a0a0a0a1d5630"));
}

struct PulseCase {
  // An empty optional stands for a payment without a method.
  std::vector<std::optional<QString>> methods;
  bool pulse;
};
void PrintTo(const PulseCase& c, std::ostream* os) {
  for (const auto& m : c.methods) *os << (m ? m->toStdString() : std::string("(none)")) << ';';
}
class DrawerPulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(DrawerPulse, ComesFirstOnlyForACashPayment) {
  const bool pulse = ReceiptPrintEngine::shouldOpenCashDrawer(GetParam().methods);
  EXPECT_EQ(pulse, GetParam().pulse);
  const QByteArray job = escpos::composeJob({area(1)}, {}, false, pulse);
  // The pulse must come before even the alignment bytes, so the drawer command is the first thing
  // sent.
  EXPECT_EQ(job.startsWith(hex("1b700019fa1b6101")), GetParam().pulse);
  EXPECT_EQ(job.count(hex("1b700019fa")), GetParam().pulse ? 1 : 0);
}

// The whole name must equal cash in any letter case, so "Cash back" does not count. One cash
// payment among several is enough.
INSTANTIATE_TEST_SUITE_P(
    Methods, DrawerPulse,
    ::testing::Values(PulseCase{{QStringLiteral("Cash")}, true}, PulseCase{{QStringLiteral("CASH")}, true},
                      PulseCase{{QStringLiteral("Transfer"), QStringLiteral("cash")}, true},
                      PulseCase{{QStringLiteral("Transfer")}, false}, PulseCase{{QStringLiteral("Voucher")}, false},
                      PulseCase{{QStringLiteral("Cash back")}, false}, PulseCase{{std::nullopt}, false},
                      PulseCase{{}, false}));

class DecodeIdentity : public ::testing::TestWithParam<int> {};

TEST_P(DecodeIdentity, GivesBackEveryDotAndBlankRowsBelow) {
  const int width = GetParam();
  // 181 rows make 8 bands, or 192 printed rows, so the last 11 must come back white.
  const int height = 24 * 7 + 13;
  QImage image(width, height, QImage::Format_Grayscale8);
  auto* random = QRandomGenerator::global();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.scanLine(y)[x] = random->bounded(2) ? 255 : 0;
  }
  escpos::JobBuilder job;
  job.appendImage(image);
  const auto decoded = printersim::EscPosDecoder::decodeAll(job.withFinalCut());
  ASSERT_FALSE(decoded.failed());
  ASSERT_EQ(decoded.pages().size(), 1u);
  const QImage page = decoded.pages().front();
  ASSERT_EQ(page.width(), width);
  ASSERT_EQ(page.height(), escpos::bandCount(height) * 24);
  EXPECT_EQ(page.copy(0, 0, width, height), image);
  const QImage below = page.copy(0, height, width, page.height() - height);
  for (int y = 0; y < below.height(); ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(below.constScanLine(y)[x], 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, DecodeIdentity, ::testing::Values(384, 512, 576));

TEST(EscPosDecoderStrictness, FailsOnAByteOutsideTheSubset) {
  // The first entry is a valid alignment command followed by a stray byte; the second is a band
  // header whose mode is not 0x21.
  for (const char* bad : {"1b6101" "41", "1b2a00020000", "1d5642", "1b4000", "1c70"}) {
    const auto decoded = printersim::EscPosDecoder::decodeAll(hex(bad));
    EXPECT_TRUE(decoded.failed()) << bad;
  }
  EXPECT_TRUE(printersim::EscPosDecoder::decodeAll(hex("1b2a21")).failed()) << "cut short";
}

}  // namespace
}  // namespace vantora
