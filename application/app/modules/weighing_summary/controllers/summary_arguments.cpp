/*
 * Turns the untyped route arguments of the bill summary into a SummaryArguments. Fields are looked
 * up by key and the stored type is checked before a value is converted, so QVariant's own lenient
 * conversions do not decide what is accepted; the timestamp is the exception and may be text. A
 * value that fails its check is dropped without an error. The list and map readers accept a
 * container whole or not at all.
 */
#include "app/modules/weighing_summary/controllers/summary_arguments.h"

#include <QVariantList>
#include <QVariantMap>

namespace vantora {

// Tests the stored type, not whether a conversion would work: the text "12" is no integer here
// although toLongLong could read it, and a bool falls to the default branch.
bool isIntegerVariant(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

bool isRealVariant(const QVariant& value) {
  const int id = value.metaType().id();
  return id == QMetaType::Double || id == QMetaType::Float;
}

namespace {

bool isNumber(const QVariant& v) { return isIntegerVariant(v) || isRealVariant(v); }
bool isText(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }
bool isBool(const QVariant& v) { return v.metaType().id() == QMetaType::Bool; }
bool isDateTime(const QVariant& v) { return v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid(); }
bool isReport(const QVariant& v) { return v.metaType() == QMetaType::fromType<Report>(); }

// Whole and real numbers both pass, so 100 and 100.0 give the same 100.0; text and bool give none.
std::optional<double> anyNumber(const QVariant& v) {
  if (!isNumber(v)) return std::nullopt;
  return v.toDouble();
}

// Takes either typed list, widening int to qint64, or a generic list of integers. One wrong
// element rejects the whole list: [1, 2, "3"] gives none, not [1, 2]. An empty list stays an empty
// list, which callers can tell apart from none.
std::optional<QList<qint64>> integerList(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<QList<qint64>>()) return v.value<QList<qint64>>();
  if (v.metaType() == QMetaType::fromType<QList<int>>()) {
    QList<qint64> out;
    for (int id : v.value<QList<int>>()) out.push_back(id);
    return out;
  }
  if (v.metaType().id() != QMetaType::QVariantList) return std::nullopt;
  QList<qint64> out;
  for (const QVariant& element : v.toList()) {
    if (!isIntegerVariant(element)) return std::nullopt;
    out.push_back(element.toLongLong());
  }
  return out;
}

// Same all-or-nothing rule as integerList: one element that is no Report gives none, so a merged
// bill is not built from part of its list.
std::optional<QList<Report>> reportList(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<QList<Report>>()) return v.value<QList<Report>>();
  if (v.metaType().id() != QMetaType::QVariantList) return std::nullopt;
  QList<Report> out;
  for (const QVariant& element : v.toList()) {
    if (!isReport(element)) return std::nullopt;
    out.push_back(element.value<Report>());
  }
  return out;
}

// Amounts per payment key. Any number is an amount: a whole amount is still money paid.
std::optional<QMap<QString, double>> amountMap(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<QMap<QString, double>>()) return v.value<QMap<QString, double>>();
  if (v.metaType().id() != QMetaType::QVariantMap) return std::nullopt;
  QMap<QString, double> out;
  const QVariantMap map = v.toMap();
  for (auto it = map.begin(); it != map.end(); ++it) {
    // A single entry that is no number rejects the whole map, so no partial set of payments gets
    // through.
    if (!isNumber(it.value())) return std::nullopt;
    out.insert(it.key(), it.value().toDouble());
  }
  return out;
}

}  // namespace

std::optional<QDateTime> readSummaryTimestamp(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  if (isIntegerVariant(value)) {
    const qint64 n = value.toLongLong();
    // For example 1,700,000,000 is within the limit and becomes 1,700,000,000,000 ms, while
    // 1,700,000,000,000 is above it and is taken as it stands. Negative numbers count as seconds.
    const qint64 ms = n <= 9'999'999'999LL ? n * 1000 : n;
    return QDateTime::fromMSecsSinceEpoch(ms);
  }
  if (isDateTime(value)) return value.toDateTime().toLocalTime();
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  // Text with an offset is shifted to local time: midnight marked "Z" reads as 07:00 on a device
  // at UTC+7.
  return parsed.toLocalTime();
}

SummaryArguments readSummaryArguments(const QVariant& arguments) {
  SummaryArguments a;
  // Leaves isMap false, by which onInit knows to skip applyArguments and keep the controller's own
  // starting values.
  if (arguments.metaType().id() != QMetaType::QVariantMap) return a;
  const QVariantMap m = arguments.toMap();
  a.isMap = true;
  // A missing key yields an invalid QVariant, which matches none of the type checks below, so
  // absent and wrongly typed values take the same path.
  auto at = [&](const char* key) { return m.value(QString::fromLatin1(key)); };

  if (const QVariant v = at("report"); isReport(v)) a.report = v.value<Report>();
  if (const QVariant v = at("mode"); isText(v)) a.mode = v.toString();
  if (const QVariant v = at("overrideWeighingTransactionCreatedAt"); isIntegerVariant(v)) {
    a.overrideWeighingTransactionCreatedAt = v.toLongLong();
  }
  if (const QVariant v = at("openFromPageWithWeighingMode"); v.metaType() == QMetaType::fromType<ReportWeighType>()) {
    a.openFromPageWithWeighingMode = v.value<ReportWeighType>();
  }
  if (const QVariant v = at("isContinuous"); isBool(v)) a.isContinuous = v.toBool();
  if (const QVariant v = at("customerName"); isText(v)) a.customerName = v.toString();
  if (const QVariant v = at("mergingBillMode"); isBool(v)) a.mergingBillMode = v.toBool();
  if (const QVariant v = at("mergingBillPrintingMode"); isText(v)) a.mergingBillPrintingMode = v.toString();
  if (const QVariant v = at("mergedPrintWithoutPayment"); isBool(v)) a.mergedPrintWithoutPayment = v.toBool();
  a.paymentMethodIds = integerList(at("paymentMethodIds"));
  a.cashDrawerBalance = anyNumber(at("cashDrawerBalance"));
  if (const QVariant v = at("paymentVoucherCode"); isText(v)) a.paymentVoucherCode = v.toString();
  if (const QVariant v = at("paymentVoucherExpiredDate"); isDateTime(v)) a.paymentVoucherExpiredDate = v.toDateTime();
  if (const QVariant v = at("paymentVoucherIssueAt"); isDateTime(v)) a.paymentVoucherIssueAt = v.toDateTime();
  if (const QVariant v = at("paymentVoucherAmount"); isRealVariant(v)) a.paymentVoucherAmount = v.toDouble();
  a.selectedPayments = amountMap(at("selectedPayments"));
  a.paymentOutstandingAmount = anyNumber(at("paymentOutstandingAmount"));
  a.mergingBillReportList = reportList(at("mergingBillReportList"));
  const QVariant car = at("car");
  // A map without a text under "car" gives an empty string; the initial "-" survives only when the
  // arguments are no map.
  a.car = isText(car) ? car.toString() : QString();
  a.weighingIn = anyNumber(at("weighing_in")).value_or(0.0);
  a.weighingCar = anyNumber(at("weighing_car")).value_or(0.0);
  a.weighingOut = anyNumber(at("weighing_out")).value_or(0.0);
  a.timestamp = readSummaryTimestamp(at("timestamp"));
  if (const QVariant v = at("autoPrint"); isBool(v)) a.autoPrint = v.toBool();
  return a;
}

}  // namespace vantora
