/*
 * Builds the vehicle ticket from top to bottom as a list of placed items. A builder keeps one
 * cursor, the y position of the next free line; each step places its items there and moves the
 * cursor down by what they took, so the order of the calls in build is the order on paper. Text is
 * broken into lines and measured before it is placed, which lets long names and addresses push the
 * rest down. The signature boxes come last, and the final cursor becomes the height of the ticket.
 */
#include "app/modules/weighing_summary/views/vehicle_ticket_layout.h"

#include "app/shared/utils/date_time_util.h"

#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

constexpr double kInset = 12;
// On the 229-unit strip this leaves 205 units between the two insets.
constexpr double kContent = ReceiptLayout::kWidth - 2 * kInset;
constexpr double kSignatureHeight = 70;
constexpr double kIcon = 12;

class TicketBuilder {
 public:
  // Holds the input by reference, so the input must outlive the builder.
  explicit TicketBuilder(const VehicleTicketInput& in) : in_(in) {}

  // Moves the finished layout out at the end, so a builder serves for one call only.
  ReceiptLayout build() {
    y_ = 0;
    const double body = 10 * in_.fontScale;
    ReceiptItem title = text(QStringLiteral("title"), QStringLiteral("ใบชั่งน้ำหนัก"), 14 * in_.fontScale,
                             ReceiptFace::Medium, Qt::AlignHCenter, kInset, y_, kContent);
    title.underline = true;
    y_ += title.rect.height() + 6;
    layout_.items.push_back(std::move(title));
    // The converter takes a time stamp, so the bare date gets a time of day; noon is far enough
    // from midnight that a shift of a few hours still gives the same date.
    row(QStringLiteral("date"), QStringLiteral("วันที่"),
        DateTimeUtil::convertTimeStampToStringDate(QDateTime(in_.today, QTime(12, 0)).toMSecsSinceEpoch(),
                                                   QStringLiteral("th")),
        body, ReceiptFace::SemiBold);
    row(QStringLiteral("staff"), QStringLiteral("ผู้ให้ชั่ง"), in_.staff, body, ReceiptFace::SemiBold);
    row(QStringLiteral("address"), QStringLiteral("ที่อยู่"), in_.address, body, ReceiptFace::SemiBold);
    row(QStringLiteral("customer"), QStringLiteral("ลูกค้า"), in_.customer, body, ReceiptFace::SemiBold);
    rule();
    row(QStringLiteral("plate"), QStringLiteral("ทะเบียนรถ"), in_.plate, body, ReceiptFace::Regular);
    row(QStringLiteral("in"), QStringLiteral("ชั่งเข้า  ") + in_.weighInTime.toString(QStringLiteral("HH:mm")) + QStringLiteral(" น."),
        receiptPlain(in_.weighingIn), body, ReceiptFace::Regular);
    // Chosen once and used for both the third row and the net, so the printed net always agrees
    // with the two weights above it.
    const double other = in_.weighOut ? in_.weighingOut : in_.weighingCar;
    row(QStringLiteral("out"),
        in_.weighOut ? QStringLiteral("ชั่งออก  ") + in_.now.toString(QStringLiteral("HH:mm")) + QStringLiteral(" น.")
                     : QStringLiteral("ใช้น้ำหนักรถเบาที่บันทึก"),
        receiptPlain(other), body, ReceiptFace::Regular);
    // The difference has no sign: 1500 in and 4000 out gives 2,500.00, as does 4000 in and 1500
    // out.
    row(QStringLiteral("net"), QStringLiteral("สุทธิ"), vehicleTicketNet(in_.weighingIn, other), body, ReceiptFace::Regular);
    y_ += 10;
    signatures(body);
    // Rounded up, so a fractional cursor never cuts off the last caption.
    layout_.height = std::ceil(y_);
    return std::move(layout_);
  }

 private:
  // Measures on the receipt's own device instead of the default one, so row heights do not depend
  // on the screen.
  static QFontMetricsF metrics(ReceiptFace face, double size) {
    return QFontMetricsF(receiptFont(face, size), const_cast<QPaintDevice*>(&receiptMeasuringDevice()));
  }

  static ReceiptItem text(const QString& role, const QString& value, double size, ReceiptFace face, Qt::Alignment align,
                          double x, double y, double width) {
    ReceiptItem item;
    item.role = role;
    item.text = value;
    item.face = face;
    item.fontSize = size;
    item.align = align;
    item.wrap = true;
    // An empty value is broken as a single space while item.text stays empty; with the minimum of
    // one line below, the row keeps its height.
    item.lines = breakReceiptText(value.isEmpty() ? QStringLiteral(" ") : value, receiptFont(face, size), width);
    item.rect = QRectF(x, y, width, metrics(face, size).height() * std::max<qsizetype>(1, item.lines.size()));
    return item;
  }

  // The label at the left, the value right-aligned beside it.
  void row(const QString& role, const QString& label, const QString& value, double size, ReceiptFace labelFace) {
    // The label takes its measured width plus a little slack against wrapping, up to 60% of the
    // content (123 units), so the value keeps at least 76. A label measuring 40.3 gets 43; its
    // value starts at 61, is 156 wide and ends at 217, the right inset.
    const double labelWidth = std::min(kContent * 0.6, std::ceil(metrics(labelFace, size).horizontalAdvance(label)) + 2);
    ReceiptItem l = text(role + QStringLiteral(".label"), label, size, labelFace, Qt::AlignLeft, kInset, y_, labelWidth);
    ReceiptItem v = text(role, value, size, ReceiptFace::Regular, Qt::AlignRight, kInset + labelWidth + 6, y_,
                         kContent - labelWidth - 6);
    // Either side may wrap, so the taller one decides where the next row starts.
    const double height = std::max(l.rect.height(), v.rect.height());
    layout_.items.push_back(std::move(l));
    layout_.items.push_back(std::move(v));
    y_ += height + 2;
  }

  void bar(const QString& role, const QRectF& rect) {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Rule;
    item.role = role;
    item.rect = rect;
    layout_.items.push_back(std::move(item));
  }

  void rule() {
    // The line lies 4 below the cursor and is 1 thick; moving on by 10 leaves 5 free beneath it.
    bar(QStringLiteral("rule"), QRectF(kInset, y_ + 4, kContent, 1));
    y_ += 10;
  }

  // Two boxes side by side: a signature fitted 70 high after a quarter turn, else only the edit mark's
  // room; both as tall as the taller, so the captions stay level.
  void signatures(double size) {
    const double gap = 10;
    const double width = (kContent - gap) / 2;
    const bool any = !in_.staffSignature.isNull() || !in_.customerSignature.isNull();
    // One signature is enough to make both boxes 70 high; with none they shrink to 16.
    const double boxHeight = any ? kSignatureHeight : kIcon + 4;
    const struct {
      const char* role;
      const QImage& image;
      const char* caption;
    } sides[] = {{"signature.staff", in_.staffSignature, "ผู้ชั่ง/ผู้จ่ายเงิน"},
                 {"signature.customer", in_.customerSignature, "ผู้ขาย/ผู้รับเงิน"}};
    double captionsBottom = 0;
    for (int i = 0; i < 2; ++i) {
      // Each box is 97.5 wide, so they start at 12 and 119.5 and the second ends at 217.
      const double x = kInset + i * (width + gap);
      const QRectF box(x, y_, width, boxHeight);
      // The target is placed whether or not the side is signed, and before the picture in the
      // list.
      ReceiptItem target;
      target.kind = ReceiptItem::Kind::Target;
      target.role = QString::fromLatin1(sides[i].role);
      target.rect = box;
      target.text = i == 0 ? QStringLiteral("staff") : QStringLiteral("customer");  // the signature page's "type"
      layout_.items.push_back(target);
      if (!sides[i].image.isNull()) {
        const QImage turned = sides[i].image.transformed(QTransform().rotate(90));
        // The smaller ratio keeps the proportions and fits both limits. A 400 × 200 drawing
        // becomes 200 × 400 after the turn; the ratios are 0.4875 and 0.175, so it is placed 35
        // wide and 70 high. A small drawing is enlarged the same way.
        const double scale = std::min(width / turned.width(), kSignatureHeight / turned.height());
        const QSizeF s(turned.width() * scale, turned.height() * scale);
        ReceiptItem picture;
        picture.kind = ReceiptItem::Kind::Picture;
        picture.role = QString::fromLatin1(sides[i].role) + QStringLiteral(".picture");
        // Centred across the box but resting on its bottom edge, just above the signature line.
        picture.rect = QRectF(box.center().x() - s.width() / 2, box.bottom() - s.height(), s.width(), s.height());
        picture.picture = turned;
        layout_.items.push_back(std::move(picture));
      }
      bar(QStringLiteral("signature.line"), QRectF(x, box.bottom() + 2, width, 1));
      ReceiptItem caption = text(QString::fromLatin1(sides[i].role) + QStringLiteral(".caption"),
                                 QString::fromUtf8(sides[i].caption), size, ReceiptFace::Medium, Qt::AlignHCenter, x,
                                 box.bottom() + 5, width);
      // The captions can wrap to different numbers of lines, so the ticket ends below the lower
      // one.
      captionsBottom = std::max(captionsBottom, caption.rect.bottom());
      layout_.items.push_back(std::move(caption));
    }
    y_ = captionsBottom;
  }

  const VehicleTicketInput& in_;
  ReceiptLayout layout_;
  double y_ = 0;
};

}  // namespace

QString vehicleTicketNet(double weighingIn, double other) { return receiptGroupedTwo(std::abs(weighingIn - other)); }

// The builder lives only for this expression, so the input is not referred to after the return.
ReceiptLayout layoutVehicleTicket(const VehicleTicketInput& input) { return TicketBuilder(input).build(); }

}  // namespace vantora
