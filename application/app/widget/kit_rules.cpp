/*
 * Computes what the kit's display components show: font sizes that fit a product name in a square
 * tile, the cash-drawer hint, the receipt font preview, sheet offsets and small text choices. The
 * tile size is found by taking an upper and a lower bound from the side, lowering the upper one by
 * the widest word, then trying layouts downwards. KitRules wraps these functions for QML, where
 * missing values arrive as null or undefined variants and an absent category index travels as -1.
 */
#include "app/widget/kit_rules.h"

#include "app/core/grouped_decimal.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/core/money.h"
#include "app/shared/enum/bill_print_font_size_type.h"
#include "app/widget/product_tile_colors.h"
#include "service/localization_service.h"

namespace vantora {

namespace {

// Combining marks count too, so a vowel or tone mark above a letter is not mistaken for
// punctuation.
bool letterDigitOrSpace(QChar c) {
  static const QRegularExpression pattern(QStringLiteral("[\\p{L}\\p{M}\\p{N}\\s]"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern.match(QString(c)).hasMatch();
}

}  // namespace

// For a side of 100 the padding is 6, leaving 88; 88 / 3.45 × 0.95 is about 24.2, so the result is
// 24.
double TileText::largestSize(double side) {
  return std::floor((side - 2 * padding(side)) / (kLineHeight * kLines) * 0.95);
}

// A largest size of 24 gives 14. For a side of 30 the largest is 7, and the outer min keeps the
// floor of 8 from exceeding it, so both bounds are 7.
double TileText::smallestSize(double largest) { return std::min(std::max(8.0, std::floor(0.6 * largest)), largest); }

std::optional<double> TileText::fontSizeFittingLongestWord(const QString& text, const QFont& font, double width) {
  if (text.isEmpty()) return std::nullopt;
  QFont big(font);
  // Measured once at 100 px and scaled afterwards, which treats text width as proportional to font
  // size.
  big.setPixelSize(100);
  const QFontMetricsF metrics(big);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  double widest = 0;
  qsizetype start = 0;
  qsizetype at = 0;
  while (at < text.size()) {
    words.setPosition(at);
    qsizetype next = words.toNextBoundary();
    // Also covers the -1 returned when there is no further boundary, so the loop always moves
    // forward and ends.
    if (next <= at || next < 0) next = at + 1;  // at least one character per step
    at = std::min<qsizetype>(next, text.size());
    // A boundary beside punctuation does not end a segment: "A-B" is measured whole, while "ab cd"
    // splits at the space. The end of the text is tested first, which keeps text.at(at) in range.
    const bool ends = at == text.size() || (letterDigitOrSpace(text.at(at - 1)) && letterDigitOrSpace(text.at(at)));
    if (!ends) continue;
    widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, at - start)));
    start = at;
  }
  if (widest <= 0) return std::nullopt;
  // With a width of 88 and a widest segment of 400 this gives 22 × 0.98 = 21.56, rounded down to
  // 21.5.
  return std::floor(width * 100 / widest * 0.98 * 2) / 2;
}

bool TileText::fits(const QString& text, QFont font, double pixelSize, double width) {
  if (pixelSize <= 0) return false;
  // Laid out at 100 px in a width scaled to match: half-point sizes without a paint device's rounding.
  font.setPixelSize(100);
  // A width of 88 at size 22 becomes 400 at 100 px, the same proportion.
  const double scaledWidth = width * 100 / pixelSize;
  QTextLayout layout(text, font);
  QTextOption option(Qt::AlignHCenter);
  // This mode breaks only between words, so a word that is too long shows up as a line wider than
  // allowed. The 0.01 below absorbs floating-point noise.
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  bool overflow = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(scaledWidth);
    if (line.naturalTextWidth() > scaledWidth + 0.01) overflow = true;
    ++lines;
  }
  layout.endLayout();
  return lines <= kLines && !overflow;
}

double TileText::fittedFontSize(const QString& name, const QFont& font, double side) {
  const double inner = side - 2 * padding(side);
  double largest = largestSize(side);
  const double smallest = smallestSize(largest);
  if (const auto w = fontSizeFittingLongestWord(name, font, inner); w && *w >= smallest) largest = std::min(largest, *w);
  // For a side of 100 this tries 24, 23.5 and so on down to 14.5. The smallest size is returned
  // untested, so a very long name may still not fit at it.
  for (double size = largest; size > smallest; size -= 0.5) {
    if (fits(name, font, size, inner)) return size;
  }
  return smallest;
}

double CashDrawerHint::enteredAmount(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  bool ok = false;
  const double value = plain.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

bool CashDrawerHint::isWarning(double balance, const QString& typed) {
  if (balance < 0) return true;
  // Typing exactly the balance is no warning; only more than it is.
  return enteredAmount(typed) > balance;
}

QString CashDrawerHint::groupedAmount(double value) { return groupedDecimal(value, 2, 2); }

QString CashDrawerHint::text(double balance) {
  return LocalizationService::local().txtCashDrawerBalance(groupedAmount(balance));
}

// A scale of 1 gives 22, 0.5 is raised from 11 to 14, and 2 is cut from 44 to 34.
double billPrintPreviewFontSize(double scale) { return std::clamp(scale * 22.0, 14.0, 34.0); }

double sheetPaintOffset(double height, double value) {
  if (height <= 0) return 0;
  // A height of 400 at 0.25 gives 300. Clamping keeps an animation that overshoots 1 from lifting
  // the sheet above its resting place.
  return height * (1.0 - std::clamp(value, 0.0, 1.0));
}

bool isBuyReportType(const QString& type) { return type == QLatin1String("BUY"); }

// Only the description is trimmed, so any space between the two has to come from the chip itself.
QString appendDeductionChip(const QString& description, const QString& chip) { return description.trimmed() + chip; }

double KitRules::tileFontSize(const QString& name, const QString& family, int weight, double side) const {
  QFont font(family);
  font.setWeight(static_cast<QFont::Weight>(weight));
  // Measured on the display name, the same text tileName returns, so that size and drawn text
  // agree.
  return TileText::fittedFontSize(ProductTileColors::displayName(name), font, side);
}

QString KitRules::tileName(const QVariant& name) const {
  if (name.isNull() || !name.isValid()) return ProductTileColors::displayName(std::nullopt);
  return ProductTileColors::displayName(name.toString());
}

int KitRules::tileCategoryIndex(const QVariantList& categories, const QVariant& categoryId,
                                const QVariant& materialId) const {
  QList<TileCategory> list;
  // Each entry is appended, even one lacking its keys, so positions in `list` match those in
  // `categories`.
  for (const QVariant& entry : categories) {
    const QVariantMap map = entry.toMap();
    TileCategory category;
    category.categoryId = map.value(QStringLiteral("categoryId")).toString();
    for (const QVariant& m : map.value(QStringLiteral("materialList")).toList())
      category.materialIds.append(m.toMap().value(QStringLiteral("materialId")).toString());
    list.append(category);
  }
  const auto text = [](const QVariant& v) -> std::optional<QString> {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
  };
  return ProductTileColors::categoryIndex(list, text(categoryId), text(materialId)).value_or(-1);
}

QColor KitRules::tileTop(int index) const {
  // Turns the -1 of tileCategoryIndex back into "no category".
  return ProductTileColors::gradient(index < 0 ? std::nullopt : std::optional<int>(index)).top;
}

QColor KitRules::tileBottom(int index) const {
  return ProductTileColors::gradient(index < 0 ? std::nullopt : std::optional<int>(index)).bottom;
}

bool KitRules::cashDrawerWarning(const QVariant& balance, const QString& typed) const {
  // Without this an unknown balance would read as 0 and any positive amount would warn.
  if (!balance.isValid() || balance.isNull()) return false;
  return CashDrawerHint::isWarning(balance.toDouble(), typed);
}

QString KitRules::cashDrawerText(const QVariant& balance) const {
  if (!balance.isValid() || balance.isNull()) return {};
  return CashDrawerHint::text(balance.toDouble());
}

QVariantList KitRules::billFontScales() const {
  QVariantList scales;
  for (double s : kBillPrintFontScales) scales.append(s);
  return scales;
}

QString KitRules::billFontScaleLabel(double scale) const { return billPrintFontScaleLabel(scale); }

bool KitRules::sameBillFontScale(double a, double b) const { return isSameBillPrintFontScale(a, b); }

QString KitRules::reportTypeText(const QString& type) const {
  const AppLocalizations& l = LocalizationService::local();
  return isBuyReportType(type) ? l.txtReportTypeBuy() : l.txtReportTypeSell();
}

int KitRules::languageOptionIndex(const QString& code) const {
  if (code == QLatin1String("en")) return 1;
  if (code == QLatin1String("my")) return 2;
  return 0;
}

bool KitRules::isDark(const QColor& color) const {
  // Relative luminance below the midpoint: a white label reads better.
  const double luminance = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
  // Pure red scores 0.2126 and counts as dark, pure green 0.7152 does not; exactly 0.5 is not
  // dark.
  return luminance < 0.5;
}

}  // namespace vantora
