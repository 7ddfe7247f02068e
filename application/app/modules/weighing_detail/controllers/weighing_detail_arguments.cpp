/*
 * Unpacks a loosely typed QVariant into the typed options of the bill detail page. fromVariant
 * first makes sure it has a map, then passes the simple keys to small readers that compare the
 * stored type and convert nothing from text. The readers answer nullopt for an absent key and for
 * a wrong type alike, so the fallback values are chosen in fromVariant. Lists and the project's
 * own types are checked there directly.
 */
#include "app/modules/weighing_detail/controllers/weighing_detail_arguments.h"

namespace vantora {
namespace {

bool isType(const QVariant& v, QMetaType::Type type) { return v.metaType().id() == type; }

// Calling toBool without the type check would also turn numbers and texts into booleans. Here 1 or
// "true" yields nullopt and the caller's default applies.
std::optional<bool> exactBool(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  if (!isType(v, QMetaType::Bool)) return std::nullopt;
  return v.toBool();
}

std::optional<QString> text(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  if (!isType(v, QMetaType::QString)) return std::nullopt;
  return v.toString();
}

// A number of any width (an int, a long long or a real); texts and booleans are not numbers here.
std::optional<double> number(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    default:
      return std::nullopt;
  }
}

// Narrower than number: a real such as 3.0 and an unsigned 64-bit value are refused, since neither
// is sure to fit a qint64 unchanged.
std::optional<qint64> integer(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return v.toLongLong();
    default:
      return std::nullopt;
  }
}

std::optional<QDateTime> dateTime(const QVariantMap& map, const char* key) {
  const QVariant v = map.value(QString::fromLatin1(key));
  if (!isType(v, QMetaType::QDateTime)) return std::nullopt;
  return v.toDateTime();
}

}  // namespace

WeighingDetailArguments WeighingDetailArguments::fromVariant(const QVariant& value) {
  WeighingDetailArguments a;
  // Anything but a map, an empty QVariant included, gives the plain defaults with isMap false, and
  // the controller's onInit then skips the arguments.
  if (value.metaType() != QMetaType::fromType<QVariantMap>()) return a;
  a.isMap = true;
  const QVariantMap map = value.toMap();
  const QVariant report = map.value(QStringLiteral("report"));
  if (report.metaType() == QMetaType::fromType<Report>()) a.report = report.value<Report>();
  a.mode = text(map, "mode");
  // These fallbacks repeat the initialisers in the struct. Change both together, or a call without
  // a map will behave differently from a map without the key.
  a.isProductRequire = exactBool(map, "isProductRequire").value_or(true);
  a.isCustomerRequire = exactBool(map, "isCustomerRequire").value_or(false);
  a.isCarNumberRequire = exactBool(map, "isCarNumberRequire").value_or(true);
  a.isDeductRequire = exactBool(map, "isDeductRequire").value_or(true);
  a.canEditCustomer = exactBool(map, "canEditCustomer").value_or(false);
  a.offlineDisplayCustomerName = text(map, "offlineDisplayCustomerName");
  a.isShowPin = exactBool(map, "isShowPin").value_or(true);
  a.isContinuous = exactBool(map, "isContinuous").value_or(false);
  const QVariant from = map.value(QStringLiteral("openFromPageWithWeighingMode"));
  if (from.metaType() == QMetaType::fromType<ReportWeighType>()) a.openFromPageWithWeighingMode = from.value<ReportWeighType>();
  a.paymentMethodId = integer(map, "paymentMethodId");
  const QVariant ids = map.value(QStringLiteral("paymentMethodIds"));
  // Both a generic list and a typed list of ids are accepted. An empty list still sets
  // paymentMethodIds, which keeps it distinct from an absent key, and selectedPayments is read
  // only in this branch.
  if (ids.metaType() == QMetaType::fromType<QVariantList>() || ids.metaType() == QMetaType::fromType<QList<qint64>>()) {
    QList<qint64> list;
    if (ids.metaType() == QMetaType::fromType<QList<qint64>>()) {
      list = ids.value<QList<qint64>>();
    } else {
      for (const QVariant& id : ids.toList())
        if (id.canConvert<qint64>()) list.append(id.toLongLong());
    }
    a.paymentMethodIds = list;
    const QVariant selected = map.value(QStringLiteral("selectedPayments"));
    if (selected.metaType() == QMetaType::fromType<QVariantMap>()) a.selectedPayments = selected.toMap();
  }
  a.paymentVoucherCode = text(map, "paymentVoucherCode");
  a.paymentVoucherExpiredDate = dateTime(map, "paymentVoucherExpiredDate");
  a.paymentVoucherIssueAt = dateTime(map, "paymentVoucherIssueAt");
  a.paymentVoucherAmount = number(map, "paymentVoucherAmount");
  a.needPaymentBillSubmission = exactBool(map, "needPaymentBillSubmission").value_or(false);
  a.isKestrelPayPaymentMethod = exactBool(map, "isKestrelPayPaymentMethod").value_or(false);
  a.cashDrawerBalance = number(map, "cashDrawerBalance");
  a.paymentOutstandingAmount = number(map, "paymentOutstandingAmount");
  a.qcResultStatus = text(map, "qcResultStatus");
  a.qcComment = text(map, "qcComment");
  const QVariant urls = map.value(QStringLiteral("qcImageUrls"));
  if (urls.metaType() == QMetaType::fromType<QStringList>()) {
    a.qcImageUrls = urls.toStringList();
  } else if (urls.metaType() == QMetaType::fromType<QVariantList>()) {
    QStringList list;
    // Entries that are not texts are dropped: "a", 5, "b" becomes "a", "b".
    for (const QVariant& u : urls.toList())
      if (isType(u, QMetaType::QString)) list.append(u.toString());
    a.qcImageUrls = list;
  }
  // Kept with whatever type it has; an absent key leaves an invalid QVariant.
  if (map.contains(QStringLiteral("autoPrint"))) a.autoPrint = map.value(QStringLiteral("autoPrint"));
  return a;
}

}  // namespace vantora
