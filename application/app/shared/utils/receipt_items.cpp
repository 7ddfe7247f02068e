#include "app/shared/utils/receipt_items.h"

#include "app/core/fonts.h"
#include "app/core/money.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <cmath>
#include <mutex>

namespace vantora {

namespace {

void ensureReceiptFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QFontDatabase::families().contains(QStringLiteral("K2D"))) {
      loadApplicationFonts(applicationLibraryFolder() + QStringLiteral("/assets/fonts"));
    }
  });
}

QString receiptGroupDigits(quint64 whole) {
  QString digits = QString::number(whole);
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return digits;
}

}  // namespace

const QPaintDevice& receiptMeasuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(ReceiptLayout::kDotsPerMeter);
    image.setDotsPerMeterY(ReceiptLayout::kDotsPerMeter);
    return image;
  }();
  return device;
}

// The stand-in logo of a branch without one, drawn at the capture's scale (50 units high).

const ReceiptItem* ReceiptLayout::find(const QString& role) const {
  for (const auto& item : items) {
    if (item.role == role) return &item;
  }
  return nullptr;
}

std::vector<const ReceiptItem*> ReceiptLayout::all(const QString& role) const {
  std::vector<const ReceiptItem*> out;
  for (const auto& item : items) {
    if (item.role == role) out.push_back(&item);
  }
  return out;
}

const ReceiptItem* ReceiptLayout::findText(const QString& text) const {
  for (const auto& item : items) {
    if (item.kind == ReceiptItem::Kind::Text && item.text == text) return &item;
  }
  return nullptr;
}

QStringList ReceiptLayout::texts() const {
  QStringList out;
  for (const auto& item : items) {
    if (item.kind == ReceiptItem::Kind::Text) out << item.text;
  }
  return out;
}

QString receiptGroupedTwo(double value) {
  const std::int64_t cents = roundScaled(value, 2);
  const quint64 magnitude = cents < 0 ? quint64(-cents) : quint64(cents);
  const QString text = receiptGroupDigits(magnitude / 100) + QLatin1Char('.') +
                       QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  return cents < 0 ? QLatin1Char('-') + text : text;
}

QString receiptGroupedWhole(double value) {
  const std::int64_t whole = roundScaled(value, 0);
  const QString text = receiptGroupDigits(whole < 0 ? quint64(-whole) : quint64(whole));
  return whole < 0 ? QLatin1Char('-') + text : text;
}

QString receiptPlain(double value) {
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

namespace {

// Marks after which the next letter stacks under this one: a break there would tear the stack apart.
bool stacksWithNext(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x1039 /* Myanmar virama */ || u == 0x17D2 /* Khmer coeng */ || u == 0x200D /* joiner */;
}

// Qt's boundaries of `type`, where a line may end: never before a mark (Qt's grapheme table lets a
// Myanmar asat or medial start a cluster of its own, but the shaper draws it with the letter before),
// nor after a stacking sign.
QList<qsizetype> receiptBreakPoints(const QString& text, QTextBoundaryFinder::BoundaryType type) {
  QList<qsizetype> out;
  QTextBoundaryFinder finder(type, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    if (at < text.size() && (text.at(at).isMark() || stacksWithNext(text.at(at - 1)))) continue;
    out.push_back(at);
  }
  return out;
}

double receiptLineWidth(const QFontMetricsF& fm, QStringView line) {
  qsizetype end = line.size();
  while (end > 0 && line.at(end - 1).isSpace()) --end;
  return fm.horizontalAdvance(line.first(end).toString());
}

// The furthest of `ends` (ascending, after `start`) whose line from `start` fits; 0 when none does.
qsizetype furthestFittingBreak(const QFontMetricsF& fm, const QString& text, qsizetype start, const QList<qsizetype>& ends,
                          double width) {
  qsizetype best = 0;
  for (qsizetype end : ends) {
    if (end <= start) continue;
    if (receiptLineWidth(fm, QStringView(text).sliced(start, end - start)) > width) break;
    best = end;
  }
  return best;
}

}  // namespace

QStringList breakReceiptText(const QString& text, const QFont& font, double width) {
  const QFontMetricsF fm(font, const_cast<QPaintDevice*>(&receiptMeasuringDevice()));
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    const QList<qsizetype> words = receiptBreakPoints(paragraph, QTextBoundaryFinder::Line);
    const QList<qsizetype> clusters = receiptBreakPoints(paragraph, QTextBoundaryFinder::Grapheme);
    qsizetype start = 0;
    do {
      qsizetype end = furthestFittingBreak(fm, paragraph, start, words, width);
      if (end == 0) {
        // A word wider than the line: as many clusters as fit, one at the least.
        end = furthestFittingBreak(fm, paragraph, start, clusters, width);
        if (end == 0) {
          end = paragraph.size();
          for (qsizetype at : clusters) {
            if (at > start) {
              end = at;
              break;
            }
          }
        }
      }
      lines.push_back(paragraph.sliced(start, end - start));
      start = end;
    } while (start < paragraph.size());
  }
  return lines;
}

QFont receiptFont(ReceiptFace face, double size) {
  ensureReceiptFonts();
  QFont font;
  font.setFamilies({QStringLiteral("K2D"), QStringLiteral("Noto Sans Myanmar")});
  font.setWeight(face == ReceiptFace::Bold       ? QFont::Bold
                 : face == ReceiptFace::SemiBold ? QFont::DemiBold
                 : face == ReceiptFace::Medium   ? QFont::Medium
                                                 : QFont::Normal);
  font.setPointSizeF(size * 72.0 / 96.0);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

const QImage& receiptDefaultLogo() {
  static const QImage logo = [] {
    QImageReader reader(QStringLiteral(":/Vantora/assets/svg/default_logo_bill.svg"));
    const QSize natural = reader.size();
    if (natural.isValid() && natural.height() > 0) {
      const int height = 125;  // 50 units at 2.5 pixels each
      reader.setScaledSize(QSize(int(std::lround(double(height) * natural.width() / natural.height())), height));
    }
    return reader.read();
  }();
  return logo;
}

}  // namespace vantora
