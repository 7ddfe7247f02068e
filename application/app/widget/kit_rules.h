#pragma once
// The rules of the kit's display components, kept out of QML so that tests read them as tables:
// the material tile's font fitting, the cash-drawer hint, the receipt font preview, the sliding
// sheet, the buy/sell badge and the deduction chips. `KitRules` is their face towards QML.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

// The material tile (a square of side S): three centred lines of the name, as large as they fit.
class TileText {
 public:
  static constexpr double kLineHeight = 1.15;
  static constexpr int kLines = 3;

  // a = 0.06 × S on every side.
  static double padding(double side) { return 0.06 * side; }
  // L = floor((S − 2a) / (1.15 × 3) × 0.95).
  static double largestSize(double side);
  // m = min(max(8, floor(0.6 × L)), L).
  static double smallestSize(double largest);
  // The size at which the widest segment of `text` (words joined by punctuation count as one) fills 98 %
  // of `width`, rounded down to a half point; none when nothing has a width.
  static std::optional<double> fontSizeFittingLongestWord(const QString& text, const QFont& font, double width);
  // Whether `text` at `pixelSize` fits within three lines of `width` without a word running over.
  static bool fits(const QString& text, QFont font, double pixelSize, double width);
  // The size the tile draws its name at: from min(L, W) (W only when W >= m) down in steps of 0.5 to m.
  static double fittedFontSize(const QString& name, const QFont& font, double side);
};

// The hint under a cash amount field: the drawer's balance, red when the typed amount is more than it holds.
class CashDrawerHint {
 public:
  // The field's text without its commas as a number; 0 when it does not parse.
  static double enteredAmount(const QString& text);
  static bool isWarning(double balance, const QString& typed);
  // "ลิ้นชัก 1,000.00" in Thai, "Drawer 1,000.00" otherwise.
  static QString text(double balance);
  // "#,##0.00": commas between the thousands, two decimals rounded half away from zero.
  static QString groupedAmount(double value);
};

// The letter "A" that previews a receipt font scale: scale × 22, kept within 14..34.
double billPrintPreviewFontSize(double scale);
// How far below its resting place a sheet of `height` is drawn at animation value `value` (0 closed, 1 open).
double sheetPaintOffset(double height, double value);
// Only the exact type "BUY" is a buy bill.
bool isBuyReportType(const QString& type);
// A deduction preset chip appended to the description: its text trimmed, then the chip's text.
QString appendDeductionChip(const QString& description, const QString& chip);

class KitRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE double tileFontSize(const QString& name, const QString& family, int weight, double side) const;
  Q_INVOKABLE QString tileName(const QVariant& name) const;
  // The category index for the tile (-1: none). `categories`: a list of {categoryId, materialList: [{materialId}]}.
  Q_INVOKABLE int tileCategoryIndex(const QVariantList& categories, const QVariant& categoryId,
                                    const QVariant& materialId) const;
  Q_INVOKABLE QColor tileTop(int index) const;
  Q_INVOKABLE QColor tileBottom(int index) const;

  Q_INVOKABLE bool cashDrawerWarning(const QVariant& balance, const QString& typed) const;
  Q_INVOKABLE QString cashDrawerText(const QVariant& balance) const;

  Q_INVOKABLE double previewFontSize(double scale) const { return billPrintPreviewFontSize(scale); }
  Q_INVOKABLE QVariantList billFontScales() const;
  Q_INVOKABLE QString billFontScaleLabel(double scale) const;
  Q_INVOKABLE bool sameBillFontScale(double a, double b) const;

  Q_INVOKABLE double sheetOffset(double height, double value) const { return sheetPaintOffset(height, value); }
  Q_INVOKABLE bool isBuy(const QString& type) const { return isBuyReportType(type); }
  Q_INVOKABLE QString reportTypeText(const QString& type) const;
  Q_INVOKABLE QString appendChip(const QString& description, const QString& chip) const {
    return appendDeductionChip(description, chip);
  }
  // The language switch: the option of a code ("th", "en", "my" in this order); Thai for any other code.
  Q_INVOKABLE int languageOptionIndex(const QString& code) const;
  // Whether a colour is dark enough for a white label.
  Q_INVOKABLE bool isDark(const QColor& color) const;
};

}  // namespace vantora
