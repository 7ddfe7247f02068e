#pragma once
// How the payment screens read the platform's pay and voucher answers.
#include "app/core/json_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vantora {

// The reference sent as "ref_num": the bill code, else the local time as "yyyyMMddHHmmss" followed by
// its millisecond without leading zeros.
QString paymentReferenceCode(const std::optional<QString>& billCode, const QDateTime& now);

// The voucher code: the digits of "result" when it is a text, or of a list's first element when that is
// a text that is not empty; none otherwise.
std::optional<QString> voucherCodeOf(const Json& answer);

// "createPaymentAt" in milliseconds since the epoch: an integer as it stands, a text parsed as a local
// date-time (none when unreadable), anything else the time the payment started.
std::optional<qint64> paymentIssuedAt(const Json& answer, qint64 startedMs);

// The last millisecond-keeping second of the local day: 23:59:59 with the milliseconds.
std::optional<qint64> voucherExpiry(const std::optional<qint64>& issuedMs);

// "amount" as a number or a number text; `previous` when absent or of another type, none when a text
// does not read.
std::optional<double> voucherAmountOf(const Json& answer, const std::optional<double>& previous);

// A voucher was issued: an answer came and its "result" is not null.
bool isVoucherIssued(const std::optional<Json>& answer);

// The "balance" of the answer's "cashDrawer" map when it is a number.
std::optional<double> cashDrawerBalanceOf(const Json& answer);

}  // namespace vantora
