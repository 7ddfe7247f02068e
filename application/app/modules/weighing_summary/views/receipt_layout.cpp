/*
 * Turns a bill, or several merged ones, into positioned items (texts, rules, pictures, QR codes
 * and tap targets) and a total height, all in strip units; drawing happens elsewhere.
 * ReceiptBuilder works down the strip with the cursor y_, and useBill() must name the current bill
 * before the sections that read its lines. In single-line mode the columns must also be planned
 * before the header and rows are placed. The free functions after the class compute the figures it
 * prints: combined lines, totals, the merged summary and the order of its sections.
 */
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include "app/core/json.h"
#include "app/core/money.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/utils/bill_code_util.h"
#include "app/shared/utils/date_time_util.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

namespace {

constexpr double kReceiptMargin = 12;
// The column between the two margins: a strip 229 units wide leaves 205. The worked numbers
// further down use that width.
constexpr double kReceiptContentWidth = ReceiptLayout::kWidth - 2 * kReceiptMargin;
constexpr double kReceiptUnitBox = 28;
constexpr double kReceiptCellGap = 2;

const QString kReceiptDefaultTitle = QStringLiteral("ใบสำคัญจ่ายเงิน/ใบชั่งน้ำหนัก");

bool isManualLine(const Weighing& line) { return line.inputType == QStringLiteral("manual"); }
// A missing deductVolume and a stored zero both count as no deduction.
bool lineHasDeduction(const Weighing& line) { return line.deductVolume.value_or(0.0) != 0.0; }

// The prefix keeps the two kinds of id apart: materialId 7 gives "m7" and vantoMaterialId 7 gives
// "v7", so they are not combined. A line with neither id has no key, and combinedWeighings()
// leaves it out.
std::optional<QString> receiptMaterialKey(const Weighing& line) {
  if (line.materialId) return QStringLiteral("m%1").arg(*line.materialId);
  if (line.vantoMaterialId) return QStringLiteral("v%1").arg(*line.vantoMaterialId);
  return std::nullopt;
}

// Copies the lines by value and drops null entries, so the callers need no null checks and can
// change a line without touching the bill.
QList<Weighing> receiptLinesOf(const Report& bill) {
  QList<Weighing> lines;
  if (!bill.weighing) return lines;
  for (const auto& line : *bill.weighing) {
    if (line) lines.push_back(*line);
  }
  return lines;
}

// An empty text counts as missing and gives way to the fallback.
QString receiptTextOr(const std::optional<QString>& value, const QString& fallback = {}) {
  return value && !value->isEmpty() ? *value : fallback;
}

// A missing figure prints as "0.0", while a stored one, zero included, goes through formatDecimal
// with two places.
QString receiptFixedTwo(const std::optional<double>& value) {
  return value ? formatDecimal(*value, 2) : QStringLiteral("0.0");
}

std::optional<qint64> receiptEpochMs(const std::shared_ptr<const Json>& date) {
  if (!date) return std::nullopt;
  // The number is read as a double and its fraction cut, so a JSON value written with a decimal
  // point is accepted as well.
  if (date->is_number()) return static_cast<qint64>(date->get<double>());
  if (date->is_string()) {
    const QDateTime written = DateTimeUtil::parseWrittenDate(QString::fromStdString(date->get<std::string>()));
    if (written.isValid()) return written.toMSecsSinceEpoch();
  }
  return std::nullopt;
}

QString thaiShortUnitText(ProductUnitType unit) {
  switch (unit) {
    case ProductUnitType::KG: return QStringLiteral("กก.");
    case ProductUnitType::PIECE: return QStringLiteral("ชิ้น");
    case ProductUnitType::BOX: return QStringLiteral("ลัง");
    case ProductUnitType::LITRE: return QStringLiteral("ลิตร");
    // Units without a case of their own, UNKNOWN among them, print as the general word for "unit".
    default: return QStringLiteral("หน่วย");
  }
}

// The edit mark of a signature side: a pencil, drawn once at the capture's scale (12 units).
const QImage& signatureEditMark() {
  // A function-local static: drawn on the first call and shared from then on. The 30 pixels cover
  // 12 units, which is 2.5 pixels per unit.
  static const QImage mark = [] {
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The origin goes to the centre before the turn, so the pencil, drawn upright around (0, 0),
    // rotates in place instead of swinging out of the image.
    painter.translate(15, 15);
    painter.rotate(45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(-3.5, -13, 7, 18));  // the body
    QPolygonF tip;
    tip << QPointF(-3.5, 7) << QPointF(3.5, 7) << QPointF(0, 13);
    painter.drawPolygon(tip);
    painter.end();
    return image;
  }();
  return mark;
}

// The held PNG, else the bill's Base64 text decoded; null when neither gives a picture.
QImage signaturePicture(const QByteArray& held, const std::optional<QString>& stored) {
  // Held bytes win outright: if they do not decode, the result is a null picture and the stored
  // text is not tried.
  if (!held.isEmpty()) return QImage::fromData(held);
  const QString text = stored.value_or(QString());
  if (text.isEmpty()) return {};
  // Strict decoding: one character outside the Base64 alphabet rejects the whole text, so a
  // damaged signature gives no picture rather than a partly decoded one.
  const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return {};
  return QImage::fromData(*decoded);
}

// Lays out one receipt. The input is kept by reference and must outlive the builder. A builder
// serves a single build() or buildMerged(), since both move the layout out and leave the cursor at
// the bottom.
class ReceiptBuilder {
 public:
  explicit ReceiptBuilder(const ReceiptInput& input) : in_(input), s_(input.settings) {}

  ReceiptLayout build() {
    // Comes first because the detail, total and CO2 sections read bill_ and lines_, not in_.bill.
    useBill(in_.bill, in_.combined);
    y_ = kReceiptMargin;
    if (s_.nameAndLogo) shopSection();
    y_ += 10;
    text(QStringLiteral("title"), x0(), kReceiptContentWidth, receiptTextOr(in_.headerText, kReceiptDefaultTitle), ReceiptFace::Medium,
         sz(10.5), Qt::AlignHCenter, true);
    y_ += 4;
    customerSection(in_.bill, false);
    y_ += 5;
    productWeighingDetail(false, 0, true);
    y_ += 5;
    if (in_.footerText && !in_.footerText->isEmpty()) {
      text(QStringLiteral("footer"), x0(), kReceiptContentWidth, *in_.footerText, ReceiptFace::Regular, sz(10),
           Qt::AlignHCenter, true);
    }
    y_ += 2;
    if (s_.qrTracking) qrTracking();
    const QString comment = in_.bill.comment.value_or(QString());
    if (s_.showComment && !comment.isEmpty()) {
      y_ += 5;
      text(QStringLiteral("comment"), x0(), kReceiptContentWidth, QStringLiteral("หมายเหตุ: ") + comment,
           ReceiptFace::Regular, sz(10), Qt::AlignLeft, true);
    }
    // The height takes in the bottom margin and is rounded up to a whole unit, so the last item is
    // not cut: a cursor at 300.2 gives ceil(312.2) = 313.
    layout_.height = std::ceil(y_ + kReceiptMargin);
    return std::move(layout_);
  }

 private:
  static double x0() { return kReceiptMargin; }
  // The font scale applies to type sizes; gaps, margins and the QR code keep their fixed units.
  double sz(double base) const { return base * in_.fontScale; }

  static QFontMetricsF metrics(ReceiptFace face, double size) {
    // Measured on receiptMeasuringDevice() rather than on the screen's default metrics, so widths
    // and line heights do not change with the screen.
    return QFontMetricsF(receiptFont(face, size), const_cast<QPaintDevice*>(&receiptMeasuringDevice()));
  }
  static double lineHeight(ReceiptFace face, double size) { return metrics(face, size).height(); }
  static double widthOf(const QString& value, ReceiptFace face, double size) {
    return metrics(face, size).horizontalAdvance(value);
  }

  ReceiptItem& place(ReceiptItem item) {
    layout_.items.push_back(std::move(item));
    return layout_.items.back();
  }
  // A text at the cursor; returns its height (the cursor does not move).
  double textAt(const QString& role, double x, double y, double width, const QString& value, ReceiptFace face,
                double size, Qt::Alignment align, bool wrap, bool underline = false) {
    ReceiptItem item;
    double h = lineHeight(face, size);
    // Height is line height times number of lines, so three lines of 12 take 36. An empty value
    // still places an item one line high, and an unwrapped text counts as one line even when it is
    // wider than its rectangle.
    if (wrap && !value.isEmpty()) {
      item.lines = breakReceiptText(value, receiptFont(face, size), width);
      h *= item.lines.size();
    }
    item.role = role;
    item.rect = QRectF(x, y, width, h);
    item.text = value;
    item.face = face;
    item.fontSize = size;
    item.align = align;
    item.wrap = wrap;
    item.underline = underline;
    place(std::move(item));
    return h;
  }
  // A text at the cursor that moves the cursor below it.
  void text(const QString& role, double x, double width, const QString& value, ReceiptFace face, double size,
            Qt::Alignment align, bool wrap) {
    y_ += textAt(role, x, y_, width, value, face, size, align, wrap);
  }
  void rule(const QString& role, double thickness) {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Rule;
    item.role = role;
    item.rect = QRectF(x0(), y_, kReceiptContentWidth, thickness);
    place(std::move(item));
    y_ += thickness;
  }
  void divider() {
    // A divider takes 7.75 + 0.5 + 7.75 = 16 units, with the hairline in the middle.
    y_ += 7.75;
    rule(QStringLiteral("divider"), 0.5);
    y_ += 7.75;
  }

  // Label at the left, 10 units, then the value; the label takes 3 or 5 parts against the value's 7.
  void rowText(const QString& label, const QString& value, bool labelWraps = false) {
    // Of a 205-unit column 195 remain after the gap. With 3 parts the label gets 58.5 and the
    // value 136.5; with 5 parts they get 81.25 and 113.75.
    const double labelParts = in_.screenShortestSide < 600 ? 3 : 5;
    const double labelWidth = (kReceiptContentWidth - 10) * labelParts / (labelParts + 7);
    const double valueWidth = kReceiptContentWidth - 10 - labelWidth;
    // A label wider than its column wraps there rather than being cut.
    (void)labelWraps;
    const double lh = textAt(QStringLiteral("label"), x0(), y_, labelWidth, label, ReceiptFace::Regular, sz(10),
                             Qt::AlignLeft, true);
    const double vh = textAt(QStringLiteral("value:") + label, x0() + labelWidth + 10, y_, valueWidth, value,
                             ReceiptFace::Regular, sz(10), Qt::AlignLeft, true);
    // Both cells start at the same y, so the cursor moves once, by the taller one; moving it
    // between them would stagger the row.
    y_ += std::max(lh, vh);
  }

  // Label at the left; the value right-aligned up to the unit box (28 wide, wider when its text needs) at
  // the right. When label and value do not fit one line, the label takes its own line and the value with its
  // unit the line below: a figure is never cut.
  void customList(const QString& value, const QString& label, const QString& unit,
                  ReceiptFace valueFace = ReceiptFace::Regular, double valueBase = 10) {
    const double size = sz(10);
    const double unitBox = std::max(kReceiptUnitBox, std::ceil(widthOf(unit, ReceiptFace::Regular, size)));
    const double room = kReceiptContentWidth - unitBox;
    const double labelNatural = widthOf(label, ReceiptFace::Regular, size);
    const double valueNatural = widthOf(value, valueFace, sz(valueBase));
    // The role uses the trimmed label, so an indented label and a plain one give the same role
    // name.
    const QString key = label.trimmed();
    double lh = 0;
    double labelWidth = labelNatural;
    // With a 28-unit box the room is 177. A label of 60 and a value of 100 share the line; a label
    // of 100 and a value of 90 do not, so the label is placed first and the value gets all 177.
    if (labelNatural + valueNatural > room) {
      y_ += textAt(QStringLiteral("list.label"), x0(), y_, kReceiptContentWidth, label, ReceiptFace::Regular, size,
                   Qt::AlignLeft, true);
      labelWidth = 0;
    } else {
      lh = textAt(QStringLiteral("list.label"), x0(), y_, labelWidth, label, ReceiptFace::Regular, size, Qt::AlignLeft,
                  false);
    }
    const double valueWidth = room - labelWidth;
    // The value wraps only when it is wider than the space it finally got, which can happen just
    // after the label has moved to its own line.
    const double vh = textAt(QStringLiteral("list.value:") + key, x0() + labelWidth, y_, valueWidth, value, valueFace,
                             sz(valueBase), Qt::AlignRight, valueNatural > valueWidth);
    const double uh = textAt(QStringLiteral("list.unit:") + key, x0() + room, y_, unitBox, unit, ReceiptFace::Regular,
                             size, Qt::AlignRight, false);
    y_ += std::max({lh, vh, uh});
  }

  void shopSection() {
    const double logoHeight = 50;
    // A branch with a logo shows its picture (an empty box while there is none); one without, the
    // stand-in drawing.
    const bool branchLogo = in_.branch && !in_.branch->logo.value_or(QString()).isEmpty();
    const QImage& picture = branchLogo ? in_.logo : receiptDefaultLogo();
    if (!picture.isNull() && picture.height() > 0) {
      // The width follows the picture's proportions at a height of 50, so 200 x 100 pixels become
      // 100 x 50 units; it is capped at the column.
      const double width = std::min(kReceiptContentWidth, logoHeight * picture.width() / picture.height());
      ReceiptItem item;
      item.kind = ReceiptItem::Kind::Picture;
      item.role = branchLogo ? QStringLiteral("logo") : QStringLiteral("logo.default");
      item.rect = QRectF(x0() + (kReceiptContentWidth - width) / 2, y_, width, logoHeight);
      item.picture = picture;
      place(std::move(item));
    }
    // Added with or without a picture, so the name below stays at the same height.
    y_ += logoHeight;
    const Branch branch = in_.branch.value_or(Branch{});
    text(QStringLiteral("shop.name"), x0(), kReceiptContentWidth, branch.billName.value_or(QString()), ReceiptFace::Regular,
         sz(10.5), Qt::AlignHCenter, true);
    text(QStringLiteral("shop.address"), x0(), kReceiptContentWidth, branch.address.value_or(QStringLiteral("-")),
         ReceiptFace::Regular, sz(10), Qt::AlignHCenter, true);
    // Without a branch the section ends here, having printed an empty name line and "-" as the
    // address.
    if (!in_.branch) return;
    bool first = true;
    auto row = [&](const QString& label, const std::optional<QString>& value, bool wraps) {
      if (!value || value->isEmpty()) return;
      // The gap belongs to the first row that has a value, so a branch with no tax number, phone
      // or mail adds no blank space.
      if (first) y_ += 5;
      first = false;
      rowText(label, *value, wraps);
    };
    row(QStringLiteral("หมายเลขภาษี"), branch.taxId, true);
    row(QStringLiteral("โทรศัพท์"), branch.tel, false);
    row(QStringLiteral("อีเมล"), branch.email, false);
  }

  // Switches the builder to a bill. bill_ keeps only the address, so the report must live as long
  // as its sections are being placed. The three members are set together because combined entries
  // are matched against lines_ by material.
  void useBill(const Report& bill, const std::optional<QList<Weighing>>& combined) {
    bill_ = &bill;
    combined_ = combined;
    lines_ = receiptLinesOf(bill);
  }

  void customerSection(const Report& bill, bool hideCode) {
    // An override time replaces the bill's own date; the bill's JSON date is parsed only without
    // one.
    const std::optional<qint64> time = in_.overrideTime ? in_.overrideTime : receiptEpochMs(bill.date);
    rowText(QStringLiteral("วันที่"), DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(time));
    const QString code = bill.code.value_or(QString());
    // A merged receipt hides the code here, since each section prints its own bill's code.
    if (!code.isEmpty() && !hideCode) rowText(QStringLiteral("หมายเลขบิล"), billCodeForDisplay(bill.code, s_.fullBillCode));
    const QString staff = receiptTextOr(bill.staff, in_.defaultStaffName);
    if (!staff.isEmpty() && s_.showStaff) rowText(QStringLiteral("พนักงาน"), staff);
    const Customer* customer = bill.customer.get();
    // This row prints in every case, with "-" for a missing customer or an empty name. Address and
    // tax number need both their setting and a non-empty text.
    rowText(QStringLiteral("ลูกค้า"), customer ? receiptTextOr(customer->name, QStringLiteral("-")) : QStringLiteral("-"));
    if (customer && s_.showCustomerAddress && !receiptTextOr(customer->address).isEmpty()) {
      rowText(QStringLiteral("ที่อยู่"), *customer->address);
    }
    if (customer && s_.showCustomerTax && !receiptTextOr(customer->tax).isEmpty()) {
      rowText(QStringLiteral("หมายเลขภาษี"), *customer->tax, true);
    }
  }

  ProductUnitType unitOf(const Weighing& line) const {
    // The presence of weighingOut decides, not its value, so a stored zero also makes the line
    // kilograms. Without it the unit is looked up by materialId, and a line without that id, or
    // with one not in the table, is UNKNOWN.
    if (line.weighingOut) return ProductUnitType::KG;
    if (!line.materialId) return ProductUnitType::UNKNOWN;
    const auto found = in_.materialUnits.constFind(*line.materialId);
    if (found == in_.materialUnits.constEnd()) return ProductUnitType::UNKNOWN;
    return getUnitTypeByName(*found);
  }
  QString priceLabel() const { return s_.unitPriceSymbol ? QStringLiteral("@") : QStringLiteral("ราคา"); }

  void productWeighingDetail(bool merged, int offset, bool showHeader) {
    if (!merged) divider();
    const QString type = bill_->weighingType.value_or(QString());
    // Any other type, a missing one included, is laid out as an in/out bill. The offset and the
    // header flag matter to the one-time layout alone.
    if (type == QStringLiteral("ONE_TIME") || type == QStringLiteral("MANUAL")) {
      detailOneTime(merged, offset, showHeader);
    } else {
      detailInOut(merged);
    }
  }

  // One row of the single-line list, its figures already written out.
  struct SingleRow {
    bool deduction = false;
    bool manual = false;
    QString name;
    QString price;
    QString amount;
    QString weight;
    bool combined = false;
  };

  // Where the single-line columns sit. The Parts' split (4 parts name, three equal cells) holds while every
  // figure fits its cell; otherwise the cells take the widths their figures need and the name column gives
  // way, then the name takes its own line above the figures, and last every figure its own labelled line.
  struct SingleColumns {
    enum class Shape { Row, NameAbove, Stacked };
    Shape shape = Shape::Row;
    double left = 0;       // the name column's width (Row)
    double cells[3] = {};  // weight (with its mark), price, amount
    double figuresX = 0;   // where the first cell starts, from the column's left edge
  };

  // Formats the current bill's rows without placing them, so that planSingleColumns() can measure
  // the very texts that singleLineRow() prints later. Call useBill() first.
  QList<SingleRow> singleRowsOf() const {
    QList<SingleRow> rows;
    if (s_.separateItems) {
      for (const Weighing& line : lines_) {
        rows.push_back({lineHasDeduction(line), isManualLine(line), line.materialName.value_or(QString()),
                        receiptGroupedTwo(line.price.value_or(0)), receiptGroupedTwo(line.totalPrice.value_or(0)),
                        receiptGroupedTwo(line.totalWeight.value_or(0)), false});
      }
      return rows;
    }
    for (const Weighing& entry : combinedEntries()) {
      const std::optional<QString> key = receiptMaterialKey(entry);
      bool deduction = false;
      // A combined row carries the mark if at least one line of its material has a deduction, so
      // the bill's own lines are searched again by key.
      for (const Weighing& line : lines_) deduction = deduction || (receiptMaterialKey(line) == key && lineHasDeduction(line));
      // The last field is true when the entry lists several weights; the row's weight is then
      // underlined.
      rows.push_back({deduction, isManualLine(entry), entry.materialName.value_or(QString()),
                      receiptGroupedTwo(entry.price.value_or(0)), receiptGroupedTwo(entry.totalPrice.value_or(0)),
                      receiptGroupedTwo(entry.totalWeight.value_or(0)), !entry.weighingInString.value_or(QString()).isEmpty()});
    }
    return rows;
  }

  QString itemHead() const {
    const bool my = in_.languageCode == QStringLiteral("my");
    const bool en = in_.languageCode == QStringLiteral("en");
    return my ? QStringLiteral("ပစ္စည်း") : en ? QStringLiteral("Item") : QStringLiteral("รายการ");
  }
  QStringList columnHeads() const {
    const bool my = in_.languageCode == QStringLiteral("my");
    const bool en = in_.languageCode == QStringLiteral("en");
    return {my ? QStringLiteral("ပမာဏ") : en ? QStringLiteral("Quantity") : QStringLiteral("ปริมาณ"), QStringLiteral("ราคา"),
            QStringLiteral("เงิน")};
  }

  // One plan for every row of the list (and its header), so that the figures stay in columns.
  void planSingleColumns(const QList<SingleRow>& rows) {
    const double size = sz(10);
    const double headSize = sz(10.5);
    const QStringList heads = columnHeads();
    double need[3];
    for (int i = 0; i < 3; ++i) need[i] = widthOf(heads[i], ReceiptFace::Medium, headSize);
    const double mark = widthOf(QStringLiteral("▾"), ReceiptFace::Medium, size);
    for (const SingleRow& row : rows) {
      // The mark shares the weight cell, so a row that has one needs room for both.
      need[0] = std::max(need[0], widthOf(row.weight, ReceiptFace::Regular, size) + (row.deduction ? mark : 0));
      need[1] = std::max(need[1], widthOf(row.price, ReceiptFace::Regular, size));
      need[2] = std::max(need[2], widthOf(row.amount, ReceiptFace::Medium, size));
    }
    for (double& n : need) n = std::ceil(n * 4) / 4;  // a hair of room against rounding
    const double figures = need[0] + need[1] + need[2] + 2 * kReceiptCellGap;
    SingleColumns plan;
    // The preferred split of 205 units: 82 for the name, then (205 - 82 - 4) / 3 = 39.67 for each
    // figure cell.
    const double specLeft = kReceiptContentWidth * 4 / 10;
    const double specCell = (kReceiptContentWidth - specLeft - 2 * kReceiptCellGap) / 3;
    // The narrowest name column accepted before the name leaves the row: a quarter of the column
    // (51.25 of 205), or the heading's own width if that is more.
    const double minimumName = std::max(kReceiptContentWidth / 4, widthOf(itemHead(), ReceiptFace::Medium, headSize));
    // Hands the spare room to the three cells in equal parts. It expects room to be at least
    // figures; otherwise the cells would come out narrower than their texts.
    auto share = [&](double room) {
      const double extra = (room - figures) / 3;
      for (int i = 0; i < 3; ++i) plan.cells[i] = need[i] + extra;
    };
    if (need[0] <= specCell && need[1] <= specCell && need[2] <= specCell) {
      plan.left = specLeft;
      for (double& c : plan.cells) c = specCell;
    } else if (figures <= kReceiptContentWidth - specLeft) {
      plan.left = specLeft;
      // Needs of 45, 30 and 35 plus the two gaps come to 114. The name keeps 82, and the 123
      // beside it leaves 9 spare, so the cells become 48, 33 and 38.
      share(kReceiptContentWidth - specLeft);
    } else if (figures <= kReceiptContentWidth - minimumName) {
      // Needs of 50, 40 and 45 come to 139, so the name shrinks to 205 - 139 = 66. share(figures)
      // then has nothing to spare and the cells are exactly as wide as needed.
      plan.left = kReceiptContentWidth - figures;
      share(figures);
    } else if (figures <= kReceiptContentWidth) {
      // Needs of 60, 50 and 60 come to 174 and would leave the name 31, below the minimum. The
      // name moves above, and the cells share the full 205.
      plan.shape = SingleColumns::Shape::NameAbove;
      share(kReceiptContentWidth);
    } else {
      // Cell widths stay 0 in this shape; the header and the rows must test for it before using
      // them.
      plan.shape = SingleColumns::Shape::Stacked;
    }
    plan.figuresX = plan.shape == SingleColumns::Shape::Row ? plan.left : 0;
    columns_ = plan;
  }

  // Places the list's heading. In multiple-line mode that is one word with no columns or rule;
  // otherwise it uses the widths in columns_, so planSingleColumns() must have run.
  void itemHeader() {
    const double size = sz(10.5);
    if (s_.multipleLines) {
      text(QStringLiteral("header.item"), x0(), kReceiptContentWidth, QStringLiteral("รายการ"), ReceiptFace::Medium, size,
           Qt::AlignLeft, false);
      return;
    }
    y_ += 5;
    const SingleColumns& plan = columns_;
    const bool row = plan.shape == SingleColumns::Shape::Row;
    double h = textAt(QStringLiteral("header.item"), x0(), y_, row ? plan.left : kReceiptContentWidth, itemHead(),
                      ReceiptFace::Medium, size, Qt::AlignLeft, true);
    // Stacked rows name their figures themselves, so the header shows no column titles then.
    if (plan.shape != SingleColumns::Shape::Stacked) {
      if (!row) {
        // With the name above, the column titles start a new line, and h begins again to measure
        // that line alone.
        y_ += h;
        h = 0;
      }
      const QStringList heads = columnHeads();
      double x = x0() + plan.figuresX;
      for (int i = 0; i < 3; ++i) {
        h = std::max(h, textAt(QStringLiteral("header.column"), x, y_, plan.cells[i], heads[i], ReceiptFace::Medium, size,
                               Qt::AlignRight, false));
        x += plan.cells[i] + kReceiptCellGap;
      }
    }
    y_ += h + 5;
    rule(QStringLiteral("header.rule"), 1);
  }

  // Places one row by the plan in columns_. The star of a manual line is added after the name is
  // cut, so a long name does not lose it.
  void singleLineRow(const SingleRow& r) {
    const double size = sz(10);
    const SingleColumns& plan = columns_;
    // The Parts cut a long name to 15 characters; what is left wraps in its column instead of being cut.
    const QString shown = (r.name.size() > 15 ? r.name.left(15) : r.name) + (r.manual ? QStringLiteral("*") : QString());
    const bool row = plan.shape == SingleColumns::Shape::Row;
    double h = textAt(QStringLiteral("line.name"), x0(), y_, row ? plan.left : kReceiptContentWidth, shown,
                      ReceiptFace::Regular, size, Qt::AlignLeft, true);
    if (!row) {
      y_ += h;
      h = 0;
    }
    // The mark's width comes out of the weight cell, so weights with and without a mark end at
    // different points but the price column stays put.
    const double markWidth = r.deduction ? widthOf(QStringLiteral("▾"), ReceiptFace::Medium, size) : 0;
    if (plan.shape == SingleColumns::Shape::Stacked) {
      // Too wide for one line whatever gives way: each figure under its column's head.
      const QStringList heads = columnHeads();
      const QString values[3] = {r.weight, r.price, r.amount};
      const char* const roles[3] = {"line.weight", "line.price", "line.amount"};
      for (int i = 0; i < 3; ++i) {
        // A title takes at most a third of the column and wraps beyond that, so at least two
        // thirds, less the mark, stay for the figure.
        const double lw = std::min(widthOf(heads[i], ReceiptFace::Medium, size), kReceiptContentWidth / 3);
        // Only the weight, the first figure, gives up room for the mark.
        const double tail = i == 0 ? markWidth : 0;
        double rh = textAt(QStringLiteral("line.head"), x0(), y_, lw, heads[i], ReceiptFace::Medium, size, Qt::AlignLeft, true);
        rh = std::max(rh, textAt(QString::fromLatin1(roles[i]), x0() + lw, y_, kReceiptContentWidth - lw - tail, values[i],
                                 i == 2 ? ReceiptFace::Medium : ReceiptFace::Regular, size, Qt::AlignRight, true,
                                 i == 0 && r.combined));
        if (i == 0 && r.deduction) {
          rh = std::max(rh, textAt(QStringLiteral("line.deductMark"), x0() + kReceiptContentWidth - markWidth, y_, markWidth,
                                   QStringLiteral("▾"), ReceiptFace::Medium, size, Qt::AlignRight, false));
        }
        y_ += rh;
      }
      return;
    }
    const double wx = x0() + plan.figuresX;
    const double wc = plan.cells[0];
    const double px = wx + wc + kReceiptCellGap;
    const double ax = px + plan.cells[1] + kReceiptCellGap;
    // Price, weight and amount are placed at the same y, and h collects the tallest, so the cursor
    // moves once at the end.
    h = std::max(h, textAt(QStringLiteral("line.weight"), wx, y_, wc - markWidth, r.weight, ReceiptFace::Regular, size,
                           Qt::AlignRight, false, r.combined));
    if (r.deduction) {
      h = std::max(h, textAt(QStringLiteral("line.deductMark"), wx + wc - markWidth, y_, markWidth, QStringLiteral("▾"),
                             ReceiptFace::Medium, size, Qt::AlignRight, false));
    }
    h = std::max(h, textAt(QStringLiteral("line.price"), px, y_, plan.cells[1], r.price, ReceiptFace::Regular, size,
                           Qt::AlignRight, false));
    h = std::max(h, textAt(QStringLiteral("line.amount"), ax, y_, plan.cells[2], r.amount, ReceiptFace::Medium, size,
                           Qt::AlignRight, false));
    y_ += h;
  }

  void productRow(int position, const QString& name, bool manual, const Weighing& line, double gross) {
    const double size = sz(10);
    // The usual split is 4 to 3 with one unit between: of 204 units the name gets 116.6 and the
    // weight with its unit 87.4.
    double left = (kReceiptContentWidth - 1) * 4 / 7;
    double right = kReceiptContentWidth - 1 - left;
    const QString grossText = receiptGroupedTwo(gross);
    const QString unit = thaiShortUnitText(unitOf(line));
    const double unitBox = std::max(kReceiptUnitBox, std::ceil(widthOf(unit, ReceiptFace::Regular, size)));
    const double needRight = std::ceil(widthOf(grossText, ReceiptFace::Regular, size)) + unitBox;
    // The weight takes what it needs from the name, which elides; a name left too narrow to read takes
    // the whole line and the weight the line below.
    bool ownLine = false;
    if (needRight > right) {
      // A weight and unit needing 120 leave the name 84, above a third of the column (68.3), so
      // they share the line. Needing 150 would leave 54, and the weight goes below instead.
      if (kReceiptContentWidth - 1 - needRight >= kReceiptContentWidth / 3) {
        right = needRight;
        left = kReceiptContentWidth - 1 - right;
      } else {
        ownLine = true;
        left = kReceiptContentWidth;
        right = kReceiptContentWidth;
      }
    }
    // position counts from 0, the printed number from 1.
    const QString label = QString::number(position + 1) + QLatin1Char(' ') + name;
    const double starWidth = manual ? widthOf(QStringLiteral("*"), ReceiptFace::Regular, size) : 0;
    const QFontMetricsF fm = metrics(ReceiptFace::Medium, size);
    // The star's width is set aside before the name is elided, so the mark survives next to a
    // shortened name.
    const QString elided = fm.elidedText(label, Qt::ElideRight, left - starWidth);
    // Narrowed to the text itself, which puts the star right behind the name and not at the
    // column's edge.
    const double nameWidth = std::min(left - starWidth, fm.horizontalAdvance(elided));
    double h = textAt(QStringLiteral("product.name"), x0(), y_, nameWidth, elided, ReceiptFace::Medium, size, Qt::AlignLeft,
                      false);
    if (manual) {
      h = std::max(h, textAt(QStringLiteral("product.manualMark"), x0() + nameWidth, y_, starWidth,
                             QStringLiteral("*"), ReceiptFace::Regular, size, Qt::AlignLeft, false));
    }
    if (ownLine) {
      y_ += h;
      h = 0;
    }
    const double rx = ownLine ? x0() : x0() + left + 1;
    h = std::max(h, textAt(QStringLiteral("product.gross"), rx, y_, right - unitBox, grossText, ReceiptFace::Regular, size,
                           Qt::AlignRight, false));
    h = std::max(h, textAt(QStringLiteral("product.unit"), rx + right - unitBox, y_, unitBox, unit, ReceiptFace::Regular,
                           size, Qt::AlignRight, false));
    y_ += h;
  }

  void priceRow(double price, double amount) {
    // The unit price is part of the label and the amount is the value, so customList() keeps the
    // amounts aligned at the unit box. The leading spaces indent the label under its product.
    customList(receiptGroupedTwo(amount), QStringLiteral("   ") + priceLabel() + QLatin1Char(' ') + receiptGroupedTwo(price),
               QStringLiteral("บาท"), ReceiptFace::Bold, 10);
  }

  void separateBlock(const Weighing& line, int position) {
    y_ += 5;
    // The gross weight in, before any deduction. The deduction and the remainder below are printed
    // as stored, not worked out here.
    productRow(position, line.materialName.value_or(QString()), isManualLine(line), line, line.weighingIn.value_or(0));
    if (lineHasDeduction(line)) {
      const QString unit = thaiShortUnitText(unitOf(line));
      text(QStringLiteral("deduct.name"), x0(), kReceiptContentWidth,
           QStringLiteral("   หัก ") + line.deductName.value_or(QString()), ReceiptFace::Medium, sz(10), Qt::AlignLeft,
           true);
      customList(QStringLiteral("-") + receiptGroupedTwo(line.totalDeductWeigh.value_or(0)), QStringLiteral("   รวมหัก"),
                 unit);
      customList(receiptGroupedTwo(line.totalWeight.value_or(0)), QStringLiteral("   คงเหลือ"), unit);
    }
    priceRow(line.price.value_or(0), line.totalPrice.value_or(0));
  }

  void combinedBlock(const Weighing& entry, int position) {
    y_ += 5;
    // The first line shows the summed weight in; the single weights follow in brackets if the
    // entry lists several.
    productRow(position, entry.materialName.value_or(QString()), isManualLine(entry), entry, entry.weighingIn.value_or(0));
    const QString several = entry.weighingInString.value_or(QString());
    if (!several.isEmpty()) {
      text(QStringLiteral("combined.weights"), x0(), kReceiptContentWidth, QStringLiteral("   (") + several + QLatin1Char(')'),
           ReceiptFace::Medium, sz(10), Qt::AlignRight, true);
    }
    // The entry holds sums alone, so the deductions' names come from the bill's lines with the
    // same key.
    const std::optional<QString> key = receiptMaterialKey(entry);
    QList<Weighing> named;
    double deducted = 0;
    for (const Weighing& line : lines_) {
      if (receiptMaterialKey(line) != key) continue;
      // A stored totalDeductWeigh counts even when it is 0; deductVolume stands in only when it is
      // missing. Unnamed deductions are added too: with volumes of 2 (named) and 3 (unnamed) and
      // no stored totals, one row shows 2 and the total shows 5.
      deducted += line.totalDeductWeigh ? *line.totalDeductWeigh : line.deductVolume.value_or(0);
      if (!line.deductName.value_or(QString()).isEmpty()) named.push_back(line);
    }
    // The whole deduction part hangs on a name: without one, neither the total deduction nor the
    // remainder prints here.
    if (!named.isEmpty()) {
      const QString unit = getShortTextOfUnitType(unitOf(entry));
      for (const Weighing& line : named) {
        customList(receiptGroupedTwo(line.deductVolume.value_or(0)), QStringLiteral("   หัก ") + *line.deductName, unit);
      }
      customList(receiptGroupedTwo(deducted), QStringLiteral("   รวมหัก"), unit);
      customList(receiptGroupedTwo(entry.totalWeight.value_or(0)), QStringLiteral("   คงเหลือ"), unit);
    }
    priceRow(entry.price.value_or(0), entry.totalPrice.value_or(0));
  }

  // Entries handed in by the caller win, even an empty list; they are computed from the bill only
  // when none were given.
  QList<Weighing> combinedEntries() const { return combined_ ? *combined_ : combinedWeighings(*bill_); }

  // Places the bill's products in one of the forms chosen by the settings. The offset continues
  // the numbering from earlier sections of a merged receipt; single-line rows have no numbers and
  // ignore it.
  void weighingList(int offset) {
    if (!s_.multipleLines) {
      for (const SingleRow& row : singleRowsOf()) singleLineRow(row);
      return;
    }
    int position = offset;
    if (s_.separateItems) {
      for (const Weighing& line : lines_) separateBlock(line, position++);
    } else {
      for (const Weighing& entry : combinedEntries()) combinedBlock(entry, position++);
    }
  }

  void totalWeightSection() {
    const double size = sz(10);
    y_ += 2;
    const QString label = QStringLiteral("รวมปริมาณสุทธิ ");
    // Computed from the current bill, so on a merged receipt useBill(summary) must come first for
    // the sum to cover all sections.
    const QString amount = receiptGroupedTwo(totalNetQuantity(*bill_));
    const QString unit = QStringLiteral(" หน่วย");
    const double uw = std::ceil(widthOf(unit, ReceiptFace::Medium, size));
    const double aw = std::ceil(widthOf(amount, ReceiptFace::Bold, size));
    const double lw = std::ceil(widthOf(label, ReceiptFace::Medium, size));
    const double right = x0() + kReceiptContentWidth;
    double h = 0;
    // The parts are placed from the right edge inwards: unit, amount, label. Widths of 90, 60 and
    // 35 total 185 and share a 205-unit line; with an amount of 90 they total 215 and the label
    // goes above.
    if (lw + aw + uw > kReceiptContentWidth) {
      // Too long for one line: the label above, the figure and its unit below it.
      y_ += textAt(QStringLiteral("quantity.label"), x0(), y_, kReceiptContentWidth, label, ReceiptFace::Medium, size,
                   Qt::AlignRight, true);
    } else {
      h = textAt(QStringLiteral("quantity.label"), right - uw - aw - lw, y_, lw, label, ReceiptFace::Medium, size,
                 Qt::AlignLeft, false);
    }
    h = std::max(h, textAt(QStringLiteral("quantity.unit"), right - uw, y_, uw, unit, ReceiptFace::Medium, size,
                           Qt::AlignLeft, false));
    // The amount may take the column less its unit; a wider one wraps within that room.
    const double room = std::min(aw, kReceiptContentWidth - uw);
    h = std::max(h, textAt(QStringLiteral("quantity.amount"), right - uw - room, y_, room, amount, ReceiptFace::Bold, size,
                           Qt::AlignRight, aw > room));
    y_ += h + 2;
  }

  // A total: the label at the left, the amount in bold shrinking to fit (from 18 down to 8), "บาท" in its
  // box at the right. An amount that does not fit even at 8 takes the line below the label.
  void totalLine(const QString& prefix, const QString& label, ReceiptFace labelFace, const QString& amount) {
    const double labelSize = sz(12);
    const QString unit = QStringLiteral("บาท");
    const double unitBox = std::max(30.0, std::ceil(widthOf(unit, ReceiptFace::Medium, labelSize)));
    // The label takes at most half the column and wraps beyond that, which keeps room for the
    // amount.
    const double lw = std::min(std::ceil(widthOf(label, labelFace, labelSize)), kReceiptContentWidth / 2);
    auto fitting = [&](double room) {
      // The size starts at 18 times the font scale, rounded, and falls by 1 until the text fits or
      // 8 is reached, so 1.5 starts at 27. The result may still be too wide, which is why the
      // caller measures again.
      double size = std::round(sz(18));
      while (size > 8 && widthOf(amount, ReceiptFace::Bold, size) > room) size -= 1;
      return size;
    };
    double room = kReceiptContentWidth - lw - unitBox;
    double size = fitting(room);
    const bool ownLine = widthOf(amount, ReceiptFace::Bold, size) > room;
    double h = textAt(prefix + QStringLiteral(".label"), x0(), y_, ownLine ? kReceiptContentWidth : lw, label, labelFace,
                      labelSize, Qt::AlignLeft, true);
    double ax = x0() + lw;
    if (ownLine) {
      y_ += h;
      h = 0;
      room = kReceiptContentWidth - unitBox;
      // Fitted again for the wider room, so an amount that had shrunk to 8 beside the label can
      // print larger on its own line.
      size = fitting(room);
      ax = x0();
    }
    h = std::max(h, textAt(prefix + QStringLiteral(".amount"), ax, y_, room, amount, ReceiptFace::Bold, size,
                           Qt::AlignRight, widthOf(amount, ReceiptFace::Bold, size) > room));
    h = std::max(h, textAt(prefix + QStringLiteral(".unit"), x0() + kReceiptContentWidth - unitBox, y_, unitBox, unit,
                           ReceiptFace::Medium, labelSize, Qt::AlignRight, false));
    y_ += h;
  }

  void totalPriceSection() {
    totalLine(QStringLiteral("total"), QStringLiteral("รวมสุทธิ"), ReceiptFace::Medium,
              oneTimeTotalText(*bill_, in_.offlineMode, s_.roundedTotal));
  }

  // Explains the marks used in the list. Both notes share one line, the second starting 5 units
  // after the first; with neither, nothing is placed and the cursor stays.
  void manualAndDeductionNote(bool deduction, bool manual) {
    const double size = sz(10);
    double x = x0();
    double h = 0;
    if (manual) {
      const QString mark = QStringLiteral("*จดมือ");
      const double w = widthOf(mark, ReceiptFace::Regular, size);
      h = textAt(QStringLiteral("note.manual"), x, y_, w, mark, ReceiptFace::Regular, size, Qt::AlignLeft, false);
      x += w + 5;
    }
    if (deduction) {
      const QString mark = QStringLiteral("▾มีการหัก");
      const double w = widthOf(mark, ReceiptFace::Regular, size);
      h = std::max(h, textAt(QStringLiteral("note.deduction"), x, y_, w, mark, ReceiptFace::Regular, size,
                             Qt::AlignLeft, false));
    }
    y_ += h;
  }

  // Lays out a ONE_TIME or MANUAL bill. The column plan must exist before the header, because the
  // header and the rows both read it.
  void detailOneTime(bool merged, int offset, bool showHeader) {
    // A merged receipt plans its columns once over all its sections.
    if (!merged && !s_.multipleLines) planSingleColumns(singleRowsOf());
    if (showHeader) {
      itemHeader();
      y_ += 5;
    }
    weighingList(offset);
    y_ += 5;
    // A section of a merged receipt ends with its rows; buildMerged() prints the total, the notes
    // and the signatures once for all bills.
    if (merged) return;
    divider();
    if (s_.totalWeight) totalWeightSection();
    totalPriceSection();
    y_ += 5;
    bool manual = false;
    bool deduction = false;
    for (const Weighing& line : lines_) {
      manual = manual || isManualLine(line);
      deduction = deduction || lineHasDeduction(line);
    }
    // Multiple-line mode prints no deduction mark in its rows, so its note is left out there.
    manualAndDeductionNote(!s_.multipleLines && deduction, manual);
    if (in_.signatures.any()) {
      const bool signedAlready = !receiptTextOr(bill_->staffSignature).isEmpty() || !receiptTextOr(bill_->customerSignature).isEmpty();
      // The extra 35 units are added while the bill itself stores no signature; a drawing that is
      // held but not yet on the bill does not change this.
      if (!signedAlready) y_ += 35;
      signatureSection(*bill_);
      y_ += 25;
    }
  }

  QString timeOf(const std::optional<qint64>& at) const {
    if (!at) return QStringLiteral("-");
    return DateTimeUtil::convertTimeStampToStringTimeFormat(QVariant::fromValue<qint64>(*at), in_.languageCode);
  }

  void inOutLabelled(const QString& label, ReceiptFace face, const QString& value) {
    const double size = sz(10);
    // The label takes at most half the column and wraps beyond that; the value gets the rest less
    // a gap of 10.
    const double lw = std::min(widthOf(label, face, size), kReceiptContentWidth / 2);
    const double lh = textAt(QStringLiteral("inout.label"), x0(), y_, lw, label, face, size, Qt::AlignLeft, true);
    const double vh = textAt(QStringLiteral("inout.value:") + label, x0() + lw + 10, y_, kReceiptContentWidth - lw - 10, value,
                             ReceiptFace::Regular, size, Qt::AlignRight, true);
    y_ += std::max(lh, vh);
  }

  void detailInOut(bool merged) {
    // An in/out bill is printed from its first line alone. Without lines a default one is used, so
    // the fields show their fallbacks instead of the code reading past an empty list.
    const Weighing line = lines_.isEmpty() ? Weighing() : lines_.first();
    const Report& bill = *bill_;
    QString vehicle;
    if (bill.truckId) {
      // A truckId of 0 with no truck number falls back to the car plate; a non-zero id, or an id
      // of 0 with a number, shows the truck number. An empty choice prints "-".
      const bool truck = *bill.truckId != 0 || !bill.truckNumber.value_or(QString()).isEmpty();
      vehicle = truck ? receiptTextOr(bill.truckNumber, QStringLiteral("-")) : receiptTextOr(bill.carPlate, QStringLiteral("-"));
    } else {
      vehicle = receiptTextOr(bill.carPlate, QStringLiteral("-"));
    }
    inOutLabelled(QStringLiteral("ทะเบียนรถ"), ReceiptFace::Medium, vehicle);
    y_ += 5;
    inOutLabelled(QStringLiteral("สินค้า"), ReceiptFace::Medium, line.materialName.value_or(QString()));
    y_ += 5;
    customList(receiptFixedTwo(line.weighingIn), QStringLiteral("เข้า ") + timeOf(line.weighingInAt), QStringLiteral("กก."));
    y_ += 5;
    // IN_OUT_ONLY shows a fixed text saying that the recorded light-vehicle weight was used, in
    // place of a weighing-out time.
    const QString outLabel = bill.weighingType == QStringLiteral("IN_OUT_ONLY")
                                 ? QStringLiteral("ใช้น้ำหนักรถเบาที่บันทึก")
                                 : QStringLiteral("ออก ") + timeOf(line.weighingOutAt);
    customList(receiptFixedTwo(line.weighingOut), outLabel, QStringLiteral("กก."));
    const QString unit = getShortTextOfUnitType(unitOf(line));
    // Tests the total deducted weight, not deductVolume as the one-time rows do. Without a
    // deduction the net weight follows directly.
    if (line.totalDeductWeigh.value_or(0) != 0) {
      y_ += 5;
      customList(receiptFixedTwo(line.totalWeightBeforeDeduct), QStringLiteral("คงเหลือ"), unit);
      text(QStringLiteral("deduct.name"), x0(), kReceiptContentWidth,
           QStringLiteral("หัก ") + line.deductName.value_or(QStringLiteral("-")), ReceiptFace::Medium, sz(10),
           Qt::AlignLeft, true);
      customList(QStringLiteral("-") + receiptFixedTwo(line.totalDeductWeigh), QStringLiteral("รวมหัก"), unit);
    }
    customList(receiptFixedTwo(line.totalWeight), QStringLiteral("สุทธิ"), unit);
    // The amount, whole baht when the bill (or, when it does not say, the setting) rounds.
    const double amount = line.totalPrice.value_or(0);
    // The bill's own roundOff decides even when it is false; the setting counts only for a bill
    // that does not say.
    const bool whole = bill.roundOff ? *bill.roundOff : s_.roundedTotal;
    const QString amountText = whole ? receiptGroupedWhole(wholeBaht(amount)) : receiptGroupedTwo(amount);
    // In a merged receipt the amount is an ordinary row; the large amount, the gap and the
    // signatures belong to the single bill.
    if (merged) {
      customList(amountText, priceLabel() + QLatin1Char(' ') + receiptGroupedTwo(line.price.value_or(0)),
                 QStringLiteral("บาท"), ReceiptFace::Bold, 10);
      return;
    }
    const double size = sz(10);
    const QString priceText = priceLabel() + QLatin1Char(' ') + receiptPlain(line.price.value_or(0));
    const QString baht = QStringLiteral("บาท");
    const double unitBox = std::max(45.0, std::ceil(widthOf(baht, ReceiptFace::Regular, size)));
    const double pw = std::min(std::ceil(widthOf(priceText, ReceiptFace::Regular, size)), kReceiptContentWidth - unitBox);
    // Unlike totalLine(), this amount keeps size 18 times the font scale: it moves to its own line
    // when too wide, and wraps if even that is too narrow.
    const double amountWidth = widthOf(amountText, ReceiptFace::Regular, sz(18));
    double room = kReceiptContentWidth - unitBox - pw;
    // An amount too wide beside the price takes the line below it.
    const bool ownLine = amountWidth > room;
    double h = textAt(QStringLiteral("inout.price"), x0(), y_, ownLine ? kReceiptContentWidth : pw, priceText,
                      ReceiptFace::Regular, size, Qt::AlignLeft, true);
    if (ownLine) {
      y_ += h;
      h = 0;
      room = kReceiptContentWidth - unitBox;
    }
    h = std::max(h, textAt(QStringLiteral("inout.amount"), x0() + kReceiptContentWidth - unitBox - room, y_, room,
                           amountText, ReceiptFace::Regular, sz(18), Qt::AlignRight, amountWidth > room));
    h = std::max(h, textAt(QStringLiteral("inout.unit"), x0() + kReceiptContentWidth - unitBox, y_, unitBox, baht,
                           ReceiptFace::Regular, size, Qt::AlignRight, false));
    y_ += h;
    // The gap is added whether or not signatures follow.
    y_ += 35;
    if (in_.signatures.any()) signatureSection(bill);
  }

  // Reads the current bill through bill_. A single receipt reaches this through qrTracking(), so
  // the text appears there only together with the QR code; a merged receipt calls it directly,
  // after switching to the summary.
  void co2Section() {
    if (!s_.showCO2) return;
    y_ += 4;
    text(QStringLiteral("co2"), x0(), kReceiptContentWidth,
         QStringLiteral("บิลนี้ลดคาร์บอนฯ ได้ ") + receiptGroupedTwo(calculateTotalReduceCO2(*bill_)) +
             QStringLiteral(" kgCO₂eq"),
         ReceiptFace::Medium, sz(10), Qt::AlignHCenter, true);
    y_ += 4;
  }

  void qrTracking() {
    co2Section();
    ReceiptItem qr;
    qr.kind = ReceiptItem::Kind::QrCode;
    qr.role = QStringLiteral("qr");
    // A 110-unit square centred in the column: with 205 units it starts at 12 + 47.5 = 59.5.
    qr.rect = QRectF(x0() + (kReceiptContentWidth - 110) / 2, y_, 110, 110);
    qr.text = in_.trackingUrl.value_or(QString());
    place(std::move(qr));
    y_ += 110 + 5;
    // Only the host is shown. The portal address needs its scheme, since QUrl finds no host in a
    // text without one.
    const QString host = QUrl(in_.webPortal).host();
    text(QStringLiteral("caption.portal"), x0(), kReceiptContentWidth,
         QStringLiteral("ดูบิล : ") + host + QStringLiteral("/transaction  "), ReceiptFace::Regular, sz(10),
         Qt::AlignHCenter, true);
    text(QStringLiteral("caption.track"), x0(), kReceiptContentWidth,
         QStringLiteral("TrackID : ") + in_.bill.code.value_or(QString()), ReceiptFace::Regular, sz(10),
         Qt::AlignHCenter, true);
  }

  struct SignatureSide {
    QString name;
    QString caption;
    QImage picture;
    bool claimed = false;  // a held drawing or a non-empty text on the bill
    // True when the bill already stores this signature and it was not made here; the side then
    // gets no edit mark and no tap target.
    bool locked = false;
  };

  SignatureSide signatureSideOf(const Report& bill, bool staff) const {
    const ReceiptSignatureInput& sig = in_.signatures;
    SignatureSide side;
    side.name = staff ? QStringLiteral("staff") : QStringLiteral("customer");
    side.caption = staff ? QStringLiteral("ผู้ชั่ง/ผู้จ่ายเงิน") : QStringLiteral("ผู้ขาย/ผู้รับเงิน");
    const QByteArray& held = staff ? sig.newStaff : sig.newCustomer;
    const std::optional<QString>& stored = staff ? bill.staffSignature : bill.customerSignature;
    // The picture can be null although the side is claimed, when the stored text does not decode;
    // the side is then laid out without a picture.
    side.picture = signaturePicture(held, stored);
    side.claimed = !held.isEmpty() || !receiptTextOr(stored).isEmpty();
    const QString id = bill.id ? QString::number(*bill.id) : QStringLiteral("-1");
    // signedFields holds keys such as "42_staff", with -1 standing for a bill without an id.
    // Whatever fills the set must build its keys the same way.
    const bool signedHere = !held.isEmpty() || sig.signedFields.contains(id + QLatin1Char('_') + side.name);
    // A text stored on bill 42 locks the staff side unless a new drawing is held or "42_staff" is
    // in the set.
    side.locked = !receiptTextOr(stored).isEmpty() && !signedHere;
    return side;
  }

  // One side at (x, top), `width` wide; returns its bottom.
  double signatureSide(const SignatureSide& side, bool otherClaimed, double x, double width, double top) {
    constexpr double mark = 12;
    const QString prefix = QStringLiteral("signature.") + side.name;
    double box = 0;
    if (!side.picture.isNull()) {
      box = 70;
      // The pad draws across the paper's length: a quarter turn clockwise stands it upright on the strip.
      const QImage turned = side.picture.transformed(QTransform().rotate(90));
      // Leaves 24 units at the right for the edit mark and its margin, so the picture does not run
      // under it.
      const double room = std::max(0.0, width - mark - 12);
      // The smaller ratio keeps the picture inside both limits: turned to 300 x 700 in a room of
      // 73.5 x 70, the ratios are 0.245 and 0.1, so it prints 30 x 70. max(1, ...) guards the
      // division against a zero size.
      const double scale = std::min(room / std::max(1, turned.width()), box / std::max(1, turned.height()));
      const double pw = turned.width() * scale;
      const double ph = turned.height() * scale;
      ReceiptItem picture;
      picture.kind = ReceiptItem::Kind::Picture;
      picture.role = prefix + QStringLiteral(".picture");
      picture.rect = QRectF(x + (room - pw) / 2, top + (box - ph) / 2, pw, ph);
      picture.picture = turned;
      place(std::move(picture));
    } else {
      // With the other side signed, the empty box is 70 high too, so both signature lines sit at
      // one height; otherwise it is 16, just enough for the edit mark.
      box = otherClaimed ? 70 : mark + 4;
    }
    if (!in_.signatures.busy && !side.locked) {
      ReceiptItem edit;
      edit.kind = ReceiptItem::Kind::Picture;
      edit.role = prefix + QStringLiteral(".edit");
      // The mark ends 4 units above the line: in a box of 16 it starts at the very top, in one of
      // 70 it starts 54 below it.
      edit.rect = QRectF(x + width - 12 - mark, top + box - 4 - mark, mark, mark);
      edit.picture = signatureEditMark();
      place(std::move(edit));
    }
    ReceiptItem line;
    line.kind = ReceiptItem::Kind::Rule;
    line.role = prefix + QStringLiteral(".line");
    line.rect = QRectF(x + 12, top + box, std::max(0.0, width - 24), 1);
    // Alpha 204 of 255 is black at 80 per cent.
    line.color = QColor(0, 0, 0, 204);
    place(std::move(line));
    const double captionTop = top + box + 1 + 10;
    const double h = textAt(prefix + QStringLiteral(".caption"), x, captionTop, width, side.caption, ReceiptFace::Medium,
                            sz(10), Qt::AlignHCenter, true);
    const double bottom = captionTop + h;
    // The target spans the whole side from the box to the caption's last line, and its text names
    // the side for whoever handles the tap. It depends on the lock alone, so unlike the edit mark
    // it stays while busy.
    if (!side.locked) {
      ReceiptItem target;
      target.kind = ReceiptItem::Kind::Target;
      target.role = QStringLiteral("signature.tap");
      target.text = side.name;
      target.rect = QRectF(x, top, width, bottom - top);
      place(std::move(target));
    }
    return bottom;
  }

  // Places one or both signature sides. Callers first check signatures.any(), because with neither
  // flag set the customer's side would be placed.
  void signatureSection(const Report& bill) {
    const ReceiptSignatureInput& sig = in_.signatures;
    const SignatureSide staff = signatureSideOf(bill, true);
    const SignatureSide customer = signatureSideOf(bill, false);
    const double top = y_;
    if (sig.weigher && sig.receiver) {
      // Two halves of 97.5 units with 10 between them. Both start at the same top, and the cursor
      // ends below the lower one, as a caption may wrap on one side alone.
      const double half = (kReceiptContentWidth - 10) / 2;
      const double staffBottom = signatureSide(staff, customer.claimed, x0(), half, top);
      y_ = std::max(staffBottom, signatureSide(customer, staff.claimed, x0() + half + 10, half, top));
      return;
    }
    // 120 screen-width units, never wider than the strip's column.
    const double width = std::min(kReceiptContentWidth, 120 * in_.windowWidth / 360);
    // Centred in the column: a window width of 360 gives 120 units, 540 gives 180, and 720 would
    // give 240 but is capped at 205.
    const double x = x0() + (kReceiptContentWidth - width) / 2;
    // The hidden side's claim still counts, so its signature raises the visible side's empty box
    // to 70.
    y_ = sig.weigher ? signatureSide(staff, customer.claimed, x, width, top)
                     : signatureSide(customer, staff.claimed, x, width, top);
  }

 public:
  ReceiptLayout buildMerged(const MergedReceiptInput& merged) {
    // Returns an empty layout before first() is called below, which needs at least one bill.
    if (merged.bills.isEmpty()) return {};
    QList<Report> bills;
    for (const MergedReceiptBill& b : merged.bills) bills.push_back(b.bill);
    // A local that bill_ will point to later; it lives until the end of this method, as useBill()
    // requires.
    const Report summary = mergedSummaryReport(bills);
    y_ = kReceiptMargin;
    if (s_.nameAndLogo) shopSection();
    y_ += 10;
    text(QStringLiteral("title"), x0(), kReceiptContentWidth, receiptTextOr(merged.bills.first().headerText, kReceiptDefaultTitle),
         ReceiptFace::Medium, sz(10.5), Qt::AlignHCenter, true);
    y_ += 4;
    customerSection(summary, true);
    y_ += 5;

    // Holds indexes that are valid in both bills and merged.bills, since bills was filled in the
    // same order.
    const QList<int> order = mergedSectionOrder(bills);
    bool anyOneTime = false;
    for (const Report& bill : bills) anyOneTime = anyOneTime || isOneTimeOrManual(bill);
    if (anyOneTime) {
      if (!s_.multipleLines) {
        // The rows of all one-time sections are measured together, so one plan fits them all and
        // the single header above stays true for every section. useBill() must precede
        // singleRowsOf(), which reads the current bill.
        QList<SingleRow> rows;
        for (const MergedReceiptBill& section : merged.bills) {
          if (!isOneTimeOrManual(section.bill)) continue;
          useBill(section.bill, section.combined);
          rows += singleRowsOf();
        }
        planSingleColumns(rows);
      }
      divider();
      itemHeader();
    }
    int offset = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
      const MergedReceiptBill& section = merged.bills.at(order.at(k));
      if (k > 0) {
        y_ += 6;
        divider();
        y_ += 6;
      }
      y_ += 6;
      const QString code = billCodeForDisplay(section.bill.code, s_.fullBillCode);
      text(QStringLiteral("section.label"), x0(), kReceiptContentWidth,
           QStringLiteral("บิล ") + (code.isEmpty() ? QStringLiteral("-") : code), ReceiptFace::Medium, sz(10.5),
           Qt::AlignLeft, true);
      y_ += 2;
      useBill(section.bill, section.combined);
      productWeighingDetail(true, offset, false);
      // Numbering runs on across sections: if the first bill has three items, the next starts at
      // offset 3 and prints 4. The step must match what weighingList() placed, lines or combined
      // entries.
      offset += s_.separateItems ? int(lines_.size()) : int(combinedEntries().size());
    }

    divider();
    y_ += 3;
    // From here on the summary is current, so the total weight, the notes and the CO2 figure cover
    // the lines of every bill.
    useBill(summary, std::nullopt);
    if (s_.totalWeight) totalWeightSection();
    mergedGrandTotalLine(summary, int(bills.size()));
    y_ += 5;
    bool manual = false;
    bool deduction = false;
    for (const Weighing& line : lines_) {
      manual = manual || isManualLine(line);
      deduction = deduction || lineHasDeduction(line);
    }
    manualAndDeductionNote(!s_.multipleLines && deduction, manual);
    co2Section();
    const QString footer = merged.bills.first().footerText;
    if (!footer.isEmpty()) {
      text(QStringLiteral("footer"), x0(), kReceiptContentWidth, footer, ReceiptFace::Regular, sz(10), Qt::AlignHCenter, true);
    }
    y_ += 2;
    if (s_.qrTracking) mergedQrTracking(merged.transactionAddress, bills);
    if (s_.showComment) {
      // Comments follow the input order, not the section order, and carry the bill's code to tell
      // them apart.
      for (const Report& bill : bills) {
        const QString comment = bill.comment.value_or(QString());
        if (comment.isEmpty()) continue;
        y_ += 5;
        text(QStringLiteral("comment"), x0(), kReceiptContentWidth,
             QStringLiteral("หมายเหตุ (") + receiptTextOr(bill.code, QStringLiteral("-")) + QStringLiteral("): ") + comment,
             ReceiptFace::Regular, sz(10), Qt::AlignLeft, true);
      }
    }
    if (in_.signatures.any()) {
      // The first bill's signatures stand for the whole merged receipt.
      const Report& first = bills.first();
      if (receiptTextOr(first.staffSignature).isEmpty() && receiptTextOr(first.customerSignature).isEmpty()) y_ += 35;
      signatureSection(first);
      y_ += 25;
    }
    layout_.height = std::ceil(y_ + kReceiptMargin);
    return std::move(layout_);
  }

 private:
  static bool isOneTimeOrManual(const Report& bill) {
    const QString type = bill.weighingType.value_or(QString());
    return type == QStringLiteral("ONE_TIME") || type == QStringLiteral("MANUAL");
  }

  void mergedGrandTotalLine(const Report& summary, int billCount) {
    const double total = mergedGrandTotal(summary, s_.roundedTotal);
    // A total without a fraction prints without decimals, and one with a fraction prints with two,
    // whatever the rounding setting was.
    const QString amount = std::floor(total) != total ? receiptGroupedTwo(total) : receiptGroupedWhole(total);
    totalLine(QStringLiteral("grand"), QStringLiteral("รวม %1 บิล").arg(billCount), ReceiptFace::Bold, amount);
  }

  void mergedQrTracking(const QString& address, const QList<Report>& bills) {
    ReceiptItem qr;
    qr.kind = ReceiptItem::Kind::QrCode;
    qr.role = QStringLiteral("qr");
    qr.rect = QRectF(x0() + (kReceiptContentWidth - 110) / 2, y_, 110, 110);
    qr.text = address;
    place(std::move(qr));
    y_ += 110 + 5;
    QString shown = address;
    // Drops the scheme from the caption, 8 or 7 characters; the QR code keeps the full address.
    if (shown.startsWith(QStringLiteral("https://"))) {
      shown = shown.mid(8);
    } else if (shown.startsWith(QStringLiteral("http://"))) {
      shown = shown.mid(7);
    }
    QStringList codes;
    for (const Report& bill : bills) {
      // Bills without a code are skipped, so the joined list has no empty places; if none has a
      // code, "-" is shown.
      if (!bill.code.value_or(QString()).isEmpty()) codes.push_back(*bill.code);
    }
    text(QStringLiteral("caption.merged"), x0(), kReceiptContentWidth,
         QStringLiteral("ดูบิล : ") + shown + QStringLiteral("\nTrackID : ") +
             (codes.isEmpty() ? QStringLiteral("-") : codes.join(QStringLiteral(", "))),
         ReceiptFace::Regular, sz(10), Qt::AlignHCenter, true);
  }

  const ReceiptInput& in_;
  const BillDisplaySettings& s_;
  const Report* bill_ = nullptr;  // the bill whose lines are being placed
  std::optional<QList<Weighing>> combined_;
  QList<Weighing> lines_;
  // Filled by planSingleColumns() and shared by the header and the rows; not used in multiple-line
  // mode.
  SingleColumns columns_;
  ReceiptLayout layout_;
  double y_ = 0;
};

}  // namespace

// Joins the lines of one material into a single entry, in the order of first appearance. keys,
// entries and inWeights run in parallel, so one index serves all three.
QList<Weighing> combinedWeighings(const Report& bill) {
  QList<Weighing> entries;
  QList<QString> keys;
  QList<QStringList> inWeights;
  for (const Weighing& line : receiptLinesOf(bill)) {
    const std::optional<QString> key = receiptMaterialKey(line);
    // A line without a material id cannot be matched and is left out of the combined list.
    if (!key) continue;
    const qsizetype at = keys.indexOf(*key);
    if (at < 0) {
      keys.push_back(*key);
      // The first line lends the entry its name, unit fields and input type; later lines add only
      // to the sums.
      entries.push_back(line);
      Weighing& entry = entries.back();
      // Settles the deduction on one field at the start, so later lines can be added to it;
      // deductVolume fills in when no total is stored.
      entry.totalDeductWeigh = line.totalDeductWeigh ? line.totalDeductWeigh : line.deductVolume;
      inWeights.push_back({receiptPlain(line.weighingIn.value_or(0))});
      continue;
    }
    Weighing& entry = entries[at];
    entry.weighingIn = entry.weighingIn.value_or(0) + line.weighingIn.value_or(0);
    entry.totalWeight = entry.totalWeight.value_or(0) + line.totalWeight.value_or(0);
    entry.totalPrice = entry.totalPrice.value_or(0) + line.totalPrice.value_or(0);
    entry.totalDeductWeigh = entry.totalDeductWeigh.value_or(0) +
                             (line.totalDeductWeigh ? *line.totalDeductWeigh : line.deductVolume.value_or(0));
    inWeights[at].push_back(receiptPlain(line.weighingIn.value_or(0)));
  }
  for (qsizetype i = 0; i < entries.size(); ++i) {
    Weighing& entry = entries[i];
    // Set only for two or more weighings; callers take a non-empty text as the sign of a combined
    // entry.
    if (inWeights[i].size() > 1) entry.weighingInString = inWeights[i].join(QStringLiteral(" + "));
    const double weight = entry.totalWeight.value_or(0);
    // The unit price becomes the average weighted by quantity: 10 at 5 and 30 at 6 make 230 / 40 =
    // 5.75. With a total weight of 0 the first line's price stays, which avoids dividing by zero.
    if (weight != 0) entry.price = roundDecimal(entry.totalPrice.value_or(0) / weight, 2);
  }
  return entries;
}

QString oneTimeTotalText(const Report& bill, bool offlineMode, bool roundedTotal) {
  double total = bill.totalPrice.value_or(0);
  if (offlineMode) {
    // The lines as recomputed here are the whole total: the stored total already holds them.
    total = 0;
    // Works on copies, so the recalculation does not change the bill.
    for (Weighing line : receiptLinesOf(bill)) {
      line.calculateWeightAndPrice();
      total += line.totalPrice.value_or(0);
    }
    return roundedTotal ? receiptGroupedWhole(wholeBaht(total)) : receiptGroupedTwo(total);
  }
  // Outside offline mode the stored total prints as it is and roundedTotal has no effect; decimals
  // appear only if there is a fraction.
  return std::floor(total) != total ? receiptGroupedTwo(total) : receiptGroupedWhole(total);
}

double calculateTotalReduceCO2(const Report& bill) {
  // A stored total wins, even 0; the lines are added up only when there is none.
  if (bill.totalCo2) return *bill.totalCo2;
  double sum = 0;
  for (const Weighing& line : receiptLinesOf(bill)) sum += line.co2.value_or(0);
  return sum;
}

QString billCodeForDisplay(const std::optional<QString>& code, bool fullBillCode) {
  if (fullBillCode) return code.value_or(QString());
  return BillCodeUtil::shortCodeLines(code);
}

double totalNetQuantity(const Report& bill) {
  double sum = 0;
  // Takes each line's deductVolume off its netWeight(): 100 with a volume of 5 adds 95, and a
  // missing volume takes off nothing.
  for (const Weighing& line : receiptLinesOf(bill)) sum += line.netWeight() - line.deductVolume.value_or(0);
  return sum;
}

ReceiptLayout layoutReceipt(const ReceiptInput& input) { return ReceiptBuilder(input).build(); }

// The common input supplies the settings and texts shared by the bills; the bills themselves come
// from the outer input.
ReceiptLayout layoutMergedReceipt(const MergedReceiptInput& input) { return ReceiptBuilder(input.common).buildMerged(input); }

// Rounds to hundredths first and then, with roundScaled giving a whole number of them, cuts the
// fraction: 12.99 is 1299 and becomes 12, while a sum left at 12.999999 by floating point is 1300
// and becomes 13.
double wholeBaht(double amount) { return double(roundScaled(amount, 2) / 100); }

Report mergedSummaryReport(const QList<Report>& bills) {
  if (bills.isEmpty()) return Report();
  // Customer, date, signatures and roundOff thus come from the first bill; the code, lines and
  // totals are replaced below.
  Report summary = bills.first();
  QStringList codes;
  // A new list, because the copied report still shares the first bill's list and appending there
  // would change that bill.
  auto lines = std::make_shared<WeighingList>();
  double total = 0;
  double weighing = 0;
  // Stays empty if no bill stores a figure, and calculateTotalReduceCO2() then adds up the lines
  // instead.
  std::optional<double> co2;
  for (const Report& bill : bills) {
    codes.push_back(bill.code.value_or(QString()));
    if (bill.weighing) lines->append(*bill.weighing);
    total += bill.totalPrice.value_or(0);
    weighing += bill.totalWeighing.value_or(0);
    if (bill.totalCo2) co2 = co2.value_or(0) + *bill.totalCo2;
  }
  summary.code = codes.join(QLatin1Char('\n'));
  summary.weighing = lines;
  summary.totalPrice = total;
  summary.totalWeighing = weighing;
  summary.totalCo2 = co2;
  return summary;
}

double mergedGrandTotal(const Report& summary, bool roundedTotal) {
  const double total = summary.totalPrice.value_or(0);
  // The summary's roundOff is the first bill's. The cut is made once, after adding: 10.60 + 10.60
  // = 21.20 gives 21, where cutting bill by bill would give 20.
  const bool whole = summary.roundOff ? *summary.roundOff : roundedTotal;
  return whole ? wholeBaht(total) : total;
}

// Puts ONE_TIME and MANUAL bills first, directly under the shared column header, and the others
// after them, each group in input order. Types IN_OUT_ONLY, ONE_TIME, MANUAL give 1, 2, 0.
QList<int> mergedSectionOrder(const QList<Report>& bills) {
  QList<int> first;
  QList<int> rest;
  for (int i = 0; i < int(bills.size()); ++i) {
    const QString type = bills.at(i).weighingType.value_or(QString());
    (type == QStringLiteral("ONE_TIME") || type == QStringLiteral("MANUAL") ? first : rest).push_back(i);
  }
  return first + rest;
}

}  // namespace vantora
