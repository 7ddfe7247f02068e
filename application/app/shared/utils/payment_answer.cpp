/*
 * Picks single values out of JSON answers whose fields may be missing or change type. The
 * functions that take an answer look fields up through member, then check the type before
 * converting. The result of paymentIssuedAt suits voucherExpiry, which passes an empty value
 * through.
 */
#include "app/shared/utils/payment_answer.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include <QTimeZone>

namespace vantora {

namespace {

// Keeps ASCII digits only, in order: "AB-12 3" becomes "123", and digits of other scripts are
// dropped.
QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  return digits;
}

// The pointer leads into `answer` and is valid only while that lives unchanged. A key holding JSON
// null gives a non-null pointer to a null value.
const Json* member(const Json& answer, const char* key) {
  if (!answer.is_object()) return nullptr;
  const auto found = answer.find(key);
  return found == answer.end() ? nullptr : &*found;
}

}  // namespace

QString paymentReferenceCode(const std::optional<QString>& billCode, const QDateTime& now) {
  if (billCode && !billCode->isEmpty()) return *billCode;
  const QDateTime local = now.toLocalTime();
  // The unpadded millisecond makes the length vary from 15 to 17 characters.
  return local.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(local.time().msec());
}

std::optional<QString> voucherCodeOf(const Json& answer) {
  const Json* result = member(answer, "result");
  if (!result) return std::nullopt;
  // A text without digits gives an empty code here, not none.
  if (result->is_string()) return digitsOf(jsonToQString(*result));
  if (result->is_array() && !result->empty() && (*result)[0].is_string()) {
    const QString first = jsonToQString((*result)[0]);
    if (!first.isEmpty()) return digitsOf(first);
  }
  return std::nullopt;
}

std::optional<qint64> paymentIssuedAt(const Json& answer, qint64 startedMs) {
  const Json* at = member(answer, "createPaymentAt");
  // A fractional number or a null matches neither branch and ends at `startedMs`.
  if (at && at->is_number_integer()) return at->get<qint64>();
  if (at && at->is_string()) {
    const QString text = jsonToQString(*at);
    // The second parse covers texts the first format rejects. A text with its own offset or Z is
    // read by that, not as local time.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toMSecsSinceEpoch();
  }
  return startedMs;
}

std::optional<qint64> voucherExpiry(const std::optional<qint64>& issuedMs) {
  if (!issuedMs) return std::nullopt;
  const QDateTime issued = QDateTime::fromMSecsSinceEpoch(*issuedMs).toLocalTime();
  // Issued at 14:20:05.250 local time, a voucher ends at 23:59:59.250 the same day.
  const QDateTime end(issued.date(), QTime(23, 59, 59, issued.time().msec()), issued.timeZone());
  return end.toMSecsSinceEpoch();
}

std::optional<double> voucherAmountOf(const Json& answer, const std::optional<double>& previous) {
  const Json* amount = member(answer, "amount");
  if (amount && amount->is_number()) return amount->get<double>();
  if (amount && amount->is_string()) {
    QString text = jsonToQString(*amount);
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
  }
  return previous;
}

bool isVoucherIssued(const std::optional<Json>& answer) {
  if (!answer) return false;
  const Json* result = member(*answer, "result");
  // An empty text or list still counts as issued, so this can be true while voucherCodeOf has no
  // code to give.
  return result && !result->is_null();
}

std::optional<double> cashDrawerBalanceOf(const Json& answer) {
  const Json* drawer = member(answer, "cashDrawer");
  if (!drawer) return std::nullopt;
  const Json* balance = member(*drawer, "balance");
  if (balance && balance->is_number()) return balance->get<double>();
  return std::nullopt;
}

}  // namespace vantora
