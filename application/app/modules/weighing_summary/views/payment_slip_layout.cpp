/*
 * Turns a bill's payment data into payment slips, each a list of positioned texts, pictures and QR
 * codes. layoutPaymentSlips first works out the values that the slips share (amount, references,
 * issue time, deadline) and then fills one SlipBuilder per slip. The builder holds a downward
 * cursor: each element is placed at the cursor and moves it on, so the order of calls is the order
 * on paper, and finish() comes last. The amount and name helpers do not depend on the builder.
 * Each of them follows a fixed order of sources, and that order decides which figure is printed.
 */
#include "app/modules/weighing_summary/views/payment_slip_layout.h"

#include "app/core/json.h"
#include "app/core/money.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

namespace {

constexpr double kSlipBlockMargin = 12;
constexpr double kSlipInnerMargin = 12;
const QColor kDepositBlue(0x32, 0x4C, 0x7B);
// Serves both as the name of the voucher slip and as the key for its amount in selectedPayments.
const QString kVoucherSlipName = QStringLiteral("Kestrel pay");

// A one-pixel image that carries the receipt's dot density, so text is measured at print
// resolution and not at the screen's. It is built once and kept.
const QPaintDevice& slipMeasuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(ReceiptLayout::kDotsPerMeter);
    image.setDotsPerMeterY(ReceiptLayout::kDotsPerMeter);
    return image;
  }();
  return device;
}

QFontMetricsF slipMetrics(ReceiptFace face, double size) {
  return QFontMetricsF(receiptFont(face, size), const_cast<QPaintDevice*>(&slipMeasuringDevice()));
}

QString lowerName(const std::optional<QString>& name) { return name.value_or(QString()).toLower(); }

// The bill's own roundOff decides whenever it is set, even to false; roundedTotal counts just when
// the bill says nothing.
bool roundingHolds(const PaymentSlipInput& input) {
  return input.bill.roundOff ? *input.bill.roundOff : input.roundedTotal;
}

double recomputedLinesTotal(const Report& bill) {
  double sum = 0;
  if (!bill.weighing) return 0;
  for (const auto& line : *bill.weighing) {
    if (!line) continue;
    // The recalculation runs on a copy, so that working out a slip does not write new totals into
    // the bill's line. Null lines are skipped and a line without a total adds 0.
    Weighing copy = *line;
    copy.calculateWeightAndPrice();
    sum += copy.totalPrice.value_or(0);
  }
  return sum;
}

// The exact key first; then the same name in another letter case, since the paying screens and the shop's
// method list do not always write a name alike ("Kestrel Pay" against "Kestrel pay").
std::optional<double> selectedEntry(const PaymentSlipInput& input, const QString& key) {
  // An empty optional means that there is no selection or no such name, which callers can tell
  // apart from an entered amount of 0.
  if (!input.selectedPayments) return std::nullopt;
  const auto found = input.selectedPayments->constFind(key);
  if (found != input.selectedPayments->constEnd()) return found.value();
  for (auto it = input.selectedPayments->constBegin(); it != input.selectedPayments->constEnd(); ++it) {
    if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.value();
  }
  return std::nullopt;
}

// A picture of the slips, `side` units square at the capture's 2.5 pixels per unit.
QImage slipIcon(const QString& kind, double side) {
  // An unknown kind gets the cash picture. The names tested here must stay in step with what
  // paymentMethodIconKind returns.
  const QString file = kind == QStringLiteral("pig")        ? QStringLiteral("pig")
                       : kind == QStringLiteral("kestrel")  ? QStringLiteral("payment_kestrel_pay_icon")
                       : kind == QStringLiteral("transfer") ? QStringLiteral("payment_transfer_ic")
                                                            : QStringLiteral("payment_cash_ic");
  QImageReader reader(QStringLiteral(":/Vantora/assets/images/") + file + QStringLiteral(".svg"));
  // A side of 23 units gives 57.5 and is rounded to 58 pixels. The lower limit of 1 keeps the
  // requested size from becoming empty.
  const int pixels = std::max(1, int(std::lround(side * 2.5)));
  reader.setScaledSize(QSize(pixels, pixels));
  // tinted and voucherMatrix read the rows as plain QRgb values, which needs this format. If the
  // picture can't be read the image is null, has no rows, and passes through both unchanged.
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Every pixel in `color`, its own coverage kept.
QImage tinted(QImage image, const QColor& color) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = qRgba(color.red(), color.green(), color.blue(), qAlpha(row[x]));
  }
  return image;
}

// The voucher code's middle picture through the slip's colour matrix: red, green and blue all take the
// source's red; alpha is the source's blue plus its alpha.
QImage voucherMatrix(QImage image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int r = qRed(row[x]);
      // A pixel with red 10, blue 100 and alpha 50 becomes grey 10 with alpha 150. The sum is
      // capped at 255 because it would not fit the channel otherwise.
      row[x] = qRgba(r, r, r, std::min(255, qBlue(row[x]) + qAlpha(row[x])));
    }
  }
  return image;
}

// Collects the items of one slip. y_ is the next free height, and all texts share one colour. The
// input is held by reference, so it must outlive the builder.
class SlipBuilder {
 public:
  SlipBuilder(const PaymentSlipInput& input, double inner, QColor color)
      : in_(input), inner_(inner), color_(std::move(color)) {
    // Starts below the inner margin; finish() adds the same margin at the bottom.
    y_ = inner;
  }

  double left() const { return kSlipBlockMargin + inner_; }
  // Both margins count on both sides: an inner margin of 12 leaves kWidth less 48, and the voucher
  // slip with 0 leaves kWidth less 24.
  double width() const { return ReceiptLayout::kWidth - 2 * (kSlipBlockMargin + inner_); }
  // Font sizes follow the font scale, while the gaps passed to space() do not.
  double sz(double base) const { return base * in_.fontScale; }
  // Scales a size meant for a window 360 wide: 30 becomes 60 in a window of 720.
  double screenUnits(double value) const { return value * in_.windowWidth / 360; }
  bool wideWindow() const { return in_.windowWidth > 600; }

  // Adds one text item and returns its height without moving the cursor, so that several pieces
  // can share a row. Wrapped text that breaks into three lines is three line heights tall; an
  // empty value still takes one.
  double place(const QString& role, double x, double y, double w, const QString& value, ReceiptFace face, double size,
               Qt::Alignment align, bool wrap) {
    ReceiptItem item;
    const QFont font = receiptFont(face, size);
    double h = slipMetrics(face, size).height();
    if (wrap && !value.isEmpty()) {
      item.lines = breakReceiptText(value, font, w);
      h *= item.lines.size();
    }
    item.role = role;
    item.rect = QRectF(x, y, w, h);
    item.text = value;
    item.face = face;
    item.fontSize = size;
    item.align = align;
    item.wrap = wrap;
    item.color = color_;
    layout_.items.push_back(std::move(item));
    return h;
  }
  void line(const QString& role, const QString& value, double base, Qt::Alignment align = Qt::AlignHCenter,
            ReceiptFace face = ReceiptFace::Regular) {
    y_ += place(role, left(), y_, width(), value, face, sz(base), align, true);
  }
  void space(double units) { y_ += units; }

  // "label amount unit" centred as one line, on one baseline.
  void amountLine(const QString& role, const QString& label, const QString& amount, const QString& unit) {
    const QFontMetricsF small = slipMetrics(ReceiptFace::Regular, sz(14));
    const QFontMetricsF big = slipMetrics(ReceiptFace::Regular, sz(18));
    const double lw = small.horizontalAdvance(label);
    const double aw = big.horizontalAdvance(amount);
    const double uw = small.horizontalAdvance(unit);
    // Capped at the slip's width so that x cannot start left of the margin. With a width of 200
    // and pieces of 60, 50 and 30 the row begins 30 units in.
    const double total = std::min(width(), lw + aw + uw);
    double x = left() + (width() - total) / 2;
    // The larger ascent sets the baseline and each piece starts its own ascent above it. With
    // ascents of 10 and 14 the small text begins 4 units lower than the amount, and the letters
    // stand level.
    const double baseline = y_ + std::max(small.ascent(), big.ascent());
    place(role + QStringLiteral(".label"), x, baseline - small.ascent(), lw, label, ReceiptFace::Regular, sz(14),
          Qt::AlignLeft, false);
    x += lw;
    place(role, x, baseline - big.ascent(), aw, amount, ReceiptFace::Regular, sz(18), Qt::AlignLeft, false);
    x += aw;
    place(role + QStringLiteral(".unit"), x, baseline - small.ascent(), uw, unit, ReceiptFace::Regular, sz(14),
          Qt::AlignLeft, false);
    y_ = baseline + std::max(small.descent(), big.descent());
  }

  // The deposit row: the label at the left, the amount centred between, the unit at the right.
  void depositRow(const QString& amount) {
    const QFontMetricsF small = slipMetrics(ReceiptFace::Regular, sz(14));
    const QFontMetricsF big = slipMetrics(ReceiptFace::Regular, sz(18));
    const QString label = QStringLiteral("ยอดฝาก");
    const QString unit = QStringLiteral("บาท");
    const double lw = small.horizontalAdvance(label);
    const double uw = small.horizontalAdvance(unit);
    const double baseline = y_ + std::max(small.ascent(), big.ascent());
    place(QStringLiteral("deposit.label"), left(), baseline - small.ascent(), lw, label, ReceiptFace::Regular, sz(14),
          Qt::AlignLeft, false);
    // The amount is centred in the space left between label and unit, not on the whole slip. The
    // lower limit of 0 prevents a negative width when the two fill the row.
    place(QStringLiteral("amount"), left() + lw, baseline - big.ascent(), std::max(0.0, width() - lw - uw), amount,
          ReceiptFace::Regular, sz(18), Qt::AlignHCenter, false);
    place(QStringLiteral("deposit.unit"), left() + width() - uw, baseline - small.ascent(), uw, unit, ReceiptFace::Regular,
          sz(14), Qt::AlignLeft, false);
    y_ = baseline + std::max(small.descent(), big.descent());
  }

  void picture(const QString& role, const QImage& image, double box, double side) {
    // The picture is a square of the smallest of the three limits. The cursor moves by that size,
    // so a larger box leaves no empty space.
    const double s = std::min({side, box, width()});
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Picture;
    item.role = role;
    item.rect = QRectF(left() + (width() - s) / 2, y_, s, s);
    item.picture = image;
    layout_.items.push_back(std::move(item));
    y_ += s;
  }

  void qr(const QString& data, const QImage& middle) {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::QrCode;
    item.role = QStringLiteral("qr");
    // The code is at most 100 units wide and shrinks on a narrower slip.
    const double side = std::min(100.0, width());
    item.rect = QRectF(left() + (width() - side) / 2, y_, side, side);
    item.text = data;
    item.qrLevel = 2;
    item.qrQuiet = 0;
    item.picture = middle;
    layout_.items.push_back(std::move(item));
    y_ += side;
  }

  ReceiptLayout finish() {
    // The height is rounded up so that the last row is not cut: a cursor at 200.3 with a margin of
    // 12 gives 213. The layout is moved out, so the builder must not be used afterwards.
    layout_.height = std::ceil(y_ + inner_);
    return std::move(layout_);
  }

 private:
  const PaymentSlipInput& in_;
  double inner_;
  QColor color_;
  ReceiptLayout layout_;
  double y_ = 0;
};

}  // namespace

bool hasPaymentMethod(const PaymentSlipInput& input) {
  if (input.mergingMode) {
    for (const Report& bill : input.mergedBills) {
      if (bill.paymentList && !bill.paymentList->isEmpty()) return true;
    }
  } else if (input.bill.paymentList && !input.bill.paymentList->isEmpty()) {
    return true;
  }
  // Just the presence of chosenMethodIds is tested, not its content. In merging mode the payments
  // of the merged bills are looked at instead of those of input.bill.
  return input.chosenMethodIds.has_value();
}

std::optional<QDateTime> paymentVoucherIssueAt(const PaymentSlipInput& input) {
  if (input.issueAt) return input.issueAt;
  const Report* bill = &input.bill;
  if (input.mergingMode) {
    if (input.mergedBills.isEmpty()) return std::nullopt;
    // The first merged bill stands for the whole group, even if it has no payment time and a later
    // one does.
    bill = &input.mergedBills.first();
  }
  const std::shared_ptr<const Json>& at = bill->createPaymentAt;
  if (!at) return std::nullopt;
  // An integer is read as milliseconds since the epoch and a string as an ISO date. Anything else,
  // or a string that does not parse, gives no time, and the slips then leave out the issue line.
  if (at->is_number_integer()) return QDateTime::fromMSecsSinceEpoch(at->get<qint64>());
  if (at->is_string()) {
    const QDateTime parsed = QDateTime::fromString(QString::fromStdString(at->get<std::string>()), Qt::ISODateWithMs);
    if (parsed.isValid()) return parsed;
  }
  return std::nullopt;
}

std::optional<QDateTime> kestrelPayVoucherExpiredDate(const PaymentSlipInput& input) {
  if (input.voucherExpiry) return input.voucherExpiry;
  const std::optional<QDateTime> issue = paymentVoucherIssueAt(input);
  if (!issue) return std::nullopt;
  QDateTime end = *issue;
  // Without a given expiry the voucher runs to the end of its issue day. The milliseconds are
  // kept, so 10:15:30.250 becomes 23:59:59.250.
  end.setTime(QTime(23, 59, 59, issue->time().msec()));
  return end;
}

double slipBillAmount(const PaymentSlipInput& input) {
  const bool whole = roundingHolds(input);
  if (input.mergingMode) {
    // The "MERGED" mode takes the total of the combined report and comes before a given voucher
    // amount.
    if (input.printingMode == QStringLiteral("MERGED")) {
      return mergedGrandTotal(mergedSummaryReport(input.mergedBills), input.roundedTotal);
    }
    if (input.voucherAmount) return *input.voucherAmount;
    double sum = 0;
    for (const Report& bill : input.mergedBills) {
      const double part = bill.totalPrice ? *bill.totalPrice : recomputedLinesTotal(bill);
      // Rounding is applied to each bill before adding, so the result is a sum of the rounded
      // bills and not one rounded sum. A bill without a stored total is recalculated from its
      // lines.
      sum += whole ? wholeBaht(part) : part;
    }
    return sum;
  }
  double amount = 0;
  // For a single bill a given voucher amount comes first. The stored total counts just without a
  // voucher code; after that come the recalculated lines if the bill has no amount text, and
  // finally that text.
  if (input.voucherAmount) {
    amount = *input.voucherAmount;
  } else if (!input.voucherCode && input.bill.totalPrice) {
    amount = *input.bill.totalPrice;
  } else if (!input.bill.amount) {
    amount = recomputedLinesTotal(input.bill);
  } else {
    bool ok = false;
    amount = input.bill.amount->trimmed().toDouble(&ok);
    // Text such as "1,250" does not parse because of the comma, while "inf" parses but is not
    // finite; both count as 0.
    if (!ok || !std::isfinite(amount)) amount = 0;
  }
  return whole ? wholeBaht(amount) : amount;
}

QString slipBillAmountText(const PaymentSlipInput& input) {
  const double amount = slipBillAmount(input);
  // With a voucher code the text shows whole baht; otherwise up to two decimals are kept.
  if (input.voucherCode) return receiptGroupedWhole(wholeBaht(amount));
  return slipGroupedUpToTwo(amount);
}

QStringList slipReferences(const PaymentSlipInput& input) {
  QStringList refs;
  if (input.mergingMode) {
    for (const Report& bill : input.mergedBills) {
      // Each merged bill keeps its place in the list, with "-" for a missing code.
      refs.push_back(bill.code && !bill.code->isEmpty() ? *bill.code : QStringLiteral("-"));
    }
    return refs;
  }
  if (!input.bill.refNum) {
    return {input.bill.code && !input.bill.code->isEmpty() ? *input.bill.code : QStringLiteral("-")};
  }
  QString kept;
  for (QChar c : *input.bill.refNum) {
    const char16_t u = c.unicode();
    // Keeps ASCII letters, digits and the commas that separate references: "AB-12, CD 34" becomes
    // "AB12" and "CD34". Empty parts are kept, so "A,,B" yields three entries.
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ',') kept += c;
  }
  return kept.split(QLatin1Char(','));
}

double slipDepositAmount(const PaymentSlipInput& input, const SlipPaymentMethod& method, int index, double fallback) {
  if (input.selectedPayments) {
    // Amounts typed on the paying screen win. The English name is tried first, then the Thai one,
    // and a method found under neither counts as 0 and not as the fallback.
    if (const auto en = selectedEntry(input, method.nameEn.value_or(QString())); en && method.nameEn) return *en;
    return selectedEntry(input, method.nameTh.value_or(QString())).value_or(0);
  }
  if (!input.bill.paymentList) return fallback;
  for (const PaymentList& payment : *input.bill.paymentList) {
    // A payment with the method's id is preferred over one at the same position. A match without
    // an amount is passed over and the search goes on.
    if (payment.paymentTypeId == method.id && payment.amount) return payment.amount->value;
  }
  // The payment list may be shorter than the method list, so the position is checked before it is
  // used.
  if (index >= 0 && index < input.bill.paymentList->size()) {
    const PaymentList& payment = input.bill.paymentList->at(index);
    if (payment.amount) return payment.amount->value;
  }
  return fallback;
}

bool isDepositPaymentMethodName(const QString& name) {
  static const QRegularExpression gaps(QStringLiteral("[\\s_-]+"));
  // Spaces, underscores and hyphens are dropped before the search, so "De-Posit Account" is
  // recognised as well. The word may stand anywhere in the name.
  const QString squeezed = name.toLower().remove(gaps);
  return squeezed.contains(QStringLiteral("deposit")) || squeezed.contains(QStringLiteral("ฝาก"));
}

bool isDepositPaymentMethod(const SlipPaymentMethod& method) {
  return isDepositPaymentMethodName(method.nameEn.value_or(QString())) ||
         isDepositPaymentMethodName(method.nameTh.value_or(QString()));
}

QString paymentMethodDisplayName(const QString& nameEn, const QString& nameTh) {
  // The deposit test comes before the exact names, and a name that matches none of them is shown
  // in Thai as given.
  if (isDepositPaymentMethodName(nameEn) || isDepositPaymentMethodName(nameTh)) return QStringLiteral("เงินฝาก");
  const QString en = nameEn.toLower();
  if (en == QStringLiteral("cash")) return QStringLiteral("เงินสด");
  if (en == QStringLiteral("kestrel pay")) return QStringLiteral("เคสเตรลเพย์");
  if (en == QStringLiteral("transfer")) return QStringLiteral("โอนผ่านบัญชีธนาคาร");
  return nameTh;
}

QString paymentMethodIconKind(const QString& nameEn, const QString& nameTh) {
  if (isDepositPaymentMethodName(nameEn + QLatin1Char(' ') + nameTh)) return QStringLiteral("pig");
  const QString en = nameEn.toLower();
  if (en == QStringLiteral("kestrel pay")) return QStringLiteral("kestrel");
  if (en == QStringLiteral("transfer")) return QStringLiteral("transfer");
  return QStringLiteral("cash");
}

QString slipGroupedUpToTwo(double value) {
  QString text = receiptGroupedTwo(value);
  // ".00" has to be tested before the single zero, or 1250 would end up as "1,250.0". So 1250.00
  // gives "1,250", 1250.50 gives "1,250.5" and 1250.25 stays whole.
  if (text.endsWith(QStringLiteral(".00"))) return text.chopped(3);
  if (text.endsWith(QLatin1Char('0'))) text.chop(1);
  return text;
}

QString thaiSlipDate(const QDateTime& at) {
  static const QStringList months = {
      QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"), QStringLiteral("มีนาคม"),   QStringLiteral("เมษายน"),
      QStringLiteral("พฤษภาคม"), QStringLiteral("มิถุนายน"),  QStringLiteral("กรกฎาคม"),  QStringLiteral("สิงหาคม"),
      QStringLiteral("กันยายน"),  QStringLiteral("ตุลาคม"),    QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม")};
  const QDate date = at.date();
  // Years are printed in the Buddhist era, 543 ahead, so 2024 becomes 2567. The date must be
  // valid, because an invalid one has month 0 and no name in the list.
  return QStringLiteral("%1 %2 %3").arg(date.day()).arg(months.at(date.month() - 1)).arg(date.year() + 543);
}

QString thaiSlipDateTime(const QDateTime& at) {
  return thaiSlipDate(at) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" น.");
}

// Returns the voucher slip first, if there is a voucher code, and then one slip per remaining
// method in the order of currentMethods. Without any payment method the list is empty.
std::vector<PaymentSlip> layoutPaymentSlips(const PaymentSlipInput& input) {
  std::vector<PaymentSlip> slips;
  if (!hasPaymentMethod(input)) return slips;
  const double billAmount = slipBillAmount(input);
  const QString billAmountText = slipBillAmountText(input);
  const QStringList refs = slipReferences(input);
  const std::optional<QDateTime> issue = paymentVoucherIssueAt(input);
  const std::optional<QDateTime> deadline = kestrelPayVoucherExpiredDate(input);

  if (input.voucherCode) {
    SlipBuilder b(input, 0, Qt::black);
    if (issue) {
      b.line(QStringLiteral("issued"), QStringLiteral("ออก ณ วันที่ ") + thaiSlipDateTime(*issue), 8, Qt::AlignRight);
      b.space(16);
    }
    b.line(QStringLiteral("title"), QStringLiteral("ใบจ่ายเงิน"), 14);
    b.space(16);
    b.line(QStringLiteral("brand"), QStringLiteral("Kestrel Pay"), 14);
    b.space(16);
    b.qr(*input.voucherCode, voucherMatrix(slipIcon(QStringLiteral("kestrel"), 22)));
    b.space(16);
    QString amount = billAmountText;
    // An amount from the paying screen comes first, as 0 if Kestrel pay was not entered there.
    // Next comes the first payment of type 1, and the bill's amount remains if neither source
    // exists.
    if (input.selectedPayments) {
      amount = receiptGroupedTwo(wholeBaht(selectedEntry(input, kVoucherSlipName).value_or(0)));
    } else if (input.bill.paymentList) {
      for (const PaymentList& payment : *input.bill.paymentList) {
        if (payment.paymentTypeId == 1) {
          amount = receiptGroupedTwo(wholeBaht(payment.amount ? payment.amount->value : 0));
          break;
        }
      }
    }
    b.amountLine(QStringLiteral("amount"), QStringLiteral("ยอดจ่าย "), amount, QStringLiteral(" บาท"));
    if (deadline) {
      b.space(16);
      b.line(QStringLiteral("deadline"), QStringLiteral("รับเงินภายในวันที่ ") + thaiSlipDate(*deadline), 10);
    }
    b.space(16);
    for (const QString& ref : refs) b.line(QStringLiteral("ref"), QStringLiteral("Ref: ") + ref, 9);
    slips.push_back({kVoucherSlipName, b.finish()});
  }

  for (int i = 0; i < int(input.currentMethods.size()); ++i) {
    const SlipPaymentMethod& method = input.currentMethods.at(i);
    // Kestrel pay gets no plain slip, whether or not a voucher code is present.
    if (method.nameEn && lowerName(method.nameEn) == QStringLiteral("kestrel pay")) continue;
    const QString nameEn = method.nameEn.value_or(QString());
    const QString nameTh = method.nameTh.value_or(QString());
    const bool deposit = isDepositPaymentMethod(method);
    const QColor color = deposit ? kDepositBlue : QColor(Qt::black);
    SlipBuilder b(input, kSlipInnerMargin, color);
    if (issue) {
      b.line(QStringLiteral("issued"),
             (deposit ? QStringLiteral("ออกวันที่") : QStringLiteral("ออก ณ วันที่")) + QLatin1Char(' ') +
                 thaiSlipDateTime(*issue),
             8, Qt::AlignRight);
      b.space(16);
    }
    b.line(QStringLiteral("title"), deposit ? QStringLiteral("ใบยืนยันการฝากเงิน") : QStringLiteral("ใบจ่ายเงิน"), 14);
    if (!deposit) {
      b.space(16);
      // Without an English name the Thai one is passed twice, so the lookup can still work on it.
      b.line(QStringLiteral("method"), paymentMethodDisplayName(method.nameEn ? nameEn : nameTh, nameTh), 14);
    }
    b.space(16);
    // In a window 360 wide a deposit gets a box of 68 and a side of 38. At 720 the wide values
    // apply and are doubled, to 88 and 46. The side is the smaller in all four cases and so sets
    // the icon's size.
    const double box = b.screenUnits(deposit ? (b.wideWindow() ? 44 : 68) : (b.wideWindow() ? 30 : 40));
    const double side = b.screenUnits(b.wideWindow() ? 23 : 38);
    const QString kind = paymentMethodIconKind(nameEn, nameTh);
    b.picture(QStringLiteral("icon.") + kind, tinted(slipIcon(kind, std::min(side, box)), color), box, side);
    b.space(16);
    if (deposit) {
      b.depositRow(receiptGroupedTwo(slipDepositAmount(input, method, i, billAmount)));
    } else {
      QString amount = billAmountText;
      // Here the payment is matched by its position in the list and not by its id. A method
      // missing from the paying screen's amounts prints 0.00, and the bill's amount is used when
      // neither source has a figure.
      if (input.selectedPayments) {
        amount = receiptGroupedTwo(selectedEntry(input, method.nameEn ? nameEn : nameTh).value_or(0));
      } else if (input.bill.paymentList && i < input.bill.paymentList->size() && input.bill.paymentList->at(i).amount) {
        amount = receiptGroupedTwo(input.bill.paymentList->at(i).amount->value);
      }
      b.amountLine(QStringLiteral("amount"), QStringLiteral("ยอดจ่าย "), amount, QStringLiteral(" บาท"));
    }
    if (input.outstandingAmount && *input.outstandingAmount > 0) {
      b.space(8);
      b.line(QStringLiteral("outstanding"),
             QStringLiteral("ค้างชำระ ") + receiptGroupedTwo(*input.outstandingAmount) + QStringLiteral(" บาท"), 14,
             Qt::AlignHCenter, ReceiptFace::Bold);
    }
    b.space(16);
    const Customer* customer = input.customer.get();
    const auto filled = [](const std::optional<QString>& v) { return v && !v->isEmpty(); };
    // The account lines need all three bank fields filled and the English name written exactly
    // "Transfer"; the name tests above ignore case, this one does not.
    if (customer && filled(customer->bankName) && filled(customer->bankNumber) && filled(customer->bankAccount) &&
        nameEn == QStringLiteral("Transfer")) {
      b.line(QStringLiteral("bank"),
             QStringLiteral("บัญชีธนาคาร ") + *customer->bankName + QStringLiteral(" เลขที่ ") + *customer->bankNumber, 9,
             Qt::AlignHCenter, ReceiptFace::Medium);
      b.line(QStringLiteral("bank.holder"), QStringLiteral("ชื่อบัญชี ") + *customer->bankAccount, 9, Qt::AlignHCenter,
             ReceiptFace::Medium);
      b.space(4);
    }
    for (const QString& ref : refs) {
      b.line(QStringLiteral("ref"), (deposit ? QStringLiteral("ref : ") : QStringLiteral("Ref: ")) + ref, 9);
    }
    // A method that has just a Thai name hands out its slip under the fixed name "nullReportId".
    slips.push_back({method.nameEn ? nameEn : QStringLiteral("nullReportId"), b.finish()});
  }
  return slips;
}

}  // namespace vantora
