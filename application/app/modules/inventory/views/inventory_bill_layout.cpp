#include "app/modules/inventory/views/inventory_bill_layout.h"

#include "app/core/json.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/utils/date_time_util.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHostAddress>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

constexpr double kOuterMargin = 14;
constexpr double kInnerMargin = 12;
constexpr double kContentWidth = InventoryBillInput::kWidth - 2 * kInnerMargin;
constexpr double kLogoHeight = 50;
constexpr double kQrSide = 85;
const QColor kPreviewInk(0x32, 0x4C, 0x7B);
const QColor kEmptyListInk(0x9E, 0x9E, 0x9E);

QString textOr(const std::optional<QString>& value, const QString& fallback) {
  return value && !value->isEmpty() ? *value : fallback;
}

// Only an integer count of milliseconds is a date here; anything else reads as missing.
std::optional<qint64> epochMs(const std::shared_ptr<const Json>& date) {
  if (!date || !date->is_number_integer()) return std::nullopt;
  return date->get<qint64>();
}

QString unitWord(const std::optional<QString>& unit) {
  switch (getUnitTypeByName(unit.value_or(QString()))) {
    case ProductUnitType::KG: return QStringLiteral("กิโลกรัม");
    case ProductUnitType::BOX: return QStringLiteral("ลัง");
    case ProductUnitType::LITRE: return QStringLiteral("ลิตร");
    default: return QStringLiteral("หน่วย");
  }
}

class StockCardBuilder {
 public:
  explicit StockCardBuilder(const InventoryBillInput& input)
      : in_(input), ink_(input.forPrint ? QColor(Qt::black) : kPreviewInk), rowGap_(input.forPrint ? 2 : 6) {
    layout_.width = InventoryBillInput::kWidth;
  }

  ReceiptLayout build() {
    y_ = kOuterMargin;
    header();
    y_ += 8;
    staffRow();
    y_ += 12;
    text(QStringLiteral("title"), x0(), kContentWidth, QStringLiteral("บัตรคุมสินค้า"), titleSize(), Qt::AlignHCenter,
         true, true);
    y_ += 8;
    transactionRows();
    y_ += 5;
    detail();
    y_ += 5;
    layout_.height = std::ceil(y_ + kOuterMargin);
    return std::move(layout_);
  }

 private:
  static double x0() { return kInnerMargin; }
  double regularSize() const { return 10 * in_.fontScale; }
  double titleSize() const { return 12.5 * in_.fontScale; }
  double headingSize() const { return 10 * in_.fontScale + 1; }

  static QFontMetricsF metrics(double size) {
    return QFontMetricsF(receiptFont(ReceiptFace::Medium, size), const_cast<QPaintDevice*>(&receiptMeasuringDevice()));
  }

  // A text at (x, y); returns its height. Wrapping texts take as many lines as they need.
  double textAt(const QString& role, double x, double y, double width, const QString& value, double size,
                Qt::Alignment align, bool wrap, bool underline = false, std::optional<QColor> color = {}) {
    ReceiptItem item;
    double h = metrics(size).height();
    if (wrap && !value.isEmpty()) {
      item.lines = breakReceiptText(value, receiptFont(ReceiptFace::Medium, size), width);
      h *= item.lines.size();
    }
    item.role = role;
    item.rect = QRectF(x, y, width, h);
    item.text = value;
    item.face = ReceiptFace::Medium;
    item.fontSize = size;
    item.align = align;
    item.wrap = wrap;
    item.underline = underline;
    item.color = color.value_or(ink_);
    layout_.items.push_back(std::move(item));
    return h;
  }
  void text(const QString& role, double x, double width, const QString& value, double size, Qt::Alignment align,
            bool wrap, bool underline = false) {
    y_ += textAt(role, x, y_, width, value, size, align, wrap, underline);
  }

  // The label on its own line width, a small gap, the value wrapping in what is left.
  void rowText(const QString& role, const QString& label, const QString& value) {
    const double size = regularSize();
    const double labelWidth = std::min(kContentWidth / 2, std::ceil(metrics(size).horizontalAdvance(label)) + 1);
    const double gap = 6;
    const double lh = textAt(role + QStringLiteral(".label"), x0(), y_, labelWidth, label, size, Qt::AlignLeft, true);
    const double vh = textAt(role, x0() + labelWidth + gap, y_, kContentWidth - labelWidth - gap, value, size,
                             Qt::AlignLeft, true);
    y_ += std::max(lh, vh);
  }

  // The picture the card shows at its top: offline, the print card has only the saved copy; otherwise a
  // branch with a logo address shows its picture, one without the stand-in drawing.
  QImage logoPicture() const {
    if (in_.forPrint && in_.offlineMode) return in_.savedLogo;
    const bool hasAddress = in_.branch && !in_.branch->logo.value_or(QString()).isEmpty();
    if (hasAddress) return in_.branchLogo;
    return receiptDefaultLogo();
  }

  void header() {
    QImage picture = logoPicture();
    if (!picture.isNull() && picture.height() > 0) {
      if (in_.forPrint) picture = inventoryPrintLogo(picture);
      const double width = std::min(kContentWidth, kLogoHeight * picture.width() / picture.height());
      ReceiptItem item;
      item.kind = ReceiptItem::Kind::Picture;
      // The print card's picture is already in print tones; the preview keeps the logo's colours.
      item.role = in_.forPrint ? QStringLiteral("logo") : QStringLiteral("shop.logo");
      item.rect = QRectF(x0() + (kContentWidth - width) / 2, y_, width, kLogoHeight);
      item.picture = picture;
      layout_.items.push_back(std::move(item));
    }
    y_ += kLogoHeight;  // an empty space of the same height when there is no picture
    y_ += 8;
    const Branch branch = in_.branch.value_or(Branch{});
    text(QStringLiteral("shop.name"), x0(), kContentWidth, branch.billName.value_or(QString()), titleSize(),
         Qt::AlignHCenter, true);
    text(QStringLiteral("shop.address"), x0(), kContentWidth, textOr(branch.address, QStringLiteral("-")), titleSize(),
         Qt::AlignHCenter, true);
  }

  // Shown only for a branch with a tax id (the row does not show the id itself).
  void staffRow() {
    if (!in_.branch || in_.branch->taxId.value_or(QString()).isEmpty()) return;
    rowText(QStringLiteral("staff"), QStringLiteral("พนักงานชั่ง :"),
            textOr(in_.record.staff, textOr(in_.defaultStaffName, QStringLiteral("ไม่ระบุ"))));
  }

  void transactionRows() {
    const std::optional<qint64> date = epochMs(in_.record.date);
    rowText(QStringLiteral("date"), QStringLiteral("วันที่"),
            date ? DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(date, false) : QStringLiteral("-"));
    const QString code = in_.record.code.value_or(QString());
    if (!code.isEmpty()) rowText(QStringLiteral("code"), QStringLiteral("เลขที่"), code);
  }

  void detail() {
    y_ += 10;
    text(QStringLiteral("heading"), x0(), kContentWidth,
         in_.outCard ? QStringLiteral("สินค้าแปรสภาพออก") : QStringLiteral("สินค้าแปรสภาพเข้า"), headingSize(),
         Qt::AlignLeft, true);
    y_ += rowGap_;
    items();
    y_ += 40;
    signature();
    y_ += 5;
    qrTracking();
    y_ += 5;
    const QString comment = in_.record.comment.value_or(QString());
    if (!comment.trimmed().isEmpty()) {
      y_ += 5;
      text(QStringLiteral("comment"), x0(), kContentWidth, QStringLiteral("หมายเหตุ: ") + comment, regularSize(),
           Qt::AlignLeft, true);
    }
  }

  void items() {
    QList<Weighing> lines;
    if (in_.record.weighing) {
      for (const auto& line : *in_.record.weighing)
        if (line) lines.push_back(*line);
    }
    const double size = regularSize();
    if (lines.isEmpty()) {
      const double emptySize = in_.landscapeImage ? 8 : size;
      y_ += textAt(QStringLiteral("items.empty"), x0(), y_, kContentWidth, QStringLiteral("ไม่มีข้อมูลสินค้า"), emptySize,
                   Qt::AlignLeft, true, false, kEmptyListInk);
      return;
    }
    const QFontMetricsF m = metrics(size);
    // The unit column is as wide as the widest unit word, so the quantities stay in one column.
    double unitWidth = 0;
    for (const char* word : {"กิโลกรัม", "ลัง", "ลิตร", "หน่วย"})
      unitWidth = std::max(unitWidth, std::ceil(m.horizontalAdvance(QString::fromUtf8(word))) + 1);
    const double room = kContentWidth - unitWidth - 4;
    // Name and quantity share the room 5 : 3; a quantity wider than its share takes what it needs, from
    // the name, which is cut with an ellipsis: a figure is never cut.
    double widest = 0;
    for (const Weighing& line : lines)
      widest = std::max(widest, std::ceil(m.horizontalAdvance(receiptGroupedTwo(line.weighingIn.value_or(0.0)))) + 1);
    const double quantityWidth = std::min(room * 3 / 4, std::max(room * 3 / 8, widest + 4));
    const double nameWidth = room - quantityWidth;
    for (const Weighing& line : lines) {
      const QString name = textOr(line.materialName, QStringLiteral("ไม่มีชื่อวัสดุ"));
      const QString shown = m.elidedText(name, Qt::ElideRight, nameWidth);
      const double h = textAt(QStringLiteral("item.name"), x0(), y_, nameWidth, shown, size, Qt::AlignLeft, false);
      textAt(QStringLiteral("item.quantity"), x0() + nameWidth, y_, quantityWidth,
             receiptGroupedTwo(line.weighingIn.value_or(0.0)), size, Qt::AlignRight, false);
      textAt(QStringLiteral("item.unit"), x0() + room + 4, y_, unitWidth, unitWord(line.unit), size, Qt::AlignLeft,
             false);
      y_ += h + rowGap_;
    }
  }

  void signature() {
    const double part = kContentWidth / 5;
    ReceiptItem line;
    line.kind = ReceiptItem::Kind::Rule;
    line.role = QStringLiteral("signature.line");
    line.rect = QRectF(x0() + part + 12, y_, 3 * part - 24, 0.5);
    line.color = ink_;
    layout_.items.push_back(std::move(line));
    y_ += 0.5 + 10;
    text(QStringLiteral("signature.name"), x0() + part, 3 * part,
         textOr(in_.record.staff, textOr(in_.defaultStaffName, QStringLiteral("พนักงาน"))), regularSize(),
         Qt::AlignHCenter, true);
  }

  void qrTracking() {
    ReceiptItem qr;
    qr.kind = ReceiptItem::Kind::QrCode;
    qr.role = QStringLiteral("qr");
    qr.rect = QRectF(x0() + (kContentWidth - kQrSide) / 2, y_, kQrSide, kQrSide);
    qr.text = in_.transactionPage + QStringLiteral("/search/") + in_.record.code.value_or(QString());
    qr.qrLevel = 0;
    qr.qrQuiet = 0;
    layout_.items.push_back(std::move(qr));
    y_ += kQrSide;
    text(QStringLiteral("caption.page"), x0(), kContentWidth,
         QStringLiteral("ดูบิล : ") + inventoryTransactionCaption(in_.transactionPage), regularSize(), Qt::AlignHCenter,
         true);
    text(QStringLiteral("caption.track"), x0(), kContentWidth,
         QStringLiteral("TrackID : ") + textOr(in_.record.code, QStringLiteral("-")), regularSize(), Qt::AlignHCenter,
         true);
  }

  const InventoryBillInput& in_;
  const QColor ink_;
  const double rowGap_;
  ReceiptLayout layout_;
  double y_ = 0;
};

}  // namespace

ReceiptLayout layoutInventoryBill(const InventoryBillInput& input) { return StockCardBuilder(input).build(); }

QString inventoryTransactionCaption(const QString& transactionPage) {
  QString host = QUrl(transactionPage).host();
  if (host.isEmpty()) return QStringLiteral("-");
  // A host name gets its www label; an address (a local server's 127.0.0.1) stands as it is.
  if (!host.startsWith(QStringLiteral("www.")) && QHostAddress(host).isNull()) host.prepend(QStringLiteral("www."));
  return host + QStringLiteral("/transaction");
}

QImage inventoryPrintLogo(const QImage& logo) {
  if (logo.isNull()) return {};
  QImage out = logo.convertToFormat(QImage::Format_ARGB32);
  // Saturation 5 of the adjuster's scale, where each step adds three times the colour's distance from
  // its grey: a factor of 16 around the luminance.
  constexpr double kSaturation = 1 + 3 * 5;
  constexpr double kR = 0.3086, kG = 0.6094, kB = 0.0820;
  const auto clamp = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      const double r = qRed(p), g = qGreen(p), b = qBlue(p);
      const double red = (kR + (1 - kR) * kSaturation) * r + kG * (1 - kSaturation) * g + kB * (1 - kSaturation) * b;
      const double blue = kR * (1 - kSaturation) * r + kG * (1 - kSaturation) * g + (kB + (1 - kB) * kSaturation) * b;
      // The two steps are two filters: the first one's channels are clamped before the second reads them.
      const int grey = clamp(red);
      row[x] = qRgba(grey, grey, grey, std::min(255, clamp(blue) + qAlpha(p)));
    }
  }
  return out;
}

}  // namespace vantora
