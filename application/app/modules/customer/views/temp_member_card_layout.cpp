/*
 * Places the texts, logo, rule and QR code of the temporary member card as items in card units,
 * ready for a painter. A builder walks down the card with a running vertical position: each part
 * is placed there and then moves it on by its own height, so the order of calls is the order on
 * the card. The height comes out only at the end, from where that position stops. Printing changes
 * the colours alone, so both variants share the same geometry.
 */
#include "app/modules/customer/views/temp_member_card_layout.h"

#include "app/config/theme_config.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

constexpr double kInsetX = 12;
constexpr double kInsetY = 24;
// 230 - 2 * 12 = 206 units between the side margins.
constexpr double kContent = kTempMemberCardWidth - 2 * kInsetX;
constexpr double kLogoHeight = 60;
constexpr double kQrSide = 120;

// The logo in solid black: its shape (alpha) is kept, its colours are not.
QImage blackLogo() {
  // Prepared on the first call and shared from then on; later calls return the same picture, or
  // the same null image if the file could not be read.
  static const QImage logo = [] {
    QImage source(QStringLiteral(":/Vantora/assets/images/moravel_icon.svg"));
    if (source.isNull()) return QImage();
    // The loop below treats each row as QRgb values, which holds only for a 32-bit format such as
    // this one.
    source = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < source.width(); ++x) row[x] = qRgba(0, 0, 0, qAlpha(row[x]));
    }
    return source;
  }();
  return logo;
}

// Keeps references to the card and the texts, so both must outlive it; layoutTempMemberCard uses
// it as a temporary within one expression.
class CardBuilder {
 public:
  CardBuilder(const std::optional<TempMemberCard>& card, const TempMemberCardTexts& texts, bool forPrint)
      : card_(card), texts_(texts), ink_(forPrint ? QColor(Qt::black) : ThemeConfig::primary()),
        rule_(forPrint ? QColor(Qt::black) : ThemeConfig::frameGrey()) {
    layout_.width = kTempMemberCardWidth;
  }

  // Good for one call only: the finished layout is moved out of the builder.
  ReceiptLayout build() {
    y_ = kInsetY;
    logo();
    y_ += 12;
    line(QStringLiteral("title"), QStringLiteral("บัตรสมาชิก Moravel ชั่วคราว"), 12.5, ReceiptFace::Bold, Qt::AlignHCenter, true);
    y_ += 8;
    row(QStringLiteral("date"), QStringLiteral("วันที่"), card_ ? formatThaiDate(card_->createdAt) : dash());
    y_ += 4;
    row(QStringLiteral("store"), QStringLiteral("ออกให้โดยร้าน"), texts_.storeName);
    divider();
    row(QStringLiteral("name"), QStringLiteral("ชื่อสมาชิก"), card_ ? card_->name : dash());
    y_ += 4;
    line(QStringLiteral("code.label"), QStringLiteral("รหัสสมาชิก"), 18, ReceiptFace::SemiBold, Qt::AlignLeft);
    y_ += 4;
    line(QStringLiteral("code"), card_ ? card_->code : dash(), 30, ReceiptFace::SemiBold, Qt::AlignHCenter);
    y_ += 4;
    line(QStringLiteral("ref.label"), QStringLiteral("เลขที่อ้างอิง"), 18, ReceiptFace::SemiBold, Qt::AlignLeft);
    y_ += 4;
    line(QStringLiteral("ref"), card_ ? card_->refCode : dash(), 30, ReceiptFace::SemiBold, Qt::AlignHCenter);
    y_ += 12;
    for (const char* note : {"โปรดเก็บรักษารหัสเป็นความลับ", "และนำไปยืนยันสมาชิกได้ที่แอป Moravel",
                             "ขายขยะสะสมคะแนน เพื่อแลกรับของรางวัลมากมาย!"})
      line(QStringLiteral("note"), QString::fromUtf8(note), 9, ReceiptFace::Bold, Qt::AlignHCenter);
    y_ += 12;
    line(QStringLiteral("qr.caption"), QStringLiteral("สแกน QR Code นี้ เพื่อดาวน์โหลด"), 9, ReceiptFace::Bold, Qt::AlignHCenter);
    qr();
    line(QStringLiteral("contact"), texts_.contactLine, 9.5, ReceiptFace::Bold, Qt::AlignHCenter);
    // Adds the bottom margin and rounds up, so the last line is not cut by a fraction of a unit.
    layout_.height = std::ceil(y_ + kInsetY);
    return std::move(layout_);
  }

 private:
  static QString dash() { return QStringLiteral("-"); }
  static double lineHeight(ReceiptFace face, double size) {
    return QFontMetricsF(receiptFont(face, size), const_cast<QPaintDevice*>(&receiptMeasuringDevice())).height();
  }
  // Places an item at the current position without moving on, which lets row() set two texts side
  // by side. Callers advance y_ themselves.
  ReceiptItem text(const QString& role, const QString& value, double size, ReceiptFace face, Qt::Alignment align,
                   double x, double width) const {
    ReceiptItem item;
    item.role = role;
    // An empty value, such as a missing store name, becomes a space and still takes up its line.
    item.text = value.isEmpty() ? QStringLiteral(" ") : value;
    item.face = face;
    item.fontSize = size;
    item.align = align;
    item.wrap = true;
    item.color = ink_;
    item.lines = breakReceiptText(item.text, receiptFont(face, size), width);
    item.rect = QRectF(x, y_, width, lineHeight(face, size) * std::max<qsizetype>(1, item.lines.size()));
    return item;
  }
  void line(const QString& role, const QString& value, double size, ReceiptFace face, Qt::Alignment align,
            bool underline = false) {
    ReceiptItem item = text(role, value, size, face, align, kInsetX, kContent);
    item.underline = underline;
    y_ += item.rect.height();
    layout_.items.push_back(std::move(item));
  }
  // Label and value start at the same height, and the taller one decides how far to move on, so a
  // wrapped store name pushes the rest down. With a label 60 wide, the value starts at 12 + 60 + 6
  // = 78 and is 206 - 66 = 140 wide, ending at 218, the right margin.
  void row(const QString& role, const QString& label, const QString& value) {
    constexpr double kSize = 9.5;
    // Rounded up with one unit to spare, so the label does not wrap within its own width.
    const double labelWidth =
        std::ceil(QFontMetricsF(receiptFont(ReceiptFace::Bold, kSize), const_cast<QPaintDevice*>(&receiptMeasuringDevice()))
                      .horizontalAdvance(label)) + 1;
    ReceiptItem l = text(role + QStringLiteral(".label"), label, kSize, ReceiptFace::Bold, Qt::AlignLeft, kInsetX, labelWidth);
    ReceiptItem v = text(role, value, kSize, ReceiptFace::Bold, Qt::AlignLeft, kInsetX + labelWidth + 6, kContent - labelWidth - 6);
    y_ += std::max(l.rect.height(), v.rect.height());
    layout_.items.push_back(std::move(l));
    layout_.items.push_back(std::move(v));
  }
  void divider() {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Rule;
    item.role = QStringLiteral("divider");
    // Four units of space, the one-unit rule and four more make up the 9 added below.
    item.rect = QRectF(kInsetX, y_ + 4, kContent, 1);
    item.color = rule_;
    layout_.items.push_back(std::move(item));
    y_ += 9;
  }
  void logo() {
    const QImage picture = blackLogo();
    if (!picture.isNull() && picture.height() > 0) {
      // Keeps the proportions at a fixed height: a picture twice as wide as tall becomes 120 wide
      // and starts at 12 + (206 - 120) / 2 = 55.
      const double w = kLogoHeight * picture.width() / picture.height();
      ReceiptItem item;
      item.kind = ReceiptItem::Kind::Picture;
      item.role = QStringLiteral("mark");
      item.rect = QRectF(kInsetX + (kContent - w) / 2, y_, w, kLogoHeight);
      item.picture = picture;
      layout_.items.push_back(std::move(item));
    }
    // Moves on even without a picture, so the title stays at 24 + 60 + 12 = 96 either way.
    y_ += kLogoHeight;
  }
  void qr() {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::QrCode;
    item.role = QStringLiteral("qr");
    item.text = texts_.downloadLink;
    item.qrQuiet = 0;
    item.rect = QRectF(kInsetX + (kContent - kQrSide) / 2, y_, kQrSide, kQrSide);
    layout_.items.push_back(std::move(item));
    y_ += kQrSide;
  }

  const std::optional<TempMemberCard>& card_;
  const TempMemberCardTexts& texts_;
  QColor ink_;
  QColor rule_;
  ReceiptLayout layout_;
  double y_ = 0;
};

}  // namespace

// The Buddhist year is the Gregorian one plus 543, and the clock is the computer's local time: 1
// January 2024, 9:05 gives "01/01/2567 09.05".
QString formatThaiDate(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  return QStringLiteral("%1/%2/%3 %4.%5")
      .arg(local.date().day(), 2, 10, QLatin1Char('0'))
      .arg(local.date().month(), 2, 10, QLatin1Char('0'))
      .arg(local.date().year() + 543)
      .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

ReceiptLayout layoutTempMemberCard(const std::optional<TempMemberCard>& card, const TempMemberCardTexts& texts,
                                   bool forPrint) {
  return CardBuilder(card, texts, forPrint).build();
}

}  // namespace vantora
