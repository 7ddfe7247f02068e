#pragma once
// A receipt as the thermal printer prints it: a white strip 229 logical units wide, black on white, laid
// out as a list of placed items (texts, rules, a QR code, pictures) in strip units. Every printed paper of
// the app (bills, tickets, cards, slips) is such a list, and receipt_paint paints it, so a preview and the
// printed raster are one picture. Laying out measures text with the same fonts and no hinting, so a list
// holds the sizes that painting gives.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QFont;
class QPaintDevice;

namespace vantora {

enum class ReceiptFace { Regular, Medium, SemiBold, Bold };

struct ReceiptItem {
  // Target: a tap region of the preview (a signature side); never painted.
  enum class Kind { Text, Rule, QrCode, Picture, Target };
  Kind kind = Kind::Text;
  QString role;  // what the item is ("title", "row.label", "total.amount", ...), for the checks
  QRectF rect;   // strip units, origin at the strip's top-left
  QString text;  // the text, or the QR code's data
  ReceiptFace face = ReceiptFace::Regular;
  double fontSize = 10;  // strip units, the font scale applied
  Qt::Alignment align = Qt::AlignLeft;
  bool wrap = false;  // several lines; otherwise one line, clipped at the rect
  // A wrapping text broken into its lines, top to bottom, each as tall as the rect over their count;
  // joined they give `text` back (the line ends as line breaks).
  QStringList lines;
  bool underline = false;
  QColor color = Qt::black;  // texts, rules and tinted pictures
  // A QR code's picture in its middle (else none); its error correction (0 L, 1 M, 2 Q, 3 H) and the white
  // border kept inside the rect.
  QImage picture;
  int qrLevel = 1;
  double qrQuiet = 10;
};

struct ReceiptLayout {
  static constexpr double kWidth = 229;
  // Receipt images are 96 dots per logical inch, whatever the screen says, so that a font's point size
  // gives the same strip units everywhere.
  static constexpr int kDotsPerMeter = 3780;
  double width = kWidth;
  double height = 0;
  std::vector<ReceiptItem> items;

  const ReceiptItem* find(const QString& role) const;
  std::vector<const ReceiptItem*> all(const QString& role) const;
  const ReceiptItem* findText(const QString& text) const;
  bool hasText(const QString& text) const { return findText(text) != nullptr; }
  // Every text, top to bottom (the order of placing).
  QStringList texts() const;
};

// "#,##0.00" and "#,##0" (halves away from zero); the plain form ("12.0", "12.5").
QString receiptGroupedTwo(double value);
QString receiptGroupedWhole(double value);
QString receiptPlain(double value);

// The receipt fonts (K2D, Noto Sans Myanmar for Myanmar text) at `size` strip units, unhinted; the app's
// fonts are loaded at the first call when nobody loaded them yet.
QFont receiptFont(ReceiptFace face, double size);
// The stand-in logo of a branch without one, at the capture's scale (50 units high).
const QImage& receiptDefaultLogo();

// The device text is measured on: a receipt image's resolution.
const QPaintDevice& receiptMeasuringDevice();

// `text` broken into lines no wider than `width` when painted in `font`: at the line ends it holds, then
// where Qt's line breaking allows (between Thai words too), and a word too long for a line between two
// grapheme clusters, never inside one (nor before a mark or after a stacking sign). Trailing blanks stay
// on their line and take no width; every line holds at least one cluster.
QStringList breakReceiptText(const QString& text, const QFont& font, double width);

}  // namespace vantora
