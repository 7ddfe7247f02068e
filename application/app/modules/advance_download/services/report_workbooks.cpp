/*
 * Writes the weighing, payment, inventory and customer reports as .xlsx files. Each writer opens
 * an XlsxWriter on the path, adds one sheet, registers its formats, fills the cells row by row,
 * and returns what closing the file reports. Numbers are formatted first and written as text, not
 * as numeric cells. The report_sheets helpers compute the totals and labels. Headers and row
 * values are matched by position alone, so a column added or moved must change in both arrays, the
 * loop bounds, the widths and any column-specific format.
 */
#include "app/modules/advance_download/services/report_workbooks.h"

#include "app/core/number_format.h"
#include "app/modules/advance_download/services/xlsx_writer.h"
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/enum/customer_type.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/utils/date_time_util.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace vantora {

namespace {

using A = XlsxStyle::Align;
constexpr std::uint32_t kSheetBlue = 0x324C7B;
constexpr std::uint32_t kSheetWhite = 0xFFFFFF;
const QString kDash = QStringLiteral("-");

QString money(double v) { return formatNumber(v, NumberPattern::Grouped2); }
// An absent amount prints like zero, not as a dash.
QString money(const std::optional<double>& v) { return money(v.value_or(0.0)); }
// Only absence gives the dash; an empty text stays an empty cell.
QString orDash(const std::optional<QString>& s) { return s ? *s : kDash; }
QString orDashIfEmpty(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : kDash; }
// An unknown flag counts as no.
QString yesNo(const std::optional<bool>& b) { return b.value_or(false) ? QStringLiteral("yes") : QStringLiteral("no"); }

// The look shared by the four header rows; callers adjust their own copy, such as the border for
// weighing or the wrapping for payments.
XlsxStyle headerStyle() {
  XlsxStyle s;
  s.bold = true;
  s.fontColor = kSheetWhite;
  s.fill = kSheetBlue;
  s.horizontal = A::Center;
  s.verticalCenter = true;
  return s;
}

// A writer's outcome is known only once it is closed, so this must be the last step of each
// successful path.
bool finish(XlsxWriter& w, QString* error) { return w.close(error); }

// Closes the writer first and drops any error that raises, so that the caller sees the refused
// name and not a follow-up message. It returns false, which lets the writers return it directly.
bool refuseSheet(XlsxWriter& w, const QString& name, QString* error) {
  QString ignored;
  w.close(&ignored);
  if (error) *error = QStringLiteral("the sheet name \"%1\" is refused").arg(name);
  return false;
}

}  // namespace

namespace report_sheets {

// Sums the amount of the rows of one type. A row without a type equals no text and is left out; no
// matching row gives 0.
double totalPrice(WeighingRows rows, const QString& type) {
  double sum = 0.0;
  for (const auto& r : rows)
    if (r.type == type) sum += r.amount;
  return sum;
}

// Adds up net weights, not the weigh-in figures, and takes either type: the weighing sheet calls
// it for BUY and for SELL.
double sumWeighingIn(WeighingRows rows, const QString& type) {
  double sum = 0.0;
  for (const auto& r : rows)
    if (r.type == type) sum += r.netWeight;
  return sum;
}

// Lists each branch once, in order of first appearance: rows from A, B, A give "A, B". Rows
// without a branch name are skipped, and without any the text is empty.
QString convertBranchAllName(WeighingRows rows) {
  QStringList names;
  for (const auto& r : rows)
    if (r.branchName && !r.branchName->isEmpty() && !names.contains(*r.branchName)) names << *r.branchName;
  return names.join(QStringLiteral(", "));
}

// Absent and unrecognised codes give a dash, while CONTINUOUS deliberately differs by giving an
// empty text. The switch has no default, which lets a compiler warn when an enumerator is added;
// until then the last line gives such a value a dash.
QString weighTypeLabel(const std::optional<QString>& weightType) {
  const std::optional<ReportWeighType> t = weightType ? parseEnum<ReportWeighType>(*weightType) : std::nullopt;
  if (!t) return kDash;
  switch (*t) {
    case ReportWeighType::ONE_TIME: return QStringLiteral("ชั่งครั้งเดียว");
    case ReportWeighType::IN_OUT: return QStringLiteral("ชั่งเข้า-ออก");
    case ReportWeighType::IN_OUT_ONLY: return QStringLiteral("ชั่งรถแบบครั้งเดียว");
    case ReportWeighType::IN: return QStringLiteral("ชั่งเข้า");
    case ReportWeighType::OUT: return QStringLiteral("ชั่งออก");
    case ReportWeighType::MOCK: return QStringLiteral("ชั่ง");
    case ReportWeighType::CAR_WEIGHT: return QStringLiteral("ชั่งใส่น้ำหนักรถ");
    case ReportWeighType::NO_PRODUCT: return QStringLiteral("ชั่งไม่ระบุสินค้า");
    case ReportWeighType::NP_CAR_WEIGHT: return QStringLiteral("ชั่งรถเปล่า");
    case ReportWeighType::MANUAL: return QStringLiteral("ชั่งจดมือ");
    case ReportWeighType::CONTINUOUS: return QString();
  }
  return kDash;
}

// An absent id is turned into -1, which matches no case and so falls to the same "other" label as
// an unknown id. Ids 2 and 100 share the cash label.
QString paymentTypeLabel(std::optional<qint64> id) {
  switch (id.value_or(-1)) {
    case 1: return QStringLiteral("Kestrel Pay");
    case 2:
    case 100: return QStringLiteral("เงินสด");
    case 3: return QStringLiteral("โอน");
    default: return QStringLiteral("อื่นๆ");
  }
}

// Writes the Buddhist-era year, 543 ahead: 29 February 2024, 14:05 becomes 29/02/2567 14:05. The
// offset is added to the printed number and not to the date, because 2567 is no leap year and the
// day would shift.
QString formatThaiDateTime(const QDateTime& date) {
  return date.toString(QStringLiteral("dd/MM/")) + QString::number(date.date().year() + 543) + QLatin1Char(' ') +
         date.toString(QStringLiteral("HH:mm"));
}

// Spreadsheet programs accept at most 31 characters in a sheet name, so a longer title is cut.
// Other forbidden characters are not handled here and are left to addSheet.
QString sheetName(const QString& title) { return title.left(31); }

}  // namespace report_sheets

// The summary comes first and needs passes over all rows for the counts, totals and branch names;
// the table follows in a further pass. With no rows the file still has its summary, with zeros,
// and its header.
bool writeWeighingWorkbook(const QString& path, WeighingRows rows, const QString& rangeText, QString* error) {
  using namespace report_sheets;
  XlsxWriter w(path);
  const QString name = QStringLiteral("รายงานการชั่ง");
  if (!w.addSheet(name)) return refuseSheet(w, name, error);
  XlsxStyle left{.horizontal = A::Left};
  XlsxStyle centre{.horizontal = A::Center};
  XlsxStyle boldCentre{.bold = true, .horizontal = A::Center};
  XlsxStyle header = headerStyle();
  header.border = true;
  // Formats are registered once and reused for every cell, instead of once per cell.
  const auto fLeft = w.format(left), fCentre = w.format(centre), fBold = w.format(boldCentre), fHeader = w.format(header);

  w.setColumnWidth(0, 18, 25);
  w.setColumnWidth(3, 4, 17);

  // These count rows, one per bill line. A row of neither type enters no count or total but still
  // appears in the table.
  qsizetype buys = 0, sells = 0;
  for (const auto& r : rows) {
    if (r.type == QLatin1String("BUY")) ++buys;
    if (r.type == QLatin1String("SELL")) ++sells;
  }
  w.text(0, 0, QStringLiteral("รายงานซื้อขายประจำวัน"), fLeft);
  w.text(0, 1, rangeText, fBold);
  w.text(1, 0, QStringLiteral("สาขา"), fLeft);
  w.text(1, 1, convertBranchAllName(rows), fBold);
  // Widened to double because the number formatter is called with one; whole numbers of this size
  // stay exact.
  const auto count = [](qsizetype n) { return formatNumber(static_cast<double>(n), NumberPattern::GroupedWhole); };
  w.text(2, 0, QStringLiteral("จำนวนบิลซื้อ ") + count(buys) + QStringLiteral(" รายการ"), fLeft);
  w.text(2, 1, money(totalPrice(rows, QStringLiteral("BUY"))), fBold);
  w.text(2, 2, QStringLiteral("ปริมาณรับซื้อสุทธิ"), fLeft);
  w.text(2, 3, money(sumWeighingIn(rows, QStringLiteral("BUY"))), fBold);
  w.text(3, 0, QStringLiteral("จำนวนบิลขาย ") + count(sells) + QStringLiteral(" รายการ"), fLeft);
  w.text(3, 1, money(totalPrice(rows, QStringLiteral("SELL"))), fBold);
  w.text(3, 2, QStringLiteral("ปริมาณรับขายสุทธิ"), fLeft);
  w.text(3, 3, money(sumWeighingIn(rows, QStringLiteral("SELL"))), fBold);

  static const std::array<const char*, 19> kHeaders = {
      "วันที่ชั่ง", "วันที่ออกบิล", "เลขที่บิล", "ประเภทบิล", "ประเภทชั่ง", "รายการ", "สาขา",
      "หมวดสินค้า", "สินค้า", "ชื่อลูกค้า", "น้ำหนักชั่งเข้า", "น้ำหนักชั่งออก", "หักสุทธิ", "น้ำหนักสุทธิ",
      "ราคา(บาท/หน่วย)", "จำนวนเงิน", "สถานะการจ่ายเงิน", "พนักงานชั่ง", "รถ"};
  w.setRowHeight(5, 23);
  // The summary fills rows 0 to 3 and row 4 stays empty, which puts the header in row 5 and the
  // first bill line in row 6.
  for (int c = 0; c < 19; ++c) w.text(5, c, kHeaders[c], fHeader);

  // The n-th line of a bill code, counted down the whole list.
  QHash<QString, int> seen;
  int row = 6;
  for (const auto& r : rows) {
    // Code and branch are tested once for both absent and empty, as either should show a dash. The
    // code test also guards the line counter below, so rows without a code are not numbered
    // together as one bill.
    const bool coded = r.code && !r.code->isEmpty();
    const bool branched = r.branchName && !r.branchName->isEmpty();
    QString type = kDash;
    if (r.type && !r.type->isEmpty()) type = *r.type == QLatin1String("BUY") ? QStringLiteral("ซื้อ") : QStringLiteral("ขาย");
    QString customer = orDash(r.customerName);
    // The stock name for a walk-in customer is replaced by the "customer not specified" text; only
    // an exact match is changed.
    if (customer == QStringLiteral("ลูกค้าทั่วไป")) customer = QStringLiteral("ไม่ระบุลูกค้า");
    // One value per header, in the same order. The line number comes from a counter that starts at
    // 0 and is raised before printing, so codes A, B, A print 1, 1, 2 even when a bill's lines are
    // not adjacent.
    const QString values[19] = {
        DateTimeUtil::formatDateToStringWithTime(r.date),
        DateTimeUtil::formatDateToStringWithTime(r.billingDate),
        coded ? *r.code : kDash,
        type,
        weighTypeLabel(r.weightType),
        coded ? QString::number(++seen[*r.code]) : kDash,
        branched ? *r.branchName : kDash,
        r.categoryName == QLatin1String("No Categories") ? kDash : r.categoryName,
        r.materialName,
        customer,
        money(r.weighIn),
        money(r.weighOut),
        money(r.deductVolume),
        money(r.netWeight),
        money(r.price),
        money(r.amount),
        r.isPaid.value_or(false) ? QStringLiteral("จ่ายแล้ว") : kDash,
        orDash(r.staff),
        r.carNumber.isEmpty() ? kDash : r.carNumber,
    };
    for (int c = 0; c < 19; ++c) w.text(row, c, values[c], fCentre);
    ++row;
  }
  return finish(w, error);
}

// The title names the sheet, so it can be refused for its characters, unlike the fixed names of
// the other reports. The header row is at 0, with no summary above it.
bool writePaymentWorkbook(const QString& path, std::span<const PaymentReportModel> rows, const QString& title,
                          QString* error) {
  using namespace report_sheets;
  XlsxWriter w(path);
  const QString name = sheetName(title);
  if (!w.addSheet(name)) return refuseSheet(w, name, error);
  XlsxStyle header = headerStyle();
  header.wrap = true;
  // Wrapping is needed for the bill codes, which are joined with line breaks into one cell.
  XlsxStyle centre{.horizontal = A::Center, .verticalCenter = true, .wrap = true};
  XlsxStyle right{.horizontal = A::Right, .verticalCenter = true, .wrap = true};
  const auto fHeader = w.format(header), fCentre = w.format(centre), fRight = w.format(right);

  static const std::array<const char*, 8> kHeaders = {"วันที่จ่าย", "บิลจ่าย", "ลูกค้า", "ประเภทการจ่าย",
                                                      "จำนวนเงินจ่าย", "จ่ายหลายช่องทาง?", "จำนวนเงินบิลรวม", "สถานะ"};
  // Fitted to the content in the same pass that writes it (the library has no autofit).
  std::array<double, 8> widths{};
  // The header's width is the starting value, so a column is never narrower than its title, even
  // with no payments.
  for (int c = 0; c < 8; ++c) {
    const QString text = QString::fromUtf8(kHeaders[c]);
    widths[c] = xlsxTextWidth(text);
    w.text(0, c, text, fHeader);
  }
  int row = 1;
  for (const auto& p : rows) {
    const QString values[8] = {
        formatThaiDateTime(p.date),
        p.billCodes.join(QLatin1Char('\n')),
        orDash(p.customerName),
        paymentTypeLabel(p.paymentTypeId),
        money(p.payAmount),
        p.multiChannel.value_or(false) ? QStringLiteral("ใช่") : kDash,
        money(p.totalBillAmount),
        p.success.value_or(false) ? QStringLiteral("สำเร็จ") : QStringLiteral("ยกเลิก"),
    };
    for (int c = 0; c < 8; ++c) {
      // Keeps the widest text so far: a header of 10 with cells of 12 and 8 ends at 12, and the
      // column is set to 14 after the loop.
      widths[c] = std::max(widths[c], xlsxTextWidth(values[c]));
      // Columns 4 and 6 are the two amounts, which are aligned right.
      w.text(row, c, values[c], c == 4 || c == 6 ? fRight : fCentre);
    }
    ++row;
  }
  // Two characters of room; a spreadsheet's own autofit leaves about as much.
  for (int c = 0; c < 8; ++c) w.setColumnWidth(c, c, widths[c] + 2);
  return finish(w, error);
}

// The stock response may be null, and then both totals print as zero; the product rows come
// separately and are written either way.
bool writeInventoryWorkbook(const QString& path, const InventoryResponse* stock, std::span<const InventoryProduct> products,
                            const QString& dateText, QString* error) {
  XlsxWriter w(path);
  const QString name = QStringLiteral("รายงานคลังสินค้า");
  if (!w.addSheet(name)) return refuseSheet(w, name, error);
  const auto fHeader = w.format(headerStyle());
  const auto fRightTotal = w.format(XlsxStyle{.horizontal = A::Right});
  const auto fCentre = w.format(XlsxStyle{.horizontal = A::Center, .verticalCenter = true});
  const auto fRight = w.format(XlsxStyle{.horizontal = A::Right, .verticalCenter = true});
  w.setColumnWidth(0, 0, 40);
  w.setColumnWidth(1, 7, 20);

  w.merge(0, 0, 1, QStringLiteral("ข้อมูลคลังสินค้า ณ วันที่ ") + dateText);
  w.text(1, 0, QStringLiteral("ปริมาณสินค้าทั้งหมดในคลัง"));
  w.text(1, 1, money(stock ? stock->totalVolume : std::nullopt), fRightTotal);
  w.text(2, 0, QStringLiteral("มูลค่าสินค้าทั้งหมดในคลัง"));
  w.text(2, 1, money(stock ? stock->totalValue : std::nullopt), fRightTotal);

  static const std::array<const char*, 8> kHeaders = {"สินค้า", "หมวดสินค้า", "ปริมาณคลัง", "ย่อย",
                                                      "แพ็ค", "จำนวนแพ็ค", "ราคาต้นทุน", "มูลค่าปัจจุบัน"};
  for (int c = 0; c < 8; ++c) w.text(4, c, kHeaders[c], fHeader);
  int row = 5;
  for (const auto& p : products) {
    // A missing price or volume counts as 0 and makes the current value 0 too. With a price of
    // 12.5 and a volume of 40 the last column shows 500, computed from the unrounded figures.
    const double price = p.currentPrice.value_or(0.0), volume = p.currentVolume.value_or(0.0);
    // A missing pack volume shows a dash, whereas the other missing figures print as zero.
    const QString values[8] = {
        orDash(p.productName),
        orDash(p.categories),
        money(volume),
        money(p.subVolume),
        p.totalPackVolume ? formatNumber(*p.totalPackVolume, NumberPattern::GroupedWhole) : kDash,
        money(static_cast<double>(p.packCount.value_or(0))),
        money(price),
        money(price * volume),  // the client's figure, whatever the server's "value" says
    };
    // The first two columns are texts and centred; from column 2 on they are figures and aligned
    // right.
    for (int c = 0; c < 8; ++c) w.text(row, c, values[c], c < 2 ? fCentre : fRight);
    ++row;
  }
  return finish(w, error);
}

// Row 0 holds the dated title and row 1 stays empty, so the header is in row 2 and the customers
// start in row 3.
bool writeCustomerWorkbook(const QString& path, std::span<const CustomerItem> customers, const QString& dateText,
                           QString* error) {
  XlsxWriter w(path);
  const QString name = QStringLiteral("รายชื่อลูกค้า");
  if (!w.addSheet(name)) return refuseSheet(w, name, error);
  const auto fHeader = w.format(headerStyle());
  const auto fCentre = w.format(XlsxStyle{.horizontal = A::Center, .verticalCenter = true});
  const auto fLeft = w.format(XlsxStyle{.horizontal = A::Left, .verticalCenter = true});
  w.setColumnWidth(0, 0, 40);
  w.setColumnWidth(1, 2, 20);
  w.setColumnWidth(3, 3, 50);
  w.setColumnWidth(4, 5, 20);
  w.setColumnWidth(6, 8, 16);
  w.setColumnWidth(9, 9, 20);

  w.merge(0, 0, 1, QStringLiteral("ข้อมูลรายชื่อลูกค้า ณ วันที่ ") + dateText);
  static const std::array<const char*, 10> kHeaders = {"ชื่อ", "ชื่อผู้ใช้งาน Moravel", "เบอร์โทร", "เลขประจำตัวประชาชน",
                                                       "ที่อยู่", "ประเภทลูกค้า", "รูปแบบ", "ลูกค้า?", "ผู้ซื้อ?",
                                                       "ซัพพลายเออร์?"};
  for (int c = 0; c < 10; ++c) w.text(2, c, kHeaders[c], fHeader);
  int row = 3;
  for (const auto& cu : customers) {
    // Starts with the general-customer label, which only RECURRING and VIP replace. An absent or
    // unrecognised grade therefore reads as a general customer, and not as a dash.
    QString grade = QStringLiteral("ลูกค้าทั่วไป");
    const auto g = cu.grade ? parseEnum<CustomerGradeType>(*cu.grade) : std::nullopt;
    if (g == CustomerGradeType::RECURRING) grade = QStringLiteral("ลูกค้าประจำ");
    if (g == CustomerGradeType::VIP) grade = QStringLiteral("ลูกค้าพิเศษ");
    QString kind = kDash;
    // An empty optional equals neither enumerator, so an absent or unknown type keeps the dash
    // without a separate check.
    const auto t = cu.type ? parseEnum<CustomerType>(*cu.type) : std::nullopt;
    if (t == CustomerType::ORDIRADY) kind = QStringLiteral("บุคคลธรรมดา");
    if (t == CustomerType::JURISTIC) kind = QStringLiteral("นิติบุคคล");
    const QString values[10] = {orDash(cu.name), orDash(cu.appUserName), orDash(cu.tel), orDash(cu.tax),
                                orDash(cu.address), grade, kind, yesNo(cu.isCustomer), yesNo(cu.isBuyer),
                                yesNo(cu.isSupplier)};
    // Column 3, the tax field, is the only one aligned left.
    for (int c = 0; c < 10; ++c) w.text(row, c, values[c], c == 3 ? fLeft : fCentre);
    ++row;
  }
  return finish(w, error);
}

}  // namespace vantora
