// Thai in PDF documents: QPdfWriter shapes text with HarfBuzz, which applies the font's own substitution
// and mark-positioning tables. These tests hold what that gives: drawn as plain Unicode, every case of the
// old private-use rewrite (marks shifted left of tall consonants, tone marks lowered, below vowels lowered,
// ญ and ฐ without their lower part) comes out of the PDF as the rewritten glyphs would, so the documents
// draw their texts as they are. The rewrite would even harm: K2D has no private-use glyphs at all.
#include "app/core/fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vantora {
namespace {

QString fontFile(const char* name) { return applicationLibraryFolder() + QStringLiteral("/assets/fonts/") + QString::fromLatin1(name); }

class ThaiPdfText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const int id = QFontDatabase::addApplicationFont(fontFile("Laksaman.ttf"));
    family_ = QFontDatabase::applicationFontFamilies(id).value(0);
  }

  void SetUp() override {
    ASSERT_FALSE(family_.isEmpty()) << "Laksaman is not among the built assets";
    pdftoppm_ = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm_.isEmpty()) << "pdftoppm (poppler-utils) renders the PDF pages";
    ASSERT_TRUE(dir_.isValid());
  }

  // The ink of `text` written into a PDF page by QPdfWriter and rendered back by poppler.
  QImage inkOf(const QString& text) {
    const QString pdf = dir_.filePath(QStringLiteral("page%1.pdf").arg(++pages_));
    {
      QPdfWriter writer(pdf);
      writer.setResolution(300);
      QPainter painter(&writer);
      QFont font(family_);
      font.setPixelSize(240);
      painter.setFont(font);
      painter.drawText(200, 400, text);
    }
    const QString png = dir_.filePath(QStringLiteral("page%1").arg(pages_));
    QProcess render;
    render.start(pdftoppm_, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                             QStringLiteral("0"), QStringLiteral("-W"), QStringLiteral("300"), QStringLiteral("-H"),
                             QStringLiteral("200"), pdf, png});
    EXPECT_TRUE(render.waitForFinished(30000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
  }

  // The share of inked pixels that only one of the two renderings has.
  static double difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1.0;
    int either = 0, one = 0;
    for (int y = 0; y < a.height(); ++y) {
      const uchar* ra = a.constScanLine(y);
      const uchar* rb = b.constScanLine(y);
      for (int x = 0; x < a.width(); ++x) {
        const bool inkA = ra[x] < 128, inkB = rb[x] < 128;
        either += inkA || inkB;
        one += inkA != inkB;
      }
    }
    return either == 0 ? 1.0 : double(one) / either;
  }

  // The box around the ink that `text` adds to `base` (drawn at the same place): where its marks went.
  QRect markBox(const QString& text, const QString& base) {
    const QImage word = inkOf(text);
    const QImage under = base.isEmpty() ? QImage() : inkOf(base);
    QRect box;
    for (int y = 0; y < word.height(); ++y) {
      for (int x = 0; x < word.width(); ++x) {
        if (word.constScanLine(y)[x] >= 128) continue;
        bool inBase = false;
        // One pixel of slack around the base's strokes: anti-aliasing differs at its edges.
        for (int dy = -1; dy <= 1 && !inBase && !under.isNull(); ++dy)
          for (int dx = -1; dx <= 1 && !inBase; ++dx) {
            const int bx = x + dx, by = y + dy;
            inBase = under.rect().contains(bx, by) && under.constScanLine(by)[bx] < 128;
          }
        if (!inBase) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  }
  // Boxes that agree within `slack` pixels on every side (at 100 dpi the em is 80 pixels).
  static bool sameBox(const QRect& a, const QRect& b, int slack = 4) {
    return !a.isNull() && !b.isNull() && std::abs(a.left() - b.left()) <= slack && std::abs(a.right() - b.right()) <= slack &&
           std::abs(a.top() - b.top()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
  }

  static inline QString family_;
  QString pdftoppm_;
  QTemporaryDir dir_;
  int pages_ = 0;
};

struct ShapeCase {
  const char* name;
  const char16_t* plain;
  const char16_t* positioned;  // the private-use form of the old rewrite
  const char16_t* base;        // the text without its marks; empty where the consonant itself changes
};

class ThaiPdfCases : public ThaiPdfText, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ThaiPdfCases, PlainTextDrawsAsThePositionedGlyphs) {
  const QString plain = QString::fromUtf16(GetParam().plain);
  const QString positioned = QString::fromUtf16(GetParam().positioned);
  const QString base = QString::fromUtf16(GetParam().base);
  if (base.isEmpty()) {
    EXPECT_LT(difference(inkOf(plain), inkOf(positioned)), 0.08);
  } else {
    const QRect shaped = markBox(plain, base), expected = markBox(positioned, base);
    EXPECT_TRUE(sameBox(shaped, expected)) << "marks at " << shaped.x() << "," << shaped.y() << " " << shaped.width() << "x"
                                           << shaped.height() << ", positioned form at " << expected.x() << "," << expected.y()
                                           << " " << expected.width() << "x" << expected.height();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, ThaiPdfCases,
    ::testing::Values(ShapeCase{"upper_vowel_on_tall", u"ปี", u"ป\uF702", u"ป"},
                      ShapeCase{"tone_alone_on_tall", u"ป่า", u"ป\uF705า", u"ปา"},
                      ShapeCase{"tone_alone_on_short", u"ก่", u"ก\uF70A", u"ก"},
                      ShapeCase{"vowel_and_tone_on_tall", u"ปี่", u"ป\uF702\uF713", u"ป"},
                      ShapeCase{"mai_han_akat_and_tone_on_tall", u"ฝั่ง", u"ฝ\uF710\uF713ง", u"ฝง"},
                      ShapeCase{"below_vowel_under_tail", u"ฏุ", u"ฏ\uF718", u"ฏ"},
                      ShapeCase{"yo_ying_without_its_foot", u"ญุ", u"\uF70Fุ", u""},
                      ShapeCase{"tho_than_without_its_foot", u"ฐู", u"\uF700ู", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison sees a misplaced mark: a high tone mark where a lowered one belongs differs.
TEST_F(ThaiPdfText, AMisplacedMarkIsSeen) {
  const QString ko = QString::fromUtf16(u"ก");
  const QString po = QString::fromUtf16(u"ป");
  // A tone mark shifted left and kept high where it belongs low over a short consonant.
  EXPECT_FALSE(sameBox(markBox(QString::fromUtf16(u"ก่"), ko), markBox(QString::fromUtf16(u"ก\uF713"), ko)));
  // A tone mark lowered although an upper vowel stands under it.
  EXPECT_FALSE(sameBox(markBox(QString::fromUtf16(u"ปี่"), po), markBox(QString::fromUtf16(u"ป\uF702\uF705"), po)));
  // The foot of ญ kept over a below vowel.
  EXPECT_GT(difference(inkOf(QString::fromUtf16(u"ญุ")), inkOf(QString::fromUtf16(u"ญ\uF718"))), 0.08);
}

// The UI font has no private-use glyphs: rewritten text would draw its marks from some other font.
TEST(ThaiFonts, OnlyLaksamanCarriesThePrivateUseForms) {
  const QRawFont laksaman(fontFile("Laksaman.ttf"), 40);
  const QRawFont k2d(fontFile("K2D_400Regular.ttf"), 40);
  ASSERT_TRUE(laksaman.isValid());
  ASSERT_TRUE(k2d.isValid());
  for (char32_t c = 0xF700; c <= 0xF71A; ++c) {
    EXPECT_TRUE(laksaman.supportsCharacter(c)) << std::hex << unsigned(c);
    EXPECT_FALSE(k2d.supportsCharacter(c)) << std::hex << unsigned(c);
  }
}

}  // namespace
}  // namespace vantora
