/*
 * Draws the weighing ticket of an in/out bill and writes it to a PDF. generatePdf stacks text
 * blocks for the shop, the title and the customer, then one TicketTableBlock, then the signatures,
 * and hands the section to pdf::Document. The table block takes its texts and figures from
 * firstLine, vehicleNumber, amountText and qrImage, so the rules for what is shown live there and
 * the block is mostly geometry. Its layout must run before its paint, which uses the width and the
 * laid notes that layout stores.
 */
#include "app/modules/weighing_summary/views/pdf/pdf_in_out_invoice.h"

#include "app/core/number_format.h"
#include "app/modules/weighing_summary/views/pdf/pdf_invoice.h"
#include "app/modules/weighing_summary/views/pdf/pdf_invoice_blocks.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/utils/bill_code_util.h"
#include "app/shared/utils/date_time_util.h"
#include "app/shared/utils/qr_encode.h"
#include "app/shared/utils/text_helper.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace vantora {

// Named, not anonymous: the unity build puts the module's files into one.
namespace in_out_invoice_pdf {

constexpr double kMargin = 18;

QString orDash(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : QStringLiteral("-"); }
QString grouped(double v) { return formatNumber(v, NumberPattern::Grouped2); }

// Filled by position in generatePdf, so the order of the members must match the order of the
// values there; a swapped pair still compiles.
struct Fonts {
  QFont shopName, title, details, label, value, note, caption, deduction;
};

// Draws `text` in `font` inside `box` with Qt's alignment flags, shrunk to the box's width when too wide.
void put(QPainter& painter, const QRectF& box, const QFont& font, int flags, const QString& text) {
  painter.setFont(invoice_pdf::fitFont(text, font, box.width(), painter.device()));
  painter.setPen(Qt::black);
  painter.drawText(box, flags, text);
}

// A value right-aligned before its unit, the unit in a 45 pt box at the right.
void valueAndUnit(QPainter& painter, const QRectF& line, const QFont& font, const QString& value, const QString& unit) {
  // The unit takes its box from the right edge first, so the figures of stacked rows end at the
  // same x. In an 87 pt line the value has 87 - 45 - 4 = 38 pt. The two are fitted separately, so
  // a long figure may print smaller than its unit.
  put(painter, QRectF(line.right() - 45, line.top(), 45, line.height()), font, Qt::AlignRight | Qt::AlignVCenter, unit);
  put(painter, QRectF(line.left(), line.top(), line.width() - 45 - 4, line.height()), font, Qt::AlignRight | Qt::AlignVCenter, value);
}

// Scales the picture to the width of the area and centres it vertically; the rounded clip cuts off
// what is too tall. In a 70 x 70 area a 400 x 300 photo becomes 70 x 52.5 with 8.75 pt of black
// above and below, while a 300 x 400 one becomes about 70 x 93.3 and loses some 11.7 pt at either
// end. The 1e6 height is a bound that ordinary pictures do not reach, so the width decides.
void drawPhoto(QPainter& painter, const QRectF& area, const std::optional<QImage>& photo, const QImage& placeholder, bool showPlaceholder) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath rounded;
  rounded.addRoundedRect(area, 4, 4);
  painter.setClipPath(rounded);
  if (photo && !photo->isNull()) {
    painter.fillRect(area, Qt::black);
    const QSizeF size = QSizeF(photo->size()).scaled(QSizeF(area.width(), 1e6), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(area.left(), area.center().y() - size.height() / 2, size.width(), size.height()), *photo);
  } else {
    painter.fillRect(area, Qt::white);
    if (showPlaceholder && !placeholder.isNull()) {
      const QSizeF size = QSizeF(placeholder.size()).scaled(QSizeF(14, 1e6), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()),
                        placeholder);
    }
  }
  // Takes back the clip, which would otherwise cut whatever is painted next.
  painter.restore();
}

// The boxed table: the upper row of four boxes and the lower row (notes, QR and photos, labels; values).
class TicketTableBlock final : public pdf::Block {
 public:
  // Prepares once what does not depend on the page width. The comment goes in before the footer
  // text, and paint keeps that order. The footer note is added even without a footer text, so
  // notes_ is never empty.
  TicketTableBlock(const PdfInOutInvoice::Input& in, Fonts fonts) : in_(in), f_(std::move(fonts)), line_(PdfInOutInvoice::firstLine(in.bill)) {
    if (in.showComment) notes_.emplace_back(pdf::plain(QStringLiteral("หมายเหตุ : ") + orDash(in.bill.comment), f_.note));
    notes_.emplace_back(pdf::plain(in.footerText.value_or(QString()), f_.note));
    if (in.qrTracking) qr_ = PdfInOutInvoice::qrImage(in.trackingUrl);
  }
  // The lower row is as high as the larger of the values box and the left part. Notes of 40 pt
  // with the QR take 40 + 2 + 90 = 132 pt, so the block is 8 + 50 + 132 + 8 = 198 pt high; without
  // the QR the 122 pt win and it is 188 pt.
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    device_ = device;
    // Starts from zero so that a repeated layout does not add to the earlier sum.
    notesHeight_ = 0;
    for (pdf::LaidText& t : notes_) notesHeight_ += t.layout(250, device);
    const double left = notesHeight_ + 2 + (in_.qrTracking ? 90 : 0);
    lowerHeight_ = std::max(122.0, left);
    return 8 + 50 + lowerHeight_ + 8;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    painter.save();
    const double top = at.y() + 8;
    // Upper row: 3 : 3 : 4 : 2.
    const double unit = width_ / 12;
    // The edges lie at 0, 3, 6, 10 and 12 twelfths of the width; box i runs from xs[i] to xs[i +
    // 1].
    const double xs[] = {at.x(), at.x() + 3 * unit, at.x() + 6 * unit, at.x() + 10 * unit, at.x() + width_};
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) painter.drawRect(QRectF(xs[i], top, xs[i + 1] - xs[i], 50));
    const auto twoLines = [&](int box, const QString& a, const QString& b, int align) {
      const QRectF r(xs[box] + 4, top + 2, xs[box + 1] - xs[box] - 8, 23);
      put(painter, r, f_.value, align | Qt::AlignVCenter, a);
      put(painter, r.translated(0, 23), f_.value, align | Qt::AlignVCenter, b);
    };
    twoLines(0, QStringLiteral("ทะเบียนรถ"), PdfInOutInvoice::vehicleNumber(in_.bill), Qt::AlignHCenter);
    twoLines(1, QStringLiteral("สินค้า"),
             line_.materialName ? TextHelper().shortText(*line_.materialName) : QStringLiteral("-"), Qt::AlignHCenter);
    // For this type the second line says that the recorded empty weight of the vehicle was used,
    // in place of a weighing-out time, and both lines move to the right edge.
    const bool emptyCar = in_.bill.weighingType == QLatin1String("IN_OUT_ONLY");
    const QString inAt = QStringLiteral("ชั่งเข้า ") + DateTimeUtil::convertTimeStampToStringDateAndTimeV2(line_.weighingInAt, in_.languageCode);
    const QString outAt = emptyCar ? QStringLiteral("ใช้น้ำหนักรถเปล่าที่บันทึกไว้")
                                   : QStringLiteral("ชั่งออก ") +
                                         DateTimeUtil::convertTimeStampToStringDateAndTimeV2(line_.weighingOutAt, in_.languageCode);
    twoLines(2, inAt, outAt, emptyCar ? Qt::AlignRight : Qt::AlignHCenter);
    {
      const QRectF r(xs[3] + 4, top + 2, xs[4] - xs[3] - 8, 23);
      valueAndUnit(painter, r, f_.value, grouped(line_.weighingIn.value_or(0)), QStringLiteral("กิโลกรัม"));
      valueAndUnit(painter, r.translated(0, 23), f_.value, grouped(line_.weighingOut.value_or(0)), QStringLiteral("กิโลกรัม"));
    }

    // Lower row: 10 : 2.
    const double lower = top + 50;
    // The same x as xs[3], so that the values box stands flush under the fourth upper box; the two
    // must change together.
    const double narrowLeft = at.x() + width_ * 10 / 12;
    double y = lower;
    // After the loop y marks where the QR and the photos begin, so longer notes push them down.
    for (const pdf::LaidText& t : notes_) {
      t.paint(painter, QPointF(at.x(), y));
      y += t.height();
    }
    y += 2;
    if (in_.qrTracking) {
      painter.setPen(QPen(Qt::black, 1));
      const QRectF qrBox(at.x(), y, 90, 90);
      painter.drawRect(qrBox);
      // A 12 pt caption in a 14 pt band, 2 pt, then the 70 pt picture: 88 of the box's 90 pt.
      const double band = 14;
      put(painter, QRectF(qrBox.left(), qrBox.top() + 2, 90, band), f_.caption, Qt::AlignCenter, QStringLiteral("ดูบิลออนไลน์"));
      // qrImage gives a null image when the text cannot be encoded; the frame and its caption are
      // then printed without a code.
      if (!qr_.isNull()) {
        painter.save();
        // Smoothing would blur the module edges when the small picture is stretched to 70 pt. The
        // save and restore keep this setting from reaching the photos.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(qrBox.left() + 10, qrBox.top() + 2 + band + 2, 70, 70), qr_);
        painter.restore();
      }
      // The two photos share one outer frame.
      const QRectF photos(qrBox.right() + 4, y, 180, 90);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawLine(photos.topLeft(), photos.topRight());
      painter.drawLine(photos.bottomLeft(), photos.bottomRight());
      painter.drawLine(photos.topLeft(), photos.bottomLeft());
      painter.drawLine(photos.topRight(), photos.bottomRight());
      for (int i = 0; i < 2; ++i) {
        const double x = photos.left() + 90 * i;
        put(painter, QRectF(x, photos.top() + 2, 90, band), f_.caption, Qt::AlignCenter,
            i == 0 ? QStringLiteral("เข้า") : QStringLiteral("ออก"));
        // Uses the same offsets as the QR picture, so the three stand level. Only the weighing-out
        // cell asks for the placeholder; a missing entry photo leaves its area white.
        drawPhoto(painter, QRectF(x + 10, photos.top() + 2 + band + 2, 70, 70), i == 0 ? in_.inPhoto : in_.outPhoto,
                  in_.placeholder, i == 1);
      }
    }
    // The labels, right-aligned in a 100 pt column, then the total's label at the bottom.
    const bool hasDeductName = line_.deductName && !line_.deductName->isEmpty();
    // With a deduction name the four labels all take the smaller font, so they stay alike.
    const QFont labelFont = hasDeductName ? f_.note : f_.value;
    const QStringList labels{QStringLiteral("น้ำหนักสินค้า"), QStringLiteral("หักน้ำหนัก"), QStringLiteral("น้ำหนักสุทธิ"), QStringLiteral("ราคา")};
    const double labelRight = narrowLeft - 8;
    // Four lines between the 12 pt gap and the total's 24 pt line of the 122 pt box, labels beside values.
    const double slot = (122.0 - 12 - 24) / 4;
    for (int i = 0; i < labels.size(); ++i) {
      const QRectF r(labelRight - 160, lower + 12 + slot * i, 160, slot);
      // The row holds two texts here: the label in the upper 12.9 pt and the name in brackets in a
      // 10.75 pt box below, which reaches 2.15 pt into the next row.
      if (i == 1 && hasDeductName) {
        put(painter, QRectF(r.left(), r.top(), r.width(), r.height() * 0.6), labelFont, Qt::AlignRight | Qt::AlignVCenter, labels[i]);
        put(painter, QRectF(r.left(), r.top() + r.height() * 0.6, r.width(), r.height() * 0.5), f_.deduction,
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("(") + *line_.deductName + QStringLiteral(")"));
      } else {
        put(painter, r, labelFont, Qt::AlignRight | Qt::AlignVCenter, labels[i]);
      }
    }
    // Measured from the fixed 122 pt and not from the height found by layout: long notes make the
    // block taller but leave the values box and the total in place.
    const double totalTop = lower + 122 - 24;
    put(painter, QRectF(labelRight - 160, totalTop, 160, 24), f_.value, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("รวมเงินสุทธิ"));

    // The narrow box: left, right and bottom borders.
    const QRectF narrow(narrowLeft, lower, at.x() + width_ - narrowLeft, 122);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(narrow.topLeft(), narrow.bottomLeft());
    painter.drawLine(narrow.topRight(), narrow.bottomRight());
    painter.drawLine(narrow.bottomLeft(), narrow.bottomRight());
    // Entry i of values, units and labels belongs to row i, so adding or moving a row needs the
    // same change in the three lists.
    const QString values[] = {grouped(line_.totalWeightBeforeDeduct.value_or(0)), grouped(line_.totalDeductWeigh.value_or(0)),
                              grouped(line_.totalWeight.value_or(0)), grouped(line_.price.value_or(0))};
    const QString units[] = {QStringLiteral("กิโลกรัม"), QStringLiteral("กิโลกรัม"), QStringLiteral("กิโลกรัม"), QStringLiteral("บาท/กก.")};
    for (int i = 0; i < 4; ++i)
      valueAndUnit(painter, QRectF(narrow.left() + 2, lower + 12 + slot * i, narrow.width() - 6, slot), f_.value, values[i], units[i]);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(narrow.left(), totalTop), QPointF(narrow.right(), totalTop));
    valueAndUnit(painter, QRectF(narrow.left() + 2, totalTop, narrow.width() - 6, 24), f_.value,
                 PdfInOutInvoice::amountText(line_.totalPrice.value_or(0), in_.roundedTotal), QStringLiteral("บาท"));
    painter.restore();
  }

 private:
  // Not a copy, so the input has to outlive the block. generatePdf meets this by writing the
  // document before it returns.
  const PdfInOutInvoice::Input& in_;
  Fonts f_;
  Weighing line_;
  std::vector<pdf::LaidText> notes_;
  QImage qr_;
  double width_ = 0, notesHeight_ = 0, lowerHeight_ = 0;
  QPaintDevice* device_ = nullptr;
};

}  // namespace in_out_invoice_pdf

// The plate is used when there is no truck id, or when the id is 0 and no truck number is stored;
// otherwise the truck number counts, even an empty one. Id 0 with an empty number and plate "AB
// 34" gives "AB 34"; id 7 with an empty number gives "-", whatever the plate says.
QString PdfInOutInvoice::vehicleNumber(const Report& bill) {
  QString number;
  if (!bill.truckId) number = bill.carPlate.value_or(QString());
  else if (*bill.truckId != 0 || !bill.truckNumber.value_or(QString()).isEmpty()) number = bill.truckNumber.value_or(QString());
  else number = bill.carPlate.value_or(QString());
  return number.isEmpty() ? QStringLiteral("-") : number;
}

QString PdfInOutInvoice::amountText(double amount, bool roundedTotal) {
  // The cut comes before the formatting, so the pattern has no fraction left to round: 1234.75
  // prints as 1,234 here and as 1,234.75 without the option.
  if (roundedTotal) return formatNumber(wholeBaht(amount), NumberPattern::GroupedWhole);
  return formatNumber(amount, NumberPattern::Grouped2);
}

// Works on a copy, so the calculation below leaves the bill as it was. One missing value out of
// the three is enough to start it. A bill without a line, or with a null first entry, gives a
// default Weighing, so the table still has an object to read.
Weighing PdfInOutInvoice::firstLine(const Report& bill) {
  if (!bill.weighing || bill.weighing->isEmpty() || !bill.weighing->first()) return Weighing();
  Weighing line = *bill.weighing->first();
  // A line the weighing screen has not computed yet gets its weights and price as that screen would.
  if (!line.totalWeightBeforeDeduct || !line.totalWeight || !line.totalPrice) line.calculateWeightAndPrice();
  return line;
}

QImage PdfInOutInvoice::qrImage(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const QrModules code = encodeQr(bytes, 0);
  if (code.width == 0) return {};
  const int n = code.width;
  // A quiet zone of two modules, so that a reader finds the code in the printed box.
  QImage image(n + 4, n + 4, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the white must go in before the dark modules. A code of
  // 25 modules gives a 29 x 29 picture with the modules at pixels 2 to 26.
  image.fill(Qt::white);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (code.isDark(x, y)) image.setPixel(x + 2, y + 2, qRgb(0, 0, 0));
  return image;
}

pdf::WriteResult PdfInOutInvoice::generatePdf(const Input& in, const pdf::PdfFonts& fonts, const QString& path) {
  using namespace in_out_invoice_pdf;
  const Fonts f{fonts.bold(22), fonts.bold(18), fonts.regular(14), fonts.bold(16), fonts.regular(16), fonts.regular(14),
                fonts.regular(12), fonts.regular(10)};
  const Branch branch = in.branch.value_or(Branch());
  pdf::Section section;
  section.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
  pdf::Blocks& b = section.body;
  if (in.showNameAndLogo) {
    b.push_back(pdf::text(pdf::plain(branch.billName.value_or(QStringLiteral("-")), f.shopName, Qt::black, pdf::Align::center)));
    const QString details = branch.address.value_or(QStringLiteral("-")) + QStringLiteral("  Tax ID ") + orDash(branch.taxId) +
                            QStringLiteral("  ") + orDash(branch.email) + QStringLiteral(" Tel ") + orDash(branch.tel) +
                            QStringLiteral("  ");
    b.push_back(invoice_pdf::fitText(details, f.details, pdf::Align::left));
  }
  b.push_back(pdf::space(4));
  b.push_back(pdf::text(pdf::Paragraph{{pdf::Span{in.title.value_or(PdfInvoice::kDefaultTitle), f.title, Qt::black, true}}, pdf::Align::center, true}));
  b.push_back(pdf::space(4));

  // The customer block.
  const auto pair = [&](const QString& label, const std::optional<QString>& value) {
    // An absent value leaves the label standing alone. The tax number and the address go through
    // orDash first and so show a dash instead.
    pdf::Spans spans{pdf::Span{label, f.label}};
    if (value) spans.push_back(pdf::Span{*value, f.value});
    return pdf::Paragraph{std::move(spans), pdf::Align::left, false};
  };
  const std::optional<qint64> ms = invoiceEpochMs(in.bill.date);
  const std::optional<QString> date = ms ? std::optional<QString>(DateTimeUtil::convertTimeStampToStringDate(ms, in.languageCode)) : std::nullopt;
  std::optional<QString> code;
  if (in.bill.code) code = in.fullBillCode ? *in.bill.code : BillCodeUtil::shortCodeLines(in.bill.code);
  // The bill must carry a customer, since it is dereferenced here.
  const Customer& customer = *in.bill.customer;
  {
    std::vector<pdf::Paragraph> first;
    first.push_back(pair(QStringLiteral("วันที่ "), date));
    first.push_back(pair(QStringLiteral("สาขา "), branch.name));
    first.push_back(pair(QStringLiteral("เลขบิล "), code));
    b.push_back(invoice_pdf::spread(std::move(first)));
    std::vector<pdf::Paragraph> second;
    second.push_back(pair(QStringLiteral("ลูกค้า "), customer.name));
    second.push_back(pair(QStringLiteral("เลขประจำตัวผู้เสียภาษี "), orDash(customer.tax)));
    b.push_back(invoice_pdf::spread(std::move(second)));
    std::vector<pdf::Paragraph> third;
    third.push_back(pair(QStringLiteral("ที่อยู่ "), orDash(customer.address)));
    // The weigher's name is printed here only when the ticket has no signature place for the
    // weigher.
    if (!in.showWeigherSignature) third.push_back(pair(QStringLiteral("ผู้ชั่ง "), in.bill.staff));
    b.push_back(invoice_pdf::spread(std::move(third)));
  }

  b.push_back(std::make_unique<TicketTableBlock>(in, f));
  b.push_back(pdf::space(10));
  if (in.showWeigherSignature || in.showReceiverSignature) {
    b.push_back(pdf::space(16));
    if (in.showWeigherSignature) {
      // Weigher and payer come as a pair and the receiver joins as a third part, which also
      // changes the spread. The receiver alone is handled below, as one narrower part at the right
      // edge.
      std::vector<invoice_pdf::SignaturePart> parts{{QStringLiteral("พนักงานชั่ง"), 140}, {QStringLiteral("ผู้จ่ายเงิน"), 140}};
      if (in.showReceiverSignature) parts.push_back({QStringLiteral("ผู้รับเงิน"), 140});
      b.push_back(invoice_pdf::signatures(std::move(parts), f.label,
                                          in.showReceiverSignature ? invoice_pdf::SignatureSpread::between : invoice_pdf::SignatureSpread::around,
                                          0, 4));
    } else {
      b.push_back(invoice_pdf::signatures({{QStringLiteral("ผู้รับเงิน"), 110}}, f.label, invoice_pdf::SignatureSpread::rightEdge, 0));
    }
    b.push_back(pdf::space(5));
  }

  pdf::Document document;
  // Moves the section away, so b, a reference into its body, must not be used after this.
  document.add(std::move(section));
  return document.write(path, in.title.value_or(PdfInvoice::kDefaultTitle));
}

}  // namespace vantora
