/*
 * Turns a withdrawal into slip data, and that data into a list of placed receipt items; nothing is
 * painted here. depositSlipOf() picks the reference, date and signature from the transaction, and
 * layoutDepositSlip() hands the result to a SlipBuilder that lives for that one call. The builder
 * walks down the strip with one cursor, y_: a block is placed at it and then moves it on, so the
 * order of the calls in build() is the order on the paper.
 */
#include "app/modules/deposit/views/deposit_slip_receipt.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

constexpr double kInset = 16;
constexpr double kContent = DepositSlipReceipt::kWidth - 2 * kInset;
constexpr double kBody = 22;
constexpr double kSmall = 18;
constexpr double kLarge = 30;
constexpr double kRuleSpace = 20;
constexpr double kBoxHeight = 110;
constexpr double kRowGap = 8;

// Good for one build(), which moves the layout out at the end. Keeps only a reference to the slip,
// which has to outlive the builder.
class SlipBuilder {
 public:
  explicit SlipBuilder(const DepositSlipReceipt& slip) : slip_(slip) { layout_.width = DepositSlipReceipt::kWidth; }

  ReceiptLayout build() {
    y_ = kInset;
    line(QStringLiteral("store"), slip_.storeName, kLarge, ReceiptFace::Bold, Qt::AlignHCenter);
    line(QStringLiteral("title"), QStringLiteral("ใบยืนยันการถอนเงิน"), kBody, ReceiptFace::Bold, Qt::AlignHCenter);
    line(QStringLiteral("ref"), QStringLiteral("ref : ") + slip_.refNum, kSmall, ReceiptFace::Regular, Qt::AlignHCenter);
    rule();
    row(QStringLiteral("date"), QStringLiteral("วันที่"), depositSlipDateText(slip_.date), kBody, ReceiptFace::Regular);
    row(QStringLiteral("member"), QStringLiteral("สมาชิก"), slip_.customerName, kBody, ReceiptFace::Regular);
    row(QStringLiteral("amount"), QStringLiteral("ยอดถอน"), receiptGroupedTwo(slip_.amount) + QStringLiteral(" บาท"), kLarge,
        ReceiptFace::Bold);
    rule();
    line(QStringLiteral("signature.label"), QStringLiteral("ลายเซ็น"), kSmall, ReceiptFace::Regular, Qt::AlignLeft);
    y_ += 4;
    signatureBox();
    y_ += 8;
    line(QStringLiteral("thanks"), QStringLiteral("ขอบคุณที่ใช้บริการ"), kSmall, ReceiptFace::Regular, Qt::AlignHCenter);
    // Adds the bottom inset and rounds up, so no fraction of the last row falls outside: 400.3
    // becomes 401.
    layout_.height = std::ceil(y_ + kInset);
    return std::move(layout_);
  }

 private:
  static QFontMetricsF metrics(ReceiptFace face, double size) {
    return QFontMetricsF(receiptFont(face, size), const_cast<QPaintDevice*>(&receiptMeasuringDevice()));
  }

  // A wrapping text at (x, y) in `width`; returns the item, not yet placed.
  static ReceiptItem text(const QString& role, const QString& value, double size, ReceiptFace face, Qt::Alignment align,
                          double x, double y, double width) {
    ReceiptItem item;
    item.role = role;
    item.text = value;
    item.face = face;
    item.fontSize = size;
    item.align = align;
    item.wrap = true;
    item.lines = breakReceiptText(value.isEmpty() ? QStringLiteral(" ") : value, receiptFont(face, size), width);
    // At least one line high, so an empty value still takes up its row and the cursor moves on.
    item.rect = QRectF(x, y, width, metrics(face, size).height() * std::max<qsizetype>(1, item.lines.size()));
    return item;
  }

  void line(const QString& role, const QString& value, double size, ReceiptFace face, Qt::Alignment align) {
    ReceiptItem item = text(role, value, size, face, align, kInset, y_, kContent);
    y_ += item.rect.height();
    layout_.items.push_back(std::move(item));
  }

  // The label at the left, the value right-aligned in what is left; both end on one baseline row.
  void row(const QString& role, const QString& label, const QString& value, double size, ReceiptFace valueFace) {
    // Rounded up with 2 units to spare, so the label does not wrap in its own rect. A label 40.3
    // wide gets 43; the value then starts at 16 + 43 + 8 = 67 with 328 - 43 - 8 = 277 units,
    // ending at 344, the right inset.
    const double labelWidth = std::ceil(metrics(ReceiptFace::Regular, kBody).horizontalAdvance(label)) + 2;
    const double valueX = kInset + labelWidth + kRowGap;
    ReceiptItem l = text(role + QStringLiteral(".label"), label, kBody, ReceiptFace::Regular, Qt::AlignLeft, kInset, y_,
                         labelWidth);
    ReceiptItem v = text(role, value, size, valueFace, Qt::AlignRight, valueX, y_, kContent - labelWidth - kRowGap);
    const double height = std::max(l.rect.height(), v.rect.height());
    // The taller of the two sets the row height and the shorter moves down: a label 30 high beside
    // a value 40 high starts 10 lower.
    l.rect.moveTop(y_ + height - l.rect.height());
    v.rect.moveTop(y_ + height - v.rect.height());
    layout_.items.push_back(std::move(l));
    layout_.items.push_back(std::move(v));
    y_ += height + 4;
  }

  void bar(const QString& role, const QRectF& rect) {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Rule;
    item.role = role;
    item.rect = rect;
    layout_.items.push_back(std::move(item));
  }

  void rule() {
    // Centred in its 20 units: 9.5 free above, 1 for the rule, 9.5 below.
    bar(QStringLiteral("rule"), QRectF(kInset, y_ + (kRuleSpace - 1) / 2, kContent, 1));
    y_ += kRuleSpace;
  }

  void signatureBox() {
    const QRectF box(kInset, y_, kContent, kBoxHeight);
    bar(QStringLiteral("box"), QRectF(box.left(), box.top(), box.width(), 1));
    bar(QStringLiteral("box"), QRectF(box.left(), box.bottom() - 1, box.width(), 1));
    bar(QStringLiteral("box"), QRectF(box.left(), box.top(), 1, box.height()));
    bar(QStringLiteral("box"), QRectF(box.right() - 1, box.top(), 1, box.height()));
    QImage picture;
    // No signature, or bytes that do not load, leave the box empty at its full height. The size
    // checks keep the divisions below from dividing by zero.
    if (!slip_.signature.isEmpty() && picture.loadFromData(slip_.signature) && picture.width() > 0 && picture.height() > 0) {
      // Fitted inside the border and centred, its proportions kept.
      const QRectF inner = box.adjusted(4, 4, -4, -4);
      // The smaller ratio makes both sides fit. The inner area is 320 by 102, so a 640 by 102
      // picture gets min(0.5, 1) = 0.5 and becomes 320 by 51; a small picture is enlarged.
      const double scale = std::min(inner.width() / picture.width(), inner.height() / picture.height());
      const QSizeF size(picture.width() * scale, picture.height() * scale);
      ReceiptItem item;
      item.kind = ReceiptItem::Kind::Picture;
      item.role = QStringLiteral("signature");
      item.rect = QRectF(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2, size.width(),
                         size.height());
      item.picture = picture;
      layout_.items.push_back(std::move(item));
    }
    y_ += kBoxHeight;
  }

  const DepositSlipReceipt& slip_;
  ReceiptLayout layout_;
  double y_ = 0;
};

}  // namespace

QByteArray depositSignatureBytes(const std::optional<QString>& base64) {
  if (!base64 || base64->trimmed().isEmpty()) return {};
  // Strict decoding: a stray character, such as the colon of a data URI prefix, refuses the whole
  // text instead of being skipped.
  const auto decoded = QByteArray::fromBase64Encoding(base64->trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return {};
  // Loaded only as a test; the caller gets the decoded bytes themselves, not a re-encoded picture.
  QImage image;
  if (!image.loadFromData(decoded.decoded)) return {};
  return decoded.decoded;
}

DepositSlipReceipt depositSlipOf(const DepositTransaction& tx, const QString& storeName, const QDateTime& fallbackDate) {
  DepositSlipReceipt slip;
  slip.storeName = storeName;
  slip.customerName = tx.customerName;
  slip.amount = tx.amount;
  slip.refNum = tx.refNum && !tx.refNum->isEmpty() ? *tx.refNum : QStringLiteral("-");
  slip.date = tx.approvedAt ? *tx.approvedAt : tx.createdAt ? *tx.createdAt : fallbackDate;
  slip.signature = tx.memberSignature ? depositSignatureBytes(tx.memberSignature) : depositSignatureBytes(tx.staffSignature);
  return slip;
}

QString depositSlipDateText(const QDateTime& when) {
  // Converted before the day is read, because the zone can change it: 20:00 UTC on the 8th is
  // already 03:00 on the 9th in Thailand.
  const QDateTime local = when.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  return QStringLiteral("%1/%2/%3 %4:%5 น.")
      .arg(d.day())
      .arg(d.month())
      .arg(d.year() + 543)
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

ReceiptLayout layoutDepositSlip(const DepositSlipReceipt& slip) { return SlipBuilder(slip).build(); }

}  // namespace vantora
